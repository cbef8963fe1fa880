// SPDX-License-Identifier: GPL-3.0-or-later

#include "repair/chain.h"

#include <gtest/gtest.h>

namespace runemill::repair {
namespace {

using P = CodePage;

// The words name the original page, then each step as "read as X, saved as Y", with steps joined
// by commas in the order they happened.
TEST(Chain, InWords) {
  struct Case {
    Chain chain;
    std::string words;
  };
  const Case cases[] = {
      {{P::kKoi8R, {}}, "KOI8-R"},
      {{P::kUtf8, {{P::kWindows1251, P::kUtf8}}}, "UTF-8 read as Windows-1251, saved as UTF-8"},
      {{P::kKoi8R, {{P::kWindows1251, P::kCp866}}}, "KOI8-R read as Windows-1251, saved as CP866"},
      {{P::kUtf8, {{P::kWindows1252, P::kUtf8}, {P::kLatin1, P::kUtf8}}},
       "UTF-8 read as Windows-1252, saved as UTF-8, read as Latin-1, saved as UTF-8"},
  };
  for (const Case& c : cases) EXPECT_EQ(ChainInWords(c.chain), c.words);
}

// The cases check five rules. An original page is never Windows-1252, and no step reads as UTF-8.
// No step reads with the page the text was last saved in, and none saves with the page it read
// with. There are at most three steps.
TEST(Chain, SensibleChains) {
  struct Case {
    Chain chain;
    bool sensible;
  };
  const Case cases[] = {
      {{P::kUtf8, {}}, true},
      {{P::kCp866, {}}, true},
      {{P::kWindows1252, {}}, false},                             // an original is never Western
      {{P::kUtf8, {{P::kUtf8, P::kWindows1251}}}, false},         // nothing is read as UTF-8
      {{P::kKoi8R, {{P::kKoi8R, P::kUtf8}}}, false},              // read with its own page
      {{P::kUtf8, {{P::kWindows1251, P::kWindows1251}}}, false},  // saved as read
      {{P::kCp866, {{P::kCp437, P::kUtf8}}}, true},
      {{P::kUtf8,
        {{P::kWindows1251, P::kUtf8}, {P::kWindows1252, P::kUtf8}, {P::kLatin1, P::kUtf8}}},
       true},
      {{P::kUtf8,
        {{P::kWindows1251, P::kUtf8},
         {P::kWindows1252, P::kUtf8},
         {P::kLatin1, P::kUtf8},
         {P::kCp437, P::kUtf8}}},
       false},  // four
  };
  for (const Case& c : cases) {
    EXPECT_EQ(IsSensibleChain(c.chain), c.sensible) << ChainInWords(c.chain);
  }
}

// Undoing starts at the file's page and works backwards. It decodes with a step's saving page,
// then encodes with that step's reader, and ends by decoding the original. Two steps give 2·2+1 =
// 5 undo steps.
TEST(Chain, UndoStepsRunFromTheFileBackToTheOriginal) {
  const Chain chain{P::kKoi8R, {{P::kWindows1251, P::kUtf8}, {P::kWindows1252, P::kCp866}}};
  const std::vector<UndoStep> steps = UndoSteps(chain);
  const std::vector<std::pair<UndoStep::Kind, CodePage>> expected = {
      {UndoStep::Kind::kDecode, P::kCp866}, {UndoStep::Kind::kEncode, P::kWindows1252},
      {UndoStep::Kind::kDecode, P::kUtf8},  {UndoStep::Kind::kEncode, P::kWindows1251},
      {UndoStep::Kind::kDecode, P::kKoi8R},
  };
  ASSERT_EQ(steps.size(), expected.size());
  for (std::size_t k = 0; k < steps.size(); ++k) {
    EXPECT_EQ(steps[k].kind, expected[k].first) << k;
    EXPECT_EQ(steps[k].page, expected[k].second) << k;
  }
  // The file's page is the last step's saving page.
  EXPECT_EQ(chain.FilePage(), P::kCp866);
  // Not single-byte because one layer is UTF-8. The chain on the next line, with no UTF-8 page in
  // it, is single-byte.
  EXPECT_FALSE(IsSingleByteChain(chain));
  EXPECT_TRUE(IsSingleByteChain({P::kKoi8R, {{P::kWindows1251, P::kCp866}}}));
}

}  // namespace
}  // namespace runemill::repair
