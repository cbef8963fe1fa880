// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// What to do with a text: refuse it, leave it, or undo the chain of
// mis-readings that best explains it; the candidates best first, for those
// who want to see them; and how sure the choice is.

#include <cstddef>
#include <string_view>
#include <vector>

#include "repair/chain_search.h"
#include "repair/lost_byte_restoration.h"

namespace runemill::repair {

enum class Outcome {
  kRepaired,      // the first candidate's chain undoes the text
  kAlreadyRight,  // valid UTF-8 Cyrillic text that needs nothing
  kNoCyrillic,    // nothing Cyrillic in any reading: left as it is
  kBinary,        // zero bytes or many control codes: refused
};

// The chain is chosen from at most this many bytes at the start of the text.
inline constexpr std::size_t kSampleLimit = 64 * 1024;
// How many candidates a decision keeps, best first.
inline constexpr std::size_t kKeptCandidates = 8;
// Below this confidence the answer is more often wrong than right on
// development text, and is said to be doubtful.
inline constexpr double kLowConfidence = 0.5;

struct RepairDecision {
  Outcome outcome = Outcome::kNoCyrillic;
  // Best first; empty for binary input and for text without bytes of 128 or
  // more. For kRepaired and kAlreadyRight the first is the chain to apply.
  std::vector<ChainCandidate> candidates;
  // The first candidate's share of the likelihood of all candidates that lose
  // no more than it does (near 1 when the runner-up is far behind), times how
  // plausible its output is as text: lower for each byte chosen among several
  // that fit and for words that mark a wrong reading.
  double confidence = 0;
};

// beginning: the text, or at least its first kSampleLimit bytes; end says
// which. Deterministic.
RepairDecision DecideRepair(std::string_view beginning, TextEnd end);

}  // namespace runemill::repair
