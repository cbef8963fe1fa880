// SPDX-License-Identifier: GPL-3.0-or-later

#include "charsets/charset_library.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>

#include "charsets/iconv_conversion.h"

namespace runemill {
namespace {

// Table 4 of GOST 7.79-2000, system B. A byte table cannot look at the next
// letter, so Ц is always "cz", the form the standard uses except before e, i,
// y and j; capitals are given as at the start of a word ("Zh").
struct Letter {
  std::string_view capital;  // UTF-8
  std::string_view small;    // UTF-8
  std::string_view latin;    // as for the capital; the small letter takes it in small letters
};

constexpr Letter kSharedLetters[] = {
    {"А", "а", "A"}, {"Б", "б", "B"},  {"В", "в", "V"},  {"Г", "г", "G"},  {"Д", "д", "D"},
    {"Е", "е", "E"}, {"Ж", "ж", "Zh"}, {"З", "з", "Z"},  {"Й", "й", "J"},  {"К", "к", "K"},
    {"Л", "л", "L"}, {"М", "м", "M"},  {"Н", "н", "N"},  {"О", "о", "O"},  {"П", "п", "P"},
    {"Р", "р", "R"}, {"С", "с", "S"},  {"Т", "т", "T"},  {"У", "у", "U"},  {"Ф", "ф", "F"},
    {"Х", "х", "X"}, {"Ц", "ц", "Cz"}, {"Ч", "ч", "Ch"}, {"Ш", "ш", "Sh"}, {"Щ", "щ", "Shh"},
    {"Ь", "ь", "`"}, {"Ю", "ю", "Yu"}, {"Я", "я", "Ya"},
};

constexpr Letter kRussianLetters[] = {
    {"Ё", "ё", "Yo"}, {"И", "и", "I"}, {"Ъ", "ъ", "``"}, {"Ы", "ы", "Y`"}, {"Э", "э", "E`"},
};

// The apostrophe has no small form; it is listed as both.
constexpr Letter kUkrainianLetters[] = {
    {"Ґ", "ґ", "G`"}, {"Є", "є", "Ye"}, {"И", "и", "Y`"},
    {"І", "і", "I"},  {"Ї", "ї", "Yi"}, {"’", "’", "'"},
};

constexpr std::string_view kZeroEntry = "{0}";

std::uint8_t Windows1251Byte(std::string_view utf8) {
  const std::optional<std::string> byte =
      Iconv(utf8, "UTF-8", kWindows1251.iconv_name, IconvStrictness::kStrict);
  if (!byte || byte->size() != 1) {
    std::fprintf(stderr, "runemill: Windows-1251 has no single byte for a letter\n");
    std::abort();
  }
  return static_cast<std::uint8_t>((*byte)[0]);
}

std::string AsciiSmall(std::string_view text) {
  std::string small(text);
  for (char& c : small) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return small;
}

void SetLetters(SubstitutionTable& table, const auto& letters) {
  for (const Letter& letter : letters) {
    table.SetEntry(Windows1251Byte(letter.small), AsciiSmall(letter.latin));
    table.SetEntry(Windows1251Byte(letter.capital), letter.latin);
  }
}

}  // namespace

SubstitutionTable RecodingTable(const Encoding& from, const Encoding& to) {
  SubstitutionTable table;
  table.SetEntry(0, kZeroEntry);
  for (int b = 1; b < kCellCount; ++b) {
    const char byte = static_cast<char>(b);
    // A character that iconv would replace on its own has no counterpart.
    const std::optional<std::string> converted =
        Iconv(std::string_view(&byte, 1), from.iconv_name, to.iconv_name, IconvStrictness::kStrict);
    table.SetEntry(static_cast<std::uint8_t>(b),
                   converted && converted->size() == 1 && (*converted)[0] != '\0'
                       ? std::string_view(*converted)
                       : kNoCounterpart);
  }
  return table;
}

SubstitutionTable TransliterationTable(Language language) {
  SubstitutionTable table;
  table.SetEntry(0, kZeroEntry);
  for (int b = 1; b < kCellCount; ++b) {
    const char byte = static_cast<char>(b);
    table.SetEntry(static_cast<std::uint8_t>(b), std::string_view(&byte, 1));
  }
  SetLetters(table, kSharedLetters);
  if (language == Language::kRussian) {
    SetLetters(table, kRussianLetters);
  } else {
    SetLetters(table, kUkrainianLetters);
  }
  return table;
}

std::vector<LibraryTable> BuildCharsetLibrary() {
  std::vector<LibraryTable> library;
  for (const Encoding& encoding : kMistakenEncodings) {
    library.push_back(
        {RecodingFileName(encoding, kWindows1251), RecodingTable(encoding, kWindows1251)});
  }
  for (const Encoding& encoding : kMistakenEncodings) {
    library.push_back(
        {RecodingFileName(kWindows1251, encoding), RecodingTable(kWindows1251, encoding)});
  }
  for (const Language language : {Language::kRussian, Language::kUkrainian}) {
    library.push_back({TransliterationFileName(language), TransliterationTable(language)});
  }
  return library;
}

}  // namespace runemill
