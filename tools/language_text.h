// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// The text of each language that the letter statistics are counted from and
// measured on: prose of Debian's fortune packages and the translations in the
// gettext message catalogues of a fixed list of Debian packages. Each language's
// source files fall, whole, into three parts: counted into the statistics,
// development (for tuning), and held out (never counted or tuned on, only for
// the final measurements). The lists are fixed, so that every machine with the
// same packages gets the same text.

#include <string>
#include <string_view>
#include <vector>

#include "core/utf8.h"  // DecodeUtf8 and EncodeUtf8, which the tools take from here
#include "repair/language_model.h"

namespace runemill {

enum class TextSplit { kCounted, kDevelopment, kHeldOut };
inline constexpr int kTextSplitCount = 3;

// "ru", "uk", "be", "bg", "sr": the folder of its catalogues under /usr/share/locale.
std::string_view LanguageCode(repair::Language language);

// "counted", "development", "held-out".
std::string_view TextSplitName(TextSplit split);

struct TextSource {
  std::string package;  // the Debian package that owns the file
  std::string path;
  TextSplit split = TextSplit::kCounted;
};

// The packages whose message catalogues are read, in the order they are read.
const std::vector<std::string_view>& CataloguePackages();

// The fortune and catalogue packages that are not installed here: without
// them the text, and so the statistics, would differ from other machines'.
std::vector<std::string> MissingPackages();

// The source files of a language that are on this machine, in a fixed order:
// fortunes by name, then each catalogue package's files by path. Symbolic
// links are left out (iso-codes-like aliases would count a file twice).
std::vector<TextSource> LanguageSources(repair::Language language);

// The UTF-8 text of one file: a fortune file without its "%" separator lines;
// a catalogue's translations (msgstr, each plural form a line of its own) with
// format directives, markup, accelerator marks and escapes dropped, keeping
// only the translations that hold a Cyrillic letter. Empty when unreadable.
std::string SourceText(const TextSource& source);

// The texts of the language's files of that split, in LanguageSources order.
std::string LanguageText(repair::Language language, TextSplit split);

// The message strings of a gettext catalogue (.mo): the translations, the
// header entry left out. Empty when the file is not a catalogue.
std::vector<std::string> CatalogueTranslations(std::string_view mo_file);

// One translation as a language's text: see SourceText.
std::string CleanTranslation(std::string_view msgstr);

}  // namespace runemill
