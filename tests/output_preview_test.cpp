// SPDX-License-Identifier: GPL-3.0-or-later

#include "repair/output_preview.h"

#include <gtest/gtest.h>

#include <string>

namespace runemill::repair {
namespace {

// Checks that FirstLine skips lines holding only blanks or control codes, shows each remaining
// control code as one space, and cuts at `width` code points, so an emoji counts once.
TEST(FirstLine, TheFirstLineThatShowsSomethingWithoutControlCodes) {
  const struct {
    std::u32string text;
    std::size_t width;
    std::string expected;
  } cases[] = {
      {U"Привет\nмир", 72, "Привет"},
      {U"Привет\r\nмир", 72, "Привет"},
      {U"\r\n  \t\n\x0C\nмир\n", 72, "мир"},
      {U"a\tb\x1B[2Jc\x85"
       U"d\x7F",
       72, "a b [2Jc d "},
      {U"Съешь же ещё", 5, "Съешь"},
      {U"Съешь", 0, ""},
      {U"", 72, ""},
      {U" \n\t\r", 72, ""},
      {U"\U0001F600 ok", 72, "\U0001F600 ok"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FirstLine(c.text, c.width), c.expected);
  }
}

TEST(FirstLine, OfUtf8ShowsAnInvalidByteAsTheReplacementCharacter) {
  // 0xFF cannot start a UTF-8 sequence, so it becomes U+FFFD while the two-byte letters on each
  // side still decode.
  EXPECT_EQ(FirstLineOfUtf8("\n\xD0\x9F\xFF\xD1\x80\n", 72), "П\uFFFDр");
  EXPECT_EQ(FirstLineOfUtf8("What? No.", 5), "What?");
}

}  // namespace
}  // namespace runemill::repair
