// SPDX-License-Identifier: GPL-3.0-or-later

#include "repair/chain_application.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "core/text_conversion.h"
#include "mojibake_fixtures.h"
#include "repair/utf8.h"

namespace runemill::repair {
namespace {

using fixtures::LostBytes;
using fixtures::MisRead;
using fixtures::Written;
using P = CodePage;

// A capital И (UTF-8 D0 98) and small с, э, я (D1 81, D1 8D, D1 8F) meet the
// bytes that Windows-1251 and Windows-1252 cannot read.
const std::string kText = "Съешь же ещё этих мягких французских булок, да выпей чаю. Иван!\r\n";
// Lacks "ещё" and the trailing CR LF. It serves only the case whose chain saves through CP866.
const std::string kTextWithoutYo = "Съешь же этих мягких французских булок, да выпей чаю. Иван!";
// Under a Windows-1252 reader of KOI8-R read as Windows-1251, "м" and "ю"
// could each be the other; the statistics tell them apart in these words.
const std::string kKoi8Text = "Съешь же этих мягких французских булок, да выпей вина. Иван мой!";

// The chain is the one that should turn file back into original.
struct Case {
  const char* name;
  Chain chain;
  std::string file;
  std::string original;  // UTF-8
};

// Each file is built from UTF-8 text by the fixtures. Written encodes the text in a page. MisRead
// reads the bytes with its first page and saves them with its second. The optional LostBytes
// argument says what becomes of bytes the reading page has no character for. Each case name tells
// which treatment the file got.
std::vector<Case> Cases() {
  // kText written in CP866, then misread as CP437 for the CP866 case.
  const std::string cp866 = Written(kText, "CP866");
  // Two rounds of the same Windows-1252 misreading of UTF-8.
  const std::string double_layer = MisRead(MisRead(kText, "CP1252", "UTF-8"), "CP1252", "UTF-8");
  const std::string three_steps =
      MisRead(MisRead(MisRead(kText, "CP1251", "UTF-8"), "CP1252", "UTF-8"), "ISO-8859-1", "UTF-8");
  // "я" read as Windows-1251 is "СЏ", whose last byte a Windows-1252 reader of
  // that loses: only 0x8F of the five bytes it lacks makes "Џ" again and "я"
  // after it.
  const std::string first_layer = MisRead(kText, "CP1251", "UTF-8");
  // Shared by the three cases that differ only in how the second reading lost its bytes.
  const Chain two_layers{P::kUtf8, {{P::kWindows1251, P::kUtf8}, {P::kWindows1252, P::kUtf8}}};
  return {
      {"plain KOI8-R", {P::kKoi8R, {}}, Written(kText, "KOI8-R"), kText},
      {"plain UTF-8", {P::kUtf8, {}}, kText, kText},
      {"UTF-8 as Windows-1251, 0x98 kept",
       {P::kUtf8, {{P::kWindows1251, P::kUtf8}}},
       MisRead(kText, "CP1251", "UTF-8"),
       kText},
      {"UTF-8 as Windows-1251, 0x98 dropped",
       {P::kUtf8, {{P::kWindows1251, P::kUtf8}}},
       MisRead(kText, "CP1251", "UTF-8", LostBytes::kDrop),
       kText},
      {"UTF-8 as Windows-1251, 0x98 as ?",
       {P::kUtf8, {{P::kWindows1251, P::kUtf8}}},
       MisRead(kText, "CP1251", "UTF-8", LostBytes::kQuestionMark),
       kText},
      {"UTF-8 as Windows-1251, 0x98 as U+FFFD",
       {P::kUtf8, {{P::kWindows1251, P::kUtf8}}},
       MisRead(kText, "CP1251", "UTF-8", LostBytes::kReplacement),
       kText},
      {"UTF-8 as Windows-1252, C1 kept",
       {P::kUtf8, {{P::kWindows1252, P::kUtf8}}},
       MisRead(kText, "CP1252", "UTF-8"),
       kText},
      {"UTF-8 as Latin-1",
       {P::kUtf8, {{P::kLatin1, P::kUtf8}}},
       MisRead(kText, "ISO-8859-1", "UTF-8"),
       kText},
      {"UTF-8 as CP866",
       {P::kUtf8, {{P::kCp866, P::kUtf8}}},
       MisRead(kText, "CP866", "UTF-8"),
       kText},
      {"CP866 as CP437",
       {P::kCp866, {{P::kCp437, P::kUtf8}}},
       MisRead(cp866, "CP437", "UTF-8"),
       kText},
      {"Windows-1251 by a Western viewer",
       {P::kWindows1251, {{P::kWindows1252, P::kUtf8}}},
       MisRead(Written(kText, "CP1251"), "CP1252", "UTF-8"),
       kText},
      {"KOI8-R as Windows-1251, saved as CP866",
       {P::kKoi8R, {{P::kWindows1251, P::kCp866}}},
       MisRead(Written(kTextWithoutYo, "KOI8-R"), "CP1251", "CP866"),
       kTextWithoutYo},
      {"two UTF-8 layers",
       {P::kUtf8, {{P::kWindows1252, P::kUtf8}, {P::kWindows1252, P::kUtf8}}},
       double_layer,
       kText},
      {"three mis-readings",
       {P::kUtf8,
        {{P::kWindows1251, P::kUtf8}, {P::kWindows1252, P::kUtf8}, {P::kLatin1, P::kUtf8}}},
       three_steps,
       kText},
      {"two layers, the second's lost bytes as U+FFFD", two_layers,
       MisRead(first_layer, "CP1252", "UTF-8", LostBytes::kReplacement), kText},
      {"two layers, the second's lost bytes as ?", two_layers,
       MisRead(first_layer, "CP1252", "UTF-8", LostBytes::kQuestionMark), kText},
      {"two layers, the second's lost bytes dropped", two_layers,
       MisRead(first_layer, "CP1252", "UTF-8", LostBytes::kDrop), kText},
      {"KOI8-R under two layers, the second's lost bytes as ?",
       {P::kKoi8R, {{P::kWindows1251, P::kUtf8}, {P::kWindows1252, P::kUtf8}}},
       MisRead(MisRead(Written(kKoi8Text, "KOI8-R"), "CP1251", "UTF-8"), "CP1252", "UTF-8",
               LostBytes::kQuestionMark),
       kKoi8Text},
  };
}

// lost stays 0 even for the cases whose files had bytes dropped or replaced. So every byte a
// reader lost must be restored without counting as lost. The same chain must also give the
// original written in Windows-1251.
TEST(ChainApplication, UndoesEveryKindOfChain) {
  for (const Case& c : Cases()) {
    ASSERT_TRUE(IsSensibleChain(c.chain)) << c.name;
    ApplicationCounts counts;
    EXPECT_EQ(ApplyChain(c.file, c.chain, OutputEncoding::kUtf8, &counts), c.original) << c.name;
    EXPECT_EQ(counts.lost, 0u) << c.name;
    EXPECT_EQ(ApplyChain(c.file, c.chain, OutputEncoding::kWindows1251),
              Written(c.original, "CP1251"))
        << c.name;
  }
}

// Streaming must not change the result. The file is split into two pieces at every cut point, and
// also into fixed pieces of 1, 2, 3 and 5 bytes; Finish returns what Apply held back.
TEST(ChainApplication, PiecesCutAnywhereGiveWhatTheWholeGives) {
  for (const Case& c : Cases()) {
    for (OutputEncoding output : {OutputEncoding::kUtf8, OutputEncoding::kWindows1251}) {
      const std::string whole = ApplyChain(c.file, c.chain, output);
      for (std::size_t cut = 0; cut <= c.file.size(); ++cut) {
        ChainApplication application(c.chain, output);
        // The first piece's output is copied into out before Apply is called again.
        std::string out(application.Apply(std::string_view(c.file).substr(0, cut)));
        out += application.Apply(std::string_view(c.file).substr(cut));
        out += application.Finish();
        ASSERT_EQ(out, whole) << c.name << ", cut at " << cut;
      }
      for (std::size_t size : {1, 2, 3, 5}) {
        ChainApplication application(c.chain, output);
        std::string out;
        for (std::size_t at = 0; at < c.file.size(); at += size) {
          out += application.Apply(std::string_view(c.file).substr(at, size));
        }
        out += application.Finish();
        EXPECT_EQ(out, whole) << c.name << ", pieces of " << size;
      }
    }
  }
}

// Where several bytes fit a lost one, the choice waits for the text after
// it: pieces of one byte still give what the whole gives.
TEST(ChainApplication, ChoicesAmongLostBytesDoNotDependOnThePieces) {
  const Chain chain{P::kUtf8, {{P::kWindows1252, P::kUtf8}}};
  std::string file;
  // Three copies of the text, with the bytes Windows-1252 cannot read written as '?'.
  for (int k = 0; k < 3; ++k) file += MisRead(kText, "CP1252", "UTF-8", LostBytes::kQuestionMark);
  ApplicationCounts whole_counts;
  const std::string whole = ApplyChain(file, chain, OutputEncoding::kUtf8, &whole_counts);
  // Three letters per copy are ambiguous, and there are three copies, which gives 9.
  EXPECT_EQ(whole_counts.restoration.ambiguous, 9u);  // э, я and с in each copy
  // The ambiguous count is compared too, so feeding the text in pieces must not count any choice
  // twice.
  for (std::size_t size : {1, 2, 7}) {
    ChainApplication application(chain, OutputEncoding::kUtf8);
    std::string out;
    for (std::size_t at = 0; at < file.size(); at += size) {
      out += application.Apply(std::string_view(file).substr(at, size));
    }
    out += application.Finish();
    EXPECT_EQ(out, whole) << "pieces of " << size;
    EXPECT_EQ(application.Counts().restoration.ambiguous, whole_counts.restoration.ambiguous);
  }
}

// λ and μ have no Windows-1251 byte. They come out as '?' and are counted in not_in_windows1251,
// not in lost.
TEST(ChainApplication, Windows1251OutputCountsWhatItLacks) {
  ApplicationCounts counts;
  EXPECT_EQ(ApplyChain("Это λ и μ", {P::kUtf8, {}}, OutputEncoding::kWindows1251, &counts),
            Written("Это ? и ?", "CP1251"));
  EXPECT_EQ(counts.not_in_windows1251, 2u);
  EXPECT_EQ(counts.lost, 0u);

  // The same through a single-byte chain: CP437 box drawing read as KOI8-R.
  EXPECT_EQ(ApplyChain(Written("╔═╗ Да", "CP866"), {P::kCp866, {}}, OutputEncoding::kWindows1251,
                       &counts),
            Written("??? Да", "CP1251"));
  // The same counts object is reused. The expected 3 rather than 5 shows that each call sets the
  // counts from its own text only.
  EXPECT_EQ(counts.not_in_windows1251, 3u);
}

TEST(ChainApplication, BytesThatARoadCannotCarryAreLostAndCounted) {
  ApplicationCounts counts;
  // A file in Windows-1251 with the undefined byte 0x98 in it.
  EXPECT_EQ(ApplyChain("\xC4\xE0\x98", {P::kWindows1251, {}}, OutputEncoding::kUtf8, &counts),
            "Да\xEF\xBF\xBD");
  EXPECT_EQ(counts.lost, 1u);
  // A Greek letter where a Windows-1251 reading was undone: Windows-1251 has no byte for it.
  EXPECT_EQ(ApplyChain("λ\xD0\xB4", {P::kUtf8, {{P::kWindows1251, P::kUtf8}}},
                       OutputEncoding::kUtf8, &counts),
            "?\xEF\xBF\xBD");
  // Two losses in this call: λ has no Windows-1251 byte, and "д" encodes to the single byte E4,
  // which is not UTF-8 on its own and decodes as U+FFFD.
  EXPECT_EQ(counts.lost, 2u);
}

// A window table exists exactly when the chain is single-byte. Each byte's entry must equal what
// ApplyChain makes of that one byte, and converting the whole file through the table must match. A
// UTF-8 output table is expected for every single-byte chain as well.
TEST(ChainApplication, TheWindowTableDoesTheWholeSingleByteChain) {
  for (const Case& c : Cases()) {
    const std::optional<SubstitutionTable> table = WindowTableOfChain(c.chain);
    ASSERT_EQ(table.has_value(), IsSingleByteChain(c.chain)) << c.name;
    if (!table) continue;
    EXPECT_EQ(table->GetEntry(0), "{0}");
    EXPECT_EQ(ConvertText(c.file, *table), Written(c.original, "CP1251")) << c.name;
    for (int b = 1; b < 256; ++b) {
      const std::string one(1, static_cast<char>(b));
      EXPECT_EQ(table->GetEntry(static_cast<std::uint8_t>(b)),
                ApplyChain(one, c.chain, OutputEncoding::kWindows1251))
          << c.name << " byte " << b;
    }
    const std::optional<SubstitutionTable> utf8_table =
        SingleByteChainTable(c.chain, OutputEncoding::kUtf8);
    ASSERT_TRUE(utf8_table.has_value());
    EXPECT_EQ(ConvertText(c.file, *utf8_table), c.original) << c.name;
  }
  // A chain with a UTF-8 layer has no window table.
  EXPECT_FALSE(WindowTableOfChain({P::kUtf8, {{P::kWindows1251, P::kUtf8}}}).has_value());
}

// The fixed seed makes the 4000 random bytes the same on every run. No chain may give invalid
// UTF-8 from them.
TEST(ChainApplication, Utf8OutputIsValidWhateverTheInput) {
  std::mt19937 random(866);
  std::string noise(4000, '\0');
  for (char& b : noise) b = static_cast<char>(random());
  for (const Case& c : Cases()) {
    EXPECT_TRUE(IsValidUtf8(ApplyChain(noise, c.chain, OutputEncoding::kUtf8))) << c.name;
  }
}

}  // namespace
}  // namespace runemill::repair
