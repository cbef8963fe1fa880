// SPDX-License-Identifier: GPL-3.0-or-later

#include "repair/utf8.h"

#include <gtest/gtest.h>

#include <string>

namespace runemill::repair {
namespace {

TEST(Utf8, ValidityIsStrict) {
  struct Case {
    std::string bytes;
    bool valid;
  };
  const Case cases[] = {
      {"", true},
      {"ascii", true},
      {"Привет", true},
      {"\xE2\x80\x9D", true},
      {"\xF0\x9F\x98\x80", true},
      {"\xD0", false},              // cut short
      {"\xD0?", false},             // not a continuation
      {"\x98", false},              // a continuation alone
      {"\xC0\xAF", false},          // overlong
      {"\xE0\x80\xAF", false},      // overlong
      {"\xED\xA0\x80", false},      // a surrogate
      {"\xF4\x90\x80\x80", false},  // beyond U+10FFFF
      {"\xF5\x80\x80\x80", false},
  };
  for (const Case& c : cases) EXPECT_EQ(IsValidUtf8(c.bytes), c.valid) << c.bytes;
}

TEST(Utf8, TheUnfinishedEndOfABeginningIsLeftOut) {
  struct Case {
    std::string bytes;
    std::string kept;
  };
  const Case cases[] = {
      {"да", "да"},
      {"да\xD0", "да"},
      {"\xE2\x80", ""},
      {"a\xF0\x9F\x98", "a"},
      {"a\xF0\x9F\x98\x80", "a\xF0\x9F\x98\x80"},
      {"a\x98", "a\x98"},  // not unfinished, just invalid
      {"a\xD0\xB4", "a\xD0\xB4"},
  };
  for (const Case& c : cases) EXPECT_EQ(WithoutUnfinishedEnd(c.bytes), c.kept) << c.bytes;
}

}  // namespace
}  // namespace runemill::repair
