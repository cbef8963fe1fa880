// SPDX-License-Identifier: GPL-3.0-or-later

#include "repair/output_preview.h"

#include <algorithm>
#include <optional>

#include "repair/lost_byte_restoration.h"
#include "repair/utf8.h"

namespace runemill::repair {
namespace {

bool IsLineEnd(char32_t c) { return c == U'\n' || c == U'\r'; }

// Control codes would move the cursor or ring the bell on a terminal.
bool IsControl(char32_t c) { return c < 0x20 || (c >= 0x7F && c <= 0x9F); }

}  // namespace

// Lines that hold only spaces and control codes are skipped, so "\r\n" yields an empty line that
// is passed over. The result is empty when no line shows anything.
std::string FirstLine(std::u32string_view text, std::size_t max_characters) {
  while (!text.empty()) {
    const std::size_t end = std::min(
        static_cast<std::size_t>(std::find_if(text.begin(), text.end(), IsLineEnd) - text.begin()),
        text.size());
    const std::u32string_view line = text.substr(0, end);
    // The line and the one line-end character after it are removed.
    text.remove_prefix(std::min(end + 1, text.size()));
    const bool shows_something = std::any_of(line.begin(), line.end(),
                                             [](char32_t c) { return c != U' ' && !IsControl(c); });
    if (!shows_something) continue;
    // max_characters counts code points, and control codes are shown as spaces.
    std::u32string shown(line.substr(0, max_characters));
    for (char32_t& c : shown) {
      if (IsControl(c)) c = U' ';
    }
    return EncodeUtf8(shown);
  }
  return {};
}

std::string FirstLineOfUtf8(std::string_view utf8, std::size_t max_characters) {
  // Plain UTF-8 with no lost candidates: "?" stays a question mark, and each bad byte becomes
  // U+FFFD.
  const std::optional<std::u32string> text =
      DecodeRestoring(utf8, {}, InvalidBytes::kReplace, TextEnd::kEnds);
  return text ? FirstLine(*text, max_characters) : std::string();
}

}  // namespace runemill::repair
