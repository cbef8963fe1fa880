// SPDX-License-Identifier: GPL-3.0-or-later

// runemill-convert --repair and its companions (--explain, --emit-table,
// --output-dir, --to-cp1251) run as a user runs them: the text repaired byte
// for byte, the one line said of it, the exit statuses, and output files
// written whole or not at all. The mojibake is made with glibc's iconv.

#include <fcntl.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "convert_runner.h"
#include "core/text_conversion.h"
#include "file_test_helpers.h"
#include "files/charset_format.h"
#include "mojibake_fixtures.h"

namespace runemill {
namespace {

namespace fs = std::filesystem;
using convert_runner::ProgramRun;
using convert_runner::RunConvert;
using file_test::NamesIn;
using file_test::ReadBytes;
using file_test::WriteBytes;
using fixtures::LostBytes;
using fixtures::MisRead;
using fixtures::Written;

// Two lines of Russian, each ending in a newline; the tests compare repaired output with it byte
// for byte, and Lines gives 2 for it.
const std::string kRussian =
    "Вчера вечером мы долго гуляли по набережной и говорили о том, куда поедем летом.\n"
    "Иван считает, что лучше всего отправиться на север, а Мария хочет к морю.\n";
// Holds Ґ, ї, і and є, letters that KOI8-U has and KOI8-R lacks, so a repair of its KOI8-U bytes
// must name KOI8-U as the chain.
const std::string kUkrainian =
    "Ґрунтовна праця їхнього інституту з'єднала зусилля вчених, і тепер усі чекають "
    "на її продовження.\n";

// getline drops each '\n', so a final newline adds no empty line: "x\ny\n" gives two lines and ""
// gives none.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// "runemill-convert: NAME: CHAIN; LANGUAGE, [low ]confidence C.CC\n", the
// line said of a repaired text, in its parts; nothing for a line of another
// shape.
struct RepairedLine {
  std::string name;
  std::string chain;
  std::string language;
  double confidence = -1;
  bool low = false;
};
// Strips the prefix and the final newline, then takes the name up to the first ": ", the chain up
// to the last "; " and the language up to the last confidence phrase. The low form is checked
// first because ", confidence " does not occur inside ", low confidence ", so each line matches
// exactly one phrase.
std::optional<RepairedLine> ParseRepairedLine(std::string_view line) {
  constexpr std::string_view kPrefix = "runemill-convert: ";
  if (!line.starts_with(kPrefix) || !line.ends_with("\n")) return std::nullopt;
  line = line.substr(kPrefix.size(), line.size() - kPrefix.size() - 1);
  const bool low = line.rfind(", low confidence ") != std::string_view::npos;
  const std::string_view kConfidence = low ? ", low confidence " : ", confidence ";
  const std::size_t name_end = line.find(": ");
  const std::size_t chain_end = line.rfind("; ");
  const std::size_t language_end = line.rfind(kConfidence);
  if (name_end == std::string_view::npos || chain_end == std::string_view::npos ||
      language_end == std::string_view::npos || !(name_end < chain_end) ||
      !(chain_end < language_end) || line.size() - language_end != kConfidence.size() + 4) {
    return std::nullopt;
  }
  RepairedLine parts;
  parts.name = line.substr(0, name_end);
  // Example: "in: KOI8-U; Ukrainian, confidence 0.93" gives name "in", chain "KOI8-U", language
  // "Ukrainian" and confidence 0.93.
  parts.chain = line.substr(name_end + 2, chain_end - name_end - 2);
  parts.language = line.substr(chain_end + 2, language_end - chain_end - 2);
  parts.confidence = std::stod(std::string(line.substr(language_end + kConfidence.size())));
  parts.low = low;
  return parts;
}

// "N. CHAIN: LANGUAGE, score S[, characters lost: L]", the head of a
// candidate of --explain, in its parts; nothing for a line of another shape.
struct CandidateHead {
  int rank = 0;
  std::string language;
  double score = 0;
  bool lost = false;
};
// The rank comes before the first ". ", the language lies between the last ": " and the ", score "
// after it, and stod reads the score from the eight characters past that phrase onward. Example:
// "1. KOI8-R: Russian, score 0.91" gives rank 1, language Russian, score 0.91 and lost false.
std::optional<CandidateHead> ParseCandidateHead(const std::string& line) {
  const std::size_t rank_end = line.find(". ");
  const std::size_t chain_end = line.rfind(": ");
  const std::size_t language_end = line.find(", score ", chain_end);
  if (rank_end == std::string::npos || chain_end == std::string::npos ||
      language_end == std::string::npos || !(rank_end < chain_end)) {
    return std::nullopt;
  }
  CandidateHead head;
  head.rank = std::stoi(line.substr(0, rank_end));
  head.language = line.substr(chain_end + 2, language_end - chain_end - 2);
  head.score = std::stod(line.substr(language_end + 8));
  head.lost = line.find(", characters lost: ", language_end) != std::string::npos;
  return head;
}

class RepairCommands : public ::testing::Test {
 protected:
  void SetUp() override {
    // Each test gets a folder of its own, named by process id and test name, so tests run at the
    // same time do not share files.
    dir_ = fs::temp_directory_path() /
           ("repair_commands_test_" + std::to_string(::getpid()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // The folder is removed before use, in case a run that ended early left it behind, and removed
    // again in TearDown.
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  // A path inside the test's folder; the name need not exist yet.
  std::string Path(const std::string& name) const { return (dir_ / name).string(); }

  fs::path dir_;
};

TEST_F(RepairCommands, RepairsEachKindOfMojibakeByteForByte) {
  const struct {
    const char* name;
    std::string file;
    std::string original;
    std::string chain;  // in words; "" where several chains give the same text
    const char* language;
  } cases[] = {
      {"KOI8-R", Written(kRussian, "KOI8-R"), kRussian, "", "Russian"},
      {"Ukrainian in KOI8-U", Written(kUkrainian, "KOI8-U"), kUkrainian, "KOI8-U", "Ukrainian"},
      {"UTF-8 read as Windows-1251", MisRead(kRussian, "CP1251", "UTF-8"), kRussian,
       "UTF-8 read as Windows-1251, saved as UTF-8", "Russian"},
      {"UTF-8 read as Windows-1251, И lost as ?",
       MisRead(kRussian, "CP1251", "UTF-8", LostBytes::kQuestionMark), kRussian,
       "UTF-8 read as Windows-1251, saved as UTF-8", "Russian"},
      {"UTF-8 read as Windows-1252", MisRead(kRussian, "CP1252", "UTF-8"), kRussian,
       "UTF-8 read as Windows-1252, saved as UTF-8", "Russian"},
      {"Windows-1251 by a Western viewer", MisRead(Written(kRussian, "CP1251"), "CP1252", "UTF-8"),
       kRussian, "", "Russian"},
      {"CP866 read as CP437", MisRead(Written(kRussian, "CP866"), "CP437", "UTF-8"), kRussian,
       "CP866 read as CP437, saved as UTF-8", "Russian"},
      {"KOI8-R read as Windows-1251, saved as CP866",
       MisRead(Written(kRussian, "KOI8-R"), "CP1251", "CP866"), kRussian, "", "Russian"},
      {"two UTF-8 layers", MisRead(MisRead(kRussian, "CP1251", "UTF-8"), "CP1252", "UTF-8"),
       kRussian, "UTF-8 read as Windows-1251, saved as UTF-8, read as Windows-1252, saved as UTF-8",
       "Russian"},
  };
  for (const auto& c : cases) {
    WriteBytes(Path("in"), c.file);
    // Each case runs twice, once from standard input and once from the named file, because the
    // line names the input differently ("standard input" or the path) and both must repair alike.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"--repair"}, std::vector<std::string>{"--repair", Path("in")}}) {
      // c.file is given as standard input in both runs; in the second run the file at Path("in")
      // holds the same bytes.
      const ProgramRun run = RunConvert(args, c.file);
      EXPECT_EQ(run.exit_code, 0) << c.name << ": " << run.err;
      EXPECT_EQ(run.out, c.original) << c.name;
      const std::optional<RepairedLine> line = ParseRepairedLine(run.err);
      ASSERT_TRUE(line) << c.name << ": " << run.err;
      EXPECT_EQ(line->name, args.size() == 1 ? "standard input" : Path("in")) << c.name;
      // Where several chains give the same text, which of them is reported is left open, so only
      // the language is checked.
      if (!c.chain.empty()) {
        EXPECT_EQ(line->chain, c.chain) << c.name;
      }
      EXPECT_EQ(line->language, c.language) << c.name;
      // Every case here is clear mojibake, so the confidence must be above 0.5 and not marked low;
      // the random bytes in SaysWhatItDidInOneLineWithItsStatus check the other side.
      EXPECT_GT(line->confidence, 0.5) << c.name;
      EXPECT_LE(line->confidence, 1.0) << c.name;
      EXPECT_FALSE(line->low) << c.name;
    }
    // --to-cp1251 writes the repaired text in Windows-1251; Written gives the expected bytes from
    // the same original.
    const ProgramRun windows = RunConvert({"--repair", "--to-cp1251"}, c.file);
    EXPECT_EQ(windows.exit_code, 0) << c.name << ": " << windows.err;
    EXPECT_EQ(windows.out, Written(c.original, "CP1251")) << c.name;
  }
}

TEST_F(RepairCommands, SaysWhatItDidInOneLineWithItsStatus) {
  std::string binary = Written(kRussian, "CP1251");
  // One zero byte inside valid Windows-1251 Russian is enough for the input to count as binary,
  // status 4 with nothing written.
  binary[20] = '\0';
  // Latin-1 French has bytes above 127 yet no Cyrillic reading is expected, so its bytes pass
  // through unchanged even with --to-cp1251.
  const std::string french = Written("Le café était fermé, hélas; où aller?\n", "ISO-8859-1");
  // ☺ has no Windows-1251 character, so with --to-cp1251 it is written as "?" and the status is 3.
  const std::string with_smile = kRussian + "☺\n";
  const std::string prefix = "runemill-convert: standard input: ";
  const struct {
    const char* name;
    std::vector<std::string> args;
    std::string input;
    int exit_code;
    std::string out;
    std::string err;
  } cases[] = {
      {"already right",
       {"--repair"},
       kRussian,
       0,
       kRussian,
       prefix + "already right (UTF-8, Russian); nothing to undo\n"},
      {"already right, to Windows-1251",
       {"--repair", "--to-cp1251"},
       kRussian,
       0,
       Written(kRussian, "CP1251"),
       prefix + "already right (UTF-8, Russian); nothing to undo\n"},
      {"a character that Windows-1251 lacks",
       {"--repair", "--to-cp1251"},
       with_smile,
       3,
       Written(kRussian + "?\n", "CP1251"),
       prefix + "already right (UTF-8, Russian); nothing to undo; characters that Windows-1251 "
                "lacks: 1, written as \"?\"\n"},
      {"ASCII",
       {"--repair"},
       "Nothing to see here.\n",
       0,
       "Nothing to see here.\n",
       prefix + "no Cyrillic text found; left as it is\n"},
      {"French in Latin-1",
       {"--repair", "--to-cp1251"},
       french,
       0,
       french,
       prefix + "no Cyrillic text found; left as it is\n"},
      {"nothing at all",
       {"--repair"},
       "",
       0,
       "",
       prefix + "no Cyrillic text found; left as it is\n"},
      {"binary",
       {"--repair"},
       binary,
       4,
       "",
       prefix + "binary data (zero bytes or many control codes), not text; nothing written\n"},
  };
  // Both streams are compared whole, so every message must match exactly, newline included.
  for (const auto& c : cases) {
    const ProgramRun run = RunConvert(c.args, c.input);
    EXPECT_EQ(run.exit_code, c.exit_code) << c.name;
    EXPECT_EQ(run.out, c.out) << c.name;
    EXPECT_EQ(run.err, c.err) << c.name;
  }

  // Windows-1252 cannot read 0x81, 0x8D, 0x8F, 0x90 or 0x9D: "с" (D1 81) lost
  // as "?" could have been "э", "я", "ѐ" or "ѝ" as well.
  const ProgramRun ambiguous =
      RunConvert({"--repair"}, MisRead(kRussian, "CP1252", "UTF-8", LostBytes::kQuestionMark));
  // Lost bytes with several possible fillings leave the status at 0 and still give one line on
  // standard error.
  EXPECT_EQ(ambiguous.exit_code, 0);
  EXPECT_EQ(std::count(ambiguous.err.begin(), ambiguous.err.end(), '\n'), 1) << ambiguous.err;
  EXPECT_TRUE(ambiguous.err.starts_with(prefix + "UTF-8 read as Windows-1252, saved as UTF-8;"))
      << ambiguous.err;
  EXPECT_NE(ambiguous.err.find("; lost bytes that several bytes could fill: "), std::string::npos)
      << ambiguous.err;
  // Only the line count is checked, since each "?" may be filled with any of its candidates.
  EXPECT_EQ(Lines(ambiguous.out).size(), Lines(kRussian).size());

  // Bytes that no reading makes text of: the best reading is written, and
  // the line says that it is doubtful.
  std::mt19937 random(7);
  // The fixed seed gives the same bytes on every run: each byte with k % 7 == 6 (k = 6, 13, 20,
  // ...) is a space, and the rest are 0x80 plus random() % 128, from 0x80 to 0xFF, so no ASCII
  // letter is there for a reading to settle on.
  std::string garbage;
  for (int k = 0; k < 200; ++k) {
    garbage += static_cast<char>(k % 7 == 6 ? ' ' : 0x80 + random() % 128);
  }
  const ProgramRun doubtful = RunConvert({"--repair"}, garbage);
  EXPECT_EQ(doubtful.exit_code, 0) << doubtful.err;
  const std::optional<RepairedLine> line = ParseRepairedLine(doubtful.err);
  ASSERT_TRUE(line) << doubtful.err;
  // The best reading is still written with status 0; only the line marks it, with low set and a
  // confidence below 0.5.
  EXPECT_TRUE(line->low) << doubtful.err;
  EXPECT_LT(line->confidence, 0.5) << doubtful.err;
}

TEST_F(RepairCommands, UsageErrors) {
  // Real input files, so that each case fails on its arguments rather than on a missing input,
  // except where a case means a file to be missing.
  WriteBytes(Path("a"), kRussian);
  WriteBytes(Path("b"), kRussian);
  WriteBytes(Path("plain"), "not a folder");
  const struct {
    std::vector<std::string> args;
    int exit_code;
    std::string in_message;
  } cases[] = {
      {{"--repair", Path("a"), Path("b")}, 2, "several FILEs need --output-dir"},
      {{"--explain", Path("a"), Path("b")}, 2, "--explain: one FILE at most"},
      {{"--emit-table", Path("t.charset"), Path("a"), Path("b")}, 2, "--emit-table"},
      {{"--repair", "--output-dir", Path("out"), "-"}, 2, "standard input has no name"},
      {{"--repair", "--output-dir", Path("out")}, 2, "name the FILEs"},
      {{"--output-dir", Path("out"), Path("a")}, 2, "--output-dir"},
      {{"--to-cp1251", Path("a")}, 2, "--to-cp1251"},
      {{"--repair", "-t", Path("t.charset"), Path("a")}, 2, "--table"},
      {{"--repair", "--guess", Path("a")}, 2, "--guess"},
      {{"--explain", "--to-cp1251", Path("a")}, 2, "--to-cp1251"},
      {{"--explain", "-o", Path("x"), Path("a")}, 2, "--output"},
      {{"--emit-table", Path("t.charset"), "--output-dir", Path("out"), Path("a")},
       2,
       "--output-dir"},
      {{"--repair", "--output-dir", Path("plain"), Path("a")}, 1, Path("plain")},
      {{"--repair", Path("missing")}, 1, Path("missing") + ": No such file or directory"},
      {{"--repair", dir_.string()}, 1, dir_.string() + ": Is a directory"},
      {{"--repair", "-o", "/dev/full", Path("a")}, 1, "/dev/full: No space left on device"},
  };
  // Status 2 marks a wrong mix of options and 1 a file that cannot be read or written; in either
  // case standard output stays empty and standard error holds exactly one line.
  for (const auto& c : cases) {
    const ProgramRun run = RunConvert(c.args);
    EXPECT_EQ(run.exit_code, c.exit_code) << c.args[1] << ": " << run.err;
    EXPECT_EQ(run.out, "") << c.args[1];
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    EXPECT_NE(run.err.find(c.in_message), std::string::npos) << run.err;
  }
  // No case may create anything: "out", "x" and t.charset are named by the arguments, yet none of
  // them exists afterwards.
  EXPECT_EQ(NamesIn(dir_.string()), (std::vector<std::string>{"a", "b", "plain"}));
}

TEST_F(RepairCommands, OutputFileIsReplacedWholeOrNotAtAll) {
  const std::string file = MisRead(kRussian, "CP1251", "UTF-8");
  WriteBytes(Path("in"), file);
  WriteBytes(Path("out"), "old");
  std::string binary = file;
  // A zero byte at offset 100 turns otherwise repairable input into binary data, status 4; -o must
  // then keep "old" in the existing file and never create "new".
  binary[100] = '\0';
  ProgramRun run = RunConvert({"--repair", "-o", Path("out")}, binary);
  EXPECT_EQ(run.exit_code, 4);
  EXPECT_EQ(ReadBytes(Path("out")), "old");
  run = RunConvert({"--repair", "-o", Path("new")}, binary);
  EXPECT_EQ(run.exit_code, 4);
  // Only the two files written above exist, so no file of any other name, such as a leftover
  // temporary, remains.
  EXPECT_EQ(NamesIn(dir_.string()), (std::vector<std::string>{"in", "out"}));

  // A hard link and a symbolic link reach the input under other names; -o naming any of the three
  // is refused with status 1, and the input keeps its bytes.
  fs::create_hard_link(Path("in"), Path("hard"));
  fs::create_symlink(Path("in"), Path("soft"));
  for (const char* target : {"in", "hard", "soft"}) {
    run = RunConvert({"--repair", "-o", Path(target), Path("in")});
    EXPECT_EQ(run.exit_code, 1) << target;
    EXPECT_NE(run.err.find("refusing to overwrite it"), std::string::npos) << run.err;
    EXPECT_EQ(ReadBytes(Path("in")), file);
  }

  // With -o the repaired text goes only to the file, so standard output stays empty.
  run = RunConvert({"--repair", "-o", Path("out"), Path("in")});
  EXPECT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(ReadBytes(Path("out")), kRussian);
  EXPECT_EQ(NamesIn(dir_.string()), (std::vector<std::string>{"hard", "in", "out", "soft"}));
}

TEST_F(RepairCommands, OutputDirRepairsEachFileOnItsOwn) {
  fs::create_directories(Path("out"));
  fs::create_directories(Path("other"));
  const std::string mojibake = MisRead(kRussian, "CP1251", "UTF-8");
  WriteBytes(Path("a.txt"), mojibake);
  WriteBytes(Path("b.txt"), Written(kUkrainian, "KOI8-U"));
  WriteBytes(Path("c.txt"), kRussian);
  // Leading zero bytes make d.bin binary, so it is skipped with status 4 and no out/d.bin appears.
  WriteBytes(Path("d.bin"), std::string("\0\1\2\3", 4) + mojibake);
  WriteBytes(Path("other/a.txt"), mojibake);  // a name already written
  WriteBytes(Path("out/e.txt"), mojibake);    // its output would be itself
  WriteBytes(Path("f.txt"), kRussian + "☺\n");
  // other/a.txt has the same base name as a.txt, so its output would land on out/a.txt a second
  // time; out/e.txt would be written onto itself.
  const ProgramRun run =
      RunConvert({"--repair", "--output-dir", Path("out"), "--to-cp1251", Path("a.txt"),
                  Path("b.txt"), Path("c.txt"), Path("d.bin"), Path("other/a.txt"),
                  Path("out/e.txt"), Path("missing.txt"), Path("f.txt")});
  EXPECT_EQ(run.exit_code, 4) << "the largest of 0, 1, 3 and 4";
  // Each file written gets one summary line on standard output, four here; skipped and failed
  // files go to standard error instead.
  const std::vector<std::string> out = Lines(run.out);
  ASSERT_EQ(out.size(), 4u) << run.out;
  EXPECT_TRUE(out[0].starts_with(Path("a.txt") +
                                 ": UTF-8 read as Windows-1251, saved as UTF-8; Russian, "
                                 "confidence "))
      << out[0];
  EXPECT_TRUE(out[1].starts_with(Path("b.txt") + ": KOI8-U; Ukrainian, confidence ")) << out[1];
  EXPECT_EQ(out[2], Path("c.txt") + ": already right (UTF-8, Russian); nothing to undo");
  EXPECT_EQ(out[3], Path("f.txt") +
                        ": already right (UTF-8, Russian); nothing to undo; characters that "
                        "Windows-1251 lacks: 1, written as \"?\"");
  const std::vector<std::string> err = Lines(run.err);
  // Standard error keeps the order of the arguments, and the run carries on past each failure to
  // the files after it.
  const std::vector<std::string> expected_err = {
      "runemill-convert: " + Path("d.bin") +
          ": binary data (zero bytes or many control codes), not text; nothing written",
      "runemill-convert: " + Path("out/a.txt") + ": already written from " + Path("a.txt") +
          " in this run; not written again",
      "runemill-convert: " + Path("out/e.txt") + ": is also the input " + Path("out/e.txt") +
          "; refusing to overwrite it",
      "runemill-convert: " + Path("missing.txt") + ": No such file or directory",
  };
  EXPECT_EQ(err, expected_err);
  // e.txt is listed only because it existed before the run; its bytes are checked below to be
  // unchanged.
  EXPECT_EQ(NamesIn(Path("out")),
            (std::vector<std::string>{"a.txt", "b.txt", "c.txt", "e.txt", "f.txt"}));
  EXPECT_EQ(ReadBytes(Path("out/a.txt")), Written(kRussian, "CP1251"));
  // The KOI8-U Ukrainian comes out in Windows-1251, which has all of its letters, so nothing is
  // replaced.
  EXPECT_EQ(ReadBytes(Path("out/b.txt")), Written(kUkrainian, "CP1251"));
  EXPECT_EQ(ReadBytes(Path("out/c.txt")), Written(kRussian, "CP1251"));
  EXPECT_EQ(ReadBytes(Path("out/e.txt")), mojibake);
  EXPECT_EQ(ReadBytes(Path("out/f.txt")), Written(kRussian + "?\n", "CP1251"));

  // UTF-8 by default, into a folder that the run makes.
  const ProgramRun utf8 =
      RunConvert({"--repair", "--output-dir", Path("new/folder"), Path("a.txt"), Path("b.txt")});
  // Without --to-cp1251 the output is UTF-8, the missing two-level folder is created, and standard
  // error stays empty when every file goes well.
  EXPECT_EQ(utf8.exit_code, 0) << utf8.err;
  EXPECT_EQ(utf8.err, "");
  EXPECT_EQ(ReadBytes(Path("new/folder/a.txt")), kRussian);
  EXPECT_EQ(ReadBytes(Path("new/folder/b.txt")), kUkrainian);
}

// While standard error is a terminal, one line there shows the file being
// repaired, each file's overwriting the last, and is cleared at the end;
// the summary lines go to standard output as they do without a terminal.
TEST_F(RepairCommands, OutputDirShowsProgressOnATerminal) {
  WriteBytes(Path("a.txt"), MisRead(kRussian, "CP1251", "UTF-8"));
  WriteBytes(Path("b.txt"), Written(kRussian, "KOI8-R"));
  int terminal = -1;
  int device = -1;
  // openpty gives a terminal pair: the child's standard error is the device end and the test reads
  // what it shows from the other end, while standard output goes to a plain pipe so that it is not
  // a terminal.
  ASSERT_EQ(::openpty(&terminal, &device, nullptr, nullptr, nullptr), 0);
  int out_pipe[2];
  ASSERT_EQ(::pipe(out_pipe), 0);
  const std::vector<std::string> args = {RUNEMILL_CONVERT, "--repair",    "--output-dir",
                                         Path("out"),      Path("a.txt"), Path("b.txt")};
  const pid_t pid = ::fork();
  // The child points standard error at the terminal and standard output at the pipe before running
  // the program; status 127 is left only if execv returns, that is, fails.
  if (pid == 0) {
    ::dup2(device, 2);
    ::dup2(out_pipe[1], 1);
    convert_runner::EnterSetup({});
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    ::execv(RUNEMILL_CONVERT, argv.data());
    ::_exit(127);
  }
  ::close(device);
  ::close(out_pipe[1]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  std::string shown;
  std::string out;
  char buffer[4096];
  // Once every copy of the device end is closed, reading the terminal end returns 0 or an error,
  // and either one stops the loop at n <= 0.
  for (ssize_t n; (n = ::read(terminal, buffer, sizeof buffer)) > 0;) shown.append(buffer, n);
  for (ssize_t n; (n = ::read(out_pipe[0], buffer, sizeof buffer)) > 0;) out.append(buffer, n);
  ::close(terminal);
  ::close(out_pipe[0]);
  EXPECT_EQ(WEXITSTATUS(status), 0) << shown;
  // Each file's line starts with "\r" and ends with "\x1b[K", which erases the rest of the line;
  // "\r\x1b[K" then wipes it before the next line, so the terminal is left blank at the end.
  EXPECT_EQ(shown, "\rrepairing 1 of 2: " + Path("a.txt") + "\x1b[K\r\x1b[K" +
                       "\rrepairing 2 of 2: " + Path("b.txt") + "\x1b[K\r\x1b[K");
  EXPECT_EQ(Lines(out).size(), 2u) << out;
  EXPECT_EQ(ReadBytes(Path("out/a.txt")), kRussian);
}

TEST_F(RepairCommands, ExplainListsTheCandidatesBestFirst) {
  const std::string file = MisRead(kRussian, "CP1251", "UTF-8");
  const ProgramRun run = RunConvert({"--explain"}, file);
  EXPECT_EQ(run.exit_code, 0) << run.err;
  // --explain writes two lines per candidate, a head and an indented preview of that candidate's
  // text, hence the even count and at most 16 lines for eight candidates.
  const std::vector<std::string> lines = Lines(run.out);
  ASSERT_GE(lines.size(), 4u) << run.out;
  ASSERT_EQ(lines.size() % 2, 0u) << run.out;
  EXPECT_LE(lines.size(), 16u) << "at most eight candidates";
  EXPECT_TRUE(
      lines[0].starts_with("1. UTF-8 read as Windows-1251, saved as UTF-8: Russian, score "))
      << lines[0];
  // The first line of the text, cut to a terminal's width.
  EXPECT_GT(lines[1].size(), 60u);
  // After its three-space indent, the preview is a prefix of the original's first line, cut at the
  // terminal width.
  EXPECT_TRUE(("   " + Lines(kRussian)[0]).starts_with(lines[1])) << lines[1];
  const std::vector<std::string> languages = {"Russian", "Ukrainian", "Belarusian", "Bulgarian",
                                              "Serbian"};
  double previous_score = 0;
  // k visits head lines only, and k / 2 + 1 is the rank each head must carry, so the heads read 1,
  // 2, 3 in order.
  for (std::size_t k = 0; k < lines.size(); k += 2) {
    const std::optional<CandidateHead> head = ParseCandidateHead(lines[k]);
    ASSERT_TRUE(head) << lines[k];
    EXPECT_EQ(head->rank, static_cast<int>(k / 2 + 1));
    EXPECT_NE(std::find(languages.begin(), languages.end(), head->language), languages.end())
        << lines[k];
    EXPECT_TRUE(lines[k + 1].starts_with("   ")) << lines[k + 1];
    // Fewer lost characters rank first; among equals, the higher score.
    if (k > 0 && !head->lost) {
      EXPECT_LE(head->score, previous_score) << lines[k];
    }
    // previous_score is updated for every head, lost or not, so each head without losses is
    // compared with the one just before it.
    previous_score = head->score;
  }
  // The one-line summary still goes to standard error and names the best candidate's chain and
  // language.
  EXPECT_TRUE(run.err.starts_with(
      "runemill-convert: standard input: UTF-8 read as Windows-1251, saved as UTF-8; Russian"))
      << run.err;

  // Text with no byte of 128 or more gets a fixed sentence instead of candidates, status 0.
  const ProgramRun ascii = RunConvert({"--explain"}, "plain\n");
  EXPECT_EQ(ascii.exit_code, 0);
  EXPECT_EQ(ascii.out,
            "The text has no byte of 128 or more: every table and code page leaves it as it "
            "is.\n");
  // A zero byte makes the input binary: status 4 and nothing on standard output.
  const ProgramRun binary = RunConvert({"--explain"}, std::string("a\0b", 3));
  EXPECT_EQ(binary.exit_code, 4);
  EXPECT_EQ(binary.out, "");
}

// The window holds Windows-1251: the table loaded back as the window loads
// it gives, for every byte of the text, what --repair --to-cp1251 writes.
TEST_F(RepairCommands, EmitTableWritesTheOneTableOfASingleByteChain) {
  const struct {
    const char* name;
    std::string file;
    std::string original;
  } cases[] = {
      {"KOI8-R read as Windows-1251, saved as CP866",
       MisRead(Written(kRussian, "KOI8-R"), "CP1251", "CP866"), kRussian},
      {"KOI8-U", Written(kUkrainian, "KOI8-U"), kUkrainian},
      {"MacCyrillic", Written(kRussian, "MAC-CYRILLIC"), kRussian},
  };
  for (const auto& c : cases) {
    WriteBytes(Path("in"), c.file);
    // The table's path comes first and the input after it; the table goes to that file, so
    // standard output stays empty.
    const ProgramRun run = RunConvert({"--emit-table", Path("t.charset"), Path("in")});
    EXPECT_EQ(run.exit_code, 0) << c.name << ": " << run.err;
    EXPECT_EQ(run.out, "");
    EXPECT_TRUE(run.err.starts_with("runemill-convert: " + Path("t.charset") + ": the table of "))
        << run.err;
    // Loaded onto IdentityTable, the table maps each input byte to one byte; ConvertText with it
    // must give the same bytes as --repair --to-cp1251, and so the original in Windows-1251.
    const SubstitutionTable table =
        TableFromCharsetText(ReadBytes(Path("t.charset")), IdentityTable());
    const ProgramRun repair = RunConvert({"--repair", "--to-cp1251", Path("in")});
    EXPECT_EQ(ConvertText(c.file, table), repair.out) << c.name;
    EXPECT_EQ(repair.out, Written(c.original, "CP1251")) << c.name;
  }

  // t.charset now holds "old", so each refusal below can be seen to leave it untouched.
  WriteBytes(Path("t.charset"), "old");
  WriteBytes(Path("utf8"), MisRead(kRussian, "CP1251", "UTF-8"));
  WriteBytes(Path("right"), kRussian);
  WriteBytes(Path("ascii"), "plain\n");
  // A chain with a UTF-8 step, text that is already right, and ASCII cannot become a one-byte
  // table, status 5; naming the table itself as input is refused with status 1.
  const struct {
    std::string input;
    int exit_code;
    std::string in_message;
  } refusals[] = {
      {Path("utf8"), 5, "UTF-8 read as Windows-1251, saved as UTF-8 has a UTF-8 step"},
      {Path("right"), 5, "already right UTF-8"},
      {Path("ascii"), 5, "no Cyrillic"},
      {Path("t.charset"), 1, "refusing to overwrite it"},
  };
  for (const auto& c : refusals) {
    const ProgramRun run = RunConvert({"--emit-table", Path("t.charset"), c.input});
    EXPECT_EQ(run.exit_code, c.exit_code) << c.input;
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    EXPECT_NE(run.err.find(c.in_message), std::string::npos) << run.err;
    EXPECT_EQ(ReadBytes(Path("t.charset")), "old");
  }
}

// A gibibyte of UTF-8 read as Windows-1251 through standard input, in memory
// far smaller than the stream.
TEST_F(RepairCommands, StreamsInBoundedMemory) {
  // The original grows in whole Russian and Ukrainian pairs to at least 256 KiB, and pattern, its
  // mojibake, is sent again and again.
  std::string original;
  while (original.size() < 256 * 1024) original += kRussian + kUkrainian;
  const std::string pattern = MisRead(original, "CP1251", "UTF-8");
  // Enough repeats to pass 1 GiB: with a pattern of 600000 bytes, 1073741824 / 600000 + 1 = 1789 +
  // 1 = 1790.
  const std::size_t repeats = (std::size_t{1} << 30) / pattern.size() + 1;
  std::size_t sent = 0;
  std::size_t received = 0;
  std::size_t mismatches = 0;
  const auto start = std::chrono::steady_clock::now();
  const ProgramRun run = RunConvert(
      {"--repair"},
      [&]() -> std::string_view {
        // The source hands out the same view of pattern `repeats` times, then an empty view to end
        // the input.
        return sent++ < repeats ? std::string_view(pattern) : std::string_view();
      },
      [&](std::string_view bytes) {
        // Only every 4093rd byte is compared, enough to catch a shift or a wrong byte without
        // comparing a whole gigabyte; the position is taken modulo the original's size because the
        // output repeats it.
        for (std::size_t k = 0; k < bytes.size(); k += 4093) {
          mismatches += bytes[k] != original[(received + k) % original.size()];
        }
        received += bytes.size();
      });
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  EXPECT_EQ(run.exit_code, 0) << run.err;
  // Each pattern repairs back to exactly the original, so the output is the original's size times
  // repeats.
  EXPECT_EQ(received, original.size() * repeats);
  EXPECT_EQ(mismatches, 0u);
  // 32 * 1024 KiB is 32 MiB, far below the gigabyte streamed, so the program cannot hold the whole
  // input in memory.
  EXPECT_LT(run.peak_kib, 32 * 1024) << "peak resident memory in KiB";
  // The figures are printed for the reader only; no limit is checked on the time.
  std::printf("%.2f GiB of mojibake in %.2f s, peak resident memory %ld KiB\n",
              static_cast<double>(pattern.size() * repeats) / (1 << 30), seconds, run.peak_kib);
}

}  // namespace
}  // namespace runemill
