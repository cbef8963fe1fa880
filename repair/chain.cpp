// SPDX-License-Identifier: GPL-3.0-or-later

#include "repair/chain.h"

namespace runemill::repair {

std::string ChainInWords(const Chain& chain) {
  std::string words(CodePageName(chain.original));
  for (const MisReading& step : chain.mis_readings) {
    // Only the first step follows the bare original name, so a length equal to that name means no
    // step is written yet: the first step gets " read as ", later ones ", read as ".
    words += words.size() == CodePageName(chain.original).size() ? " read as " : ", read as ";
    words += CodePageName(step.read_as);
    words += ", saved as ";
    words += CodePageName(step.saved_as);
  }
  return words;
}

bool IsSensibleChain(const Chain& chain) {
  if (chain.original != CodePage::kUtf8 && !IsCyrillicPage(chain.original)) return false;
  if (chain.mis_readings.size() > kMaxMisReadings) return false;
  // before follows the page the bytes are in at each step: the original, then each step's
  // saved_as.
  CodePage before = chain.original;
  for (const MisReading& step : chain.mis_readings) {
    if (step.read_as == CodePage::kUtf8 || step.read_as == before) return false;
    if (step.saved_as == step.read_as) return false;
    before = step.saved_as;
  }
  return true;
}

bool IsSingleByteChain(const Chain& chain) {
  if (!IsSingleByte(chain.original)) return false;
  for (const MisReading& step : chain.mis_readings) {
    if (!IsSingleByte(step.read_as) || !IsSingleByte(step.saved_as)) return false;
  }
  return true;
}

std::vector<UndoStep> UndoSteps(const Chain& chain) {
  std::vector<UndoStep> steps;
  // Undoing runs from the last mis-reading back to the first, each as decode saved_as then encode
  // read_as, so m mis-readings give 2m+1 steps. For example, UTF-8 read as Windows-1251, saved as
  // UTF-8 gives decode UTF-8, encode Windows-1251, decode UTF-8.
  for (auto step = chain.mis_readings.rbegin(); step != chain.mis_readings.rend(); ++step) {
    steps.push_back({UndoStep::Kind::kDecode, step->saved_as});
    steps.push_back({UndoStep::Kind::kEncode, step->read_as});
  }
  steps.push_back({UndoStep::Kind::kDecode, chain.original});
  return steps;
}

}  // namespace runemill::repair
