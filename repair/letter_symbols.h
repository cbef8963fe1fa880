// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// What a character counts as for the letter statistics: its symbol, the same
// for both cases of a letter, and its case. The Cyrillic letters of Windows-1251
// are symbols of their own; everything else falls into classes that tell text
// from mojibake (blanks, digits, each common punctuation mark, Latin letters,
// box drawing, control codes, "?", U+FFFD, ...). Pure: no Qt, no files.

#include <cstdint>

namespace runemill::repair {

// Symbols 0 to kCyrillicLetterCount - 2 are а..я, then ё ђ ѓ є ѕ і ї ј љ њ ћ ќ ў
// џ ґ; the last Cyrillic symbol is any other Cyrillic letter.
inline constexpr int kCyrillicLetterCount = 48;
inline constexpr int kLatinLetter = 48;           // ASCII a..z
inline constexpr int kLatinDiacriticLetter = 49;  // à, Ð, ş, ...
inline constexpr int kOtherLetter = 50;           // Greek and any other script
inline constexpr int kBlank = 51;
inline constexpr int kLineBreak = 52;
inline constexpr int kDigit = 53;
inline constexpr int kFullStop = 54;
inline constexpr int kComma = 55;
inline constexpr int kColon = 56;
inline constexpr int kSemicolon = 57;
inline constexpr int kExclamationMark = 58;
inline constexpr int kQuestionMark = 59;
inline constexpr int kHyphen = 60;
inline constexpr int kQuotationMark = 61;
inline constexpr int kApostrophe = 62;
inline constexpr int kOpeningParenthesis = 63;
inline constexpr int kClosingParenthesis = 64;
inline constexpr int kOtherAscii = 65;    // / \ [ ] { } < > @ # $ % ^ & * _ + = | ~ `
inline constexpr int kOpeningQuote = 66;  // « „
// » “ ”: “ closes a quotation in Bulgarian and Serbian, and seldom opens one here.
inline constexpr int kClosingQuote = 67;
inline constexpr int kTypographicApostrophe = 68;  // ’
inline constexpr int kDash = 69;                   // – — ―
inline constexpr int kEllipsis = 70;               // …
inline constexpr int kNumeroSign = 71;             // №
inline constexpr int kNoBreakSpace = 72;           // U+00A0 and the other fixed-width blanks
inline constexpr int kLatin1Sign = 73;             // ¡ ¢ £ ¤ ... ¿, × ÷
inline constexpr int kBoxDrawing = 74;             // U+2500..U+25A0
inline constexpr int kC0Control = 75;          // U+0000..U+001F but tab, line feed, return; U+007F
inline constexpr int kC1Control = 76;          // U+0080..U+009F
inline constexpr int kReplacementSymbol = 77;  // U+FFFD
// € ™ † ‰ ≈ √ ‘ ‚ ‹ › and the rest: none is common in the five languages' text.
inline constexpr int kOtherSymbol = 78;
inline constexpr int kSymbolCount = 79;

enum class LetterCase : std::uint8_t { kNone, kLower, kUpper };

struct CharacterClass {
  std::uint8_t symbol = kOtherSymbol;
  LetterCase letter_case = LetterCase::kNone;
};

CharacterClass ClassOf(char32_t c);

inline constexpr bool IsLetterSymbol(int symbol) { return symbol <= kOtherLetter; }
inline constexpr bool IsCyrillicSymbol(int symbol) { return symbol < kCyrillicLetterCount; }

// The case of a letter is judged after what came before it: a letter of the
// same script in either case, or a non-letter symbol. Letters of one script
// are pooled there, so that a capital after a small letter costs the same
// whichever letters they are.
enum class Script : std::uint8_t { kCyrillic, kLatin };
inline constexpr int kScriptCount = 2;
inline constexpr int kCaseContextCount = 4 + kSymbolCount;
// Context 0: after a small Cyrillic letter, 1: a capital one, 2 and 3 the same
// for Latin letters; 4 + symbol after any other character.
int CaseContextOf(CharacterClass previous);
Script ScriptOf(int letter_symbol);

}  // namespace runemill::repair
