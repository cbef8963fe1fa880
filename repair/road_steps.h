// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// The single steps of an undoing road, shared by the search and the
// application: single-byte stretches compose into one byte map.

#include <array>

#include "repair/code_pages.h"
#include "repair/utf8.h"

namespace runemill::repair {

inline constexpr int kLostByte = -1;
using ByteMap = std::array<int, 256>;  // a byte, or kLostByte

inline ByteMap IdentityByteMap() {
  ByteMap map;
  for (int b = 0; b < 256; ++b) map[b] = b;
  return map;
}

// Encoding back a character that a mis-reader left: U+0080..U+009F are the
// bytes it kept, U+FFFD one it lost; both go back to what they stood for.
inline int EncodeLeftByReader(CodePage page, char32_t c) {
  const int byte = EncodeCharacter(page, c);
  if (byte >= 0) return byte;
  if (c >= 0x80 && c <= 0x9F) return static_cast<int>(c);
  if (c == kReplacementCharacter) return '?';
  return kLostByte;
}

inline int EncodeLeftByReader(const PageEncoder& encoder, char32_t c) {
  const int byte = encoder(c);
  if (byte >= 0) return byte;
  if (c >= 0x80 && c <= 0x9F) return static_cast<int>(c);
  if (c == kReplacementCharacter) return '?';
  return kLostByte;
}

// A single-byte decode in the middle of a road: a byte that the page leaves
// undefined can only be one that a mis-reader kept as U+0080..U+009F.
inline char32_t DecodeWithin(CodePage page, int byte) {
  if (byte == kLostByte) return kNoCharacter;
  const char32_t c = DecodeTable(page)[byte];
  if (c == kNoCharacter && byte >= 0x80 && byte <= 0x9F) return static_cast<char32_t>(byte);
  return c;
}

// The last decode of a road, into the original text: an undefined byte is a
// character lost.
inline char32_t DecodeOriginal(CodePage page, int byte) {
  return byte == kLostByte ? kNoCharacter : DecodeTable(page)[byte];
}

}  // namespace runemill::repair
