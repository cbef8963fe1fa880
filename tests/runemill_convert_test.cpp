// runemill-convert run as a user runs it: arguments, standard streams, files
// and exit status.

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "convert_runner.h"
#include "core/line_splitting.h"
#include "core/text_conversion.h"
#include "core/windows1251.h"
#include "file_test_helpers.h"
#include "files/charset_format.h"

namespace runemill {
namespace {

namespace fs = std::filesystem;
using convert_runner::ProgramRun;
using convert_runner::RunConvert;
using file_test::ReadBytes;
using file_test::WriteBytes;

class RunemillConvert : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() /
           ("runemill_convert_test_" + std::to_string(::getpid()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    // Lines as the window reads them: an escape, a deletion, a hexadecimal
    // index, an index out of range, and no line for most bytes.
    WriteBytes(Path("t.charset"), "065=XY\r\n066=\r\n010=[10]\n013= [13] \n$FF=z\n300=q\n");
    table_ = IdentityTable();
    table_.SetEntry('A', "XY");
    table_.SetEntry('B', "");
    table_.SetEntry(255, "z");
    input_ = "ABBA\r\nabc \xC0\xFF\xE9\r\n";
    WriteBytes(Path("in1"), input_);
    WriteBytes(Path("in2"), "second A\n");
  }
  void TearDown() override { fs::remove_all(dir_); }
  std::string Path(const std::string& name) const { return (dir_ / name).string(); }

  fs::path dir_;
  SubstitutionTable table_;
  std::string input_;
};

TEST_F(RunemillConvert, ConvertsAsConvertTextDoes) {
  const std::string t = Path("t.charset");
  const std::string in1 = Path("in1"), in2 = Path("in2");
  const std::string both = input_ + "second A\n";
  const struct {
    std::vector<std::string> args;
    std::string stdin_bytes;
    std::string expected;
  } cases[] = {
      {{"-t", t, in1}, "", ConvertText(input_, table_)},
      {{"--table", t}, input_, ConvertText(input_, table_)},
      {{"-t", t, "-"}, input_, ConvertText(input_, table_)},
      {{"-t", t, in1, in2}, "", ConvertText(both, table_)},
      {{"-t", t, "--split", "3", in1, in2}, "", ConvertText(CutIntoLines(both, 3), table_)},
      {{"-t", t, "--split", "$10", in1}, "", ConvertText(CutIntoLines(input_, 16), table_)},
      {{"-t", t, "--split", "1000", in1}, "", ConvertText(CutIntoLines(input_, 1000), table_)},
      {{"-t", t, "--to-utf8", in1}, "", Utf8FromWindows1251(ConvertText(input_, table_))},
      {{"-t", t, Path("empty")}, "", ""},
      {{"-t", Path("empty"), in1}, "", input_},  // no line: the identity table
  };
  WriteBytes(Path("empty"), "");
  for (const auto& c : cases) {
    const ProgramRun run = RunConvert(c.args, c.stdin_bytes);
    EXPECT_EQ(run.exit_code, 0) << c.args[1] << " " << run.err;
    EXPECT_EQ(run.out, c.expected) << c.args.size() << " " << c.args.back();
    EXPECT_EQ(run.err, "");
  }
}

TEST_F(RunemillConvert, FailuresSayWhichFileAndWhyInOneLine) {
  const std::string t = Path("t.charset");
  const struct {
    std::vector<std::string> args;
    int exit_code;
    std::string in_message;
  } cases[] = {
      {{"-t", Path("missing.charset"), Path("in1")},
       1,
       Path("missing.charset") + ": No such file or directory"},
      {{"-t", dir_.string(), Path("in1")}, 1, dir_.string() + ": Is a directory"},
      {{"-t", t, Path("in1"), Path("missing")}, 1, Path("missing") + ": No such file or directory"},
      {{"-t", t, dir_.string()}, 1, dir_.string() + ": Is a directory"},
      {{"-t", t, "-o", "/dev/full", Path("in1")}, 1, "/dev/full: No space left on device"},
      {{"-t", t, "-o", Path("no/such/folder/out"), Path("in1")}, 1, Path("no/such/folder/out")},
      {{"-t", t, "-o", dir_.string(), Path("in1")}, 1, dir_.string() + ": Is a directory"},
      {{"--invert", Path("missing.charset")}, 1, Path("missing.charset") + ": No such file"},
      {{"--guess", "--tables", Path("none")}, 1, Path("none")},
      {{"-t", t, "--frobnicate", Path("in1")}, 2, "--frobnicate"},
      {{"-t", t, "--split", "0", Path("in1")}, 2, "--split"},
      {{"-t", t, "--split", "-4", Path("in1")}, 2, "--split"},
      {{"-t", t, "--split", "abc", Path("in1")}, 2, "--split"},
      {{"-t"}, 2, "-t"},
      {{Path("in1")}, 2, "-t TABLE, --guess, --invert TABLE or --repair"},
      {{"-t", t, "--guess"}, 2, "--guess"},
      {{"--invert", t, Path("in1")}, 2, "--invert"},
  };
  for (const auto& c : cases) {
    const ProgramRun run = RunConvert(c.args, input_);
    EXPECT_EQ(run.exit_code, c.exit_code) << run.err;
    EXPECT_EQ(run.out, "") << run.err;
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    EXPECT_TRUE(run.err.starts_with("runemill-convert: ")) << run.err;
    EXPECT_NE(run.err.find(c.in_message), std::string::npos) << run.err;
  }
}

// A table is read to its end whatever it is: from a pipe too, across the
// reader's steps of 64 KiB. Above the limit it is refused by its size.
TEST_F(RunemillConvert, TablesComeThroughPipesAndNotAboveTheLimit) {
  std::string padded;
  for (int i = 0; i < 10000; ++i) padded += "999=a line of no entry\r\n";
  padded += ReadBytes(Path("t.charset"));
  ProgramRun run = RunConvert({"-t", "/dev/stdin", Path("in1")}, padded);
  EXPECT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(run.out, ConvertText(input_, table_));

  file_test::MakeSparseFile(Path("huge.charset"), kMaxCharsetFileSize + 1);
  run = RunConvert({"--invert", Path("huge.charset")});
  EXPECT_EQ(run.exit_code, 1);
  EXPECT_EQ(run.err, "runemill-convert: " + Path("huge.charset") + ": larger than 64 MiB\n");
}

TEST_F(RunemillConvert, HelpAndVersion) {
  const ProgramRun help = RunConvert({"--help"});
  EXPECT_EQ(help.exit_code, 0);
  for (const char* part :
       {"--table", "--split", "--guess", "--invert", "--to-utf8", "-o", "--repair", "--explain",
        "--emit-table", "--output-dir", "--to-cp1251", "Exit status", "identity table"}) {
    EXPECT_NE(help.out.find(part), std::string::npos) << part;
  }
  const ProgramRun version = RunConvert({"--version"});
  EXPECT_EQ(version.exit_code, 0);
  EXPECT_EQ(version.out, "runemill-convert 1.1\n");
}

TEST_F(RunemillConvert, OutputFileIsReplacedWholeOrNotAtAll) {
  const std::string out = Path("out");
  WriteBytes(out, "old");
  // A read error after the first input has been converted and written.
  ProgramRun run = RunConvert({"-t", Path("t.charset"), "-o", out, Path("in1"), "/proc/self/mem"});
  EXPECT_EQ(run.exit_code, 1);
  EXPECT_NE(run.err.find("/proc/self/mem: "), std::string::npos) << run.err;
  EXPECT_EQ(ReadBytes(out), "old");
  run = RunConvert({"-t", Path("t.charset"), "-o", out, Path("in1"), Path("missing")});
  EXPECT_EQ(run.exit_code, 1);
  EXPECT_EQ(ReadBytes(out), "old");
  EXPECT_EQ(file_test::NamesIn(dir_.string()),
            (std::vector<std::string>{"in1", "in2", "out", "t.charset"}));

  run = RunConvert({"-t", Path("t.charset"), "-o", out, Path("in1")});
  EXPECT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(ReadBytes(out), ConvertText(input_, table_));
  run = RunConvert({"-t", Path("t.charset"), "-o", Path("new")}, input_);
  EXPECT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(ReadBytes(Path("new")), ConvertText(input_, table_));
}

TEST_F(RunemillConvert, NeverWritesOverAnInput) {
  fs::create_hard_link(Path("in1"), Path("hard"));
  fs::create_symlink(Path("in1"), Path("soft"));
  for (const std::string& target : {Path("in1"), Path("hard"), Path("soft"), Path("t.charset")}) {
    const ProgramRun run =
        RunConvert({"-t", Path("t.charset"), "-o", target, Path("in2"), Path("in1")});
    EXPECT_EQ(run.exit_code, 1) << target;
    EXPECT_NE(run.err.find("refusing"), std::string::npos) << run.err;
    EXPECT_EQ(ReadBytes(Path("in1")), input_);
  }
  // Standard output sent to an input, as "> in1" would after the shell emptied
  // it; opened for appending here so that the content shows what was written.
  const int fd = ::open(Path("in1").c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
  ASSERT_GE(fd, 0);
  ProgramRun run = RunConvert({"-t", Path("t.charset"), Path("in1")}, "", fd);
  EXPECT_EQ(run.exit_code, 1);
  run = RunConvert({"-t", Path("t.charset")}, "", fd);  // stdin is a pipe: allowed
  EXPECT_EQ(run.exit_code, 0) << run.err;
  ::close(fd);
  EXPECT_EQ(ReadBytes(Path("in1")), input_);
  const ProgramRun invert = RunConvert({"--invert", Path("t.charset"), "-o", Path("t.charset")});
  EXPECT_EQ(invert.exit_code, 1);
}

// One gibibyte through standard input, with a line cut that must carry across
// the pieces, in memory far smaller than the stream.
TEST_F(RunemillConvert, StreamsInBoundedMemory) {
  std::string pattern(1 << 20, '\0');
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    pattern[i] = static_cast<char>(1 + (i * 7919) % 255);
  }
  constexpr int kRepeats = 1024;
  const struct {
    std::vector<std::string> args;
    std::string (*expected_of)(const std::string&, const SubstitutionTable&);
  } cases[] = {
      {{"-t", Path("t.charset")},
       [](const std::string& p, const SubstitutionTable& t) { return ConvertText(p, t); }},
      // 1 MiB pieces of lines of 1024 bytes stay aligned, so each piece
      // comes out the same.
      {{"-t", Path("t.charset"), "--split", "1024"},
       [](const std::string& p, const SubstitutionTable& t) {
         return ConvertText(CutIntoLines(p, 1024), t);
       }},
  };
  for (const auto& c : cases) {
    const std::string expected = c.expected_of(pattern, table_);
    int sent = 0;
    std::size_t received = 0;
    std::size_t mismatches = 0;
    const auto start = std::chrono::steady_clock::now();
    const ProgramRun run = RunConvert(
        c.args,
        [&]() -> std::string_view {
          return sent++ < kRepeats ? std::string_view(pattern) : std::string_view();
        },
        [&](std::string_view bytes) {
          for (std::size_t k = 0; k < bytes.size(); k += 4093) {
            mismatches += bytes[k] != expected[(received + k) % expected.size()];
          }
          received += bytes.size();
        });
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_EQ(run.exit_code, 0) << run.err;
    EXPECT_EQ(received, expected.size() * kRepeats);
    EXPECT_EQ(mismatches, 0u);
    EXPECT_LT(run.peak_kib, 32 * 1024) << "peak resident memory in KiB";
    std::printf("%s: 1 GiB in %.2f s, peak resident memory %ld KiB\n", c.args.back().c_str(),
                seconds, run.peak_kib);
  }
}

TEST_F(RunemillConvert, InvertPrintsTheInverseAndListsSharedBytes) {
  SubstitutionTable swap = IdentityTable();
  swap.SetEntry('a', "b");
  swap.SetEntry('b', "a");
  WriteBytes(Path("swap.charset"), WriteCharsetText(swap));
  ProgramRun run = RunConvert({"--invert", Path("swap.charset")});
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_EQ(run.out, WriteCharsetText(swap));
  EXPECT_EQ(run.err, "");

  SubstitutionTable shared = IdentityTable();
  shared.SetEntry('b', "a");
  shared.SetEntry(200, "a");
  WriteBytes(Path("shared.charset"), WriteCharsetText(shared));
  run = RunConvert({"--invert", Path("shared.charset"), "-o", Path("inverse.charset")});
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_EQ(run.err, "byte 97 is given by entries 97, 98, 200\n");
  SubstitutionTable inverse = IdentityTable();
  inverse.SetEntry('b', "?");
  inverse.SetEntry(200, "?");
  EXPECT_EQ(ReadBytes(Path("inverse.charset")), WriteCharsetText(inverse));

  run = RunConvert({"--invert", Path("t.charset")});  // "XY" and an empty entry
  EXPECT_EQ(run.exit_code, 1);
  EXPECT_EQ(run.out, "");
  EXPECT_NE(run.err.find("entries 65, 66 are not single bytes"), std::string::npos) << run.err;
}

// The shipped tables beside the chains of the repair: the first line names
// every table and chain that gives the best text, which follows indented.
TEST_F(RunemillConvert, GuessRanksTablesAndChainsOrSaysTheTextIsTooShort) {
  const std::string tables = RUNEMILL_CHARSETS_DIR;
  SubstitutionTable to_koi8 =
      TableFromCharsetText(ReadBytes(tables + "/cp1251-to-koi8-r.charset"), IdentityTable());
  const std::string utf8 =
      "Съешь же ещё этих мягких французских булок, да выпей чаю. Широкая электрификация южных "
      "губерний даст мощный толчок подъёму сельского хозяйства.\n";
  const std::string russian = Windows1251FromUtf8(utf8);
  std::string utf8_as_cp1251;  // each UTF-8 byte read as Windows-1251, saved as UTF-8
  for (char c : utf8) utf8_as_cp1251 += Utf8FromWindows1251(std::string(1, c));
  const std::string first_text = "\n   " + utf8.substr(0, utf8.find('.') + 1);
  const struct {
    const char* name;
    std::string input;
    std::vector<std::string> first_names;
  } cases[] = {
      {"KOI8-R",
       ConvertText(russian, to_koi8),
       {"KOI8-R", "koi8-r-to-cp1251.charset", "koi8-u-to-cp1251.charset"}},
      {"UTF-8", utf8, {"UTF-8"}},
      {"UTF-8 read as Windows-1251",
       utf8_as_cp1251,
       {"UTF-8 read as Windows-1251, saved as UTF-8"}},
  };
  for (const auto& c : cases) {
    const ProgramRun run = RunConvert({"--guess", "--tables", tables}, c.input);
    EXPECT_EQ(run.exit_code, 0) << run.err;
    EXPECT_TRUE(run.out.starts_with("1. ")) << run.out;
    const std::string first = run.out.substr(3, run.out.find(": ") - 3);
    for (const std::string& name : c.first_names) {
      EXPECT_NE(("; " + first + ";").find("; " + name + ";"), std::string::npos)
          << c.name << ": " << run.out;
    }
    EXPECT_NE(run.out.find(": Russian, score "), std::string::npos) << run.out;
    EXPECT_NE(run.out.find(first_text), std::string::npos) << c.name << ": " << run.out;
    EXPECT_TRUE(run.out.find("\n2. ") != std::string::npos &&
                run.out.find("\n3. ") != std::string::npos &&
                run.out.find("\n4. ") == std::string::npos)
        << "three guesses: " << run.out;
  }

  ProgramRun run =
      RunConvert({"--guess", "--tables", tables}, ConvertText(russian.substr(0, 6), to_koi8));
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_TRUE(run.out.starts_with("Too short to tell")) << run.out;
  run = RunConvert({"--guess", "--tables", tables}, "plain ASCII text\n");
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_NE(run.out.find("no byte of 128 or more"), std::string::npos) << run.out;
  run = RunConvert({"--guess", "--tables", tables}, std::string("binary\0\xC0\xC1", 9));
  EXPECT_EQ(run.exit_code, 4);
  EXPECT_EQ(run.out, "");
  EXPECT_NE(run.err.find("binary data"), std::string::npos) << run.err;
}

}  // namespace
}  // namespace runemill
