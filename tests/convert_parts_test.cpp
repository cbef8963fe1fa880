// SPDX-License-Identifier: GPL-3.0-or-later

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "cli/chunked_conversion.h"
#include "cli/table_inversion.h"
#include "core/line_splitting.h"
#include "core/text_conversion.h"
#include "files/charset_format.h"

namespace runemill {
namespace {

// The fixed seed makes every run see the same bytes. random() % 256 reaches every byte value,
// including '\0', 'a', 'b', CR and LF.
std::string RandomBytes(std::size_t size, std::uint32_t seed) {
  std::mt19937 random(seed);
  std::string bytes(size, '\0');
  for (char& c : bytes) c = static_cast<char>(random() % 256);
  return bytes;
}

// Entries of every length: deleted bytes, expanded bytes, line breaks.
SubstitutionTable MixedTable() {
  // Starting from the identity table, only the bytes set below differ from themselves.
  SubstitutionTable table = IdentityTable();
  table.SetEntry('a', "");
  table.SetEntry('b', "bbbbbbbbbbbb");
  table.SetEntry('\r', "<CR>");
  table.SetEntry('\n', "");
  table.SetEntry(0xE0, "ya");
  return table;
}

TEST(ChunkedConversion, PiecesGiveWhatTheWholeGives) {
  // The input is 10007 random bytes plus a five-byte tail, 10012 in all. The tail ends the stream
  // on deleted, expanded, CR and LF entries, so the last pieces and Finish must handle them.
  const std::string input = RandomBytes(10007, 7) + "aab\r\n";
  const SubstitutionTable table = MixedTable();
  // Piece sizes sit below, at and one around the line length. Line length 0 means no cutting, as
  // the reference below shows. The lengths 10012 and 10013 equal the input size and exceed it by
  // one, and 0x7FFFFFFF is far beyond it.
  const struct {
    std::size_t piece;
    std::size_t line_length;
  } cases[] = {{1, 0},     {4096, 0},   {20000, 0}, {1, 1},     {7, 3},
               {3, 7},     {7, 7},      {64, 32},   {33, 32},   {31, 32},
               {1000, 80}, {20000, 80}, {5, 10012}, {5, 10013}, {100, std::size_t{0x7FFFFFFF}}};
  for (const auto& c : cases) {
    ChunkedConversion conversion(table, c.line_length);
    std::string out;
    // substr clamps the last piece to whatever is left, so no piece reads past the end.
    for (std::size_t pos = 0; pos < input.size(); pos += c.piece) {
      out.append(conversion.Convert(std::string_view(input).substr(pos, c.piece)));
    }
    out.append(conversion.Finish());
    // The reference cuts the whole input into lines and converts it in one call. The chunked
    // output must match it byte for byte, whatever the piece size.
    const std::string whole = c.line_length == 0 ? input : CutIntoLines(input, c.line_length);
    EXPECT_EQ(out, ConvertText(whole, table)) << "piece " << c.piece << ", line " << c.line_length;
  }
}

TEST(ChunkedConversion, EmptyStreamGivesNothing) {
  const SubstitutionTable table = MixedTable();
  ChunkedConversion conversion(table, 3);
  EXPECT_EQ(conversion.Convert(""), "");
  EXPECT_EQ(conversion.Finish(), "");
}

// Numbered lines override the start table, and both CRLF and LF end a line. When 065 appears
// twice, the later line wins. Bytes the text does not set keep their start values: B stays "kept",
// and 44 stays the identity ",".
TEST(TableFromCharsetText, LinesOverStartLaterLinesWin) {
  SubstitutionTable start = IdentityTable();
  start.SetEntry('B', "kept");
  const SubstitutionTable table =
      TableFromCharsetText("065=first\r\n065=second\n300=x\r-01=y\n010= [10] \n", start);
  EXPECT_EQ(table.GetEntry('A'), "second");
  EXPECT_EQ(table.GetEntry('B'), "kept");
  // The line for 010 leaves byte 10 at its start value.
  EXPECT_EQ(table.GetEntry('\n'), "\n");
  EXPECT_EQ(table.GetEntry('x'), "x");
  EXPECT_EQ(table.GetEntry(44), ",");
}

TEST(InvertTable, PermutationComesBack) {
  SubstitutionTable table = IdentityTable();
  // The Russian letters rotated by one: every byte still given exactly once.
  for (int b = 0xC0; b <= 0xFF; ++b) {
    table.SetEntry(static_cast<std::uint8_t>(b),
                   std::string(1, static_cast<char>(b == 0xFF ? 0xC0 : b + 1)));
  }
  const TableInversion inversion = InvertTable(table);
  EXPECT_TRUE(inversion.shared.empty());
  EXPECT_TRUE(inversion.not_one_byte.empty());
  // Byte 0 has no round trip: its inverse entry is "{0}", which is why the round-trip string below
  // starts at byte 1.
  EXPECT_EQ(inversion.inverse.GetEntry(0), "{0}");
  std::string all;
  for (int b = 1; b < 256; ++b) all.push_back(static_cast<char>(b));
  EXPECT_EQ(ConvertText(ConvertText(all, table), inversion.inverse), all);
  // 0xFF was mapped to 0xC0, so the inverse sends 0xC0 back to 0xFF.
  EXPECT_EQ(inversion.inverse.GetEntry(0xC0), "\xFF");
}

// 'A' is produced by 'A', 'B' and 200, and 'C' by '?' and 'C'. Each shared entry lists its sources
// in ascending order, and the inverse takes the lowest one, so 'C' goes back to '?' (0x3F < 0x43).
// Nothing produces 'B' or 200 any more, so they invert to "?".
TEST(InvertTable, SharedBytesGoToTheLowestAndUnusedBytesToQuestionMark) {
  SubstitutionTable table = IdentityTable();
  table.SetEntry('B', "A");
  table.SetEntry(200, "A");
  table.SetEntry('?', "C");
  const TableInversion inversion = InvertTable(table);
  ASSERT_EQ(inversion.shared.size(), 2u);
  EXPECT_EQ(inversion.shared[0].byte, 'A');
  EXPECT_EQ(inversion.shared[0].sources, (std::vector<std::uint8_t>{'A', 'B', 200}));
  EXPECT_EQ(inversion.shared[1].byte, 'C');
  EXPECT_EQ(inversion.shared[1].sources, (std::vector<std::uint8_t>{'?', 'C'}));
  EXPECT_EQ(inversion.inverse.GetEntry('A'), "A");
  EXPECT_EQ(inversion.inverse.GetEntry('C'), "?");
  EXPECT_EQ(inversion.inverse.GetEntry('B'), "?");
  EXPECT_EQ(inversion.inverse.GetEntry(200), "?");
}

TEST(InvertTable, EntriesThatAreNotOneByteAreListed) {
  SubstitutionTable table = IdentityTable();
  table.SetEntry('a', "");
  table.SetEntry('b', "bb");
  // Entry 0 is set to a non-one-byte value, yet the expected list holds only 'a' and 'b'.
  table.SetEntry(0, "");  // entry 0 is never used and does not count
  EXPECT_EQ(InvertTable(table).not_one_byte, (std::vector<std::uint8_t>{'a', 'b'}));
}

}  // namespace
}  // namespace runemill
