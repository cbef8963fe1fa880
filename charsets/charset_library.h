// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// The ready tables that ship with the program: re-coding tables for the 8-bit
// Cyrillic encodings that are commonly mistaken for Windows-1251, built from
// glibc's iconv, and transliteration tables into Latin letters.

#include <string>
#include <string_view>
#include <vector>

#include "charsets/charset_names.h"
#include "core/substitution_table.h"

namespace runemill {

// What a table holds for a byte that means no character of the target
// encoding (or none at all in the source encoding).
inline constexpr std::string_view kNoCounterpart = "?";

struct LibraryTable {
  std::string file_name;
  SubstitutionTable table;
};

// Entry b is the byte of the character that b means in from, as to writes it,
// or kNoCounterpart. Entry 0 holds "{0}", as after every reset preset, since
// no entry may hold the zero byte.
SubstitutionTable RecodingTable(const Encoding& from, const Encoding& to);

// The letters of the language become their Latin letter combinations; every
// other byte stays itself.
SubstitutionTable TransliterationTable(Language language);

// Every table of the library, in a fixed order: each mistaken encoding to
// Windows-1251, then back, then the transliterations.
std::vector<LibraryTable> BuildCharsetLibrary();

}  // namespace runemill
