// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// Letter statistics of the Cyrillic languages that mojibake is repaired into,
// and the scores they give a text. Pure: no Qt, no files, no screen.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace runemill::repair {

enum class Language : std::uint8_t { kRussian, kUkrainian, kBelarusian, kBulgarian, kSerbian };
inline constexpr int kLanguageCount = 5;

// "Russian", "Ukrainian", "Belarusian", "Bulgarian", "Serbian".
std::string_view LanguageName(Language language);

// How much a text looks like each language. Totals are sums of natural
// logarithms of probabilities over the text's characters, so that decodings of
// the same bytes into texts of different lengths compare fairly; higher is
// more alike.
struct LanguageScores {
  std::array<double, kLanguageCount> total{};
  std::size_t characters = 0;

  Language Best() const;
  double BestTotal() const;
};

// The text as a whole, each language judged on the case-folded letters as well
// as on their case, so that ALL-CAPS text and text with capitals only at the
// start of sentences both score well.
LanguageScores ScoreText(std::u32string_view text);

// Whether c is a Cyrillic letter of any of the languages, in either case.
bool IsCyrillicLetter(char32_t c);

// Adjacent byte pairs of a byte string, counted once, so that many decodings
// of the same bytes, one character per byte, can be scored without decoding
// each of them: ScoreDecoding(CountBytePairs(bytes), map) equals ScoreText of
// the text whose i-th character is map[bytes[i]].
struct BytePairs {
  struct Pair {
    std::uint8_t first;
    std::uint8_t second;
    std::uint32_t count;
  };
  std::vector<Pair> pairs;  // distinct pairs only
  std::uint8_t first_byte = 0;
  std::size_t size = 0;
};
BytePairs CountBytePairs(std::string_view bytes);
LanguageScores ScoreDecoding(const BytePairs& pairs, const std::array<char32_t, 256>& map);

}  // namespace runemill::repair
