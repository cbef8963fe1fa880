// SPDX-License-Identifier: GPL-3.0-or-later

// The repair engine on any bytes: the decision never fails, the UTF-8 output
// of any chain is always valid UTF-8, and two pieces cut anywhere give what
// one piece gives.

#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz_check.h"
#include "repair/chain_application.h"
#include "repair/repair_decision.h"
#include "repair/utf8.h"

namespace runemill::fuzz {
namespace {

using repair::Chain;
using repair::CodePage;

CodePage PageFrom(FuzzedDataProvider& provider) {
  return repair::kAllCodePages[provider.ConsumeIntegralInRange<int>(0, repair::kCodePageCount - 1)];
}

// A chain taken from the input, or else the one that the decision chose, or
// plain UTF-8. Chains that the search would never consider must not fail
// either, so every fourth input keeps its chain whatever it is.
Chain ChainFrom(FuzzedDataProvider& provider, const repair::RepairDecision& decision) {
  Chain chain;
  chain.original = PageFrom(provider);
  const int steps = provider.ConsumeIntegralInRange<int>(0, repair::kMaxMisReadings);
  for (int k = 0; k < steps; ++k)
    chain.mis_readings.push_back({PageFrom(provider), PageFrom(provider)});
  if (repair::IsSensibleChain(chain) || provider.ConsumeIntegralInRange<int>(0, 3) == 0) {
    return chain;
  }
  return decision.candidates.empty() ? Chain{} : decision.candidates.front().chain;
}

}  // namespace
}  // namespace runemill::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace runemill;
  FuzzedDataProvider provider(data, size);
  const std::size_t cut_seed = provider.ConsumeIntegral<std::uint16_t>();
  const std::string chain_bytes = provider.ConsumeBytesAsString(8);
  const std::string text = provider.ConsumeRemainingBytesAsString();

  const repair::RepairDecision decision = repair::DecideRepair(text, repair::TextEnd::kEnds);
  RUNEMILL_FUZZ_CHECK(decision.confidence >= 0 && decision.confidence <= 1,
                      "confidence %f out of 0..1", decision.confidence);
  if (decision.outcome == repair::Outcome::kRepaired ||
      decision.outcome == repair::Outcome::kAlreadyRight) {
    RUNEMILL_FUZZ_CHECK(!decision.candidates.empty(), "a repair without a candidate");
  }

  FuzzedDataProvider chain_provider(reinterpret_cast<const std::uint8_t*>(chain_bytes.data()),
                                    chain_bytes.size());
  const repair::Chain chain = fuzz::ChainFrom(chain_provider, decision);
  const std::string whole = repair::ApplyChain(text, chain, repair::OutputEncoding::kUtf8);
  RUNEMILL_FUZZ_CHECK(repair::IsValidUtf8(whole), "invalid UTF-8 out of %s",
                      repair::ChainInWords(chain).c_str());

  const std::size_t cut = text.empty() ? 0 : cut_seed % (text.size() + 1);
  for (repair::OutputEncoding output :
       {repair::OutputEncoding::kUtf8, repair::OutputEncoding::kWindows1251}) {
    repair::ChainApplication application(chain, output);
    std::string pieces(application.Apply(std::string_view(text).substr(0, cut)));
    pieces += application.Apply(std::string_view(text).substr(cut));
    pieces += application.Finish();
    const std::string one = repair::ApplyChain(text, chain, output);
    RUNEMILL_FUZZ_CHECK(pieces == one, "%s: two pieces cut at %zu differ from one",
                        repair::ChainInWords(chain).c_str(), cut);
  }
  return 0;
}
