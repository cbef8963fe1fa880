// SPDX-License-Identifier: GPL-3.0-or-later

#include "repair/text_classification.h"

#include <cstdint>

#include "repair/language_model.h"
#include "repair/utf8.h"

namespace runemill::repair {
namespace {

// Bytes below 0x20 other than tab, LF, CR and FF, plus DEL, count as control codes; bytes of 0x80
// and above never do.
bool IsControlCode(std::uint8_t b) {
  return (b < 0x20 && b != '\t' && b != '\n' && b != '\r' && b != '\f') || b == 0x7F;
}

// Latin letters as Western pages write them: ASCII and Latin-1's.
bool IsLatinLetter(char32_t c) {
  // Besides ASCII letters, 0xC0..0x24F covers Latin-1's letters and the Latin Extended-A and -B
  // blocks; × (0xD7) and ÷ (0xF7) sit inside that range and are left out.
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
         (c >= 0xC0 && c <= 0x24F && c != 0xD7 && c != 0xF7);
}

bool IsCyrillicCapital(char32_t c) {
  // 0x400..0x42F are counted as capitals. In 0x460..0x4FF, even code points count as capitals and
  // odd ones as small letters.
  return (c >= 0x400 && c <= 0x42F) || (c >= 0x460 && c <= 0x4FF && c % 2 == 0);
}

// cyrillic counts words made only of Cyrillic letters, mixed counts words with both scripts, and
// mixed_case counts those Cyrillic-only words whose case is odd. The two letter totals cover the
// whole text, whatever word the letters fall in.
struct WordCounts {
  int cyrillic = 0;
  int mixed = 0;
  int mixed_case = 0;
  std::size_t cyrillic_letters = 0;
  std::size_t latin_letters = 0;
};

// A word is a run of Cyrillic and Latin letters, and any other character ends it. Words of Latin
// letters alone add to no word count. Trace for "ЕЩр": Е and Щ are capitals, which puts
// capitals_in_a_row at 2, so the small р sets odd_case.
WordCounts CountWords(std::u32string_view text) {
  WordCounts counts;
  bool has_cyrillic = false;
  bool has_latin = false;
  // Within the word: capitals in a row, whether a small letter has come,
  // and whether the case goes as no word of the languages has it.
  int capitals_in_a_row = 0;
  bool small_seen = false;
  bool odd_case = false;
  const auto end_word = [&] {
    if (has_cyrillic && has_latin) {
      ++counts.mixed;
    } else if (has_cyrillic) {
      ++counts.cyrillic;
      counts.mixed_case += odd_case;
    }
    has_cyrillic = has_latin = false;
    capitals_in_a_row = 0;
    small_seen = odd_case = false;
  };
  for (char32_t c : text) {
    if (IsCyrillicLetter(c)) {
      has_cyrillic = true;
      ++counts.cyrillic_letters;
      if (IsCyrillicCapital(c)) {
        // A capital after a small letter in the same word, as in "гулЯли", is odd.
        odd_case = odd_case || small_seen;
        ++capitals_in_a_row;
      } else {
        // A small letter after two or more capitals is odd. "Иван" has only one capital before its
        // small letters, so it passes.
        odd_case = odd_case || capitals_in_a_row >= 2;
        small_seen = true;
        capitals_in_a_row = 0;
      }
    } else if (IsLatinLetter(c)) {
      has_latin = true;
      ++counts.latin_letters;
    } else {
      end_word();
    }
  }
  // Counts the last word when the text does not end with a separator.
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
  // A text is binary only if it has at least two control codes and they are more than one in 16 of
  // its bytes. With 32 bytes, 2 controls give 32, which is not more than 32, so the text is not
  // binary; 3 controls give 48, so it is.
  if (controls >= 2 && controls * kBinaryControlShare > bytes.size()) return TextKind::kBinary;
  if (!high) return TextKind::kNoHighBytes;
  // UTF-8 validity is checked only once a high byte is seen, so pure ASCII is always kNoHighBytes.
  return IsValidUtf8(bytes) ? TextKind::kValidUtf8 : TextKind::kOther;
}

bool IsCyrillicText(std::u32string_view text) {
  const WordCounts counts = CountWords(text);
  // With 4 Cyrillic words, up to 2 mixed words still pass, and 3 fail.
  return counts.cyrillic > 0 && counts.mixed * 2 <= counts.cyrillic;
}

int CountMixedWords(std::u32string_view text) { return CountWords(text).mixed; }

int CountMixedCaseWords(std::u32string_view text) { return CountWords(text).mixed_case; }

double CyrillicLetterShare(std::u32string_view text) {
  const WordCounts counts = CountWords(text);
  const std::size_t letters = counts.cyrillic_letters + counts.latin_letters;
  return letters == 0 ? 0
                      : static_cast<double>(counts.cyrillic_letters) / static_cast<double>(letters);
}

}  // namespace runemill::repair
