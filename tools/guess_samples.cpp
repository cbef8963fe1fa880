/*
 * Builds fixed windows of the held-out fortunes, written in six Cyrillic code pages, for measuring
 * encoding guessers. CommonRepertoire first reduces the text to characters that every page in
 * SampleEncodings can write. MakeGuessSamples then encodes the whole text once per page and cuts
 * each window from every copy at the byte offset chosen in the CP1251 copy. The offsets line up
 * because each of these pages writes one byte per character. A Mersenne Twister seeded from the
 * size gives the same windows on every run.
 */
#include "guess_samples.h"

#include <cstdint>
#include <map>
#include <optional>
#include <random>

#include "charsets/iconv_conversion.h"
#include "russian_text.h"

namespace runemill {
namespace {

// Picks one to four bytes by the code point's range. For example, U+0416 is below 0x800, so it
// gives 0xC0 | 0x10 = 0xD0, then 0x80 | 0x16 = 0x96.
void AppendUtf8(char32_t c, std::string& out) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

// The lead byte's top bits give the length, and masking with 0x7F >> length (0x1F for two bytes)
// keeps its payload bits; six bits are then shifted in from each following byte. A stray
// continuation byte is taken as a one-byte character, and a sequence cut off at the end keeps only
// the bits it read.
std::vector<char32_t> DecodeUtf8(const std::string& text) {
  std::vector<char32_t> out;
  for (std::size_t i = 0; i < text.size();) {
    const auto b = static_cast<std::uint8_t>(text[i]);
    const int length = b < 0x80 ? 1 : b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC0 ? 2 : 1;
    char32_t c = length == 1 ? b : b & (0x7F >> length);
    for (int k = 1; k < length && i + k < text.size(); ++k) {
      c = (c << 6) | (static_cast<std::uint8_t>(text[i + k]) & 0x3F);
    }
    out.push_back(c);
    i += static_cast<std::size_t>(length);
  }
  return out;
}

// Typographic marks that only some of the encodings have become their ASCII
// forms; any other character that one of them lacks becomes "?".
std::string CommonRepertoire(const std::string& utf8) {
  // Starts with the fixed replacements and grows as a cache: each new character is tested once
  // against every sample encoding, and the outcome is stored, so a repeated character costs one
  // lookup.
  std::map<char32_t, std::string> replacement = {
      {U'«', "\""}, {U'»', "\""},  {U'„', "\""}, {U'“', "\""},     {U'”', "\""}, {U'–', "-"},
      {U'—', "-"},  {U'…', "..."}, {U'№', "N"},  {U'\u00A0', " "}, {U'\t', " "}};
  std::string out;
  for (char32_t c : DecodeUtf8(utf8)) {
    auto known = replacement.find(c);
    if (known == replacement.end()) {
      std::string one;
      AppendUtf8(c, one);
      // Control codes other than newline start as false, so they become "?" whatever the encodings
      // can write.
      bool everywhere = c >= 0x20 || c == U'\n';
      for (const SampleEncoding& encoding : SampleEncodings()) {
        everywhere =
            everywhere &&
            Iconv(one, "UTF-8", encoding.iconv_name, IconvStrictness::kLenient).has_value();
      }
      known = replacement.emplace(c, everywhere ? one : "?").first;
    }
    out += known->second;
  }
  return out;
}

// Counts the bytes in the window that are 0xC0 or above, or exactly 0xA8 or 0xB8.
std::size_t RussianLetters(std::string_view cp1251) {
  std::size_t n = 0;
  for (char c : cp1251) {
    const auto b = static_cast<std::uint8_t>(c);
    n += b >= 0xC0 || b == 0xA8 || b == 0xB8 ? 1 : 0;
  }
  return n;
}

}  // namespace

// The order matters: MakeGuessSamples takes the last entry as the CP1251 copy it cuts windows
// from, and each sample's encoded list follows this order.
const std::vector<SampleEncoding>& SampleEncodings() {
  static const std::vector<SampleEncoding> encodings = {{"koi8-r", "KOI8-R"},
                                                        {"koi8-u", "KOI8-U"},
                                                        {"cp866", "CP866"},
                                                        {"iso-8859-5", "ISO-8859-5"},
                                                        {"mac-cyrillic", "MAC-CYRILLIC"},
                                                        {"cp1251", "CP1251"}};
  return encodings;
}

std::vector<GuessSample> MakeGuessSamples(std::size_t size, std::size_t count) {
  // Built once, on the first call, and kept by the static for every later size and count.
  static const std::string text = CommonRepertoire(ReadFortunes(FortuneSet::kHeldOut));
  std::vector<std::string> encoded;
  for (const SampleEncoding& encoding : SampleEncodings()) {
    std::optional<std::string> bytes =
        Iconv(text, "UTF-8", encoding.iconv_name, IconvStrictness::kLenient);
    // If any page fails to write the text, no samples are returned at all, rather than samples
    // that lack a page.
    if (!bytes) return {};
    encoded.push_back(std::move(*bytes));
  }
  const std::string& cp1251 = encoded.back();
  std::vector<GuessSample> samples;
  // The random start below must stay well short of the end, so that there is room to skip to the
  // next blank and still cut size bytes.
  if (cp1251.size() < size * 2) return samples;
  // Each size gets its own fixed sequence; for example, size 50 seeds the engine with 1301.
  std::mt19937 random(static_cast<std::uint32_t>(1251 + size));
  while (samples.size() < count) {
    std::size_t start = random() % (cp1251.size() - size * 2);
    while (cp1251[start] != ' ' && cp1251[start] != '\n') ++start;
    // Steps past the blank or newline, so the window begins at a word.
    ++start;
    const std::string_view window = std::string_view(cp1251).substr(start, size);
    // A window is drawn again when too few of its bytes count as letters; a 50-byte window needs
    // at least 12.
    if (RussianLetters(window) < size / 4) continue;
    GuessSample sample;
    // The same offset and length in every copy, since each page here writes one byte per
    // character.
    for (const std::string& bytes : encoded) sample.encoded.push_back(bytes.substr(start, size));
    sample.cp1251 = std::string(window);
    samples.push_back(std::move(sample));
  }
  return samples;
}

}  // namespace runemill
