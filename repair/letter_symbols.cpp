// SPDX-License-Identifier: GPL-3.0-or-later

#include "repair/letter_symbols.h"

#include <array>

namespace runemill::repair {
namespace {

// Symbol 47, the last Cyrillic one: every Cyrillic letter outside а..я and kMoreCyrillic shares
// it, and only letter_case tells its capitals from its small letters.
constexpr int kOtherCyrillic = kCyrillicLetterCount - 1;

// The small letters of Windows-1251 beyond а..я, in symbol order from 32 on.
constexpr std::array<char32_t, 15> kMoreCyrillic = {U'ё', U'ђ', U'ѓ', U'є', U'ѕ', U'і', U'ї', U'ј',
                                                    U'љ', U'њ', U'ћ', U'ќ', U'ў', U'џ', U'ґ'};

// All symbols are below kSymbolCount (79), so the narrowing to std::uint8_t loses nothing.
constexpr CharacterClass Letter(int symbol, LetterCase letter_case) {
  return CharacterClass{static_cast<std::uint8_t>(symbol), letter_case};
}

// kNone is what CaseContextOf tests to treat a character as a non-letter context.
constexpr CharacterClass Other(int symbol) {
  return CharacterClass{static_cast<std::uint8_t>(symbol), LetterCase::kNone};
}

// Latin Extended-A alternates capital and small letter, with the pairs shifted
// by one between U+0139 and U+0148 and from U+0179 on.
constexpr LetterCase LatinExtendedCase(char32_t c) {
  // ĸ (U+0138), ŉ (U+0149) and ſ (U+017F) stand outside the alternation as small letters; Ÿ
  // (U+0178) is a capital whose small letter lies in Latin-1.
  if (c == 0x0138 || c == 0x0149 || c == 0x017F) return LetterCase::kLower;
  if (c == 0x0178) return LetterCase::kUpper;
  const bool shifted = (c >= 0x0139 && c <= 0x0148) || (c >= 0x0179 && c <= 0x017E);
  // Outside the shifted ranges even is capital: U+0100 Ā is upper. Inside them odd is capital:
  // U+0139 Ĺ is odd and shifted, so upper.
  return ((c % 2 == 0) != shifted) ? LetterCase::kUpper : LetterCase::kLower;
}

// Historic and non-Slavic Cyrillic letters: capital and small alternate, with
// the pairs shifted by one from U+04C1 to U+04CE.
constexpr LetterCase OtherCyrillicCase(char32_t c) {
  // Ӏ (U+04C0) and ӏ (U+04CF) sit at the ends of the shifted range, so they are set here.
  if (c == 0x04C0) return LetterCase::kUpper;
  if (c == 0x04CF) return LetterCase::kLower;
  const bool shifted = c >= 0x04C1 && c <= 0x04CE;
  // U+0460 is even and unshifted, so upper; U+04C1 is odd and shifted, so also upper.
  return ((c % 2 == 0) != shifted) ? LetterCase::kUpper : LetterCase::kLower;
}

constexpr CharacterClass ClassOfAscii(char32_t c) {
  // The switch runs before the range checks, so tab, line feed and return get their own symbols
  // and never fall into kC0Control.
  switch (c) {
    case ' ':
    case '\t':
      return Other(kBlank);
    case '\n':
    case '\r':
      return Other(kLineBreak);
    case '.':
      return Other(kFullStop);
    case ',':
      return Other(kComma);
    case ':':
      return Other(kColon);
    case ';':
      return Other(kSemicolon);
    case '!':
      return Other(kExclamationMark);
    case '?':
      return Other(kQuestionMark);
    case '-':
      return Other(kHyphen);
    case '"':
      return Other(kQuotationMark);
    case '\'':
      return Other(kApostrophe);
    case '(':
      return Other(kOpeningParenthesis);
    case ')':
      return Other(kClosingParenthesis);
    default:
      break;
  }
  if (c < 0x20 || c == 0x7F) return Other(kC0Control);
  if (c >= '0' && c <= '9') return Other(kDigit);
  if (c >= 'a' && c <= 'z') return Letter(kLatinLetter, LetterCase::kLower);
  if (c >= 'A' && c <= 'Z') return Letter(kLatinLetter, LetterCase::kUpper);
  return Other(kOtherAscii);
}

constexpr CharacterClass ClassOfCyrillic(char32_t c) {
  // а..я map to 0..31, and а..я capitals map to the same symbols: б (U+0431) gives symbol 1 lower,
  // Б (U+0411) gives symbol 1 upper.
  if (c >= 0x0430 && c <= 0x044F) return Letter(static_cast<int>(c - 0x0430), LetterCase::kLower);
  if (c >= 0x0410 && c <= 0x042F) return Letter(static_cast<int>(c - 0x0410), LetterCase::kUpper);
  for (std::size_t k = 0; k < kMoreCyrillic.size(); ++k) {
    const char32_t small = kMoreCyrillic[k];
    // Capitals are 0x50 below their small letters, ґ's one below.
    const char32_t capital = small == U'ґ' ? small - 1 : small - 0x50;
    // і (U+0456) is at k = 5, so it and І (U+0406, 0x50 below) both get symbol 37.
    if (c == small) return Letter(32 + static_cast<int>(k), LetterCase::kLower);
    if (c == capital) return Letter(32 + static_cast<int>(k), LetterCase::kUpper);
  }
  // Ѐ and Ѝ are the only capitals of U+0400..U+040F without a small letter in kMoreCyrillic; ѐ and
  // ѝ are their small letters.
  if (c == 0x0400 || c == 0x040D) return Letter(kOtherCyrillic, LetterCase::kUpper);
  if (c == 0x0450 || c == 0x045D) return Letter(kOtherCyrillic, LetterCase::kLower);
  if (c >= 0x0482 && c <= 0x0489) return Other(kOtherSymbol);  // signs and combining marks
  // Anything else reaching here, from U+0460 to U+04FF, is taken as a letter with alternating
  // case.
  return Letter(kOtherCyrillic, OtherCyrillicCase(c));
}

// Called only to fill kLowTable, so c is below U+0500.
constexpr CharacterClass ClassOfBelow0500(char32_t c) {
  if (c < 0x80) return ClassOfAscii(c);
  if (c < 0xA0) return Other(kC1Control);
  if (c == 0xA0) return Other(kNoBreakSpace);
  if (c == 0xAB) return Other(kOpeningQuote);
  if (c == 0xBB) return Other(kClosingQuote);
  // This takes U+00A1..U+00BF except « and », plus × and ÷, which sit among the letters.
  if (c < 0xC0 || c == 0xD7 || c == 0xF7) return Other(kLatin1Sign);
  // U+00C0..U+00DE are capitals. ß (U+00DF) falls to the small letters below.
  if (c < 0xDF) return Letter(kLatinDiacriticLetter, LetterCase::kUpper);
  if (c < 0x100) return Letter(kLatinDiacriticLetter, LetterCase::kLower);
  if (c < 0x180) return Letter(kLatinDiacriticLetter, LatinExtendedCase(c));
  // All of Latin Extended-B is counted as small letters.
  if (c < 0x250) return Letter(kLatinDiacriticLetter, LetterCase::kLower);
  // Greek gets a letter symbol but kNone case, so CaseContextOf treats it as context symbol 54 and
  // not as a cased letter.
  if (c >= 0x0370 && c < 0x0400) return Other(kOtherLetter);
  if (c >= 0x0400) return ClassOfCyrillic(c);
  // U+0250..U+036F (IPA, modifier letters, combining marks) are taken as symbols.
  return Other(kOtherSymbol);
}

constexpr std::array<CharacterClass, 0x500> MakeLowTable() {
  std::array<CharacterClass, 0x500> table{};
  for (char32_t c = 0; c < 0x500; ++c) table[c] = ClassOfBelow0500(c);
  return table;
}

// The table is built at compile time, so ClassOf costs one lookup below U+0500.
constexpr std::array<CharacterClass, 0x500> kLowTable = MakeLowTable();

// Called only for U+2000..U+206F.
CharacterClass ClassOfGeneralPunctuation(char32_t c) {
  // U+2000..U+200A covers the fixed-width spaces and zero-width space; U+202F is the narrow
  // no-break space.
  if (c <= 0x200A || c == 0x202F) return Other(kNoBreakSpace);
  if (c == 0x2010 || c == 0x2011) return Other(kHyphen);
  if (c >= 0x2012 && c <= 0x2015) return Other(kDash);
  if (c == 0x2019) return Other(kTypographicApostrophe);
  if (c == 0x201E) return Other(kOpeningQuote);
  if (c == 0x201C || c == 0x201D) return Other(kClosingQuote);
  if (c == 0x2026) return Other(kEllipsis);
  if (c == 0x2028 || c == 0x2029) return Other(kLineBreak);
  return Other(kOtherSymbol);
}

}  // namespace

CharacterClass ClassOf(char32_t c) {
  // The table is indexed directly by code point, so it must cover every c that passes this test.
  if (c < kLowTable.size()) return kLowTable[c];
  if (c >= 0x2000 && c < 0x2070) return ClassOfGeneralPunctuation(c);
  if (c == 0x2116) return Other(kNumeroSign);
  if (c >= 0x2500 && c <= 0x25A0) return Other(kBoxDrawing);
  if (c == 0xFFFD) return Other(kReplacementSymbol);
  // Everything not named, including values beyond U+10FFFF, becomes kOtherSymbol.
  return Other(kOtherSymbol);
}

int CaseContextOf(CharacterClass previous) {
  // A comma before gives 4 + 55 = 59. The largest context is 4 + 78 = 82, one below
  // kCaseContextCount.
  if (previous.letter_case == LetterCase::kNone) return 4 + previous.symbol;
  const int base = ScriptOf(previous.symbol) == Script::kCyrillic ? 0 : 2;
  // A capital Latin K before gives 2 + 1 = 3. Latin diacritic letters pool with ASCII letters
  // here.
  return base + (previous.letter_case == LetterCase::kUpper ? 1 : 0);
}

Script ScriptOf(int letter_symbol) {
  // Every letter symbol that is not Cyrillic counts as Latin, kLatinDiacriticLetter included.
  return IsCyrillicSymbol(letter_symbol) ? Script::kCyrillic : Script::kLatin;
}

}  // namespace runemill::repair
