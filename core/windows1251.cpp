// SPDX-License-Identifier: GPL-3.0-or-later

#include "windows1251.h"

#include <array>

#include "utf8.h"

namespace runemill {
namespace {

// Code points of the bytes 0x80..0xBF; 0xC0..0xFF are U+0410..U+044F in order.
constexpr std::array<char16_t, 64> kUpperHalf = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021,  // 80
    0x20AC, 0x2030, 0x0409, 0x2039, 0x040A, 0x040C, 0x040B, 0x040F,  // 88
    0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90
    0x0098, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F,  // 98
    0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7,  // A0
    0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407,  // A8
    0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6, 0x00B7,  // B0
    0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457,  // B8
};

char16_t Decode(std::uint8_t byte) {
  if (byte < 0x80) return byte;
  if (byte >= 0xC0) return static_cast<char16_t>(0x0410 + (byte - 0xC0));
  return kUpperHalf[byte - 0x80];
}

// Pane texts run to megabytes, so the way back is one look-up per unit.
const std::array<std::uint8_t, 0x10000>& EncodeTable() {
  static const auto table = [] {
    std::array<std::uint8_t, 0x10000> t;
    t.fill('?');
    for (int b = 1; b < 256; ++b)
      t[Decode(static_cast<std::uint8_t>(b))] = static_cast<std::uint8_t>(b);
    return t;
  }();
  return table;
}

// The characters that Windows-1252 puts at 0x80..0x9F, 0 where it has none;
// from 0xA0 on it agrees with Latin-1.
constexpr std::array<char16_t, 32> kWindows1252Controls = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  // 80
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,       // 88
    0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,  // 98
};

const std::array<std::uint8_t, 0x10000>& TypedEncodeTable() {
  static const auto table = [] {
    std::array<std::uint8_t, 0x10000> t = EncodeTable();
    const auto lacking = [&t](char16_t unit) { return t[unit] == '?' && unit != u'?'; };
    for (int b = 0x80; b < 0x100; ++b) {
      if (lacking(static_cast<char16_t>(b))) t[b] = static_cast<std::uint8_t>(b);
    }
    for (int b = 0x80; b < 0xA0; ++b) {
      const char16_t unit = kWindows1252Controls[b - 0x80];
      if (unit != 0 && lacking(unit)) t[unit] = static_cast<std::uint8_t>(b);
    }
    return t;
  }();
  return table;
}

}  // namespace

char16_t Windows1251ToUnicode(std::uint8_t byte) { return Decode(byte); }

std::uint8_t UnicodeToWindows1251(char16_t unit) { return EncodeTable()[unit]; }

std::uint8_t TypedCharacterToWindows1251(char16_t unit) { return TypedEncodeTable()[unit]; }

std::string Windows1251FromUtf8(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  for (const char32_t c : DecodeUtf8(utf8)) {
    out.push_back(
        static_cast<char>(c > 0xFFFF ? '?' : UnicodeToWindows1251(static_cast<char16_t>(c))));
  }
  return out;
}

std::string Utf8FromWindows1251(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size() * 2);
  for (const char c : bytes) AppendUtf8(Decode(static_cast<std::uint8_t>(c)), out);
  return out;
}

}  // namespace runemill
