// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// The Windows-1251 code page, both ways. Bytes 1..255 map one-to-one onto
// Unicode; 0x98, which the code page leaves unassigned, maps to U+0098 so that
// every byte survives a trip through the toolkit's Unicode text.

#include <cstdint>
#include <string>
#include <string_view>

namespace runemill {

char16_t Windows1251ToUnicode(std::uint8_t byte);

// The byte of a UTF-16 code unit; '?' for a character the code page lacks and
// for U+0000, since a Windows-1251 text never holds the zero byte.
std::uint8_t UnicodeToWindows1251(char16_t unit);

// The byte of a character typed or pasted into a field: its own where
// Windows-1251 has it; else the byte that a Western reading gave it, its
// Windows-1252 byte or, for U+0080..U+00FF, the byte of the same value, so that
// Windows-1251 text shown by a Western viewer ("Ïðèâåò") comes back as the
// bytes it was; '?' for anything else and for U+0000.
std::uint8_t TypedCharacterToWindows1251(char16_t unit);

// For the program's own texts, which are written in UTF-8 in the sources.
std::string Windows1251FromUtf8(std::string_view utf8);
std::string Utf8FromWindows1251(std::string_view bytes);

}  // namespace runemill
