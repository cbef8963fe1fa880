// SPDX-License-Identifier: GPL-3.0-or-later

#include "repair/code_pages.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "charsets/iconv_conversion.h"

namespace runemill::repair {
namespace {

// Converts one byte from the given page to UTF-32LE with strict iconv and rebuilds the code point.
// It returns nullopt when iconv refuses the byte or gives anything other than exactly one
// four-byte character.
std::optional<char32_t> IconvCharacter(std::uint8_t byte, const char* page) {
  const char b = static_cast<char>(byte);
  const std::optional<std::string> utf32 =
      Iconv(std::string_view(&b, 1), page, "UTF-32LE", IconvStrictness::kStrict);
  if (!utf32 || utf32->size() != 4) return std::nullopt;
  char32_t c = 0;
  // The bytes are little-endian, so the loop starts at the last one: bytes 0x01 0x02 0x00 0x00
  // give ((0·256+0)·256+2)·256+1 = 0x0201.
  for (int k = 3; k >= 0; --k) c = (c << 8) | static_cast<std::uint8_t>((*utf32)[k]);
  return c;
}

// For every single-byte page and all 256 bytes, the decode table must agree with iconv. Each
// defined character must also encode back to the byte it came from, through both EncodeCharacter
// and a PageEncoder built for the page. Multi-byte pages are skipped.
TEST(CodePages, EveryTableReadsAndWritesEveryByteAsIconvDoes) {
  for (CodePage page : kAllCodePages) {
    if (!IsSingleByte(page)) continue;
    const PageEncoder encoder(page);
    for (int b = 0; b < 256; ++b) {
      const auto byte = static_cast<std::uint8_t>(b);
      const std::optional<char32_t> expected = IconvCharacter(byte, IconvName(page));
      const char32_t c = DecodeTable(page)[b];
      // A byte that iconv refuses must be kNoCharacter in the table. ASSERT stops at the first
      // mismatch, so one wrong table does not flood the output.
      ASSERT_EQ(c, expected.value_or(kNoCharacter)) << CodePageName(page) << " byte " << b;
      if (c != kNoCharacter) {
        EXPECT_EQ(EncodeCharacter(page, c), b) << CodePageName(page);
        EXPECT_EQ(encoder(c), b) << CodePageName(page);
      }
    }
  }
}

TEST(CodePages, CharactersThatAPageLacksHaveNoByte) {
  struct Case {
    CodePage page;
    char32_t c;
  };
  // Each case pairs a page with a character it has no byte for, and EncodeCharacter must answer
  // -1. The three checks after the loop are characters that closely related pages do hold.
  for (const Case& lacking :
       {Case{CodePage::kWindows1251, U'é'}, Case{CodePage::kWindows1252, U'Ж'},
        Case{CodePage::kLatin1, U'€'}, Case{CodePage::kKoi8R, U'і'}, Case{CodePage::kCp437, U'Ж'},
        Case{CodePage::kCp866, 0x98}, Case{CodePage::kMacCyrillic, 0x1F600}}) {
    EXPECT_EQ(EncodeCharacter(lacking.page, lacking.c), -1) << CodePageName(lacking.page);
  }
  // KOI8-U has a byte for this letter, which the KOI8-R case above lacks.
  EXPECT_EQ(EncodeCharacter(CodePage::kKoi8U, U'і'), 0xA6);
  EXPECT_EQ(EncodeCharacter(CodePage::kWindows1251, U'№'), 0xB9);
  EXPECT_EQ(EncodeCharacter(CodePage::kCp437, U'═'), 0xCD);
}

TEST(CodePages, UnreadableBytesAreTheUndefinedOnesAndTheHiddenControls) {
  EXPECT_EQ(std::vector<std::uint8_t>(UnreadableBytes(CodePage::kWindows1251).begin(),
                                      UnreadableBytes(CodePage::kWindows1251).end()),
            std::vector<std::uint8_t>{0x98});
  EXPECT_EQ(std::vector<std::uint8_t>(UnreadableBytes(CodePage::kWindows1252).begin(),
                                      UnreadableBytes(CodePage::kWindows1252).end()),
            (std::vector<std::uint8_t>{0x81, 0x8D, 0x8F, 0x90, 0x9D}));
  // These pages map 0x80–0x9F to controls, which count as unreadable. The size and both ends are
  // checked, and 32 distinct sorted bytes in that span fill it exactly.
  for (CodePage page : {CodePage::kLatin1, CodePage::kIso8859_5}) {
    const auto bytes = UnreadableBytes(page);
    ASSERT_EQ(bytes.size(), 32u);
    EXPECT_EQ(bytes.front(), 0x80);
    EXPECT_EQ(bytes.back(), 0x9F);
  }
  // These pages leave no byte undefined and hide no controls, so their lists are empty.
  for (CodePage page : {CodePage::kKoi8R, CodePage::kKoi8U, CodePage::kCp866,
                        CodePage::kMacCyrillic, CodePage::kCp437}) {
    EXPECT_TRUE(UnreadableBytes(page).empty()) << CodePageName(page);
  }
  // Every unreadable byte of a page that has undefined bytes is one of them.
  for (CodePage page : {CodePage::kWindows1251, CodePage::kWindows1252}) {
    for (std::uint8_t b : UnreadableBytes(page)) {
      EXPECT_EQ(DecodeTable(page)[b], kNoCharacter);
    }
  }
}

// The bool result adds 0 or 1 per page, so the sum counts the pages IsCyrillicPage accepts across
// kAllCodePages.
TEST(CodePages, OnlyUtf8AndTheCyrillicPagesHoldOriginals) {
  int cyrillic = 0;
  for (CodePage page : kAllCodePages) cyrillic += IsCyrillicPage(page);
  EXPECT_EQ(cyrillic, 6);
  EXPECT_FALSE(IsCyrillicPage(CodePage::kUtf8));
  EXPECT_FALSE(IsCyrillicPage(CodePage::kWindows1252));
  EXPECT_FALSE(IsCyrillicPage(CodePage::kLatin1));
  EXPECT_FALSE(IsCyrillicPage(CodePage::kCp437));
}

}  // namespace
}  // namespace runemill::repair
