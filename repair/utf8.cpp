// SPDX-License-Identifier: GPL-3.0-or-later

#include "repair/utf8.h"

namespace runemill::repair {

bool IsValidUtf8(std::string_view bytes) {
  std::size_t i = 0;
  const std::size_t n = bytes.size();
  while (i < n) {
    const auto lead = static_cast<std::uint8_t>(bytes[i]);
    if (lead < 0x80) {
      ++i;
      continue;
    }
    const int count = ContinuationCount(lead);
    if (count < 0 || n - i <= static_cast<std::size_t>(count)) return false;
    for (int k = 1; k <= count; ++k) {
      const auto c = static_cast<std::uint8_t>(bytes[i + k]);
      const std::uint8_t low = k == 1 ? FirstContinuationLow(lead) : 0x80;
      const std::uint8_t high = k == 1 ? FirstContinuationHigh(lead) : 0xBF;
      if (c < low || c > high) return false;
    }
    i += static_cast<std::size_t>(count) + 1;
  }
  return true;
}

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
