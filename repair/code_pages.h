// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// The code pages that Cyrillic text is written in, and those that mis-readers
// read it with. The single-byte pages are 256-entry tables taken from glibc's
// iconv (code_page_tables.inc, written by tools/make_code_page_tables), each
// with its inverse. Pure: no Qt, no files.

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

namespace runemill::repair {

enum class CodePage : std::uint8_t {
  kUtf8,
  kWindows1251,
  kKoi8R,
  kKoi8U,
  kCp866,
  kIso8859_5,
  kMacCyrillic,
  kWindows1252,
  kLatin1,
  kCp437,
};
inline constexpr int kCodePageCount = 10;
inline constexpr std::array<CodePage, kCodePageCount> kAllCodePages = {
    CodePage::kUtf8,   CodePage::kWindows1251, CodePage::kKoi8R,       CodePage::kKoi8U,
    CodePage::kCp866,  CodePage::kIso8859_5,   CodePage::kMacCyrillic, CodePage::kWindows1252,
    CodePage::kLatin1, CodePage::kCp437,
};
// The single-byte pages, in the order of the generated tables.
inline constexpr int kSingleBytePageCount = kCodePageCount - 1;

// "Windows-1251", as the chains are told in words.
std::string_view CodePageName(CodePage page);
// "CP1251", as glibc's iconv knows it.
const char* IconvName(CodePage page);

inline bool IsSingleByte(CodePage page) { return page != CodePage::kUtf8; }
// The pages whose letters are Cyrillic: where an original text can be written.
bool IsCyrillicPage(CodePage page);

// What a single-byte page reads a byte as; kNoCharacter for a byte it leaves
// undefined (0x98 in Windows-1251, five bytes in Windows-1252). Asked of
// UTF-8, which is no single-byte page, the answers hold for ASCII alone.
inline constexpr char32_t kNoCharacter = 0xFFFFFFFF;
const std::array<char32_t, 256>& DecodeTable(CodePage page);

// The byte that a single-byte page writes c as, or -1 when it has none.
int EncodeCharacter(CodePage page, char32_t c);

// EncodeCharacter for one page, without finding the page on every call: the
// characters below kDirectLimit (all letters of the pages) and the
// punctuation, symbols and box drawing from kSymbolsStart on are one look-up.
inline constexpr char32_t kDirectLimit = 0x500;
inline constexpr char32_t kSymbolsStart = 0x2000;
inline constexpr char32_t kSymbolsLimit = 0x2600;
class PageEncoder {
 public:
  explicit PageEncoder(CodePage page);
  int operator()(char32_t c) const {
    if (c < kDirectLimit) return direct_[c];
    if (c - kSymbolsStart < kSymbolsLimit - kSymbolsStart) return symbols_[c - kSymbolsStart];
    return EncodeCharacter(page_, c);
  }

 private:
  CodePage page_;
  const std::int16_t* direct_;
  const std::int16_t* symbols_;
};

// The bytes that a reader of this page has no character for, so that a
// mis-reading keeps them as U+0080..U+009F, drops them or writes "?":
// the undefined bytes, and for Latin-1 and ISO-8859-5 the C1 controls
// 0x80..0x9F, which no viewer shows. Ascending.
std::span<const std::uint8_t> UnreadableBytes(CodePage page);

}  // namespace runemill::repair
