// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// Mojibake made the way mis-readers make it, with glibc's iconv alone, so
// that the repair engine is checked against code pages it does not share.

#include <optional>
#include <string>
#include <string_view>

#include "charsets/iconv_conversion.h"

namespace runemill::fixtures {

// What a mis-reader does with a byte that its page has no character for.
enum class LostBytes {
  kKeep,          // as the C1 control of the same value
  kDrop,          // leaves it out
  kQuestionMark,  // writes "?"
  kReplacement,   // writes U+FFFD
};

// What a reader whose page has no character for `value` leaves in the UTF-8
// text it saves.
inline void AppendLostByte(std::string& seen, unsigned char value, LostBytes lost) {
  if (lost == LostBytes::kKeep) {
    seen += static_cast<char>(0xC0 | (value >> 6));
    seen += static_cast<char>(0x80 | (value & 0x3F));
  } else if (lost == LostBytes::kQuestionMark) {
    seen += '?';
  } else if (lost == LostBytes::kReplacement) {
    seen += "\xEF\xBF\xBD";
  }
}

// The bytes, written in some page, read as read_as and what was seen saved as
// saved_as; nothing when saved_as lacks a character of what was seen.
inline std::optional<std::string> TryMisRead(std::string_view bytes, const char* read_as,
                                             const char* saved_as,
                                             LostBytes lost = LostBytes::kKeep) {
  std::string seen;  // UTF-8
  for (const char byte : bytes) {
    const std::optional<std::string> one =
        Iconv(std::string_view(&byte, 1), read_as, "UTF-8", IconvStrictness::kStrict);
    const auto value = static_cast<unsigned char>(byte);
    // Latin-1 and ISO-8859-5 read 0x80..0x9F as C1 controls, which no viewer shows.
    const std::string_view page = read_as;
    const bool shown = (page != "ISO-8859-1" && page != "ISO-8859-5") || value < 0x80 ||
                       value > 0x9F || lost == LostBytes::kKeep;
    if (one && shown) {
      seen += *one;
    } else {
      AppendLostByte(seen, value, lost);
    }
  }
  return Iconv(seen, "UTF-8", saved_as, IconvStrictness::kStrict);
}

// The same where saved_as lacking a character is a fixture error.
inline std::string MisRead(std::string_view bytes, const char* read_as, const char* saved_as,
                           LostBytes lost = LostBytes::kKeep) {
  return TryMisRead(bytes, read_as, saved_as, lost)
      .value_or("<" + std::string(saved_as) + " lacks a character>");
}

// UTF-8 text written in a page.
inline std::string Written(std::string_view utf8, const char* page) {
  return Iconv(utf8, "UTF-8", page, IconvStrictness::kStrict)
      .value_or("<" + std::string(page) + " lacks a character>");
}

}  // namespace runemill::fixtures
