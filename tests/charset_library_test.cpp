// SPDX-License-Identifier: GPL-3.0-or-later

#include "charsets/charset_library.h"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <string_view>

#include "charsets/iconv_conversion.h"
#include "core/text_conversion.h"
#include "files/charset_format.h"

namespace runemill {
namespace {

// Reads a shipped file as raw bytes. If it cannot be opened, the test records a failure and gets
// an empty string, so later checks fail instead of the test stopping.
std::string ShippedFile(const std::string& name) {
  std::ifstream in(std::string(RUNEMILL_CHARSETS_DIR) + "/" + name, std::ios::binary);
  EXPECT_TRUE(in) << name;
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Loads a shipped file as the program's open command does, line by line, and
// counts how often each index was read.
struct LoadedTable {
  SubstitutionTable table;
  // One counter per index, zeroed by the braces and raised once for each line the reader reports
  // for that index.
  std::array<int, kCellCount> times_read{};
};

// Applies each reported line to the table in file order and counts it. A file that misses an index
// would therefore leave that entry as the table held it before.
LoadedTable Load(const std::string& name) {
  LoadedTable loaded;
  ReadCharsetLines(ShippedFile(name), [&loaded](std::uint8_t index, std::string_view entry) {
    loaded.table.SetEntry(index, entry);
    ++loaded.times_read[index];
  });
  return loaded;
}

// Converts UTF-8 to the named encoding strictly. If iconv cannot represent the text, it returns a
// visible marker, so the comparison fails with a readable value.
std::string Encoded(std::string_view utf8, const char* encoding) {
  const std::optional<std::string> text = Iconv(utf8, "UTF-8", encoding, IconvStrictness::kStrict);
  return text.value_or("<not representable>");
}

// Finds the iconv name for a file-name stem among Windows-1251 and the mistaken encodings, giving
// nullptr for any other stem.
const char* IconvName(std::string_view stem) {
  if (stem == kWindows1251.stem) return kWindows1251.iconv_name;
  for (const Encoding& encoding : kMistakenEncodings) {
    if (encoding.stem == stem) return encoding.iconv_name;
  }
  return nullptr;
}

TEST(CharsetLibrary, TheFolderHoldsExactlyTheLibrary) {
  std::set<std::string> built;
  // Only ".charset" files in the folder are compared with the builder's names, so other files
  // there are ignored.
  for (const LibraryTable& entry : BuildCharsetLibrary()) built.insert(entry.file_name);
  std::set<std::string> shipped;
  for (const auto& file : std::filesystem::directory_iterator(RUNEMILL_CHARSETS_DIR)) {
    if (file.path().extension() == ".charset") shipped.insert(file.path().filename());
  }
  EXPECT_EQ(shipped, built);
  // One recoding table in each direction per mistaken encoding, plus two more files.
  EXPECT_EQ(built.size(), 2 * kMistakenEncodings.size() + 2);
}

// Every index read once, so a load leaves nothing of the table before it.
TEST(CharsetLibrary, EveryFileSetsEveryEntryOnce) {
  for (const LibraryTable& entry : BuildCharsetLibrary()) {
    SCOPED_TRACE(entry.file_name);
    const LoadedTable loaded = Load(entry.file_name);
    // Each index must be read exactly once, not zero times and not twice.
    for (int i = 0; i < kCellCount; ++i) {
      EXPECT_EQ(loaded.times_read[i], 1) << "index " << i;
    }
    // Index 0 holds the text "{0}", while tab, LF, CR, space and DEL must map to themselves.
    EXPECT_EQ(loaded.table.GetEntry(0), "{0}");
    for (int b : {9, 10, 13, 32, 127}) {
      EXPECT_EQ(loaded.table.GetEntry(static_cast<std::uint8_t>(b)), std::string(1, char(b)))
          << "control byte " << b << " must stay";
    }
  }
}

constexpr std::string_view kSamples[] = {
    "Съешь же ещё этих мягких французских булок, да выпей чаю.\r\n"
    "В ЧАЩАХ ЮГА ЖИЛ БЫ ЦИТРУС? ДА, НО ФАЛЬШИВЫЙ ЭКЗЕМПЛЯР! 0123456789\tЁЖ\n",
    "Жебракують філософи при ґанку церкви в Гадячі, ще й шатро їхнє п'яне знаємо.\r\n"
    "ЖЕБРАКУЮТЬ ФІЛОСОФИ ПРИ ҐАНКУ, ЩЕ Й ШАТРО ЇХНЄ.\n",
    "Цена: 5 руб., № 12; ёлка - да! $%&*@[]{}~^_|\\\"'`\n",
};

// The same text, encoded by iconv on both sides of the table: the table must
// turn one into the other. A sample that an encoding cannot hold is left out
// for it, but the Russian one fits every encoding.
TEST(CharsetLibrary, RecodingTablesAgreeWithIconvOnSampleText) {
  for (const Encoding& mistaken : kMistakenEncodings) {
    // Both directions are checked: the mistaken encoding to Windows-1251 when true, and back when
    // false.
    for (const bool to_windows1251 : {true, false}) {
      const Encoding& from = to_windows1251 ? mistaken : kWindows1251;
      const Encoding& to = to_windows1251 ? kWindows1251 : mistaken;
      const std::string name = RecodingFileName(from, to);
      SCOPED_TRACE(name);
      const LoadedTable loaded = Load(name);
      int checked = 0;
      for (const std::string_view sample : kSamples) {
        const std::optional<std::string> in =
            Iconv(sample, "UTF-8", from.iconv_name, IconvStrictness::kStrict);
        const std::optional<std::string> expected =
            Iconv(sample, "UTF-8", to.iconv_name, IconvStrictness::kStrict);
        // A sample that either side cannot encode is skipped. checked makes sure each table is
        // still tested on at least one sample.
        if (!in || !expected) continue;
        EXPECT_EQ(ConvertText(*in, loaded.table), *expected) << sample;
        ++checked;
      }
      EXPECT_GE(checked, 1);
    }
  }
}

TEST(CharsetLibrary, UkrainianTextSurvivesWhereTheEncodingHasItsLetters) {
  for (const std::string_view stem : {"koi8-u", "mac-cyrillic"}) {
    // The Ukrainian sample must reach Windows-1251 intact; if iconv could not encode it, Encoded's
    // marker would make the test fail.
    const Encoding from = {stem, IconvName(stem), stem};
    const std::string sample(kSamples[1]);
    EXPECT_EQ(ConvertText(Encoded(sample, from.iconv_name),
                          Load(RecodingFileName(from, kWindows1251)).table),
              Encoded(sample, "CP1251"))
        << stem;
  }
}

// A character that one side lacks becomes "?"; the other bytes of the text
// still go through.
TEST(CharsetLibrary, AByteWithoutCounterpartBecomesAQuestionMark) {
  const struct {
    std::string_view from;
    std::string_view to;
    std::string_view utf8;
    std::string_view expected_utf8;
  } cases[] = {
      {"koi8-r", "cp1251", "а─б", "а?б"},        // box drawing
      {"cp866", "cp1251", "x░y", "x?y"},         // shade block
      {"mac-cyrillic", "cp1251", "1≠2", "1?2"},  // not equal
      {"cp1251", "koi8-r", "«ё»", "?ё?"},        // guillemets
      {"cp1251", "koi8-r", "ґі", "??"},          // Ukrainian letters
      {"cp1251", "iso-8859-5", "‰Ґ", "??"},      // per mille, Ghe with upturn
      {"cp1251", "cp866", "Ђђ", "??"},           // Serbian Dje
  };
  for (const auto& c : cases) {
    // Each case encodes the UTF-8 text in the source encoding, runs it through the table, and
    // compares it with the expected text encoded in the target. For example, "а─б" from KOI8-R
    // comes out as "а?б" in Windows-1251.
    const Encoding from = {c.from, IconvName(c.from), c.from};
    const Encoding to = {c.to, IconvName(c.to), c.to};
    EXPECT_EQ(ConvertText(Encoded(c.utf8, from.iconv_name), Load(RecodingFileName(from, to)).table),
              Encoded(c.expected_utf8, to.iconv_name))
        << RecodingFileName(from, to) << ": " << c.utf8;
  }
  // glibc leaves 0x98 unassigned in Windows-1251.
  EXPECT_EQ(Load(RecodingFileName(kWindows1251, kMistakenEncodings[0])).table.GetEntry(0x98), "?");
}

// The cases show multi-letter Latin and backticks. For example, "щ" gives "shh", "ы" gives "y`",
// "ц" before "а" gives "cz", and the Ukrainian right quote gives an apostrophe.
TEST(CharsetLibrary, TransliterationFollowsGost779SystemB) {
  const struct {
    Language language;
    std::string_view cyrillic;
    std::string_view latin;
  } cases[] = {
      {Language::kRussian, "Щука", "Shhuka"},
      {Language::kRussian, "съезд", "s``ezd"},
      {Language::kRussian, "Эхо", "E`xo"},
      {Language::kRussian, "Ёжик", "Yozhik"},
      {Language::kRussian, "мышь", "my`sh`"},
      {Language::kRussian, "Юрий", "Yurij"},
      {Language::kRussian, "улица", "ulicza"},
      {Language::kRussian, "Харьков, 1941 г.", "Xar`kov, 1941 g."},
      {Language::kUkrainian, "Київ", "Ky`yiv"},
      {Language::kUkrainian, "Ґанок", "G`anok"},
      {Language::kUkrainian, "Євген", "Yevgen"},
      {Language::kUkrainian, "п’ять", "p'yat`"},
      {Language::kUkrainian, "Гетьман", "Get`man"},
      {Language::kUkrainian, "щі", "shhi"},
  };
  for (const auto& c : cases) {
    // Transliteration tables take Windows-1251 bytes, so the Cyrillic is encoded first. The output
    // is compared directly, since it is plain ASCII.
    const SubstitutionTable& table = Load(TransliterationFileName(c.language)).table;
    EXPECT_EQ(ConvertText(Encoded(c.cyrillic, "CP1251"), table), c.latin)
        << TransliterationFileName(c.language) << ": " << c.cyrillic;
  }
}

// Letters of the other language stay Cyrillic rather than being guessed.
TEST(CharsetLibrary, EachTransliterationKeepsItsLanguage) {
  // The Russian table must leave "ґєії" unchanged, and the Ukrainian table must leave "ёъыэ"
  // unchanged.
  const struct {
    Language language;
    std::string_view letters;
  } cases[] = {
      {Language::kRussian, "ґєії"},
      {Language::kUkrainian, "ёъыэ"},
  };
  for (const auto& c : cases) {
    const std::string letters = Encoded(c.letters, "CP1251");
    EXPECT_EQ(ConvertText(letters, Load(TransliterationFileName(c.language)).table), letters)
        << c.letters;
  }
}

}  // namespace
}  // namespace runemill
