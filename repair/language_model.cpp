// SPDX-License-Identifier: GPL-3.0-or-later

#include "repair/language_model.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "repair/letter_symbols.h"

namespace runemill::repair {
namespace {

#include "repair/letter_statistics.inc"

// A cased symbol: each letter symbol of a script with case in two forms, then
// every other symbol once.
constexpr int kCasedLetterSymbols = kLatinDiacriticLetter + 1;
constexpr int kCasedSymbolCount = kCasedLetterSymbols * 2 + (kSymbolCount - kCasedLetterSymbols);

constexpr int CasedSymbolOf(CharacterClass c) {
  if (c.symbol < kCasedLetterSymbols) {
    return c.symbol * 2 + (c.letter_case == LetterCase::kUpper ? 1 : 0);
  }
  return kCasedLetterSymbols * 2 + (c.symbol - kCasedLetterSymbols);
}

CharacterClass ClassOfCasedSymbol(int cased) {
  if (cased < kCasedLetterSymbols * 2) {
    return CharacterClass{static_cast<std::uint8_t>(cased / 2),
                          cased % 2 == 1 ? LetterCase::kUpper : LetterCase::kLower};
  }
  return CharacterClass{
      static_cast<std::uint8_t>(cased - kCasedLetterSymbols * 2 + kCasedLetterSymbols),
      LetterCase::kNone};
}

// Scores are kept in fixed point, 2^-20 nats, and summed as integers: the sum
// is then the same in whatever order the pairs are added, so that scoring a
// decoding pair by pair gives exactly what scoring its text does.
constexpr double kFixedPointScale = 1 << 20;

// Absolute discounting: each pair seen loses this much of its count to the
// pairs never seen after the same symbol, which share it in proportion to how
// common each symbol is on its own.
constexpr double kDiscount = 0.75;
// Counts' weight of the symbol frequencies in every row besides what the
// discount gives them: after a symbol that a language's text holds only a few
// times (a Latin letter with a diacritic), the few pairs seen say little, and
// a run of such symbols, as mojibake makes, stays costly.
constexpr double kRowPrior = 100;
// How many counts' weight the symbol frequencies of all five languages
// together have in one language's: a symbol never seen in the language stays
// possible, at about the cost it has in the others.
constexpr double kPooledWeight = 200;
// The least share a symbol has in the pooled frequencies: control codes and
// U+FFFD, never seen in text, stay possible too.
constexpr double kSymbolFloor = 1e-6;
// A capital after a capital of the same script is as likely as a small letter:
// ALL-CAPS text and a capitalised word cost the same.
constexpr double kCapitalAfterCapital = 0.5;

using LanguageCosts = std::array<std::int32_t, kLanguageCount>;

struct CostTable {
  std::array<LanguageCosts, kCasedSymbolCount * kCasedSymbolCount> pair{};
  std::array<std::uint8_t, 0x500> low_cased_symbol{};
};

// How often each symbol stands in language l's text (as the second of a
// pair), and all of them together.
struct SymbolCounts {
  std::array<double, kSymbolCount> count{};
  double total = 0;
};

SymbolCounts SymbolCountsOf(int l) {
  SymbolCounts counts;
  for (int a = 0; a < kSymbolCount; ++a) {
    for (int b = 0; b < kSymbolCount; ++b) {
      counts.count[b] += kPairCounts[l][a][b];
      counts.total += kPairCounts[l][a][b];
    }
  }
  return counts;
}

std::array<double, kSymbolCount> PooledSymbolShares() {
  std::array<double, kSymbolCount> share{};
  for (int l = 0; l < kLanguageCount; ++l) {
    const auto [count, total] = SymbolCountsOf(l);
    for (int b = 0; b < kSymbolCount; ++b) {
      share[b] += total > 0 ? count[b] / total / kLanguageCount : 0;
    }
  }
  for (double& s : share) s = (s + kSymbolFloor) / (1 + kSymbolFloor * kSymbolCount);
  return share;
}

// log P(b | a) of one language, for every pair of symbols.
std::vector<double> LetterLogProbabilities(int l, const std::array<double, kSymbolCount>& pooled) {
  const auto [count, total] = SymbolCountsOf(l);
  std::array<double, kSymbolCount> unigram{};
  for (int b = 0; b < kSymbolCount; ++b) {
    unigram[b] = (count[b] + kPooledWeight * pooled[b]) / (total + kPooledWeight);
  }
  std::vector<double> log_probability(kSymbolCount * kSymbolCount);
  for (int a = 0; a < kSymbolCount; ++a) {
    double row_total = 0;
    int seen = 0;
    for (int b = 0; b < kSymbolCount; ++b) {
      row_total += kPairCounts[l][a][b];
      seen += kPairCounts[l][a][b] > 0 ? 1 : 0;
    }
    for (int b = 0; b < kSymbolCount; ++b) {
      const double n = kPairCounts[l][a][b];
      const double p =
          (std::max(n - kDiscount, 0.0) + (kDiscount * seen + kRowPrior) * unigram[b]) /
          (row_total + kRowPrior);
      log_probability[a * kSymbolCount + b] = std::log(p);
    }
  }
  return log_probability;
}

// log P(case of the letter | what came before it), 0 for a non-letter.
double CaseLogProbability(int l, CharacterClass previous, CharacterClass current) {
  if (current.letter_case == LetterCase::kNone) return 0;
  const Script script = ScriptOf(current.symbol);
  const bool upper = current.letter_case == LetterCase::kUpper;
  if (previous.letter_case == LetterCase::kUpper && ScriptOf(previous.symbol) == script) {
    return std::log(upper ? kCapitalAfterCapital : 1 - kCapitalAfterCapital);
  }
  const auto& counts = kCaseCounts[l][CaseContextOf(previous)][static_cast<std::size_t>(script)];
  const double small = counts[0];
  const double capital = counts[1];
  return std::log(((upper ? capital : small) + 1) / (small + capital + 2));
}

std::unique_ptr<CostTable> BuildCostTable() {
  auto table = std::make_unique<CostTable>();
  const std::array<double, kSymbolCount> pooled = PooledSymbolShares();
  for (int l = 0; l < kLanguageCount; ++l) {
    const std::vector<double> letters = LetterLogProbabilities(l, pooled);
    for (int a = 0; a < kCasedSymbolCount; ++a) {
      const CharacterClass previous = ClassOfCasedSymbol(a);
      for (int b = 0; b < kCasedSymbolCount; ++b) {
        const CharacterClass current = ClassOfCasedSymbol(b);
        const double nats = letters[previous.symbol * kSymbolCount + current.symbol] +
                            CaseLogProbability(l, previous, current);
        table->pair[a * kCasedSymbolCount + b][l] =
            static_cast<std::int32_t>(std::lround(nats * kFixedPointScale));
      }
    }
  }
  for (char32_t c = 0; c < table->low_cased_symbol.size(); ++c) {
    table->low_cased_symbol[c] = static_cast<std::uint8_t>(CasedSymbolOf(ClassOf(c)));
  }
  return table;
}

const CostTable& Costs() {
  static const std::unique_ptr<CostTable> table = BuildCostTable();
  return *table;
}

int CasedSymbolOf(const CostTable& costs, char32_t c) {
  return c < costs.low_cased_symbol.size() ? costs.low_cased_symbol[c] : CasedSymbolOf(ClassOf(c));
}

LanguageScores ToScores(const std::array<std::int64_t, kLanguageCount>& fixed,
                        std::size_t characters) {
  LanguageScores scores;
  for (int l = 0; l < kLanguageCount; ++l) {
    scores.total[l] = static_cast<double>(fixed[l]) / kFixedPointScale;
  }
  scores.characters = characters;
  return scores;
}

// What the first character is scored after: the start of a text is like the
// start of a line.
constexpr char32_t kBeforeText = U'\n';

}  // namespace

std::string_view LanguageName(Language language) {
  switch (language) {
    case Language::kRussian:
      return "Russian";
    case Language::kUkrainian:
      return "Ukrainian";
    case Language::kBelarusian:
      return "Belarusian";
    case Language::kBulgarian:
      return "Bulgarian";
    case Language::kSerbian:
      return "Serbian";
  }
  return "";
}

Language LanguageScores::Best() const {
  return static_cast<Language>(std::max_element(total.begin(), total.end()) - total.begin());
}

double LanguageScores::BestTotal() const { return *std::max_element(total.begin(), total.end()); }

LanguageScores ScoreText(std::u32string_view text) {
  const CostTable& costs = Costs();
  std::array<std::int64_t, kLanguageCount> fixed{};
  int previous = CasedSymbolOf(costs, kBeforeText);
  for (const char32_t c : text) {
    const int current = CasedSymbolOf(costs, c);
    const LanguageCosts& pair = costs.pair[previous * kCasedSymbolCount + current];
    for (int l = 0; l < kLanguageCount; ++l) fixed[l] += pair[l];
    previous = current;
  }
  return ToScores(fixed, text.size());
}

bool IsCyrillicLetter(char32_t c) {
  const CharacterClass character = ClassOf(c);
  if (!IsCyrillicSymbol(character.symbol) || character.symbol == kCyrillicLetterCount - 1) {
    return false;
  }
  // ѓ, ѕ and ќ are Macedonian: Windows-1251 has them, none of the five languages does.
  constexpr std::u32string_view kMacedonian = U"ѓЃѕЅќЌ";
  return kMacedonian.find(c) == std::u32string_view::npos;
}

BytePairs CountBytePairs(std::string_view bytes) {
  BytePairs result;
  result.size = bytes.size();
  if (bytes.empty()) return result;
  result.first_byte = static_cast<std::uint8_t>(bytes[0]);
  const auto key = [&bytes](std::size_t i) {
    return static_cast<std::uint16_t>(static_cast<std::uint8_t>(bytes[i - 1]) * 256 +
                                      static_cast<std::uint8_t>(bytes[i]));
  };
  const auto add = [&result](std::uint16_t pair, std::uint32_t count) {
    result.pairs.push_back(
        {static_cast<std::uint8_t>(pair >> 8), static_cast<std::uint8_t>(pair & 0xFF), count});
  };
  // Either way the pairs come out in the order of their bytes.
  if (bytes.size() < 4096) {
    std::vector<std::uint16_t> keys;
    keys.reserve(bytes.size());
    for (std::size_t i = 1; i < bytes.size(); ++i) keys.push_back(key(i));
    std::sort(keys.begin(), keys.end());
    for (std::size_t i = 0; i < keys.size();) {
      std::size_t j = i;
      while (j < keys.size() && keys[j] == keys[i]) ++j;
      add(keys[i], static_cast<std::uint32_t>(j - i));
      i = j;
    }
    return result;
  }
  std::vector<std::uint32_t> counts(256 * 256);
  for (std::size_t i = 1; i < bytes.size(); ++i) ++counts[key(i)];
  for (std::size_t k = 0; k < counts.size(); ++k) {
    if (counts[k] != 0) add(static_cast<std::uint16_t>(k), counts[k]);
  }
  return result;
}

LanguageScores ScoreDecoding(const BytePairs& pairs, const std::array<char32_t, 256>& map) {
  const CostTable& costs = Costs();
  std::array<int, 256> symbol{};
  for (int b = 0; b < 256; ++b) symbol[b] = CasedSymbolOf(costs, map[b]);
  std::array<std::int64_t, kLanguageCount> fixed{};
  if (pairs.size == 0) return ToScores(fixed, 0);
  const LanguageCosts& first =
      costs.pair[CasedSymbolOf(costs, kBeforeText) * kCasedSymbolCount + symbol[pairs.first_byte]];
  for (int l = 0; l < kLanguageCount; ++l) fixed[l] += first[l];
  for (const BytePairs::Pair& pair : pairs.pairs) {
    const LanguageCosts& cost =
        costs.pair[symbol[pair.first] * kCasedSymbolCount + symbol[pair.second]];
    for (int l = 0; l < kLanguageCount; ++l) {
      fixed[l] += static_cast<std::int64_t>(pair.count) * cost[l];
    }
  }
  return ToScores(fixed, pairs.size);
}

}  // namespace runemill::repair
