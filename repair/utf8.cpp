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

}  // namespace runemill::repair
