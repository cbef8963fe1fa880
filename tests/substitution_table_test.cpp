// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/substitution_table.h"

#include <gtest/gtest.h>

#include "core/text_conversion.h"
#include "screen_stand_in.h"

namespace runemill {
namespace {

// SetUp calls stand_in::Reset before each test, so cell fields written by one test do not reach
// the next.
class SubstitutionTableTest : public ::testing::Test {
 protected:
  void SetUp() override { stand_in::Reset(); }
  stand_in::Screen& screen() { return stand_in::TheScreen(); }
  // The cast to std::uint8_t lets callers pass char literals such as 'A' or ints from 0 to 255.
  const ByteString& entry(int b) { return ProgramTable().GetEntry(static_cast<std::uint8_t>(b)); }
};

// Builds a one-byte string holding byte b; for example, Byte(200) is "\xC8".
ByteString Byte(int b) { return ByteString(1, static_cast<char>(b)); }

// The expected entry b after each preset applied on top of a table in which
// every entry holds "#".
struct PresetCase {
  ResetMode mode;
  // A captureless lambda converts to this plain function pointer, which is why the cases below can
  // be written inline.
  ByteString (*expected)(int b);
};

TEST_F(SubstitutionTableTest, PresetsWriteExactlyTheirEntriesAndShowThemInTheCells) {
  // Under kBlankControlCodes, bytes 1 to 32 become " " and bytes 33 to 255 must still read "#".
  // This shows the preset leaves every entry above the space as it found it.
  const PresetCase cases[] = {
      {ResetMode::kIdentity,
       [](int b) { return b == 0    ? ByteString("{0}")
                          : b == 32 ? ByteString(" ")
                                    : Byte(b); }},
      {ResetMode::kBlankControlCodes,
       [](int b) {
         return b == 0 ? ByteString("{0}") : b <= 32 ? ByteString(" ") : ByteString("#");
       }},
      {ResetMode::kBlankControlCodesButBreaks,
       [](int b) {
         if (b == 0) return ByteString("{0}");
         if (b == 9 || b == 10 || b == 13) return Byte(b);
         return b <= 32 ? ByteString(" ") : ByteString("#");
       }},
  };
  // Each mode starts from a table and cells that all hold "#". Any entry the preset does not write
  // stays "#", and any cell it fails to refresh no longer matches its entry.
  for (const PresetCase& c : cases) {
    for (int b = 0; b < 256; ++b) {
      ProgramTable().SetEntry(static_cast<std::uint8_t>(b), "#");
      screen().fields[b] = "#";
    }
    ResetTable(c.mode);
    for (int b = 0; b < 256; ++b) {
      EXPECT_EQ(entry(b), c.expected(b)) << "mode " << static_cast<int>(c.mode) << ", entry " << b;
      EXPECT_EQ(screen().fields[b], entry(b))
          << "mode " << static_cast<int>(c.mode) << ", cell " << b;
    }
  }
}

TEST_F(SubstitutionTableTest, ConversionUnderEachPreset) {
  // The source holds a tab, CR LF, the control byte 0x01 and the high byte 0xFF.
  const ByteString source = "a\tb\r\nc\x01\xFF";
  const struct {
    ResetMode mode;
    ByteString result;
  } cases[] = {
      {ResetMode::kIdentity, source},
      {ResetMode::kBlankControlCodes, "a b  c \xFF"},
      {ResetMode::kBlankControlCodesButBreaks, "a\tb\r\nc \xFF"},
  };
  for (const auto& c : cases) {
    // Identity goes first so that entries above the space are known before a blanking preset keeps
    // them. Under kBlankControlCodes, tab, CR, LF and 0x01 each become " ", giving "a b  c \xFF".
    ResetTable(ResetMode::kIdentity);
    ResetTable(c.mode);
    EXPECT_EQ(ConvertText(source, ProgramTable()), c.result) << static_cast<int>(c.mode);
  }
}

TEST_F(SubstitutionTableTest, BlankingPresetsKeepUserEntriesAboveTheSpace) {
  for (ResetMode mode : {ResetMode::kBlankControlCodes, ResetMode::kBlankControlCodesButBreaks}) {
    ResetTable(ResetMode::kIdentity);
    ProgramTable().SetEntry('A', "XY");
    // The space is changed too, showing that blanking rewrites byte 32 while 'A' keeps its two
    // bytes.
    ProgramTable().SetEntry(' ', "_");
    ResetTable(mode);
    EXPECT_EQ(entry('A'), "XY");
    EXPECT_EQ(entry(' '), " ");
  }
}

// Cells 65 and 255 accept any text, including empty text and line breaks. Cell 0 and both panes
// are refused.
TEST_F(SubstitutionTableTest, CellEditsReachTheTableForCells1To255Only) {
  ResetTable(ResetMode::kIdentity);
  const struct {
    ControlId id;
    ByteString typed;
    bool taken;
  } cases[] = {
      {65, "XY", true},          {65, "", true},
      {255, " \r\n ", true},     {0, "zz", false},
      {kSourcePane, "s", false}, {kResultPane, "r", false},
  };
  for (const auto& c : cases) {
    // The typed text goes into the screen field before TakeCellEdit is called with that id.
    screen().fields[c.id] = c.typed;
    EXPECT_EQ(TakeCellEdit(c.id), c.taken) << c.id;
    if (c.taken) {
      EXPECT_EQ(entry(c.id), c.typed) << c.id;
    }
  }
  // The refused edit of cell 0 left the entry at the identity preset's "{0}".
  EXPECT_EQ(entry(0), "{0}");
}

TEST_F(SubstitutionTableTest, OneCharacterStringOfZeroIsEmpty) {
  // Byte 0 yields an empty string; any other byte yields one byte, so 200 becomes "\xC8".
  EXPECT_EQ(OneCharacterString(0), "");
  EXPECT_EQ(OneCharacterString(200), "\xC8");
}

}  // namespace
}  // namespace runemill
