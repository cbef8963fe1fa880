// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// Finding the chain of mis-readings that best explains a text: every road of
// up to kMaxMisReadings undone mis-readings is explored, roads that cannot
// have happened are pruned, and the outputs are ranked first by the
// characters they lose, then by the letter statistics less a prior cost for
// each mis-reading, so that a simpler explanation wins unless the evidence is
// clear.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "repair/chain.h"
#include "repair/language_model.h"
#include "repair/lost_byte_restoration.h"

namespace runemill::repair {

// What one mis-reading must be worth, in nats of the letter statistics, before
// it is believed.
inline constexpr double kMisReadingCost = 10.0;
// Each mis-reading after the first costs this much more again.
inline constexpr double kLaterMisReadingCost = 5.0;
// Saving what was seen in a single-byte page is rarer today than in UTF-8.
inline constexpr double kSingleByteSaveCost = 5.0;
// MacCyrillic writes most letters as Windows-1251 or CP866 does, and is far
// rarer than either as a page that a mis-reading reads or saves with: where a
// text tells such chains apart by a capital or two, the common page is the
// better bet. (As the page of a plain file it costs nothing: there the
// statistics alone tell it from Windows-1251 better.)
inline constexpr double kMacCyrillicCost = 2.0;
// A word that mixes Cyrillic and Latin letters ("cafй") is the mark of a
// Western text read as Cyrillic.
inline constexpr double kMixedWordCost = 4.0;
// So is a Cyrillic word whose case goes as no word's does (CountMixedCaseWords):
// CP866 and MacCyrillic write every capital alike but Ё, which the other reads
// as "р", and Windows-1251 reads MacCyrillic's "я" as "Я".
inline constexpr double kMixedCaseWordCost = 8.0;

// What the words of an output that mark a wrong reading cost.
double WordCost(std::u32string_view output);

// The text with each word of two letters or more written all in capitals put
// in small letters, and a capital alone beside such a word, where the text
// has small Cyrillic letters too: the statistics find capitals after
// capitals a little less likely than small letters, and over a long text that
// little would let a road that makes the letters small, and a few of them
// wrong, win over the plain reading. Word by word, so that a text part in
// capitals and part not is judged alike whatever the share of each, and no
// road gains by tipping it.
std::u32string CapitalWordsInSmall(std::u32string_view text);

// The letter statistics of an output, as the ranking judges it: words in
// capitals among small Cyrillic letters in small letters, and a text without
// small Cyrillic letters in small letters as a whole where nearly all its
// letters are capitals.
LanguageScores ScoreOutput(std::u32string_view text);

struct ChainCandidate {
  Chain chain;
  // Characters that came out as "?" or U+FFFD where the text had a byte that
  // meant something.
  std::size_t lost = 0;
  // The letter statistics' total for the language judged best, less the
  // prior costs; higher is likelier.
  double score = 0;
  Language language = Language::kRussian;
  RestorationCounts restoration;
  // The beginning of the sample undone: at most kOutputBeginning characters.
  std::u32string output;
};

// Outputs are kept, compared and judged for mixed words over their first this
// many characters.
inline constexpr std::size_t kOutputBeginning = 4096;

// The prior cost of a chain, in nats: nothing for a plain file.
double PriorCost(const Chain& chain);

// Ranks a before b: fewer lost characters first, then the higher score.
bool RanksBefore(std::size_t lost_a, double score_a, std::size_t lost_b, double score_b);

struct SearchStatistics {
  std::size_t roads = 0;       // single-byte maps and UTF-8 readings explored
  std::size_t pruned = 0;      // roads that could not have happened
  std::size_t duplicates = 0;  // roads that reached a text already seen
  std::size_t finals = 0;      // outputs scored
};

// The best distinct outputs, best first, at most keep of them. end says
// whether the sample is the whole text; a sample cut from a longer one
// should end at a blank or line break (see CutSample).
std::vector<ChainCandidate> SearchChains(std::string_view sample, TextEnd end, std::size_t keep,
                                         SearchStatistics* statistics = nullptr);

// The first at most limit bytes of text, ending after its last line break or
// blank (else its last ASCII byte) when text is longer, so that no sequence of
// any road is cut.
std::string_view CutSample(std::string_view text, std::size_t limit);

}  // namespace runemill::repair
