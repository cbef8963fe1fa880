// SPDX-License-Identifier: GPL-3.0-or-later

#include "repair/lost_byte_restoration.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "repair/code_pages.h"
#include "repair/utf8.h"

namespace runemill::repair {
namespace {

std::span<const std::uint8_t> LostBy(std::optional<CodePage> reader) {
  return reader ? UnreadableBytes(*reader) : std::span<const std::uint8_t>();
}

struct Case {
  const char* name;
  std::string bytes;
  std::optional<CodePage> reader;  // the page whose reader lost bytes
  std::string expected;            // UTF-8; "" when refused
  std::size_t restored;
  std::size_t ambiguous;
};

const Case kCases[] = {
    {"plain UTF-8", "\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82?", std::nullopt, "Привет?", 0,
     0},
    {"a question mark in a slot, one byte fits", "\xD0?\xD0\xB2\xD0\xB0\xD0\xBD",
     CodePage::kWindows1251, "Иван", 1, 0},
    {"a dropped byte, one byte fits", "\xD0\xD0\xB2\xD0\xB0\xD0\xBD", CodePage::kWindows1251,
     "Иван", 1, 0},
    {"a dropped byte at the end", "\xD0\xA2\xD0\xB8\xD0", CodePage::kWindows1251, "ТиИ", 1, 0},
    {"a dropped byte before a blank", "\xD0 \xD0\xB4\xD0\xB0", CodePage::kWindows1251, "И да", 1,
     0},
    {"several fit: the statistics choose",
     "\xD0\x9C\xD0\xBE\xD1?\xD0\xBA\xD0\xB2\xD0\xB0 \xD1\x81\xD1\x82\xD0\xBE\xD0\xB8\xD1\x82 "
     "\xD0\xBD\xD0\xB0 \xD1\x80\xD0\xB5\xD0\xBA\xD0\xB5",
     CodePage::kWindows1252, "Москва стоит на реке", 0, 1},
    {"three bytes, one lost", "\xE2\x80? \xD0\xB4\xD0\xB0", CodePage::kWindows1251, "‘ да", 1, 0},
    {"nothing fits a slot that needs A0..BF", "\xE0?", CodePage::kWindows1251, "", 0, 0},
    {"a question mark where no reader lost anything", "\xD0?", std::nullopt, "", 0, 0},
    {"a continuation byte alone", "a\x98", CodePage::kWindows1251, "", 0, 0},
    {"an overlong form", "\xC0\xAF", std::nullopt, "", 0, 0},
    {"a surrogate", "\xED\xA0\x80", std::nullopt, "", 0, 0},
};

TEST(LostByteRestoration, RestoresWhatOneByteFitsAndChoosesAmongSeveral) {
  for (const Case& c : kCases) {
    RestorationCounts counts;
    const std::optional<std::u32string> text =
        DecodeRestoring(c.bytes, LostBy(c.reader), InvalidBytes::kRefuse, TextEnd::kEnds, &counts);
    if (c.expected.empty()) {
      EXPECT_FALSE(text.has_value()) << c.name;
      continue;
    }
    ASSERT_TRUE(text.has_value()) << c.name;
    EXPECT_EQ(EncodeUtf8(*text), c.expected) << c.name;
    EXPECT_EQ(counts.restored, c.restored) << c.name;
    EXPECT_EQ(counts.ambiguous, c.ambiguous) << c.name;
  }
}

TEST(LostByteRestoration, ReplacingGivesValidUtf8ForEveryBadByte) {
  struct Replaced {
    std::string bytes;
    std::string expected;
    std::size_t replaced;
  };
  const Replaced cases[] = {
      {"a\x98z", "a\xEF\xBF\xBDz", 1},
      {"\xD0?", "\xEF\xBF\xBD?", 1},
      {"\xC0\xAF", "\xEF\xBF\xBD\xEF\xBF\xBD", 2},
      {"\xF4\x90\x80\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD", 4},
      {"\xD0", "\xEF\xBF\xBD", 1},
  };
  for (const Replaced& c : cases) {
    RestorationCounts counts;
    const std::optional<std::u32string> text =
        DecodeRestoring(c.bytes, {}, InvalidBytes::kReplace, TextEnd::kEnds, &counts);
    ASSERT_TRUE(text.has_value());
    EXPECT_EQ(EncodeUtf8(*text), c.expected);
    EXPECT_EQ(counts.replaced, c.replaced);
  }
}

TEST(LostByteRestoration, ASampleCutFromALongerTextLeavesItsUnfinishedEndOut) {
  const std::optional<std::u32string> text =
      DecodeRestoring("\xD0\xB4\xD0", UnreadableBytes(CodePage::kWindows1251),
                      InvalidBytes::kRefuse, TextEnd::kGoesOn);
  ASSERT_TRUE(text.has_value());
  EXPECT_EQ(EncodeUtf8(*text), "д");
}

// Every case, and a longer text with many lost bytes, in pieces cut at every
// place and in pieces of one byte: the same text as in one piece.
TEST(LostByteRestoration, PiecesGiveWhatTheWholeGives) {
  std::vector<std::pair<std::string, std::optional<CodePage>>> texts;
  for (const Case& c : kCases) texts.emplace_back(c.bytes, c.reader);
  std::string many;
  for (int k = 0; k < 6; ++k) {
    many += "\xD0\x9C\xD0\xBE\xD1?\xD0\xBA\xD0\xB2\xD0\xB0 \xD1?\xD1\x82\xD0\xBE\xD0\xB8\xD1\x82 ";
  }
  texts.emplace_back(many, CodePage::kWindows1252);
  for (const auto& [bytes, reader] : texts) {
    RestorationCounts whole_counts;
    const std::optional<std::u32string> whole = DecodeRestoring(
        bytes, LostBy(reader), InvalidBytes::kReplace, TextEnd::kEnds, &whole_counts);
    ASSERT_TRUE(whole.has_value());
    for (std::size_t cut = 0; cut <= bytes.size(); ++cut) {
      RestoringUtf8Decoder decoder(LostBy(reader), InvalidBytes::kReplace);
      std::u32string text;
      decoder.Decode(std::string_view(bytes).substr(0, cut), TextEnd::kGoesOn, text);
      decoder.Decode(std::string_view(bytes).substr(cut), TextEnd::kEnds, text);
      ASSERT_EQ(text, *whole) << "cut at " << cut;
      EXPECT_EQ(decoder.counts().ambiguous, whole_counts.ambiguous);
    }
    RestoringUtf8Decoder decoder(LostBy(reader), InvalidBytes::kReplace);
    std::u32string text;
    for (char c : bytes) decoder.Decode(std::string_view(&c, 1), TextEnd::kGoesOn, text);
    decoder.Decode({}, TextEnd::kEnds, text);
    EXPECT_EQ(text, *whole);
  }
}

}  // namespace
}  // namespace runemill::repair
