// SPDX-License-Identifier: GPL-3.0-or-later

#include "charsets/charset_names.h"

#include <gtest/gtest.h>

#include <string>

namespace runemill {
namespace {

TEST(DescribeTable, TellsWhatATableIsForFromItsName) {
  // Builds the expected result for a recoding name, leaving language and system at their defaults.
  const auto recoding = [](TableKind kind, std::string from, std::string to) {
    TableDescription description;
    description.kind = kind;
    description.from = std::move(from);
    description.to = std::move(to);
    return description;
  };
  // Builds the expected result for a transliteration name, leaving from and to empty.
  const auto transliteration = [](std::optional<Language> language, std::string system) {
    TableDescription description;
    description.kind = TableKind::kTransliteration;
    description.language = language;
    description.system = std::move(system);
    return description;
  };
  // The ".charset" suffix is optional, and known stems are shown by their title. A cp1251 target
  // gives kMistakenToWindows1251, a cp1251 source gives kWindows1251ToOther, and anything else
  // gives kRecoding. "translit-<language>-<system>" keeps the system as written; an unknown
  // language code gives no language. Names that fit no pattern or lack one side give a default
  // description.
  const struct {
    std::string name;
    TableDescription expected;
  } cases[] = {
      {"koi8-r-to-cp1251", recoding(TableKind::kMistakenToWindows1251, "KOI8-R", "Windows-1251")},
      {"mac-cyrillic-to-cp1251.charset",
       recoding(TableKind::kMistakenToWindows1251, "MacCyrillic", "Windows-1251")},
      {"cp1251-to-iso-8859-5",
       recoding(TableKind::kWindows1251ToOther, "Windows-1251", "ISO-8859-5")},
      {"koi8-r-to-cp866", recoding(TableKind::kRecoding, "KOI8-R", "CP866")},
      // Encodings of no known title are shown as the name writes them.
      {"latin-9-to-cp1251", recoding(TableKind::kMistakenToWindows1251, "latin-9", "Windows-1251")},
      {"translit-ru-gost-7.79-b", transliteration(Language::kRussian, std::string(kGostSystemB))},
      {"translit-uk-gost-7.79-b.charset",
       transliteration(Language::kUkrainian, std::string(kGostSystemB))},
      {"translit-ru-iso-9", transliteration(Language::kRussian, "iso-9")},
      {"translit-bg-streamlined", transliteration(std::nullopt, "bg-streamlined")},
      {"my-own", {}},
      {"-to-cp1251", {}},
      {"koi8-r-to-", {}},
      {".charset", {}},
  };
  // Each field is compared separately, so a failure names the field that differs.
  for (const auto& c : cases) {
    const TableDescription got = DescribeTable(c.name);
    EXPECT_EQ(got.kind, c.expected.kind) << c.name;
    EXPECT_EQ(got.from, c.expected.from) << c.name;
    EXPECT_EQ(got.to, c.expected.to) << c.name;
    EXPECT_EQ(got.language, c.expected.language) << c.name;
    EXPECT_EQ(got.system, c.expected.system) << c.name;
  }
}

// Every name the generator gives a table is one of the known patterns.
TEST(DescribeTable, KnowsEveryShippedTable) {
  // Every generated recoding name is recognized in both directions, with the mistaken encoding's
  // title on its side.
  for (const Encoding& encoding : kMistakenEncodings) {
    const TableDescription there = DescribeTable(RecodingFileName(encoding, kWindows1251));
    EXPECT_EQ(there.kind, TableKind::kMistakenToWindows1251);
    EXPECT_EQ(there.from, encoding.title);
    const TableDescription back = DescribeTable(RecodingFileName(kWindows1251, encoding));
    EXPECT_EQ(back.kind, TableKind::kWindows1251ToOther);
    EXPECT_EQ(back.to, encoding.title);
  }
  for (const Language language : {Language::kRussian, Language::kUkrainian}) {
    const TableDescription description = DescribeTable(TransliterationFileName(language));
    EXPECT_EQ(description.language, language);
    EXPECT_EQ(description.system, kGostSystemB);
  }
}

// Only an exact lowercase ".charset" following at least one other byte is removed. This is unlike
// WithCharsetExtension, which ignores case.
TEST(TableNameOf, DropsTheExtensionOnly) {
  EXPECT_EQ(TableNameOf("koi8-r-to-cp1251.charset"), "koi8-r-to-cp1251");
  EXPECT_EQ(TableNameOf("koi8-r-to-cp1251"), "koi8-r-to-cp1251");
  EXPECT_EQ(TableNameOf(".charset"), ".charset");
  EXPECT_EQ(TableNameOf("a.CHARSET"), "a.CHARSET");
}

}  // namespace
}  // namespace runemill
