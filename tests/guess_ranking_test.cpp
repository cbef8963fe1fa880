// SPDX-License-Identifier: GPL-3.0-or-later

#include "repair/guess_ranking.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "charsets/charset_library.h"
#include "mojibake_fixtures.h"
#include "tools/language_samples.h"

namespace runemill::repair {
namespace {

using fixtures::MisRead;
using fixtures::Written;

// Contains the letters ґ, ї, є and і, which a KOI8-R reading cannot keep.
const std::string kUkrainian =
    "Ґрунтовна праця їхнього інституту з'єднала зусилля вчених, і тепер усі чекають "
    "на її продовження.";
// All capitals.
const std::string kRussianCapitals =
    "ВНИМАНИЕ! ЗАВТРА С ДЕВЯТИ УТРА ДО ПЯТИ ВЕЧЕРА В ДОМЕ НЕ БУДЕТ ГОРЯЧЕЙ ВОДЫ.";

// The shipped *-to-cp1251 tables, and the text as it is ("cp1251").
struct ShippedTables {
  // Each guess holds a pointer into tables, so tables must not reallocate after the first push.
  std::vector<SubstitutionTable> tables;
  std::vector<TableGuess> guesses;

  ShippedTables() {
    // Exactly as many slots as pushes below: a reallocation would leave the pointers already in
    // guesses dangling.
    tables.reserve(kMistakenEncodings.size() + 2);
    // One table per mistaken encoding, recoding it into Windows-1251 and named by its file name.
    for (const Encoding& encoding : kMistakenEncodings) {
      tables.push_back(RecodingTable(encoding, kWindows1251));
      guesses.push_back({RecodingFileName(encoding, kWindows1251), &tables.back()});
    }
    tables.push_back(IdentityTable());
    guesses.push_back({"cp1251", &tables.back()});
    // A table that makes every letter "?", as a table for the wrong direction does.
    SubstitutionTable all_unknown = IdentityTable();
    // ASCII bytes stay as they are and every byte from 0x80 up becomes "?".
    for (int b = 0x80; b < 256; ++b) all_unknown.SetEntry(static_cast<std::uint8_t>(b), "?");
    tables.push_back(all_unknown);
    guesses.push_back({"everything-unknown", &tables.back()});
  }
};

// One entry can carry several sources that gave the same output, so any one of them may match the
// name.
bool Names(const GuessEntry& entry, const std::string& name) {
  return std::any_of(entry.sources.begin(), entry.sources.end(),
                     [&name](const GuessSource& source) { return source.Name() == name; });
}

// Besides the first entry's name, the loss must never fall down the list, and the all-"?" table
// must lose bytes. The names "UTF-8" and the misread one come from RankGuesses itself, since no
// shipped guess has them.
TEST(GuessRanking, AnOutputThatLosesBytesRanksBelowEveryOneThatKeepsThem) {
  const ShippedTables shipped;
  struct Case {
    const char* name;
    std::string text;
    std::string first;  // a name the first entry carries
  };
  const Case cases[] = {
      {"Ukrainian in KOI8-U", Written(kUkrainian, "KOI8-U"), "koi8-u-to-cp1251.charset"},
      {"capitals in KOI8-R", Written(kRussianCapitals, "KOI8-R"), "koi8-r-to-cp1251.charset"},
      {"capitals in CP866", Written(kRussianCapitals, "CP866"), "cp866-to-cp1251.charset"},
      {"valid UTF-8", kUkrainian, "UTF-8"},
      {"UTF-8 read as Windows-1251", MisRead(kUkrainian, "CP1251", "UTF-8"),
       "UTF-8 read as Windows-1251, saved as UTF-8"},
  };
  for (const Case& c : cases) {
    const std::vector<GuessEntry> ranked = RankGuesses(c.text, TextEnd::kEnds, shipped.guesses);
    ASSERT_FALSE(ranked.empty()) << c.name;
    EXPECT_TRUE(Names(ranked.front(), c.first))
        << c.name << ": first is " << ranked.front().sources[0].Name();
    EXPECT_EQ(ranked.front().lost, 0u) << c.name;
    std::size_t lost_before = 0;
    for (const GuessEntry& entry : ranked) {
      EXPECT_GE(entry.lost, lost_before) << c.name;
      lost_before = entry.lost;
    }
    const auto unknown = std::find_if(ranked.begin(), ranked.end(), [](const GuessEntry& e) {
      return Names(e, "everything-unknown");
    });
    ASSERT_NE(unknown, ranked.end());
    EXPECT_GT(unknown->lost, 0u) << c.name;
  }
}

TEST(GuessRanking, KOI8RReadingOfUkrainianLosesItsLetters) {
  const ShippedTables shipped;
  const std::vector<GuessEntry> ranked =
      RankGuesses(Written(kUkrainian, "KOI8-U"), TextEnd::kEnds, shipped.guesses);
  const auto koi8r = std::find_if(ranked.begin(), ranked.end(), [](const GuessEntry& e) {
    return Names(e, "koi8-r-to-cp1251.charset");
  });
  ASSERT_NE(koi8r, ranked.end());
  // і, ї, є and ґ: 8 letters that the KOI8-R table makes "?".
  EXPECT_EQ(koi8r->lost, 8u) << koi8r->output;
  // The first entry is also judged Ukrainian.
  EXPECT_EQ(ranked.front().language, Language::kUkrainian);
}

TEST(GuessRanking, AChainAndATableWithTheSameOutputShareOnePlace) {
  const ShippedTables shipped;
  std::string long_text;
  while (long_text.size() < 3 * kOutputBeginning) long_text += kRussianCapitals + "\n";
  const std::vector<GuessEntry> ranked =
      RankGuesses(Written(long_text, "KOI8-R"), TextEnd::kEnds, shipped.guesses);
  ASSERT_FALSE(ranked.empty());
  // The first entry carries both the KOI8-R chain's name and the table's name.
  EXPECT_TRUE(Names(ranked.front(), "KOI8-R"));
  EXPECT_TRUE(Names(ranked.front(), "koi8-r-to-cp1251.charset"));
}

// Windows of Russian development text, each plainly in one page: the first
// guess gives the text back, every time at 1,000 characters and nearly every
// time at 200 and 50.
TEST(GuessRanking, RanksTheRightReadingFirstOnRussianText) {
  const ShippedTables shipped;
  const struct {
    std::size_t size;
    std::size_t count;
    double at_least;
  } cells[] = {{1000, 50, 1.0}, {200, 100, 0.99}, {50, 200, 0.97}};
  for (const SampleCase& sample_case : SampleCases(Language::kRussian)) {
    if (sample_case.kind != SampleKind::kPage) continue;
    for (const auto& cell : cells) {
      const std::vector<Sample> samples = MakeSamples(
          sample_case, Language::kRussian, TextSplit::kDevelopment, cell.size, cell.count);
      // Fewer samples than asked for means the sample texts could not be found.
      ASSERT_EQ(samples.size(), cell.count) << "are the text packages installed?";
      std::size_t right = 0;
      for (const Sample& sample : samples) {
        // The comparison adds one for each sample whose first guess gives the original back.
        right += RankGuesses(sample.bytes, TextEnd::kEnds, shipped.guesses).front().output ==
                 sample.original;
      }
      EXPECT_GE(static_cast<double>(right) / static_cast<double>(cell.count), cell.at_least)
          << sample_case.description << ", " << cell.size << " characters";
    }
  }
}

TEST(GuessRanking, BinaryTextHasNoGuess) {
  const ShippedTables shipped;
  // The length 5 keeps the NUL byte in the string; a text holding one must give no entry at all.
  EXPECT_TRUE(RankGuesses(std::string("ab\0cd", 5), TextEnd::kEnds, shipped.guesses).empty());
}

}  // namespace
}  // namespace runemill::repair
