#include "repair/text_classification.h"

#include <cstdint>

#include "repair/language_model.h"
#include "repair/utf8.h"

namespace runemill::repair {
namespace {

bool IsControlCode(std::uint8_t b) {
  return (b < 0x20 && b != '\t' && b != '\n' && b != '\r' && b != '\f') || b == 0x7F;
}

// Latin letters as Western pages write them: ASCII and Latin-1's.
bool IsLatinLetter(char32_t c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
         (c >= 0xC0 && c <= 0x24F && c != 0xD7 && c != 0xF7);
}

struct WordCounts {
  int cyrillic = 0;
  int mixed = 0;
  std::size_t cyrillic_letters = 0;
  std::size_t latin_letters = 0;
};

WordCounts CountWords(std::u32string_view text) {
  WordCounts counts;
  bool has_cyrillic = false;
  bool has_latin = false;
  const auto end_word = [&] {
    if (has_cyrillic && has_latin) {
      ++counts.mixed;
    } else if (has_cyrillic) {
      ++counts.cyrillic;
    }
    has_cyrillic = has_latin = false;
  };
  for (char32_t c : text) {
    if (IsCyrillicLetter(c)) {
      has_cyrillic = true;
      ++counts.cyrillic_letters;
    } else if (IsLatinLetter(c)) {
      has_latin = true;
      ++counts.latin_letters;
    } else {
      end_word();
    }
  }
  end_word();
  return counts;
}

}  // namespace

TextKind ClassifyText(std::string_view bytes) {
  std::size_t controls = 0;
  bool high = false;
  for (char ch : bytes) {
    const auto b = static_cast<std::uint8_t>(ch);
    if (b == 0) return TextKind::kBinary;
    controls += IsControlCode(b);
    high = high || b >= 0x80;
  }
  if (controls >= 2 && controls * kBinaryControlShare > bytes.size()) return TextKind::kBinary;
  if (!high) return TextKind::kNoHighBytes;
  return IsValidUtf8(bytes) ? TextKind::kValidUtf8 : TextKind::kOther;
}

bool IsCyrillicText(std::u32string_view text) {
  const WordCounts counts = CountWords(text);
  return counts.cyrillic > 0 && counts.mixed * 2 <= counts.cyrillic;
}

int CountMixedWords(std::u32string_view text) { return CountWords(text).mixed; }

double CyrillicLetterShare(std::u32string_view text) {
  const WordCounts counts = CountWords(text);
  const std::size_t letters = counts.cyrillic_letters + counts.latin_letters;
  return letters == 0 ? 0
                      : static_cast<double>(counts.cyrillic_letters) / static_cast<double>(letters);
}

}  // namespace runemill::repair
