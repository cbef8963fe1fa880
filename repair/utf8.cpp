// SPDX-License-Identifier: GPL-3.0-or-later

#include "repair/utf8.h"

#include <cstdint>

namespace runemill::repair {

std::string_view WithoutUnfinishedEnd(std::string_view bytes) {
  // A lead byte among the last three whose sequence runs past the end.
  for (std::size_t back = 1; back <= 3 && back <= bytes.size(); ++back) {
    const auto b = static_cast<std::uint8_t>(bytes[bytes.size() - back]);
    if (b < 0x80) break;
    const int count = ContinuationCount(b);
    if (count >= 0) {
      return static_cast<std::size_t>(count) >= back ? bytes.substr(0, bytes.size() - back) : bytes;
    }
  }
  return bytes;
}

}  // namespace runemill::repair
