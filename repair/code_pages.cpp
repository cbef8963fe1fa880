// SPDX-License-Identifier: GPL-3.0-or-later

#include "repair/code_pages.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace runemill::repair {
namespace {

// The names of each page in words and as iconv knows them. kNames is indexed by the enum's value,
// so its entries must keep CodePage's order.
struct PageNames {
  std::string_view words;
  const char* iconv;
};

constexpr std::array<PageNames, kCodePageCount> kNames = {{
    {"UTF-8", "UTF-8"},
    {"Windows-1251", "CP1251"},
    {"KOI8-R", "KOI8-R"},
    {"KOI8-U", "KOI8-U"},
    {"CP866", "CP866"},
    {"ISO-8859-5", "ISO-8859-5"},
    {"MacCyrillic", "MAC-CYRILLIC"},
    {"Windows-1252", "CP1252"},
    {"Latin-1", "ISO-8859-1"},
    {"CP437", "CP437"},
}};

// One table per single-byte page. The generated tables must follow the enum's order from
// kWindows1251 on, because TableOf reaches them at the enum's value less one.
constexpr std::array<std::array<char32_t, 256>, kSingleBytePageCount> kDecodeTables = {{
#include "repair/code_page_tables.inc"
}};

// UTF-8 taken one byte at a time, for a caller that asks a single-byte
// question of it: ASCII alone means a character.
constexpr std::array<char32_t, 256> kAsciiOnly = [] {
  std::array<char32_t, 256> table{};
  for (int b = 0; b < 256; ++b) table[b] = b < 0x80 ? static_cast<char32_t>(b) : kNoCharacter;
  return table;
}();

const std::array<char32_t, 256>& TableOf(CodePage page) {
  // UTF-8 is the enum's value 0 and has no generated table, so page p's table sits at p - 1. For
  // example, kWindows1251 (1) reads table 0.
  return page == CodePage::kUtf8 ? kAsciiOnly : kDecodeTables[static_cast<int>(page) - 1];
}

// Every character below kDirectLimit has a direct slot; the few above
// (typographic marks, box drawing, symbols) are looked up in a short sorted
// list.
struct Inverse {
  // Indexed by the character itself; -1 where the page has no byte for it.
  std::array<std::int16_t, kDirectLimit> direct;
  // Characters from kSymbolsStart to below kSymbolsLimit, at c - kSymbolsStart, for PageEncoder's
  // second look-up.
  std::array<std::int16_t, kSymbolsLimit - kSymbolsStart> symbols;
  // Every character at or above kDirectLimit, sorted by character for EncodeCharacter's binary
  // search.
  std::vector<std::pair<char32_t, std::uint8_t>> others;
};

std::array<Inverse, kCodePageCount> BuildInverses() {
  std::array<Inverse, kCodePageCount> inverses;
  // For UTF-8 (p = 0) the table is kAsciiOnly, so its inverse maps ASCII alone.
  for (int p = 0; p < kCodePageCount; ++p) {
    Inverse& inverse = inverses[p];
    inverse.direct.fill(-1);
    inverse.symbols.fill(-1);
    // Downwards, so that a character that two bytes share goes back to the lower.
    for (int b = 255; b >= 0; --b) {
      const char32_t c = TableOf(kAllCodePages[p])[b];
      if (c == kNoCharacter) continue;
      if (c < kDirectLimit) {
        inverse.direct[c] = static_cast<std::int16_t>(b);
      } else {
        if (c >= kSymbolsStart && c < kSymbolsLimit) {
          inverse.symbols[c - kSymbolsStart] = static_cast<std::int16_t>(b);
        }
        // Pushed even when the character also has a symbols slot, because EncodeCharacter searches
        // only this list above kDirectLimit.
        inverse.others.emplace_back(c, static_cast<std::uint8_t>(b));
      }
    }
    std::stable_sort(inverse.others.begin(), inverse.others.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
  }
  return inverses;
}

const std::array<Inverse, kCodePageCount>& Inverses() {
  // Built once, on the first call; C++ makes the initialisation of a function-local static happen
  // once even when threads race.
  static const std::array<Inverse, kCodePageCount> inverses = BuildInverses();
  return inverses;
}

constexpr std::array<std::uint8_t, 1> kWindows1251Unreadable = {0x98};
constexpr std::array<std::uint8_t, 5> kWindows1252Unreadable = {0x81, 0x8D, 0x8F, 0x90, 0x9D};
// The C1 controls 0x80..0x9F, ascending as UnreadableBytes promises.
constexpr std::array<std::uint8_t, 32> kC1Controls = [] {
  std::array<std::uint8_t, 32> bytes{};
  for (int k = 0; k < 32; ++k) bytes[k] = static_cast<std::uint8_t>(0x80 + k);
  return bytes;
}();

}  // namespace

std::string_view CodePageName(CodePage page) { return kNames[static_cast<int>(page)].words; }

const char* IconvName(CodePage page) { return kNames[static_cast<int>(page)].iconv; }

bool IsCyrillicPage(CodePage page) {
  switch (page) {
    case CodePage::kWindows1251:
    case CodePage::kKoi8R:
    case CodePage::kKoi8U:
    case CodePage::kCp866:
    case CodePage::kIso8859_5:
    case CodePage::kMacCyrillic:
      return true;
    default:
      return false;
  }
}

const std::array<char32_t, 256>& DecodeTable(CodePage page) { return TableOf(page); }

int EncodeCharacter(CodePage page, char32_t c) {
  const Inverse& inverse = Inverses()[static_cast<int>(page)];
  // Any character below kDirectLimit is answered by the direct slot, -1 included, without
  // searching.
  if (c < kDirectLimit) return inverse.direct[c];
  const auto found = std::lower_bound(
      inverse.others.begin(), inverse.others.end(), c,
      [](const std::pair<char32_t, std::uint8_t>& e, char32_t x) { return e.first < x; });
  // Found only when lower_bound stops on an entry of exactly c; otherwise -1.
  return found != inverse.others.end() && found->first == c ? found->second : -1;
}

// The pointers point into the static inverses, which stay alive for the whole program.
PageEncoder::PageEncoder(CodePage page)
    : page_(page),
      direct_(Inverses()[static_cast<int>(page)].direct.data()),
      symbols_(Inverses()[static_cast<int>(page)].symbols.data()) {}

// The spans view static arrays; every page not listed gets an empty span.
std::span<const std::uint8_t> UnreadableBytes(CodePage page) {
  switch (page) {
    case CodePage::kWindows1251:
      return kWindows1251Unreadable;
    case CodePage::kWindows1252:
      return kWindows1252Unreadable;
    case CodePage::kLatin1:
    case CodePage::kIso8859_5:
      return kC1Controls;
    default:
      return {};
  }
}

}  // namespace runemill::repair
