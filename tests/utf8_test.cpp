// SPDX-License-Identifier: GPL-3.0-or-later

#include "repair/utf8.h"

#include <gtest/gtest.h>

#include <string>

namespace runemill::repair {
namespace {

// The codec of core/utf8.h, which the repair's checks below build on.
TEST(Utf8, DecodesEachValidSequenceAndEachByteThatStartsNoneAsReplacement) {
  // Each case pairs raw bytes with the text they must decode to. Every byte that cannot begin or
  // complete a sequence becomes U+FFFD.
  struct Case {
    std::string bytes;
    std::u32string text;
  };
  // A surrogate such as ED A0 80 yields three replacements, not one. The lead fails, and each
  // following byte is read again on its own as a lone continuation.
  const Case cases[] = {
      {"", U""},
      {"ascii\x7F", U"ascii\x7F"},
      {"\xC2\x80\xD0\x94\xDF\xBF", U"\u0080\u0414\u07FF"},
      {"\xE0\xA0\x80\xE2\x80\x9D\xED\x9F\xBF\xEE\x80\x80\xEF\xBF\xBF",
       U"\u0800\u201D\uD7FF\uE000\uFFFF"},
      {"\xF0\x90\x80\x80\xF0\x9F\x98\x80\xF4\x8F\xBF\xBF", U"\U00010000\U0001F600\U0010FFFF"},
      // Bytes that cannot lead.
      {"a\x80\xBFz", U"a\uFFFD\uFFFDz"},
      {"\xC0\xC1\xF5\xFF", U"\uFFFD\uFFFD\uFFFD\uFFFD"},
      // Cut short, at the end or by a byte that does not continue: the byte
      // after the lead is read again on its own.
      {"\xD0", U"\uFFFD"},
      {"\xD0z", U"\uFFFDz"},
      {"\xE2\x80", U"\uFFFD\uFFFD"},
      {"\xE2\x80z", U"\uFFFD\uFFFDz"},
      {"\xF0\x9F\x98", U"\uFFFD\uFFFD\uFFFD"},
      {"\xD0\xD0\x94", U"\uFFFD\u0414"},
      // Overlong forms.
      {"\xC0\xAF", U"\uFFFD\uFFFD"},
      {"\xC1\x81", U"\uFFFD\uFFFD"},
      {"\xE0\x80\xAF", U"\uFFFD\uFFFD\uFFFD"},
      {"\xE0\x9F\xBF", U"\uFFFD\uFFFD\uFFFD"},
      {"\xF0\x80\x80\xAF", U"\uFFFD\uFFFD\uFFFD\uFFFD"},
      {"\xF0\x8F\xBF\xBF", U"\uFFFD\uFFFD\uFFFD\uFFFD"},
      // Surrogates, and beyond U+10FFFF.
      {"\xED\xA0\x80", U"\uFFFD\uFFFD\uFFFD"},
      {"\xED\xBF\xBF", U"\uFFFD\uFFFD\uFFFD"},
      {"\xF4\x90\x80\x80", U"\uFFFD\uFFFD\uFFFD\uFFFD"},
  };
  for (const Case& c : cases) {
    const std::u32string text = DecodeUtf8(c.bytes);
    EXPECT_EQ(text, c.text) << c.bytes;
    // The round trip is checked only for valid input. Invalid bytes decode to U+FFFD, which
    // encodes as EF BF BD rather than the original bytes.
    if (IsValidUtf8(c.bytes)) {
      EXPECT_EQ(EncodeUtf8(text), c.bytes) << c.bytes;
    }
  }
}

TEST(Utf8, EncodesEachLengthAtItsBounds) {
  struct Case {
    char32_t c;
    std::string bytes;
  };
  // The pairs sit at the edges of each length: 0x7F is the last one-byte value, 0x80 the first
  // two-byte one, 0x800 the first three-byte one and 0x10000 the first four-byte one.
  const Case cases[] = {
      {U'\0', std::string(1, '\0')},
      {0x7F, "\x7F"},
      {0x80, "\xC2\x80"},
      {0x7FF, "\xDF\xBF"},
      {0x800, "\xE0\xA0\x80"},
      {0xFFFD, "\xEF\xBF\xBD"},
      {0xFFFF, "\xEF\xBF\xBF"},
      {0x10000, "\xF0\x90\x80\x80"},
      {0x10FFFF, "\xF4\x8F\xBF\xBF"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(EncodeUtf8(std::u32string(1, c.c)), c.bytes) << static_cast<unsigned>(c.c);
    // Appending onto "x" checks that AppendUtf8 adds bytes after what is already there and keeps
    // the existing prefix.
    std::string appended = "x";
    AppendUtf8(c.c, appended);
    EXPECT_EQ(appended, "x" + c.bytes) << static_cast<unsigned>(c.c);
  }
  EXPECT_EQ(EncodeUtf8(U"Ёж, 😀"), "Ёж, 😀");
}

TEST(Utf8, ValidityIsStrict) {
  struct Case {
    std::string bytes;
    bool valid;
  };
  // Lead F5 is refused even with three continuations, because any four-byte form from it would
  // exceed U+10FFFF.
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
  // Only a trailing sequence that more bytes could still complete is dropped. "\xE2\x80" loses
  // both bytes, while "a\x98" is kept whole, since a lone continuation can never be completed.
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
