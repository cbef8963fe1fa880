// SPDX-License-Identifier: GPL-3.0-or-later

#include "charsets/charset_names.h"

namespace runemill {
namespace {

constexpr std::string_view kRecodingInfix = "-to-";
constexpr std::string_view kTransliterationPrefix = "translit-";

struct KnownLanguage {
  std::string_view code;
  Language language;
};
// A transliteration name's part before its first dash is matched against these codes exactly, so
// "RU" or "rus" names no language.
constexpr KnownLanguage kLanguages[] = {{"ru", Language::kRussian}, {"uk", Language::kUkrainian}};

struct KnownSystem {
  std::string_view stem;
  std::string_view title;
};
constexpr KnownSystem kSystems[] = {{"gost-7.79-b", kGostSystemB}};

// Windows-1251 is checked first, then each mistaken encoding in turn; a stem that matches none
// comes back unchanged, so "utf-8" stays "utf-8".
std::string EncodingTitle(std::string_view stem) {
  if (stem == kWindows1251.stem) return std::string(kWindows1251.title);
  for (const Encoding& encoding : kMistakenEncodings) {
    if (stem == encoding.stem) return std::string(encoding.title);
  }
  return std::string(stem);
}

TableDescription DescribeTransliteration(std::string_view rest) {
  TableDescription description;
  description.kind = TableKind::kTransliteration;
  // The name splits at its first dash: "ru-gost-7.79-b" gives code "ru" and system "gost-7.79-b",
  // while "ru" alone gives an empty system.
  const std::size_t dash = rest.find('-');
  const std::string_view code = rest.substr(0, dash);
  const std::string_view system = dash == std::string_view::npos ? "" : rest.substr(dash + 1);
  for (const KnownLanguage& known : kLanguages) {
    if (code == known.code) description.language = known.language;
  }
  // A code that names no known language is taken as part of the system.
  description.system = std::string(description.language ? system : rest);
  // The system's stem becomes its title only on an exact match: "gost-7.79-b" becomes
  // kGostSystemB, and "gost-7.79-a" stays as written.
  for (const KnownSystem& known : kSystems) {
    if (description.system == known.stem) description.system = known.title;
  }
  return description;
}

}  // namespace

std::string RecodingFileName(const Encoding& from, const Encoding& to) {
  return std::string(from.stem) + std::string(kRecodingInfix) + std::string(to.stem) +
         std::string(kCharsetExtension);
}

std::string TransliterationFileName(Language language) {
  // Only the two languages exist, so any language but Russian gets the Ukrainian name.
  return language == Language::kRussian ? "translit-ru-gost-7.79-b.charset"
                                        : "translit-uk-gost-7.79-b.charset";
}

std::string_view TableNameOf(std::string_view file_name) {
  // The size test keeps a name that is ".charset" and nothing more whole, rather than cutting it
  // to an empty name.
  if (file_name.size() > kCharsetExtension.size() && file_name.ends_with(kCharsetExtension)) {
    file_name.remove_suffix(kCharsetExtension.size());
  }
  return file_name;
}

TableDescription DescribeTable(std::string_view name) {
  name = TableNameOf(name);
  if (name.starts_with(kTransliterationPrefix)) {
    return DescribeTransliteration(name.substr(kTransliterationPrefix.size()));
  }
  TableDescription description;
  // find gives the first "-to-", so "a-to-b-to-c" reads from "a" to "b-to-c".
  const std::size_t infix = name.find(kRecodingInfix);
  // An infix at the start, nowhere, or at the very end ("-to-cp1251", "koi8-r", "koi8-r-to-")
  // leaves an empty from or to, so the name stays kOther with both encodings empty.
  if (infix == 0 || infix == std::string_view::npos ||
      infix + kRecodingInfix.size() == name.size()) {
    return description;
  }
  const std::string_view from = name.substr(0, infix);
  const std::string_view to = name.substr(infix + kRecodingInfix.size());
  description.from = EncodingTitle(from);
  description.to = EncodingTitle(to);
  // The target is tested first, so "cp1251-to-cp1251" counts as kMistakenToWindows1251.
  description.kind = to == kWindows1251.stem     ? TableKind::kMistakenToWindows1251
                     : from == kWindows1251.stem ? TableKind::kWindows1251ToOther
                                                 : TableKind::kRecoding;
  return description;
}

}  // namespace runemill
