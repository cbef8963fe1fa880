// SPDX-License-Identifier: GPL-3.0-or-later

#include "messages.h"

#include <cstdio>

#include "localization.h"

namespace runemill::message {
namespace {

// std::to_string applies no locale grouping, so counts read the same in every language.
std::string Number(std::size_t n) { return std::to_string(n); }

// %.*f follows LC_NUMERIC, which StartLocalization keeps at C, so Decimal(0.847, 2) gives "0.85"
// in every language.
std::string Decimal(double value, int digits) {
  char text[32];
  std::snprintf(text, sizeof text, "%.*f", digits, value);
  return text;
}

}  // namespace

// Replaces %1 to %9 with the matching argument, so a translation may move the places. Example:
// Fill("%1 needs %2", {"--to-utf8", "-t"}) gives "--to-utf8 needs -t". Only one digit is read:
// "%12" is argument 1 followed by "2".
std::string Fill(std::string_view pattern, std::initializer_list<std::string_view> arguments) {
  std::string filled;
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    // The '\0' sentinel lets a '%' at the very end be copied as it is.
    const char next = i + 1 < pattern.size() ? pattern[i + 1] : '\0';
    // For a non-digit, this subtraction may wrap around as an unsigned value. The digit range
    // check below keeps such an index from ever being used.
    const std::size_t index = static_cast<std::size_t>(next - '1');
    // A place beyond the arguments given, "%0", or a '%' before a non-digit stays in the text
    // literally.
    if (pattern[i] == '%' && next >= '1' && next <= '9' && index < arguments.size()) {
      // Inserted arguments are not scanned again, so a "%2" inside an argument stays as it is.
      filled += *(arguments.begin() + index);
      ++i;
    } else {
      filled += pattern[i];
    }
  }
  return filled;
}

std::string StandardInput() { return Translated("standard input"); }

std::string StandardOutput() { return Translated("standard output"); }

std::string LanguageName(repair::Language language) {
  // The languages named here get a translated name. Any other value falls back to
  // repair::LanguageName's untranslated text.
  switch (language) {
    case repair::Language::kRussian:
      return Translated("Russian");
    case repair::Language::kUkrainian:
      return Translated("Ukrainian");
    case repair::Language::kBelarusian:
      return Translated("Belarusian");
    case repair::Language::kBulgarian:
      return Translated("Bulgarian");
    case repair::Language::kSerbian:
      return Translated("Serbian");
  }
  return std::string(repair::LanguageName(language));
}

// Wraps the words so far into each step's sentence. With two steps this gives "A read as B, saved
// as C, read as D, saved as E". A chain with no steps gives only the original page's name.
std::string ChainInWords(const repair::Chain& chain) {
  std::string words(repair::CodePageName(chain.original));
  for (std::size_t k = 0; k < chain.mis_readings.size(); ++k) {
    const repair::MisReading& step = chain.mis_readings[k];
    // Only the first step lacks the comma, since it continues the bare page name.
    words = Fill(k == 0 ? Translated("%1 read as %2, saved as %3")
                        : Translated("%1, read as %2, saved as %3"),
                 {words, repair::CodePageName(step.read_as), repair::CodePageName(step.saved_as)});
  }
  return words;
}

std::string TableDescription(const runemill::TableDescription& description) {
  switch (description.kind) {
    case TableKind::kMistakenToWindows1251:
      return Fill(Translated("fixes %1 text shown as %2"), {description.from, description.to});
    case TableKind::kWindows1251ToOther:
    case TableKind::kRecoding:
      return Fill(Translated("turns %1 text into %2"), {description.from, description.to});
    case TableKind::kTransliteration:
      if (!description.language) {
        // A transliteration with no language is described by its system alone.
        return Fill(Translated("letters into Latin ones, %1"), {description.system});
      }
      return Fill(*description.language == Language::kRussian
                      ? Translated("Russian letters into Latin ones, %1")
                      : Translated("Ukrainian letters into Latin ones, %1"),
                  {description.system == kGostSystemB ? Translated("GOST 7.79-2000, system B")
                                                      : description.system});
    case TableKind::kOther:
      break;
  }
  // kOther, and any value the switch does not name, has no description.
  return "";
}

std::string UnknownOption(std::string_view option) {
  return Fill(Translated("%1: no such option; see --help"), {option});
}

std::string MissingValue(std::string_view option) {
  return Fill(Translated("%1 needs a value; see --help"), {option});
}

std::string GivenTwice(std::string_view option) {
  return Fill(Translated("%1 may be given only once"), {option});
}

std::string TakesNoValue(std::string_view option, std::string_view value) {
  return Fill(Translated("%1 takes no value, not \"%2\""), {option, value});
}

std::string NeedsOption(std::string_view option, std::string_view needed) {
  return Fill(Translated("%1 needs %2"), {option, needed});
}

std::string Excludes(std::string_view option, std::string_view other) {
  return Fill(Translated("%1 and %2 cannot be used together"), {option, other});
}

std::string NeedsTableOrRepair(std::string_view option) {
  return Fill(Translated("%1 needs -t TABLE or --repair"), {option});
}

std::string TakesNoFile(std::string_view option) {
  return Fill(Translated("%1 takes no FILE"), {option});
}

std::string SeveralFilesNeedOutputDir() {
  return Translated(
      "--repair: several FILEs need --output-dir DIR, since each may need a chain "
      "of its own");
}

std::string OutputDirNeedsNames() {
  return Translated("--output-dir: name the FILEs; standard input has no name to write under");
}

std::string NothingToDo() {
  return Translated(
      "one of -t TABLE, --list, --guess, --invert TABLE or --repair is needed; see "
      "--help");
}

std::string NoSuchTable(std::string_view name, std::string_view folder) {
  return Fill(Translated("%1: no such file, and no table of that name in %2 (see --list)"),
              {name, folder});
}

std::string LargerThan(std::string_view file, std::size_t mebibytes) {
  // The limit is shown as a whole number of MiB.
  return Fill(Translated("%1: larger than %2 MiB"), {file, Number(mebibytes)});
}

std::string NotATable(std::string_view file) {
  return Fill(Translated("%1: not a table: no line starts with an index (a number in its first "
                         "three characters)"),
              {file});
}

std::string NoTables(std::string_view folder) {
  return Fill(Translated("%1: no tables (*.charset)"), {folder});
}

std::string NoTablesBecause(std::string_view folder, std::string_view reason) {
  return Fill(Translated("%1: no tables (*.charset): %2"), {folder, reason});
}

std::string OutputIsInput(std::string_view output, std::string_view input) {
  return Fill(Translated("%1: is also the input %2; refusing to overwrite it"), {output, input});
}

std::string SplitBelowOne(std::string_view split) {
  return Fill(Translated("--split: the line length must be 1 or more, not \"%1\""), {split});
}

std::string NoGuessTables(std::string_view folder, std::string_view suffix) {
  return Fill(Translated("%1: no *%2 tables"), {folder, suffix});
}

std::string NoGuessTablesBecause(std::string_view folder, std::string_view suffix,
                                 std::string_view reason) {
  return Fill(Translated("%1: no *%2 tables (%3)"), {folder, suffix, reason});
}

std::string OneFileAtMost(std::string_view option) {
  return Fill(Translated("%1: one FILE at most"), {option});
}

std::string NoHighBytes() {
  return Translated(
      "The text has no byte of 128 or more: every table and code page leaves it as it is.");
}

std::string TooShortToTell(int deciding, int needed) {
  // Both counts are written in plain decimal, as CountDecidingBytes and kMinDecidingBytes give
  // them.
  return Fill(Translated("Too short to tell: %1 bytes of 128 or more, at least %2 needed. Scores "
                         "for what they are worth:"),
              {std::to_string(deciding), std::to_string(needed)});
}

std::string Candidate(std::size_t rank, std::string_view names, std::string_view language,
                      double score, std::size_t lost) {
  // The count of lost characters appears only when it is nonzero. The score always has one
  // decimal: -1234.56 shows as "-1234.6".
  if (lost == 0) {
    return Fill(Translated("%1. %2: %3, score %4"),
                {Number(rank), names, language, Decimal(score, 1)});
  }
  return Fill(Translated("%1. %2: %3, score %4, characters lost: %5"),
              {Number(rank), names, language, Decimal(score, 1), Number(lost)});
}

std::string NotSingleBytes(std::string_view table, std::string_view entries) {
  return Fill(Translated("%1: entries %2 are not single bytes, so the table has no inverse"),
              {table, entries});
}

std::string SharedByte(int byte, std::string_view entries) {
  // entries is an already joined list of indices, inserted as given.
  return Fill(Translated("byte %1 is given by entries %2"), {std::to_string(byte), entries});
}

std::string Repaired(std::string_view name, std::string_view chain, std::string_view language,
                     double confidence) {
  // Confidence has two decimals: 0.847 shows as "0.85".
  return Fill(Translated("%1: %2; %3, confidence %4"),
              {name, chain, language, Decimal(confidence, 2)});
}

std::string RepairedWithLowConfidence(std::string_view name, std::string_view chain,
                                      std::string_view language, double confidence) {
  // The same line as Repaired except for the word "low". Which one is used is chosen by the
  // caller.
  return Fill(Translated("%1: %2; %3, low confidence %4"),
              {name, chain, language, Decimal(confidence, 2)});
}

std::string AlreadyRight(std::string_view name, std::string_view language) {
  return Fill(Translated("%1: already right (UTF-8, %2); nothing to undo"), {name, language});
}

std::string NoCyrillic(std::string_view name) {
  return Fill(Translated("%1: no Cyrillic text found; left as it is"), {name});
}

std::string Binary(std::string_view name) {
  return Fill(
      Translated("%1: binary data (zero bytes or many control codes), not text; nothing written"),
      {name});
}

std::string AmbiguousLostBytes(std::size_t count) {
  return Fill(Translated("lost bytes that several bytes could fill: %1, the likeliest taken"),
              {Number(count)});
}

std::string Unrecovered(std::size_t count) {
  return Fill(Translated("characters that could not be recovered: %1, written as \"?\" or U+FFFD"),
              {Number(count)});
}

std::string NotInWindows1251(std::size_t count) {
  return Fill(Translated("characters that Windows-1251 lacks: %1, written as \"?\""),
              {Number(count)});
}

std::string TableWritten(std::string_view table, std::string_view chain,
                         std::string_view language) {
  return Fill(Translated("%1: the table of %2 (%3)"), {table, chain, language});
}

std::string NoTableForUtf8Steps(std::string_view name, std::string_view chain) {
  return Fill(Translated("%1: %2 has a UTF-8 step, which no table of bytes can undo; no table "
                         "written (--repair undoes it)"),
              {name, chain});
}

std::string NoTableAlreadyRight(std::string_view name) {
  return Fill(Translated("%1: already right UTF-8, nothing to undo; no table written"), {name});
}

std::string NoTableNoCyrillic(std::string_view name) {
  return Fill(Translated("%1: no Cyrillic text found, nothing to undo; no table written"), {name});
}

std::string WrittenTwice(std::string_view output, std::string_view earlier_input) {
  return Fill(Translated("%1: already written from %2 in this run; not written again"),
              {output, earlier_input});
}

std::string Progress(std::size_t done, std::size_t total, std::string_view name) {
  // done and total are shown as given: "repairing 3 of 10: a.txt".
  return Fill(Translated("repairing %1 of %2: %3"), {Number(done), Number(total), name});
}

}  // namespace runemill::message
