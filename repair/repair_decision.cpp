// SPDX-License-Identifier: GPL-3.0-or-later

#include "repair/repair_decision.h"

#include <algorithm>
#include <cmath>

#include "repair/language_model.h"
#include "repair/text_classification.h"
#include "repair/utf8.h"

namespace runemill::repair {
namespace {

// The share of Cyrillic letters that makes a reading plainly Cyrillic.
constexpr double kPlainlyCyrillicShare = 0.5;

// How likely one byte chosen by the letter statistics among several that fit
// is the right one.
constexpr double kGuessedByteRight = 0.97;

// Characters outside letters and ASCII that ordinary text holds.
constexpr std::u32string_view kTypographicMarks =
    U"\u00A0«»„“”‘’‚ʼ—–‑…№°€₽§©®™";

// Whether a word (a run between spaces) has a character that ordinary text
// would not put there: a sign that mojibake makes ("Ч╦ЭЙОЧ", "√З") or a letter
// of none of the languages.
bool IsOddWord(std::u32string_view word) {
  return std::any_of(word.begin(), word.end(), [](char32_t c) {
    return c >= 0x80 && !IsCyrillicLetter(c) &&
           kTypographicMarks.find(c) == std::u32string_view::npos;
  });
}

// How plausible the best output is as text, whatever the other candidates:
// each byte the statistics chose among several is a guess, and each word
// with a sign that mojibake makes, Cyrillic and Latin mixed, or a case that
// goes as no word's does, says the reading is wrong somewhere.
double Plausibility(const ChainCandidate& best) {
  double plausibility =
      std::pow(kGuessedByteRight, static_cast<double>(best.restoration.ambiguous + best.lost));
  const std::u32string_view text = best.output;
  int words = 0;
  int odd = CountMixedWords(text) + CountMixedCaseWords(text);
  for (std::size_t k = 0; k < text.size();) {
    const std::size_t end = std::min(text.find_first_of(U" \t\r\n", k), text.size());
    if (end > k) {
      ++words;
      odd += IsOddWord(text.substr(k, end - k));
    }
    k = end + 1;
  }
  if (words > 0) plausibility *= std::pow(1 - std::min(1.0, static_cast<double>(odd) / words), 2);
  return plausibility;
}

double Confidence(const std::vector<ChainCandidate>& candidates) {
  if (candidates.empty()) return 0;
  const ChainCandidate& best = candidates.front();
  double sum = 0;
  for (const ChainCandidate& c : candidates) {
    if (c.lost == best.lost) sum += std::exp(c.score - best.score);
  }
  return Plausibility(best) / sum;
}

}  // namespace

RepairDecision DecideRepair(std::string_view beginning, TextEnd end) {
  RepairDecision decision;
  const std::string_view sample = CutSample(beginning, kSampleLimit);
  const TextEnd sample_end = end == TextEnd::kEnds && sample.size() == beginning.size()
                                 ? TextEnd::kEnds
                                 : TextEnd::kGoesOn;
  const TextKind kind = ClassifyText(end == TextEnd::kEnds && sample.size() == beginning.size()
                                         ? sample
                                         : WithoutUnfinishedEnd(sample));
  if (kind == TextKind::kBinary) {
    decision.outcome = Outcome::kBinary;
    return decision;
  }
  if (kind == TextKind::kNoHighBytes) {
    decision.outcome = Outcome::kNoCyrillic;
    return decision;
  }
  decision.candidates = SearchChains(sample, sample_end, kKeptCandidates);
  std::vector<ChainCandidate>& candidates = decision.candidates;
  if (!candidates.empty() && !IsCyrillicText(candidates.front().output)) {
    // A short word of mojibake ("ß»¿ß«¬") can look likelier as it is than as
    // Cyrillic; a reading that is plainly Cyrillic and loses no more wins then.
    const auto cyrillic = std::find_if(candidates.begin(), candidates.end(), [&](const auto& c) {
      return c.lost == candidates.front().lost && IsCyrillicText(c.output) &&
             CyrillicLetterShare(c.output) >= kPlainlyCyrillicShare;
    });
    if (cyrillic != candidates.end()) std::rotate(candidates.begin(), cyrillic, cyrillic + 1);
  }
  decision.confidence = Confidence(candidates);
  if (candidates.empty() || !IsCyrillicText(candidates.front().output)) {
    decision.outcome = Outcome::kNoCyrillic;
    return decision;
  }
  const Chain& best = decision.candidates.front().chain;
  decision.outcome =
      kind == TextKind::kValidUtf8 && best.original == CodePage::kUtf8 && best.mis_readings.empty()
          ? Outcome::kAlreadyRight
          : Outcome::kRepaired;
  return decision;
}

}  // namespace runemill::repair
