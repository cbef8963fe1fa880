// SPDX-License-Identifier: GPL-3.0-or-later

#include "utf8.h"

namespace runemill {

bool IsValidUtf8(std::string_view bytes) {
  for (std::size_t i = 0; i < bytes.size();) {
    const std::size_t length = ValidSequenceLength(bytes, i);
    if (length == 0) return false;
    i += length;
  }
  return true;
}

std::string EncodeUtf8(std::u32string_view text) {
  std::string out;
  out.reserve(text.size() * 2);
  for (const char32_t c : text) AppendUtf8(c, out);
  return out;
}

std::u32string DecodeUtf8(std::string_view utf8) {
  std::u32string text;
  text.reserve(utf8.size());
  for (std::size_t i = 0; i < utf8.size();) {
    const std::size_t length = ValidSequenceLength(utf8, i);
    if (length == 0) {
      text += kReplacementCharacter;
      ++i;
      continue;
    }
    const auto lead = static_cast<std::uint8_t>(utf8[i]);
    char32_t c = length == 1 ? lead : lead & (0x7F >> length);
    for (std::size_t k = 1; k < length; ++k) {
      c = (c << 6) | (static_cast<std::uint8_t>(utf8[i + k]) & 0x3F);
    }
    text += c;
    i += length;
  }
  return text;
}

}  // namespace runemill
