// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// UTF-8 both ways, for every part of the program. Decoding is strict: a
// sequence counts only when it is complete, not overlong, not a surrogate and
// not beyond U+10FFFF; every byte that starts no such sequence becomes
// U+FFFD, and decoding goes on at the byte after it.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace runemill {

inline constexpr char32_t kReplacementCharacter = 0xFFFD;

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

// The length of the valid sequence that starts at bytes[at]; 0 where none
// does. Inline: validity checks run over whole files.
inline std::size_t ValidSequenceLength(std::string_view bytes, std::size_t at) {
  const auto lead = static_cast<std::uint8_t>(bytes[at]);
  if (lead < 0x80) return 1;
  const int count = ContinuationCount(lead);
  if (count < 0 || bytes.size() - at <= static_cast<std::size_t>(count)) return 0;
  for (int k = 1; k <= count; ++k) {
    const auto c = static_cast<std::uint8_t>(bytes[at + static_cast<std::size_t>(k)]);
    const std::uint8_t low = k == 1 ? FirstContinuationLow(lead) : 0x80;
    const std::uint8_t high = k == 1 ? FirstContinuationHigh(lead) : 0xBF;
    if (c < low || c > high) return 0;
  }
  return static_cast<std::size_t>(count) + 1;
}

// Strict, as DecodeUtf8 reads: no overlong forms, no surrogates, nothing
// beyond U+10FFFF, no sequence cut short.
bool IsValidUtf8(std::string_view bytes);

// Inline: the repair writes its output a character at a time.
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

std::string EncodeUtf8(std::u32string_view text);
std::u32string DecodeUtf8(std::string_view utf8);

}  // namespace runemill
