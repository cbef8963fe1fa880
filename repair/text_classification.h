// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// What kind of text the input is, before any chain is looked for.

#include <string_view>

namespace runemill::repair {

enum class TextKind {
  kBinary,       // zero bytes, or many control codes other than tab, CR, LF and FF
  kNoHighBytes,  // nothing of 128 or more: every code page reads it alike
  kValidUtf8,    // has multi-byte UTF-8 sequences and nothing else above 127
  kOther,        // bytes of 128 or more that are not UTF-8
};

// One in this many bytes being control codes makes a text binary.
inline constexpr int kBinaryControlShare = 16;

TextKind ClassifyText(std::string_view bytes);

// A text made of Cyrillic words: it has at least one word all of Cyrillic
// letters, and words that mix Cyrillic and Latin letters (as a Western text
// read with a Cyrillic page gives: "cafй") are at most half as many.
bool IsCyrillicText(std::u32string_view text);

// Words that mix Cyrillic and Latin letters.
int CountMixedWords(std::u32string_view text);

// Cyrillic words whose case goes as no word's does: a small letter before a
// capital ("гулЯли", "рМКОСТЬ") or after two capitals ("ЕЩр"), as a reading
// gives that takes a letter of one case for a letter of the other.
int CountMixedCaseWords(std::u32string_view text);

// The share of the text's letters, Cyrillic and Latin, that are Cyrillic; 0
// for a text without letters.
double CyrillicLetterShare(std::u32string_view text);

}  // namespace runemill::repair
