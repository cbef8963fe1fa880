// SPDX-License-Identifier: GPL-3.0-or-later

#include "repair/guess_ranking.h"

#include <algorithm>
#include <cstdint>

#include "core/text_conversion.h"
#include "repair/chain_search.h"
#include "repair/code_pages.h"
#include "repair/repair_decision.h"
#include "repair/text_classification.h"
#include "repair/utf8.h"

namespace runemill::repair {
namespace {

// Merges by identical output with a linear search. A new output is appended. Otherwise, whichever
// of the two entries ranks first keeps its numbers, and the other's sources follow its own.
void Add(GuessEntry entry, std::vector<GuessEntry>& entries) {
  const auto same = std::find_if(entries.begin(), entries.end(), [&entry](const GuessEntry& e) {
    return e.output == entry.output;
  });
  if (same == entries.end()) {
    entries.push_back(std::move(entry));
    return;
  }
  // The better-scored explanation of the same output speaks for it.
  if (RanksBefore(entry.lost, entry.score, same->lost, same->score)) {
    entry.sources.insert(entry.sources.end(), same->sources.begin(), same->sources.end());
    *same = std::move(entry);
  } else {
    same->sources.insert(same->sources.end(), entry.sources.begin(), entry.sources.end());
  }
}

}  // namespace

std::string GuessSource::Name() const { return chain ? ChainInWords(*chain) : table; }

std::vector<GuessEntry> RankGuesses(std::string_view beginning, TextEnd end,
                                    const std::vector<TableGuess>& tables) {
  std::vector<GuessEntry> entries;
  // Only the first kSampleLimit bytes are ranked, cut at a blank or line break so that no sequence
  // is split.
  const std::string_view sample = CutSample(beginning, kSampleLimit);
  // The sample is classified as it is only when it is the whole text; otherwise
  // WithoutUnfinishedEnd of it is classified.
  const TextKind kind = ClassifyText(end == TextEnd::kEnds && sample.size() == beginning.size()
                                         ? sample
                                         : WithoutUnfinishedEnd(sample));
  if (kind == TextKind::kBinary) return entries;
  const TextEnd sample_end = end == TextEnd::kEnds && sample.size() == beginning.size()
                                 ? TextEnd::kEnds
                                 : TextEnd::kGoesOn;
  // Text with no byte of 128 or more gets no chain search, so only the tables rank it.
  if (kind != TextKind::kNoHighBytes) {
    for (ChainCandidate& candidate : SearchChains(sample, sample_end, kKeptCandidates)) {
      Add({{{candidate.chain, ""}},
           candidate.lost,
           candidate.score,
           candidate.language,
           EncodeUtf8(candidate.output)},
          entries);
    }
  }
  const std::array<char32_t, 256>& windows1251 = DecodeTable(CodePage::kWindows1251);
  for (const TableGuess& guess : tables) {
    GuessEntry entry;
    entry.sources = {{std::nullopt, guess.name}};
    for (char c : sample) {
      const auto b = static_cast<std::uint8_t>(c);
      // Only bytes that were not "?" already count as lost. For example, a sample "a\xC0?" whose
      // table maps 0xC0 to "?" loses 1.
      entry.lost += c != '?' && guess.table->GetEntry(b) == "?";
    }
    std::u32string text;
    for (char c : ConvertText(sample, *guess.table)) {
      const char32_t decoded = windows1251[static_cast<std::uint8_t>(c)];
      // The window keeps 0x98, which Windows-1251 leaves undefined, as U+0098.
      text +=
          decoded == kNoCharacter ? static_cast<char32_t>(static_cast<std::uint8_t>(c)) : decoded;
    }
    // The statistics judge the whole converted sample, while the word cost and the kept output
    // take only its beginning.
    const LanguageScores scores = ScoreOutput(text);
    entry.language = scores.Best();
    // Kept and judged over the same beginning as the chains' outputs, so that
    // the same output is recognised as one and scored alike.
    const std::u32string_view beginning_of_output =
        std::u32string_view(text).substr(0, kOutputBeginning);
    entry.score = scores.BestTotal() - WordCost(beginning_of_output);
    entry.output = EncodeUtf8(beginning_of_output);
    Add(std::move(entry), entries);
  }
  // The sort is stable, so among equal ranks the chains stay before the tables, in SearchChains'
  // order.
  std::stable_sort(entries.begin(), entries.end(), [](const GuessEntry& a, const GuessEntry& b) {
    return RanksBefore(a.lost, a.score, b.lost, b.score);
  });
  return entries;
}

int CountDecidingBytes(std::string_view text) {
  // Every byte of 0x80 or more counts, so a two-byte UTF-8 letter counts twice.
  return static_cast<int>(std::count_if(
      text.begin(), text.end(), [](char c) { return static_cast<std::uint8_t>(c) >= 0x80; }));
}

}  // namespace runemill::repair
