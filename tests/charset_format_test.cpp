// SPDX-License-Identifier: GPL-3.0-or-later

#include "files/charset_format.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "file_test_helpers.h"

namespace runemill {
namespace {

using Lines = std::vector<std::pair<int, std::string>>;

// Collects every (index, entry) pair the reader hands to its callback, in the order it hands them.
// This lets a test compare the whole result of one read against a single list.
Lines ReadAll(std::string_view file_bytes) {
  Lines lines;
  ReadCharsetLines(file_bytes, [&lines](std::uint8_t index, std::string_view entry) {
    lines.emplace_back(index, std::string(entry));
  });
  return lines;
}

// Keeps bytes 32 to 126 as they are and writes every other byte as its decimal value in angle
// brackets. For example, CR LF prints as "<13><10>", so failure messages show line endings and raw
// bytes.
std::string Printable(std::string_view bytes) {
  std::string out;
  for (char c : bytes) {
    const auto b = static_cast<unsigned char>(c);
    out += b >= 32 && b < 127 ? std::string(1, c) : "<" + std::to_string(b) + ">";
  }
  return out;
}

// Expected result for a line the reader drops entirely, such as one whose index does not fit in a
// byte or is negative.
const Lines kSkipped = {};

// One line each; the same line is read alone, ended by CR LF and ended by LF,
// and must give the same in all three.
TEST(ReadCharsetLines, OneLine) {
  // The expectations fix the line layout. The first three bytes hold the index: decimal, "$" hex
  // or "%" binary, allowing leading spaces and a minus sign. The fourth byte is a separator of any
  // value, and the entry is everything after it. For example, "0010=x" reads "001" as index 1,
  // skips the "0" and keeps "=x". A line of three bytes or fewer gives an empty entry, and any
  // non-number reads as index 0.
  const struct {
    std::string line;
    // An entry of exactly "[10]" becomes a line feed only at index 10, and "[13]" becomes a
    // carriage return only at index 13. Spaces around it may be dropped, but a tab or any other
    // text keeps the literal brackets.
    Lines expected;
  } cases[] = {
      {"065=A", {{65, "A"}}},
      {" 65=A", {{65, "A"}}},
      {"  8=A", {{8, "A"}}},
      {"$41=A", {{65, "A"}}},
      {"$FF=x", {{255, "x"}}},
      {"%11=A", {{3, "A"}}},
      {"abc=A", {{0, "A"}}},
      {"abcdefg", {{0, "efg"}}},
      {"1=x", {{1, ""}}},
      {"065=", {{65, ""}}},
      {"065Axyz", {{65, "xyz"}}},
      {"0010=x", {{1, "=x"}}},
      {"065= spaced out ", {{65, " spaced out "}}},
      {"255=x", {{255, "x"}}},
      {"256=x", kSkipped},
      {"300=x", kSkipped},
      {"999=x", kSkipped},
      {"-01=x", kSkipped},
      {"-99=x", kSkipped},
      {"-00=x", {{0, "x"}}},
      {"065=[10]", {{65, "[10]"}}},
      {"065=[13]", {{65, "[13]"}}},
      {"010=[10]", {{10, "\n"}}},
      {"010= [10] ", {{10, "\n"}}},
      {"$0A=[10]", {{10, "\n"}}},
      {" 10=  [10]", {{10, "\n"}}},
      {"010=\t[10]", {{10, "\t[10]"}}},
      {"010=[10]x", {{10, "[10]x"}}},
      {"010=[10", {{10, "[10"}}},
      {"010=[13]", {{10, "[13]"}}},
      {"013=[13]", {{13, "\r"}}},
      {"013=  [13] ", {{13, "\r"}}},
      {"013=[10]", {{13, "[10]"}}},
      {"013= [13]!", {{13, " [13]!"}}},
      {"200=\xC0\xFF\x01", {{200, "\xC0\xFF\x01"}}},
  };
  for (const auto& c : cases) {
    // Each line is read bare, then ended by CR LF, then by LF. The ending must never reach the
    // entry, and a last line with no ending must still be read.
    for (const char* ending : {"", "\r\n", "\n"}) {
      EXPECT_EQ(ReadAll(c.line + ending), c.expected)
          << Printable(c.line) << " ended by " << Printable(ending);
    }
  }
}

TEST(ReadCharsetLines, WholeFiles) {
  using namespace std::string_literals;
  // Here CR LF, a lone LF, a lone CR and a zero byte each end a line, while LF followed by CR
  // counts as two ends. An empty line is still reported as index 0 with an empty entry, but an
  // empty file reports nothing. Lines come back in file order, unsorted and with duplicates kept.
  const struct {
    const char* name;
    std::string file;
    Lines expected;
  } cases[] = {
      {"empty file", "", {}},
      {"one empty line", "\r\n", {{0, ""}}},
      {"empty lines", "\r\n\r\n", {{0, ""}, {0, ""}}},
      {"mixed endings", "001=a\r\n002=b\n003=c\r004=d", {{1, "a"}, {2, "b"}, {3, "c"}, {4, "d"}}},
      {"lone CR last", "001=a\r", {{1, "a"}}},
      {"LF then CR is two ends", "001=a\n\r002=b", {{1, "a"}, {0, ""}, {2, "b"}}},
      {"CR before CR LF", "001=a\r\r\n002=b", {{1, "a"}, {0, ""}, {2, "b"}}},
      {"zero byte splits a line",
       "065=ab\0"s
       "066=cd\r\n"s,
       {{65, "ab"}, {66, "cd"}}},
      {"zero byte, then a line end", "065=ab\0\r\n"s, {{65, "ab"}, {0, ""}}},
      {"zero byte alone", "\0"s, {{0, ""}}},
      {"duplicate indexes in file order",
       "065=x\r\n066=y\r\n065=z\r\n",
       {{65, "x"}, {66, "y"}, {65, "z"}}},
      {"out of order, skipped lines between",
       "200=b\n300=no\n-5=no\n001=a\n",
       {{200, "b"}, {1, "a"}}},
      {"a saved entry holding a line break",
       "065=a\r\nb\r\n066=B\r\n",
       {{65, "a"}, {0, ""}, {66, "B"}}},
  };
  for (const auto& c : cases) EXPECT_EQ(ReadAll(c.file), c.expected) << c.name;
}

TEST(WriteCharsetText, IdentityTableAsTheFixture) {
  // The identity table's text must match the shipped fixture byte for byte, which pins down order,
  // index width and the CR LF endings.
  EXPECT_EQ(WriteCharsetText(IdentityTable()), file_test::Fixture("identity.charset"));
}

// Each case changes one entry of the identity table; the file must then be the
// identity fixture with just that line replaced.
TEST(WriteCharsetText, EscapesOnlyALoneLineBreakAtAnyIndex) {
  // Only an entry that is exactly one LF or exactly one CR is written as "[10]" or "[13]", at any
  // index. Two breaks, CR LF, or a break mixed with other text are written raw. A literal "[10]"
  // is also written as is.
  const struct {
    int index;
    std::string entry;
    std::string line;
  } cases[] = {
      {65, "\n", "065=[10]"},
      {200, "\r", "200=[13]"},
      {13, "\n", "013=[10]"},
      {10, "\r", "010=[13]"},
      {10, "\n\n", "010=\n\n"},
      {13, "\r\n", "013=\r\n"},
      {66, "a\nb", "066=a\nb"},
      {67, " \r", "067= \r"},
      {65, "[10]", "065=[10]"},
      {0, "", "000="},
      {255, "long entry", "255=long entry"},
  };
  const std::string identity = file_test::Fixture("identity.charset");
  for (const auto& c : cases) {
    SubstitutionTable table = IdentityTable();
    table.SetEntry(static_cast<std::uint8_t>(c.index), c.entry);
    std::string expected = identity;
    // The first four bytes of the wanted line, such as "200=", locate the line to swap in the
    // fixture. The assertion stops the case if that prefix is absent.
    const std::size_t start = identity.find(c.line.substr(0, 4));
    ASSERT_NE(start, std::string::npos);
    // end lands just past that line's CR LF, so the whole line and its ending are replaced. The
    // new line gets its own "\r\n" to match.
    const std::size_t end = identity.find("\r\n", start) + 2;
    expected.replace(start, end - start, c.line + "\r\n");
    EXPECT_EQ(WriteCharsetText(table), expected) << Printable(c.line);
  }
}

TEST(WithCharsetExtension, AppendsUnlessTheLastEightBytesAreTheExtension) {
  // The extension counts only as the last eight bytes compared without regard to case, so
  // ".charset" alone already has it. A bare "charset", a trailing space, a later extension or a
  // directory named that way does not count. A look-alike Cyrillic letter is made of different
  // bytes, so the extension is still appended.
  const struct {
    std::string typed;
    std::string saved;
  } cases[] = {
      {"a.txt", "a.txt.charset"},
      {"a", "a.charset"},
      {"a.charset", "a.charset"},
      {"a.CHARSET", "a.CHARSET"},
      {"a.Charset", "a.Charset"},
      {"/home/u/a.cHaRsEt", "/home/u/a.cHaRsEt"},
      {".charset", ".charset"},
      {"charset", "charset.charset"},
      {"xcharset", "xcharset.charset"},
      {"a.charse", "a.charse.charset"},
      {"a.charset ", "a.charset .charset"},
      {"a.charset.txt", "a.charset.txt.charset"},
      {"/d.charset/a", "/d.charset/a.charset"},
      // A Cyrillic "с" in place of the Latin one.
      {"a.\xD1\x81harset", "a.\xD1\x81harset.charset"},
  };
  for (const auto& c : cases) EXPECT_EQ(WithCharsetExtension(c.typed), c.saved) << c.typed;
}

// A file is certainly no table when no line starts with an index as the
// reader reads one; a single such line among anything else keeps it.
TEST(HasIndexLine, NeedsOneLineThatStartsWithAnIndex) {
  // A line counts when a number starts within its first three bytes, after spaces or a tab. The
  // number may be decimal with a sign touching the digits, "$" hex, or "%" binary. Range is not
  // checked, so "-01" and "999" count even though the reader skips them. Every line ending, a zero
  // byte included, starts a fresh line.
  const struct {
    std::string bytes;
    bool expected;
  } cases[] = {
      {"", false},
      {"\r\n\r\n", false},
      {"Dear friend,\nhow are you?\n", false},
      {"=A\r\n==B\r\n", false},
      {"abc1=A", false},  // the digit is the fourth byte
      {"   1=A", false},  // so is this one
      {"$G1=A", false},   // G is no hexadecimal digit
      {"%21=A", false},   // nor 2 a binary one
      {"- 1=A", false},   // the sign comes right before the number
      {std::string("\x00\x01\x02\xFF", 4), false},
      {"065=A", true},
      {"1=A", true},
      {"  8=A", true},
      {"\t65=A", true},
      {"-01=x", true},  // an index, though one the reader skips
      {"+65=A", true},
      {"$FF=z", true},
      {"$a", true},
      {"%1", true},
      {"999=a line of no entry", true},
      {"A letter\nwith one line\r\n065=X\rin it", true},
      {std::string("junk\0"
                   "066=B",
                   9),
       true},  // a zero byte ends a line
  };
  for (const auto& c : cases) EXPECT_EQ(HasIndexLine(c.bytes), c.expected) << Printable(c.bytes);
  // The writer's own output must always be recognized as a table.
  EXPECT_TRUE(HasIndexLine(WriteCharsetText(IdentityTable())));
}

}  // namespace
}  // namespace runemill
