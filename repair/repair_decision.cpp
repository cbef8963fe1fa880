// SPDX-License-Identifier: GPL-3.0-or-later

#include "repair/repair_decision.h"

#include <algorithm>
#include <cmath>

#include "repair/text_classification.h"
#include "repair/utf8.h"

namespace runemill::repair {
namespace {

// The share of Cyrillic letters that makes a reading plainly Cyrillic.
constexpr double kPlainlyCyrillicShare = 0.5;

double Confidence(const std::vector<ChainCandidate>& candidates) {
  if (candidates.empty()) return 0;
  const ChainCandidate& best = candidates.front();
  double sum = 0;
  for (const ChainCandidate& c : candidates) {
    if (c.lost == best.lost) sum += std::exp(c.score - best.score);
  }
  return 1 / sum;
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
