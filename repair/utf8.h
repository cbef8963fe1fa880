// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace runemill::repair {

inline constexpr char32_t kReplacementCharacter = 0xFFFD;

inline void AppendUtf8(char32_t c, std::string& out) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

inline std::string Utf8FromText(std::u32string_view text) {
  std::string out;
  out.reserve(text.size() * 2);
  for (char32_t c : text) AppendUtf8(c, out);
  return out;
}

// How many continuation bytes a lead byte announces; -1 for a byte that
// cannot start a sequence (a continuation byte, 0xC0, 0xC1, 0xF5..0xFF).
inline int ContinuationCount(std::uint8_t lead) {
  if (lead < 0x80) return 0;
  if (lead < 0xC2) return -1;
  if (lead < 0xE0) return 1;
  if (lead < 0xF0) return 2;
  if (lead < 0xF5) return 3;
  return -1;
}

// The range that the first continuation byte after lead must lie in, so that
// no sequence is overlong, a surrogate or beyond U+10FFFF.
inline std::uint8_t FirstContinuationLow(std::uint8_t lead) {
  return lead == 0xE0 ? 0xA0 : lead == 0xF0 ? 0x90 : 0x80;
}
inline std::uint8_t FirstContinuationHigh(std::uint8_t lead) {
  return lead == 0xED ? 0x9F : lead == 0xF4 ? 0x8F : 0xBF;
}

// Strict: no overlong forms, no surrogates, nothing beyond U+10FFFF.
bool IsValidUtf8(std::string_view bytes);

// The bytes without a sequence that their end cuts short, for the beginning
// of a longer text.
std::string_view WithoutUnfinishedEnd(std::string_view bytes);

}  // namespace runemill::repair
