// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// Every text that runemill-convert prints while it works, in the user's
// language (localization.h); --help is help_text.h's and main.cpp's. Each is a
// whole sentence with numbered places (%1, %2, ...) for what changes, so that
// a translation may reorder them. Counts come after a colon ("characters
// lost: 3"), which reads right in every language without plural forms.

#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>

#include "charsets/charset_names.h"
#include "repair/chain.h"
#include "repair/language_model.h"

namespace runemill::message {

// The pattern with %1 to %9 replaced by the arguments in order.
std::string Fill(std::string_view pattern, std::initializer_list<std::string_view> arguments);

// The names that messages put together: standard input and output, a
// language, a chain of mis-readings, and what a shipped table is for (empty
// for a name of no known pattern).
std::string StandardInput();
std::string StandardOutput();
std::string LanguageName(repair::Language language);
std::string ChainInWords(const repair::Chain& chain);
std::string TableDescription(const runemill::TableDescription& description);

// Usage errors: the command line, as read before anything runs.
std::string UnknownOption(std::string_view option);
std::string MissingValue(std::string_view option);
std::string GivenTwice(std::string_view option);
std::string TakesNoValue(std::string_view option, std::string_view value);
std::string NeedsOption(std::string_view option, std::string_view needed);
std::string Excludes(std::string_view option, std::string_view other);
std::string NeedsTableOrRepair(std::string_view option);
std::string TakesNoFile(std::string_view option);
std::string SeveralFilesNeedOutputDir();
std::string OutputDirNeedsNames();
std::string NothingToDo();

// Tables: found, read, listed.
std::string NoSuchTable(std::string_view name, std::string_view folder);
std::string LargerThan(std::string_view file, std::size_t mebibytes);
std::string NotATable(std::string_view file);
std::string NoTables(std::string_view folder);
std::string NoTablesBecause(std::string_view folder, std::string_view reason);

// Converting, guessing, inverting.
std::string OutputIsInput(std::string_view output, std::string_view input);
std::string SplitBelowOne(std::string_view split);
std::string NoGuessTables(std::string_view folder, std::string_view suffix);
std::string NoGuessTablesBecause(std::string_view folder, std::string_view suffix,
                                 std::string_view reason);
std::string OneFileAtMost(std::string_view option);
std::string NoHighBytes();
std::string TooShortToTell(int deciding, int needed);
std::string Candidate(std::size_t rank, std::string_view names, std::string_view language,
                      double score, std::size_t lost);
std::string NotSingleBytes(std::string_view table, std::string_view entries);
std::string SharedByte(int byte, std::string_view entries);

// Repairing: the one line said of each text.
std::string Repaired(std::string_view name, std::string_view chain, std::string_view language,
                     double confidence);
// The same, for an answer the program doubts: "low confidence".
std::string RepairedWithLowConfidence(std::string_view name, std::string_view chain,
                                      std::string_view language, double confidence);
std::string AlreadyRight(std::string_view name, std::string_view language);
std::string NoCyrillic(std::string_view name);
std::string Binary(std::string_view name);
// Notes that follow that line's text, after "; ".
std::string AmbiguousLostBytes(std::size_t count);
std::string Unrecovered(std::size_t count);
std::string NotInWindows1251(std::size_t count);

std::string TableWritten(std::string_view table, std::string_view chain, std::string_view language);
std::string NoTableForUtf8Steps(std::string_view name, std::string_view chain);
std::string NoTableAlreadyRight(std::string_view name);
std::string NoTableNoCyrillic(std::string_view name);

std::string WrittenTwice(std::string_view output, std::string_view earlier_input);
std::string Progress(std::size_t done, std::size_t total, std::string_view name);

}  // namespace runemill::message
