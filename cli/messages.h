#pragma once

// Every text that runemill-convert prints while it works (--help and the
// usage errors are main.cpp's). Each is a whole sentence with numbered places
// (%1, %2, ...) for what changes, so that a translation may reorder them.

#include <cstddef>
#include <string>
#include <string_view>

namespace runemill::message {

// The pattern with %1 to %9 replaced by the arguments in order.
std::string Fill(std::string_view pattern, std::initializer_list<std::string_view> arguments);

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
