// SPDX-License-Identifier: GPL-3.0-or-later

#include "language_samples.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdint>
#include <map>
#include <mutex>
#include <random>

#include "charsets/iconv_conversion.h"

namespace runemill {
namespace {

// Listed in the order CyrillicPages returns. PagesOf keeps this order when it filters for a
// language, so UTF-8 comes first and SampleCases(...).front() is the UTF-8 page case.
const std::vector<SamplePage> kPages = {
    {"utf-8", "UTF-8", "UTF-8"},
    {"cp1251", "CP1251", "Windows-1251"},
    {"koi8-r", "KOI8-R", "KOI8-R"},
    {"koi8-u", "KOI8-U", "KOI8-U"},
    {"cp866", "CP866", "CP866"},
    {"iso-8859-5", "ISO-8859-5", "ISO-8859-5"},
    {"mac-cyrillic", "MAC-CYRILLIC", "MacCyrillic"},
};

// Western pages that mis-readers use, named as the cases name them.
const std::vector<SamplePage> kWesternPages = {
    {"cp1252", "CP1252", "Windows-1252"},
    {"latin-1", "ISO-8859-1", "Latin-1"},
    {"cp437", "CP437", "CP437"},
};

// Searches the Cyrillic pages, then the Western ones. An unknown name falls back to the UTF-8
// entry instead of failing.
const SamplePage& PageByIconvName(std::string_view iconv_name) {
  for (const auto* pages : {&kPages, &kWesternPages}) {
    for (const SamplePage& page : *pages) {
      if (page.iconv_name == iconv_name) return page;
    }
  }
  return kPages.front();
}

// SampleCases uses this to add the chains that start in CP866 or KOI8-R only for languages those
// pages can write.
bool Writes(const std::vector<SamplePage>& pages, std::string_view iconv_name) {
  for (const SamplePage& page : pages) {
    if (page.iconv_name == iconv_name) return true;
  }
  return false;
}

// Each byte of a single-byte page as UTF-8, or nothing where the page has no
// character for it.
using ByteTable = std::array<std::optional<std::string>, 256>;

// A page's table is built on first use, with one strict one-byte conversion per byte value, and
// kept for the process. The mutex guards the map, and references into a std::map stay valid while
// other tables are added.
const ByteTable& ByteTableOf(const std::string& iconv_name) {
  static std::mutex mutex;
  static std::map<std::string, ByteTable> tables;
  const std::lock_guard<std::mutex> lock(mutex);
  auto [entry, added] = tables.try_emplace(iconv_name);
  if (added) {
    for (int b = 0; b < 256; ++b) {
      const char byte = static_cast<char>(b);
      entry->second[b] =
          Iconv(std::string_view(&byte, 1), iconv_name.c_str(), "UTF-8", IconvStrictness::kStrict);
    }
  }
  return entry->second;
}

// Reads the bytes one by one through the page's table, as a mis-reader would. A byte the page
// lacks becomes "?" for kQuestionMark. Otherwise it becomes the code point of the same value for
// 0x80..0x9F, and U+FFFD for any other byte.
std::string ReadAs(std::string_view bytes, const std::string& iconv_name, LostByte lost_byte) {
  const ByteTable& table = ByteTableOf(iconv_name);
  std::string text;
  for (const char c : bytes) {
    const auto b = static_cast<std::uint8_t>(c);
    if (table[b]) {
      text += *table[b];
    } else if (lost_byte == LostByte::kQuestionMark) {
      text += '?';
    } else {
      text += EncodeUtf8(std::u32string(1, b >= 0x80 && b < 0xA0 ? char32_t{b} : U'\uFFFD'));
    }
  }
  return text;
}

// Builds a case with a single step. The name joins the page names: for example, utf-8, cp1251 and
// utf-8 give "utf-8-as-cp1251-to-utf-8". "word-" goes before the name for kWord, and
// "-lost-as-question-mark" goes after it for kQuestionMark. Seed hashes the name, so the name
// fixes which windows the case draws.
SampleCase Chain(const SamplePage& written_in, const SamplePage& read_as,
                 const SamplePage& saved_as, SampleKind kind, LostByte lost_byte) {
  SampleCase c;
  c.kind = kind;
  c.name = std::string(kind == SampleKind::kWord ? "word-" : "") + std::string(written_in.name) +
           "-as-" + std::string(read_as.name) + "-to-" + std::string(saved_as.name);
  c.description = std::string(written_in.title) + " read as " + std::string(read_as.title) +
                  ", saved as " + std::string(saved_as.title);
  if (lost_byte == LostByte::kQuestionMark) {
    c.name += "-lost-as-question-mark";
    c.description += ", a byte it lacks written as \"?\"";
  }
  c.written_in = written_in.iconv_name;
  c.steps.push_back({read_as.iconv_name, saved_as.iconv_name});
  c.lost_byte = lost_byte;
  return c;
}

// Each language and split's text is read, decoded and reduced once, under a mutex, and kept.
// MakeSamples calls this for every case and size, which would otherwise reread every source file.
const std::u32string& PreparedText(repair::Language language, TextSplit split) {
  static std::mutex mutex;
  static std::map<std::pair<repair::Language, TextSplit>, std::u32string> texts;
  const std::lock_guard<std::mutex> lock(mutex);
  auto [entry, added] = texts.try_emplace({language, split});
  if (added) entry->second = CommonRepertoire(DecodeUtf8(LanguageText(language, split)));
  return entry->second;
}

std::size_t CyrillicLetters(std::u32string_view text) {
  std::size_t n = 0;
  for (const char32_t c : text) n += repair::IsCyrillicLetter(c) ? 1 : 0;
  return n;
}

// Any ASCII letter counts, and so does any code point above 0xBF except U+FFFD. MakeSamples uses
// this to reject a Cyrillic run that continues into another script's letter.
bool IsLetter(char32_t c) {
  return c >= 0x80 ? c != 0xFFFD && c > 0xBF : std::isalpha(static_cast<int>(c)) != 0;
}

// The key joins the case name, language, split and size. Each table cell therefore draws its own
// windows, and the same arguments draw the same windows on any machine.
std::uint32_t Seed(const SampleCase& sample_case, repair::Language language, TextSplit split,
                   std::size_t size) {
  // FNV-1a: the same on every machine, unlike std::hash.
  std::uint32_t hash = 2166136261u;
  const std::string key = sample_case.name + "/" + std::string(repair::LanguageName(language)) +
                          "/" + std::string(TextSplitName(split)) + "/" + std::to_string(size);
  for (const char c : key) hash = (hash ^ static_cast<std::uint8_t>(c)) * 16777619u;
  return hash;
}

}  // namespace

// Characters below 0x20 other than newline are dropped, after tab becomes a blank. Every other
// character passes through, including ones some pages still cannot write; ApplyCase then fails on
// those, and MakeSamples skips the window.
std::u32string CommonRepertoire(std::u32string_view text) {
  std::u32string out;
  out.reserve(text.size());
  for (const char32_t c : text) {
    switch (c) {
      case U'«':
      case U'»':
      case U'„':
      case U'“':
      case U'”':
        out += U'"';
        break;
      case U'‘':
      case U'’':
      case U'‚':
      case U'ʼ':
        out += U'\'';
        break;
      case U'–':
      case U'—':
      case U'―':
      case U'‑':
        out += U'-';
        break;
      case U'…':
        out += U"...";
        break;
      case U'№':
        out += U'N';
        break;
      case U'\u00A0':
      case U'\t':
        out += U' ';
        break;
      default:
        if (c >= 0x20 || c == U'\n') out += c;
    }
  }
  return out;
}

const std::vector<SamplePage>& CyrillicPages() { return kPages; }

// Russian and Bulgarian get every page. The other languages keep their named pages in kPages
// order, so UTF-8 stays first.
std::vector<SamplePage> PagesOf(repair::Language language) {
  std::vector<std::string_view> names;
  switch (language) {
    case repair::Language::kRussian:
    case repair::Language::kBulgarian:
      return kPages;
    case repair::Language::kUkrainian:
      names = {"utf-8", "cp1251", "koi8-u", "iso-8859-5", "mac-cyrillic"};
      break;
    case repair::Language::kBelarusian:
    case repair::Language::kSerbian:
      names = {"utf-8", "cp1251", "iso-8859-5", "mac-cyrillic"};
      break;
  }
  std::vector<SamplePage> pages;
  for (const SamplePage& page : kPages) {
    if (std::find(names.begin(), names.end(), page.name) != names.end()) pages.push_back(page);
  }
  return pages;
}

// Page cases come first, then the capital cases for Russian, then the chains and the words. This
// order fixes the order of the rows in each table.
std::vector<SampleCase> SampleCases(repair::Language language) {
  const std::vector<SamplePage> pages = PagesOf(language);
  std::vector<SampleCase> cases;
  for (const SamplePage& page : pages) {
    SampleCase c;
    c.kind = SampleKind::kPage;
    c.name = "page-" + std::string(page.name);
    c.description = std::string(page.title);
    c.written_in = page.iconv_name;
    cases.push_back(c);
  }
  if (language == repair::Language::kRussian) {
    for (const SamplePage& page : pages) {
      SampleCase c;
      c.kind = SampleKind::kAllCaps;
      c.name = "caps-" + std::string(page.name);
      c.description = std::string(page.title) + ", all in capitals";
      c.written_in = page.iconv_name;
      cases.push_back(c);
    }
  }
  // Western pages are found here too, since PageByIconvName also searches kWesternPages.
  const SamplePage& utf8 = PageByIconvName("UTF-8");
  const SamplePage& cp1251 = PageByIconvName("CP1251");
  const SamplePage& cp866 = PageByIconvName("CP866");
  const SamplePage& cp437 = PageByIconvName("CP437");
  const SamplePage& cp1252 = PageByIconvName("CP1252");
  const bool cp866_writes = Writes(pages, "CP866");
  const auto chain = [&cases](const SamplePage& written_in, const SamplePage& read_as,
                              const SamplePage& saved_as) {
    cases.push_back(
        Chain(written_in, read_as, saved_as, SampleKind::kChain, LostByte::kKeptAsControl));
  };
  // Each of these chains keeps a byte that the reading page lacks as a control code.
  chain(utf8, cp1251, utf8);
  chain(utf8, cp1252, utf8);
  chain(utf8, PageByIconvName("ISO-8859-1"), utf8);
  chain(utf8, cp866, utf8);
  if (cp866_writes) chain(cp866, cp437, utf8);
  chain(cp1251, cp1252, utf8);
  if (Writes(pages, "KOI8-R")) chain(PageByIconvName("KOI8-R"), cp1251, cp866);
  // The same chain as the first, except that a byte CP1251 lacks is read as "?".
  cases.push_back(Chain(utf8, cp1251, utf8, SampleKind::kChain, LostByte::kQuestionMark));
  // Word cases reuse two of the chains. MakeSamples cuts single words for them, and
  // evaluate_language_model measures them at the first size only.
  cases.push_back(Chain(utf8, cp1251, utf8, SampleKind::kWord, LostByte::kKeptAsControl));
  if (cp866_writes) {
    cases.push_back(Chain(cp866, cp437, utf8, SampleKind::kWord, LostByte::kKeptAsControl));
  }
  return cases;
}

// Writes the UTF-8 text strictly in the case's page. Each step then reads those bytes as one page
// and strictly writes the result in the next page. Once a step cannot write a character, the
// result is nothing and the later steps are skipped. For example, each byte of a two-byte UTF-8
// letter read as CP1251 becomes its own character, so saving the result as UTF-8 makes the text
// longer.
std::optional<std::string> ApplyCase(const SampleCase& sample_case, std::string_view utf8) {
  std::optional<std::string> bytes =
      Iconv(utf8, "UTF-8", sample_case.written_in.c_str(), IconvStrictness::kStrict);
  for (const Misreading& step : sample_case.steps) {
    if (!bytes) break;
    bytes = Iconv(ReadAs(*bytes, step.read_as, sample_case.lost_byte), "UTF-8",
                  step.saved_as.c_str(), IconvStrictness::kStrict);
  }
  return bytes;
}

// Shifts by fixed offsets. ASCII letters and U+0430..U+044F move down by 0x20; for example, U+044F
// becomes U+042F. U+0450..U+045F move down by 0x50 to U+0400..U+040F, and ґ becomes Ґ. Every other
// character stays as it is.
std::u32string AllCaps(std::u32string_view text) {
  std::u32string out(text);
  for (char32_t& c : out) {
    if (c >= U'a' && c <= U'z') {
      c -= 0x20;
    } else if (c >= 0x0430 && c <= 0x044F) {
      c -= 0x20;
    } else if (c >= 0x0450 && c <= 0x045F) {
      c -= 0x50;
    } else if (c == U'ґ') {
      c = U'Ґ';
    }
  }
  return out;
}

// Draws random starts and keeps a window only when it passes the checks and ApplyCase can write
// it. It gives up after count × 1000 attempts, so a case that rarely succeeds returns fewer
// samples instead of looping.
std::vector<Sample> MakeSamples(const SampleCase& sample_case, repair::Language language,
                                TextSplit split, std::size_t size, std::size_t count) {
  std::vector<Sample> samples;
  // The counted split is never sampled.
  if (split == TextSplit::kCounted) return samples;
  const std::u32string& text = PreparedText(language, split);
  const bool word = sample_case.kind == SampleKind::kWord;
  // Leaves room for a window plus the skip to the next word. For example, with 1000 characters and
  // size 200, every start is below 799.
  if (text.size() < size * 2 + 2) return samples;
  std::mt19937 random(Seed(sample_case, language, split, size));
  for (std::size_t attempt = 0; samples.size() < count && attempt < count * 1000; ++attempt) {
    std::size_t start = random() % (text.size() - size - 1);
    std::u32string window;
    if (word) {
      while (start > 0 && repair::IsCyrillicLetter(text[start - 1])) --start;
      std::size_t end = start;
      while (end < text.size() && repair::IsCyrillicLetter(text[end])) ++end;
      // A word is kept only when non-letters bound it on both sides, so a Cyrillic run joined to a
      // Latin letter is rejected. After that, only runs of 4 to 12 letters are kept.
      const bool whole = (start == 0 || !IsLetter(text[start - 1])) &&
                         (end == text.size() || !IsLetter(text[end]));
      if (!whole || end - start < 4 || end - start > 12) continue;
      window = text.substr(start, end - start);
    } else {
      while (start < text.size() && text[start] != U' ' && text[start] != U'\n') ++start;
      // Moves past the blank. At the end of the text, start becomes size() + 1, and the check
      // below rejects it.
      ++start;
      if (start + size > text.size()) continue;
      window = text.substr(start, size);
      // For example, a 200-character window needs at least 50 Cyrillic letters.
      if (CyrillicLetters(window) < size / 4) continue;
    }
    // Capitals are applied before encoding, so the original holds the same capital text that the
    // bytes encode.
    if (sample_case.kind == SampleKind::kAllCaps) window = AllCaps(window);
    Sample sample;
    sample.original = EncodeUtf8(window);
    std::optional<std::string> bytes = ApplyCase(sample_case, sample.original);
    if (!bytes) continue;
    sample.bytes = std::move(*bytes);
    samples.push_back(std::move(sample));
  }
  return samples;
}

}  // namespace runemill
