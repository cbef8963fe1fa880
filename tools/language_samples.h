// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// Samples of mis-read text for measuring the language model and the repair:
// windows of a language's development or held-out text, written as a user
// would hold them after one code page, or after a chain of mis-readings, with
// the original text beside them. The same arguments give the same samples on
// every machine with the same packages.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "language_text.h"
#include "repair/language_model.h"

namespace runemill {

struct SamplePage {
  std::string_view name;  // as in folder names: "koi8-r"
  const char* iconv_name;
  std::string_view title;  // as in sentences: "KOI8-R"
};

// The text with the marks that only some of the pages have as ASCII ("«»" as
// '"', dashes as '-', "…" as "...", "№" as 'N'), so that a window can be
// written in every page; tabs as blanks, other control codes dropped.
std::u32string CommonRepertoire(std::u32string_view text);

// UTF-8, Windows-1251, KOI8-R, KOI8-U, CP866, ISO-8859-5, MacCyrillic.
const std::vector<SamplePage>& CyrillicPages();
// The pages that can write the language's letters (ISO-8859-5 counts for
// Ukrainian, though it lacks ґ: windows with ґ are left out there).
std::vector<SamplePage> PagesOf(repair::Language language);

// What a reader does with a byte its code page has no character for.
enum class LostByte { kKeptAsControl, kQuestionMark };

// The text written in `written_in`, then, for each step, read as one page and
// saved in another.
struct Misreading {
  std::string read_as;  // iconv names
  std::string saved_as;
};

enum class SampleKind { kPage, kAllCaps, kChain, kWord };

struct SampleCase {
  std::string name;         // a folder name: "caps-koi8-r", "utf-8-as-cp1251-to-utf-8"
  std::string description;  // "UTF-8 read as Windows-1251, saved as UTF-8"
  SampleKind kind = SampleKind::kPage;
  std::string written_in;  // iconv name
  std::vector<Misreading> steps;
  LostByte lost_byte = LostByte::kKeptAsControl;
};

// Every case that applies to the language: each page it can be written in;
// for Russian each page again in capitals; the chains of two mis-readings;
// single words through two of them.
std::vector<SampleCase> SampleCases(repair::Language language);

// The bytes a user holds of the UTF-8 text after the case; nothing when a
// step cannot write a character.
std::optional<std::string> ApplyCase(const SampleCase& sample_case, std::string_view utf8);

struct Sample {
  std::string bytes;
  std::string original;  // UTF-8
};

// count samples of size characters (a word of 4 to 12 letters for kWord) of
// the language's text of that split (not the counted one). Each window starts
// at a word, holds at least size / 4 Cyrillic letters, and only characters
// that the case can write: typographic marks that some pages lack are turned
// into ASCII first. Fewer than count when the text is missing or too short.
std::vector<Sample> MakeSamples(const SampleCase& sample_case, repair::Language language,
                                TextSplit split, std::size_t size, std::size_t count);

// The text in capitals: Cyrillic and ASCII letters.
std::u32string AllCaps(std::u32string_view text);

}  // namespace runemill
