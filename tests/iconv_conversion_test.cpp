// SPDX-License-Identifier: GPL-3.0-or-later

#include "charsets/iconv_conversion.h"

#include <gtest/gtest.h>

namespace runemill {
namespace {

// uchardet and enca name encodings that iconv may not know ("unknown",
// "mixed"); the check must answer instead of stopping the program as Iconv does.
TEST(IconvConversion, TellsWhichNamesItConvertsBetween) {
  struct Case {
    const char* from;
    const char* to;
    bool converts;
  };
  const Case cases[] = {
      {"CP1251", "UTF-8", true},   {"WINDOWS-1251", "UTF-8", true},      {"KOI8-U", "UTF-8", true},
      {"unknown", "UTF-8", false}, {"UTF-8", "no-such-encoding", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(IconvConverts(c.from, c.to), c.converts) << c.from << " to " << c.to;
  }
  EXPECT_EQ(Iconv("\xC4\xE0", "CP1251", "UTF-8", IconvStrictness::kStrict), "Да");
}

}  // namespace
}  // namespace runemill
