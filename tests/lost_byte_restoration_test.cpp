// SPDX-License-Identifier: GPL-3.0-or-later

#include "repair/lost_byte_restoration.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "repair/code_pages.h"
#include "repair/utf8.h"

namespace runemill::repair {
namespace {

// With no reader, no byte counts as lost, so a '?' or a missing byte stays an error.
std::span<const std::uint8_t> LostBy(std::optional<CodePage> reader) {
  return reader ? UnreadableBytes(*reader) : std::span<const std::uint8_t>();
}

struct Case {
  const char* name;
  std::string bytes;
  std::optional<CodePage> reader;  // the page whose reader lost bytes
  std::string expected;            // UTF-8; "" when refused
  // Counts slots filled by the one byte that fits.
  std::size_t restored;
  // Counts slots where several bytes fit and the statistics chose; such a slot is not also counted
  // as restored.
  std::size_t ambiguous;
};

// A lost byte shows as a '?' where a continuation byte belongs, or as a byte missing outright;
// only the bytes that the named reader's page cannot read are tried in its place.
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
    // An empty expected text means the input must be refused with no value.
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

// Each bad byte becomes one U+FFFD (EF BF BD): a lone lead gives one, the overlong C0 AF two, and
// F4 90 80 80, beyond U+10FFFF, four.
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

// With the text going on, the trailing lead D0 is held back for more input rather than restored,
// so only "д" comes out.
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
  // Six copies of a sentence with two '?' slots give many slots for the statistics to choose in.
  for (int k = 0; k < 6; ++k) {
    many += "\xD0\x9C\xD0\xBE\xD1?\xD0\xBA\xD0\xB2\xD0\xB0 \xD1?\xD1\x82\xD0\xBE\xD0\xB8\xD1\x82 ";
  }
  texts.emplace_back(many, CodePage::kWindows1252);
  for (const auto& [bytes, reader] : texts) {
    RestorationCounts whole_counts;
    // Replacing, so every text gives a value, including those that kCases refuses.
    const std::optional<std::u32string> whole = DecodeRestoring(
        bytes, LostBy(reader), InvalidBytes::kReplace, TextEnd::kEnds, &whole_counts);
    ASSERT_TRUE(whole.has_value());
    // Cuts at 0 and at the end give an empty first or last piece.
    for (std::size_t cut = 0; cut <= bytes.size(); ++cut) {
      RestoringUtf8Decoder decoder(LostBy(reader), InvalidBytes::kReplace);
      std::u32string text;
      decoder.Decode(std::string_view(bytes).substr(0, cut), TextEnd::kGoesOn, text);
      decoder.Decode(std::string_view(bytes).substr(cut), TextEnd::kEnds, text);
      ASSERT_EQ(text, *whole) << "cut at " << cut;
      // The statistics must make the same choices whatever the cut.
      EXPECT_EQ(decoder.counts().ambiguous, whole_counts.ambiguous);
    }
    RestoringUtf8Decoder decoder(LostBy(reader), InvalidBytes::kReplace);
    std::u32string text;
    // One byte at a time, then an empty final call to end the text.
    for (char c : bytes) decoder.Decode(std::string_view(&c, 1), TextEnd::kGoesOn, text);
    decoder.Decode({}, TextEnd::kEnds, text);
    EXPECT_EQ(text, *whole);
  }
}

// An earlier reading's choices come as bytes in doubt: those that make a
// valid sequence where they stand are kept, and several are chosen among and
// passed on; the same wherever the pieces are cut.
TEST(LostByteRestoration, BytesInDoubtKeepThoseThatMakeASequence) {
  struct InDoubt {
    const char* name;
    std::string bytes;
    // Each UncertainByte gives a byte position in this piece and the candidate bytes for it.
    std::vector<UncertainByte> uncertain;
    std::string expected;  // UTF-8; "" when refused
    std::size_t restored;
    std::size_t ambiguous;
    // The choices left open, each as a position in the decoded text and the characters that fit
    // there.
    std::vector<Alternatives> passed_on;
  };
  // "one makes a sequence": after D1 only 8F is a continuation byte; "a lead in doubt": C0 90 is
  // overlong, D0 90 is valid; "none makes one": neither C0 nor CD follows D1.
  const InDoubt cases[] = {
      {"one makes a sequence",
       "\xD1\xC0 \xD0\xB4\xD0\xB0",
       {{1, "\xC0\x8F\xCD"}},
       "я да",
       1,
       0,
       {}},
      // "я" or "Ѩ" (D1 A8): both valid, and "Ѩ" is no letter of the languages.
      {"several make one",
       "\xD0\xBC\xD1\xA8\xD0\xB3\xD0\xBA\xD0\xB8\xD1\x85",
       {{3, "\xA8\x8F"}},
       "мягких",
       0,
       1,
       {{1, U"яѨ"}}},
      {"a lead in doubt", "\xC0\x90", {{0, "\xC0\xD0"}}, "А", 1, 0, {}},
      {"none makes one", "\xD1\xC0", {{1, "\xC0\xCD"}}, "", 0, 0, {}},
  };
  for (const InDoubt& c : cases) {
    // No lost bytes, refusing, so only the bytes in doubt can fill a slot.
    RestoringUtf8Decoder decoder({}, InvalidBytes::kRefuse);
    std::u32string text;
    // This form returns whether the input could be read, not an optional text.
    const bool read = decoder.Decode(c.bytes, TextEnd::kEnds, text, c.uncertain);
    ASSERT_EQ(read, !c.expected.empty()) << c.name;
    if (!read) continue;
    EXPECT_EQ(EncodeUtf8(text), c.expected) << c.name;
    EXPECT_EQ(decoder.counts().restored, c.restored) << c.name;
    EXPECT_EQ(decoder.counts().ambiguous, c.ambiguous) << c.name;
    // In "мягких" the byte in doubt is byte 3, but the choice is passed on at character 1.
    const std::vector<Alternatives>& passed_on = decoder.settled_alternatives();
    ASSERT_EQ(passed_on.size(), c.passed_on.size()) << c.name;
    for (std::size_t k = 0; k < passed_on.size(); ++k) {
      EXPECT_EQ(passed_on[k].at, c.passed_on[k].at) << c.name;
      EXPECT_EQ(passed_on[k].characters, c.passed_on[k].characters) << c.name;
    }
    for (std::size_t cut = 0; cut <= c.bytes.size(); ++cut) {
      std::vector<UncertainByte> first;
      std::vector<UncertainByte> second;
      for (const UncertainByte& u : c.uncertain) {
        if (u.at < cut) {
          first.push_back(u);
        } else {
          // Positions in the second piece are made relative to its start.
          second.push_back({u.at - cut, u.bytes});
        }
      }
      RestoringUtf8Decoder pieces({}, InvalidBytes::kRefuse);
      std::u32string out;
      ASSERT_TRUE(pieces.Decode(c.bytes.substr(0, cut), TextEnd::kGoesOn, out, first));
      ASSERT_TRUE(pieces.Decode(c.bytes.substr(cut), TextEnd::kEnds, out, second));
      EXPECT_EQ(out, text) << c.name << ", cut at " << cut;
    }
  }
}

}  // namespace
}  // namespace runemill::repair
