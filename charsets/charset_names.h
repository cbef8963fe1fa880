// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// The names of the shipped tables, and what each is for, told from the name
// alone, so that listing the tables reads none of them. No iconv and no Qt.

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace runemill {

// An encoding as it appears in a table's file name, as glibc's iconv knows
// it, and as people write it.
struct Encoding {
  std::string_view stem;
  const char* iconv_name;
  std::string_view title;
};

inline constexpr Encoding kWindows1251 = {"cp1251", "CP1251", "Windows-1251"};

inline constexpr std::array<Encoding, 5> kMistakenEncodings = {{
    {"koi8-r", "KOI8-R", "KOI8-R"},
    {"koi8-u", "KOI8-U", "KOI8-U"},
    {"cp866", "CP866", "CP866"},
    {"iso-8859-5", "ISO-8859-5", "ISO-8859-5"},
    {"mac-cyrillic", "MAC-CYRILLIC", "MacCyrillic"},
}};

inline constexpr std::string_view kCharsetExtension = ".charset";

enum class Language { kRussian, kUkrainian };

// "koi8-r-to-cp1251.charset"
std::string RecodingFileName(const Encoding& from, const Encoding& to);
std::string TransliterationFileName(Language language);

// The name of a table file without its ".charset", as the user names a
// shipped table: "koi8-r-to-cp1251".
std::string_view TableNameOf(std::string_view file_name);

// The transliteration system of the shipped tables, as a description names it.
inline constexpr std::string_view kGostSystemB = "GOST 7.79-2000, system B";

enum class TableKind {
  kOther,                  // a name of no known pattern
  kMistakenToWindows1251,  // "X-to-cp1251": text in X shown as Windows-1251
  kWindows1251ToOther,     // "cp1251-to-X"
  kRecoding,               // "X-to-Y", neither of them Windows-1251
  kTransliteration,        // "translit-LANGUAGE-SYSTEM"
};

// What a table does, in parts for a sentence in the user's language.
struct TableDescription {
  TableKind kind = TableKind::kOther;
  // The encodings read and written, by their titles where known ("KOI8-R"),
  // else as the name writes them; for the recodings only.
  std::string from;
  std::string to;
  // For a transliteration: whose letters, when the name gives a known
  // language, and the system ("GOST 7.79-2000, system B", or as the name
  // writes it).
  std::optional<Language> language;
  std::string system;
};

// Told from the table's name, with or without ".charset".
TableDescription DescribeTable(std::string_view name);

}  // namespace runemill
