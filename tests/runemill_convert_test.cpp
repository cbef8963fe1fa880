// SPDX-License-Identifier: GPL-3.0-or-later

// runemill-convert run as a user runs it: arguments, standard streams, files
// and exit status.

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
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

// Fixture that gives each test its own temporary folder holding a table file, two input files and
// the in-memory table that file should load to. Tests then compute the expected output in-process
// with the library and compare it with what the program prints, so the program and the library
// must agree byte for byte.
class RunemillConvert : public ::testing::Test {
 protected:
  void SetUp() override {
    // The folder name joins the process id and the test's name, so tests and concurrent runs never
    // share files.
    dir_ = fs::temp_directory_path() /
           ("runemill_convert_test_" + std::to_string(::getpid()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Removing first means a folder left behind by a run that crashed still starts empty.
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    // Lines as the window reads them: an escape, a deletion, a hexadecimal
    // index, an index out of range, and no line for most bytes.
    WriteBytes(Path("t.charset"), "065=XY\r\n066=\r\n010=[10]\n013= [13] \n$FF=z\n300=q\n");
    // table_ sets only 65 to "XY", 66 to nothing and 255 to "z", so the file's lines for 10, 13
    // and 300 are expected to leave every byte as the identity table has it.
    table_ = IdentityTable();
    table_.SetEntry('A', "XY");
    table_.SetEntry('B', "");
    table_.SetEntry(255, "z");
    // The input hits the replacement ('A'), the deletion ('B'), CRLF line ends and high bytes,
    // among them 0xFF for the hexadecimal entry.
    input_ = "ABBA\r\nabc \xC0\xFF\xE9\r\n";
    WriteBytes(Path("in1"), input_);
    WriteBytes(Path("in2"), "second A\n");
  }
  // Each test's files go with it, so no test sees another's output.
  void TearDown() override { fs::remove_all(dir_); }
  std::string Path(const std::string& name) const { return (dir_ / name).string(); }

  // A folder for LOCPATH that holds ru_RU.UTF-8, made with localedef, since a
  // fresh Debian machine has C.UTF-8 alone.
  std::string RussianLocales() const {
    // Built at most once per test folder; later calls find ru_RU.UTF-8 already there and only
    // return the path.
    const fs::path folder = dir_ / "locales";
    if (!fs::exists(folder / "ru_RU.UTF-8")) {
      fs::create_directories(folder);
      const std::string command =
          "localedef -i ru_RU -f UTF-8 '" + (folder / "ru_RU.UTF-8").string() + "' >/dev/null 2>&1";
      // EXPECT rather than ASSERT: a failed localedef is reported, and the test goes on to show
      // which messages then stay English.
      EXPECT_EQ(std::system(command.c_str()), 0) << command;
    }
    return folder.string();
  }

  // Per-test folder, unique by process id and test name.
  fs::path dir_;
  // The table the fixture's t.charset is expected to load to.
  SubstitutionTable table_;
  // Input bytes written to in1, also fed to standard input by several tests.
  std::string input_;
};

// Every case must exit 0 with nothing on stderr and print exactly what ConvertText gives for the
// same bytes and table, whether input comes from files, from standard input with no FILE, or from
// "-".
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
  };
  // The cases hold only the path, so the empty file can be created here, just before the runs that
  // read it.
  WriteBytes(Path("empty"), "");
  // Cases: two files are converted as their concatenation; "$10" is read as hexadecimal, giving
  // the 16 in CutIntoLines; a split of 1000, longer than any line, must still match CutIntoLines;
  // an empty file gives empty output.
  for (const auto& c : cases) {
    const ProgramRun run = RunConvert(c.args, c.stdin_bytes);
    // args[1] is the table path in every case, which with stderr is enough to tell the failing
    // case.
    EXPECT_EQ(run.exit_code, 0) << c.args[1] << " " << run.err;
    EXPECT_EQ(run.out, c.expected) << c.args.size() << " " << c.args.back();
    EXPECT_EQ(run.err, "");
  }
}

// Each failure must leave stdout empty and write exactly one stderr line that starts with the
// program name and holds the file and the reason; exit status 1 is for file and I/O errors, 2 for
// misuse of options.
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
      {{Path("in1")}, 2, "-t TABLE, --list, --guess, --invert TABLE or --repair"},
      {{"--list", Path("in1")}, 2, "--list takes no FILE"},
      {{"--to-cp1251", Path("in1")}, 2, "--to-cp1251 needs -t TABLE or --repair"},
      {{"-t", t, "--to-cp1251", "--to-utf8"}, 2, "cannot be used together"},
      {{"-t", t, "--guess"}, 2, "--guess"},
      {{"--invert", t, Path("in1")}, 2, "--invert"},
  };
  for (const auto& c : cases) {
    // input_ goes to standard input in every case, so a case that wrongly read stdin would still
    // have something to read.
    const ProgramRun run = RunConvert(c.args, input_);
    EXPECT_EQ(run.exit_code, c.exit_code) << run.err;
    EXPECT_EQ(run.out, "") << run.err;
    // Exactly one newline means the whole message, however composed, is a single line.
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    EXPECT_TRUE(run.err.starts_with("runemill-convert: ")) << run.err;
    EXPECT_NE(run.err.find(c.in_message), std::string::npos) << run.err;
  }
}

// A table is read to its end whatever it is: from a pipe too, across the
// reader's steps of 64 KiB. Above the limit it is refused by its size.
TEST_F(RunemillConvert, TablesComeThroughPipesAndNotAboveTheLimit) {
  // Each padding line is 24 bytes, so 10000 of them make 240000 bytes, more than three 64 KiB
  // reads; index 999 is out of range and adds no entry.
  std::string padded;
  for (int i = 0; i < 10000; ++i) padded += "999=a line of no entry\r\n";
  // The real entries come last, so they take effect only if the reader keeps going to the very end
  // of the pipe.
  padded += ReadBytes(Path("t.charset"));
  // "/dev/stdin" as the table path makes the table arrive through the pipe that carries standard
  // input.
  ProgramRun run = RunConvert({"-t", "/dev/stdin", Path("in1")}, padded);
  EXPECT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(run.out, ConvertText(input_, table_));

  // A sparse file one byte over the limit takes no disk space, yet its size alone must cause the
  // refusal, named as 64 MiB.
  file_test::MakeSparseFile(Path("huge.charset"), kMaxCharsetFileSize + 1);
  run = RunConvert({"--invert", Path("huge.charset")});
  EXPECT_EQ(run.exit_code, 1);
  EXPECT_EQ(run.err, "runemill-convert: " + Path("huge.charset") + ": larger than 64 MiB\n");
}

// Help must mention every option, the exit statuses and the identity table, and start its usage
// line exactly as given; the version line is checked exactly.
TEST_F(RunemillConvert, HelpAndVersion) {
  const ProgramRun help = RunConvert({"--help"});
  EXPECT_EQ(help.exit_code, 0);
  for (const char* part :
       {"--table", "--list", "--split", "--guess", "--invert", "--to-utf8", "-o", "--repair",
        "--explain", "--emit-table", "--output-dir", "--to-cp1251", "Exit status", "identity table",
        "Usage: runemill-convert [OPTIONS] [FILE...]\n"}) {
    EXPECT_NE(help.out.find(part), std::string::npos) << part;
  }
  const ProgramRun version = RunConvert({"--version"});
  EXPECT_EQ(version.exit_code, 0);
  EXPECT_EQ(version.out, "runemill-convert 1.1\n");
}

// With -o, any failure must leave the old file untouched and leave no temporary file beside it;
// only a full success replaces it.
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
  // Only the fixture's files and "out" may remain, so no half-written file is left in the folder.
  EXPECT_EQ(file_test::NamesIn(dir_.string()),
            (std::vector<std::string>{"in1", "in2", "out", "t.charset"}));

  // On success with -o nothing goes to stdout and the file holds the full conversion.
  run = RunConvert({"-t", Path("t.charset"), "-o", out, Path("in1")});
  EXPECT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(ReadBytes(out), ConvertText(input_, table_));
  // With no FILE, input comes from standard input, and -o creates a file that did not exist.
  run = RunConvert({"-t", Path("t.charset"), "-o", Path("new")}, input_);
  EXPECT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(ReadBytes(Path("new")), ConvertText(input_, table_));
}

// An output that is an input under any name (the same path, a hard link, a symlink, or the table)
// must be refused with "refusing" before anything is written.
TEST_F(RunemillConvert, NeverWritesOverAnInput) {
  fs::create_hard_link(Path("in1"), Path("hard"));
  fs::create_symlink(Path("in1"), Path("soft"));
  for (const std::string& target : {Path("in1"), Path("hard"), Path("soft"), Path("t.charset")}) {
    // in1 comes after in2, so the check must cover every input before the first one is written.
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
  // With an empty pipe as input, the output is empty, which is why in1 still holds input_
  // afterwards.
  run = RunConvert({"-t", Path("t.charset")}, "", fd);  // stdin is a pipe: allowed
  EXPECT_EQ(run.exit_code, 0) << run.err;
  ::close(fd);
  EXPECT_EQ(ReadBytes(Path("in1")), input_);
  // --invert must also refuse to write its inverse over the table it reads.
  const ProgramRun invert = RunConvert({"--invert", Path("t.charset"), "-o", Path("t.charset")});
  EXPECT_EQ(invert.exit_code, 1);
}

// One gibibyte through standard input, with a line cut that must carry across
// the pieces, in memory far smaller than the stream.
TEST_F(RunemillConvert, StreamsInBoundedMemory) {
  // One MiB of bytes 1 to 255, never 0: i = 0 gives 1, i = 1 gives 1 + 7919 % 255 = 15, so nearby
  // bytes differ.
  std::string pattern(1 << 20, '\0');
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    pattern[i] = static_cast<char>(1 + (i * 7919) % 255);
  }
  // 1024 pieces of 1 MiB make the gibibyte.
  constexpr int kRepeats = 1024;
  const struct {
    std::vector<std::string> args;
    // A plain function pointer; the captureless lambdas below convert to it.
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
    // Every piece converts alike, so output byte n can be checked against expected[n % size]
    // without building the whole gibibyte.
    const std::string expected = c.expected_of(pattern, table_);
    int sent = 0;
    std::size_t received = 0;
    std::size_t mismatches = 0;
    const auto start = std::chrono::steady_clock::now();
    const ProgramRun run = RunConvert(
        c.args,
        [&]() -> std::string_view {
          // Hands over the same MiB 1024 times, then an empty view that ends the stream.
          return sent++ < kRepeats ? std::string_view(pattern) : std::string_view();
        },
        [&](std::string_view bytes) {
          // Only every 4093rd byte is compared to keep checking cheap; received carries the
          // position across chunks of any size.
          for (std::size_t k = 0; k < bytes.size(); k += 4093) {
            mismatches += bytes[k] != expected[(received + k) % expected.size()];
          }
          received += bytes.size();
        });
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_EQ(run.exit_code, 0) << run.err;
    // The total length must be exactly 1024 converted pieces, so no piece was dropped, repeated or
    // cut short.
    EXPECT_EQ(received, expected.size() * kRepeats);
    EXPECT_EQ(mismatches, 0u);
    // The peak must stay under 32 MiB, a small part of the 1 GiB that passes through.
    EXPECT_LT(run.peak_kib, 32 * 1024) << "peak resident memory in KiB";
    // Prints time and peak memory for each case, for information only.
    std::printf("%s: 1 GiB in %.2f s, peak resident memory %ld KiB\n", c.args.back().c_str(),
                seconds, run.peak_kib);
  }
}

// A table that swaps 'a' and 'b' is its own inverse, so --invert must print the same text back
// with nothing on stderr.
TEST_F(RunemillConvert, InvertPrintsTheInverseAndListsSharedBytes) {
  SubstitutionTable swap = IdentityTable();
  swap.SetEntry('a', "b");
  swap.SetEntry('b', "a");
  WriteBytes(Path("swap.charset"), WriteCharsetText(swap));
  ProgramRun run = RunConvert({"--invert", Path("swap.charset")});
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_EQ(run.out, WriteCharsetText(swap));
  EXPECT_EQ(run.err, "");

  // With 'b' and 200 both mapped to "a", byte 97 is given by entries 97, 98 and 200; the inverse
  // keeps it from entry 97 and expects "?" at 98 and 200.
  SubstitutionTable shared = IdentityTable();
  shared.SetEntry('b', "a");
  shared.SetEntry(200, "a");
  WriteBytes(Path("shared.charset"), WriteCharsetText(shared));
  run = RunConvert({"--invert", Path("shared.charset"), "-o", Path("inverse.charset")});
  EXPECT_EQ(run.exit_code, 0);
  // The shared byte is reported on stderr while the run still exits 0 and the inverse goes to the
  // -o file.
  EXPECT_EQ(run.err, "byte 97 is given by entries 97, 98, 200\n");
  SubstitutionTable inverse = IdentityTable();
  inverse.SetEntry('b', "?");
  inverse.SetEntry(200, "?");
  EXPECT_EQ(ReadBytes(Path("inverse.charset")), WriteCharsetText(inverse));

  // t.charset maps 65 to "XY" and 66 to nothing, so no inverse exists and the run fails with
  // nothing on stdout.
  run = RunConvert({"--invert", Path("t.charset")});  // "XY" and an empty entry
  EXPECT_EQ(run.exit_code, 1);
  EXPECT_EQ(run.out, "");
  EXPECT_NE(run.err.find("entries 65, 66 are not single bytes"), std::string::npos) << run.err;
}

// The shipped tables beside the chains of the repair: the first line names
// every table and chain that gives the best text, which follows indented.
TEST_F(RunemillConvert, GuessRanksTablesAndChainsOrSaysTheTextIsTooShort) {
  // Folder of the shipped tables, given by the build.
  const std::string tables = RUNEMILL_CHARSETS_DIR;
  SubstitutionTable to_koi8 =
      TableFromCharsetText(ReadBytes(tables + "/cp1251-to-koi8-r.charset"), IdentityTable());
  const std::string utf8 =
      "Съешь же ещё этих мягких французских булок, да выпей чаю. Широкая электрификация южных "
      "губерний даст мощный толчок подъёму сельского хозяйства.\n";
  // The same Russian text as Windows-1251 bytes, then turned into KOI8-R below as the first
  // garbled input.
  const std::string russian = Windows1251FromUtf8(utf8);
  std::string utf8_as_cp1251;  // each UTF-8 byte read as Windows-1251, saved as UTF-8
  // Each UTF-8 byte is read on its own as Windows-1251 and written back as UTF-8, giving the
  // doubled encoding that --guess should name.
  for (char c : utf8) utf8_as_cp1251 += Utf8FromWindows1251(std::string(1, c));
  // The best text is printed indented by three spaces on its own line; find('.') + 1 keeps the
  // full stop of the first sentence.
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
    // The names sit between "1. " and the first ": "; wrapping them in "; " and ";" lets each
    // expected name match only whole.
    const std::string first = run.out.substr(3, run.out.find(": ") - 3);
    for (const std::string& name : c.first_names) {
      EXPECT_NE(("; " + first + ";").find("; " + name + ";"), std::string::npos)
          << c.name << ": " << run.out;
    }
    EXPECT_NE(run.out.find(": Russian, score "), std::string::npos) << run.out;
    EXPECT_NE(run.out.find(first_text), std::string::npos) << c.name << ": " << run.out;
    // Exactly three ranked guesses: a second and a third, but no fourth.
    EXPECT_TRUE(run.out.find("\n2. ") != std::string::npos &&
                run.out.find("\n3. ") != std::string::npos &&
                run.out.find("\n4. ") == std::string::npos)
        << "three guesses: " << run.out;
  }

  // Six bytes of Russian are too few, yet the run still exits 0 and says so.
  ProgramRun run =
      RunConvert({"--guess", "--tables", tables}, ConvertText(russian.substr(0, 6), to_koi8));
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_TRUE(run.out.starts_with("Too short to tell")) << run.out;
  run = RunConvert({"--guess", "--tables", tables}, "plain ASCII text\n");
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_NE(run.out.find("no byte of 128 or more"), std::string::npos) << run.out;
  // The length 9 keeps the NUL byte inside the string; such input makes --guess exit 4 with
  // nothing on stdout.
  run = RunConvert({"--guess", "--tables", tables}, std::string("binary\0\xC0\xC1", 9));
  EXPECT_EQ(run.exit_code, 4);
  EXPECT_EQ(run.out, "");
  EXPECT_NE(run.err.find("binary data"), std::string::npos) << run.err;
}

// The folder where the build puts what an installation puts under share/.
fs::path BuildShare() { return fs::path(RUNEMILL_CONVERT).parent_path().parent_path() / "share"; }

// Loads a shipped table by its base name, over the identity table as the program does.
SubstitutionTable ShippedTable(const std::string& name) {
  return TableFromCharsetText(
      ReadBytes(std::string(RUNEMILL_CHARSETS_DIR) + "/" + name + ".charset"), IdentityTable());
}

// Ends in CRLF, so line ends go through the conversion too.
const std::string kKoi8Text =  // "Съешь же ещё" in KOI8-R
    "\xF3\xDF\xC5\xDB\xD8 \xD6\xC5 \xC5\xDD\xA3\r\n";

// A table by its name alone, from the build folder before anything is
// installed: the current folder's file of that name comes first, a folder
// there does not count, and a name with a "/" is always a path.
TEST_F(RunemillConvert, FindsShippedTablesByNameFromTheBuildFolder) {
  // The program runs in the given folder; a file there named exactly as given takes the place of
  // the shipped table, a folder of that name is skipped, --tables overrides the search, and a name
  // holding "/" is never looked up.
  const SubstitutionTable koi8 = ShippedTable("koi8-r-to-cp1251");
  fs::create_directories(dir_ / "mine");
  fs::copy_file(Path("t.charset"), dir_ / "mine" / "koi8-r-to-cp1251.charset");
  fs::create_directories(dir_ / "with-file");
  fs::copy_file(Path("t.charset"), dir_ / "with-file" / "koi8-r-to-cp1251");
  fs::create_directories(dir_ / "with-folder" / "koi8-r-to-cp1251");
  const std::string folder = (BuildShare() / "runemill/charsets").string();
  const std::string russian = Windows1251FromUtf8("Съешь же ещё");
  // Inverting by full path is the reference that inverting by bare name must match on both
  // streams.
  const ProgramRun inverse_by_path =
      RunConvert({"--invert", std::string(RUNEMILL_CHARSETS_DIR) + "/koi8-r-to-cp1251.charset"});
  const struct {
    std::vector<std::string> args;
    std::string in_folder;
    int exit_code;
    std::string out;
    std::string err;
    // Default input for every case; the translit case overrides it with Windows-1251 Russian, and
    // the --invert case with nothing.
    std::string input = kKoi8Text;
  } cases[] = {
      {{"-t", "koi8-r-to-cp1251"}, "", 0, ConvertText(kKoi8Text, koi8), ""},
      {{"--table", "koi8-r-to-cp1251.charset"}, "", 0, ConvertText(kKoi8Text, koi8), ""},
      {{"-t", "translit-ru-gost-7.79-b"},
       "",
       0,
       ConvertText(russian, ShippedTable("translit-ru-gost-7.79-b")),
       "",
       russian},
      {{"-t", "koi8-r-to-cp1251"}, "with-file", 0, ConvertText(kKoi8Text, table_), ""},
      {{"-t", "koi8-r-to-cp1251"}, "with-folder", 0, ConvertText(kKoi8Text, koi8), ""},
      {{"-t", "koi8-r-to-cp1251", "--tables", Path("mine")},
       "",
       0,
       ConvertText(kKoi8Text, table_),
       ""},
      {{"-t", "./koi8-r-to-cp1251"},
       "",
       1,
       "",
       "runemill-convert: ./koi8-r-to-cp1251: No such file or directory\n"},
      {{"-t", "koi8-r-to-cp1252"},
       "",
       1,
       "",
       "runemill-convert: koi8-r-to-cp1252: no such file, and no table of that name in " + folder +
           " (see --list)\n"},
      {{"--invert", "koi8-r-to-cp1251"}, "", 0, inverse_by_path.out, inverse_by_path.err, ""},
  };
  for (const auto& c : cases) {
    convert_runner::Setup setup;
    // An empty in_folder runs the program in the test's folder itself.
    setup.folder = c.in_folder.empty() ? dir_.string() : (dir_ / c.in_folder).string();
    const ProgramRun run = RunConvert(c.args, setup, c.input);
    EXPECT_EQ(run.exit_code, c.exit_code) << c.args[1] << " in " << c.in_folder << ": " << run.err;
    EXPECT_EQ(run.out, c.out) << c.args[1] << " in " << c.in_folder;
    EXPECT_EQ(run.err, c.err) << c.args[1] << " in " << c.in_folder;
  }
  // --guess needs no --tables there either.
  const ProgramRun guess = RunConvert(
      {"--guess"},
      ConvertText(Windows1251FromUtf8("Съешь же ещё этих мягких французских булок, да выпей чаю."),
                  ShippedTable("cp1251-to-koi8-r")));
  EXPECT_EQ(guess.exit_code, 0) << guess.err;
  EXPECT_NE(guess.out.find("koi8-r-to-cp1251.charset"), std::string::npos) << guess.out;
}

// The shipped tables, sorted by name, with descriptions starting two spaces past the longest name:
// "translit-ru-gost-7.79-b" has 23 characters, so every description starts at column 25.
TEST_F(RunemillConvert, ListsTheTablesWithWhatEachIsFor) {
  ProgramRun run = RunConvert({"--list"});
  EXPECT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(
      run.out,
      "cp1251-to-cp866          turns Windows-1251 text into CP866\n"
      "cp1251-to-iso-8859-5     turns Windows-1251 text into ISO-8859-5\n"
      "cp1251-to-koi8-r         turns Windows-1251 text into KOI8-R\n"
      "cp1251-to-koi8-u         turns Windows-1251 text into KOI8-U\n"
      "cp1251-to-mac-cyrillic   turns Windows-1251 text into MacCyrillic\n"
      "cp866-to-cp1251          fixes CP866 text shown as Windows-1251\n"
      "iso-8859-5-to-cp1251     fixes ISO-8859-5 text shown as Windows-1251\n"
      "koi8-r-to-cp1251         fixes KOI8-R text shown as Windows-1251\n"
      "koi8-u-to-cp1251         fixes KOI8-U text shown as Windows-1251\n"
      "mac-cyrillic-to-cp1251   fixes MacCyrillic text shown as Windows-1251\n"
      "translit-ru-gost-7.79-b  Russian letters into Latin ones, GOST 7.79-2000, system B\n"
      "translit-uk-gost-7.79-b  Ukrainian letters into Latin ones, GOST 7.79-2000, system B\n");
  EXPECT_EQ(run.err, "");

  // Any folder's *.charset files, by name alone: what no pattern explains is
  // listed bare, and files of other kinds and folders are left out.
  fs::create_directories(dir_ / "tables" / "folder.charset");
  for (const char* name : {"beta.charset", "latin-9-to-koi8-r.charset", "translit-xx.charset",
                           "notes.txt", ".charset"}) {
    WriteBytes((dir_ / "tables" / name).string(), "");
  }
  // -l is the short form; names follow the same patterns with the parts taken as written, here
  // padded to the 17 characters of the longest.
  run = RunConvert({"-l", "--tables", Path("tables")});
  EXPECT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(run.out,
            "beta\n"
            "latin-9-to-koi8-r  turns latin-9 text into KOI8-R\n"
            "translit-xx        letters into Latin ones, xx\n");

  fs::create_directories(dir_ / "none");
  // A folder with no *.charset files is an error, exit 1, with nothing on stdout.
  run = RunConvert({"--list", "--tables", Path("none")});
  EXPECT_EQ(run.exit_code, 1);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err, "runemill-convert: " + Path("none") + ": no tables (*.charset)\n");
}

// Whatever loads a table refuses a file that is certainly none; a table with
// odd lines around its index lines is still taken.
TEST_F(RunemillConvert, RefusesFilesThatAreNoTable) {
  // One message for every way a table is loaded; only the name before it changes.
  const std::string not_table =
      ": not a table: no line starts with an index (a number in its "
      "first three characters)\n";
  for (const std::string& content :
       {std::string(), std::string("Dear friend,\nhow are you?\n"), std::string("=A\r\n==B\r\n"),
        std::string("\x00\x01\xFF\xFE", 4)}) {
    WriteBytes(Path("letter"), content);
    // Rebuilt on each pass without harm; --guess reads this folder's table and must fail on it as
    // the other loaders do.
    fs::create_directories(dir_ / "guess");
    WriteBytes((dir_ / "guess" / "letter-to-cp1251.charset").string(), content);
    const struct {
      std::vector<std::string> args;
      std::string stdin_bytes;
      std::string named;
    } cases[] = {
        {{"-t", Path("letter"), Path("in1")}, "", Path("letter")},
        {{"-t", "-"}, content, "standard input"},
        {{"--invert", Path("letter")}, "", Path("letter")},
        {{"--guess", "--tables", Path("guess"), Path("in1")},
         "",
         (dir_ / "guess" / "letter-to-cp1251.charset").string()},
    };
    for (const auto& c : cases) {
      const ProgramRun run = RunConvert(c.args, c.stdin_bytes);
      EXPECT_EQ(run.exit_code, 1) << c.args.front() << " " << content;
      EXPECT_EQ(run.out, "") << c.args.front() << " " << content;
      EXPECT_EQ(run.err, "runemill-convert: " + c.named + not_table) << content;
    }
  }

  // The prose lines read as index 0, as the window reads them.
  const std::string odd = "My table\r\nfor the letters A and B:\r\n 65=X\nand\n$42=Y\r\nend\r\n";
  WriteBytes(Path("odd.charset"), odd);
  // The library reads the same text, and the ASSERT shows " 65" and "$42" give the entries for 'A'
  // and 'B' despite the prose around them.
  const SubstitutionTable odd_table = TableFromCharsetText(odd, IdentityTable());
  ASSERT_EQ(ConvertText("AB", odd_table), "XY");
  const ProgramRun run = RunConvert({"-t", Path("odd.charset"), Path("in1")});
  EXPECT_EQ(run.exit_code, 0) << run.err;
  // The program must load it exactly as the library does.
  EXPECT_EQ(run.out, ConvertText(input_, odd_table));
}

// Windows-1251 bytes would show as "?" on a UTF-8 terminal: there the
// converted text is UTF-8 unless --to-cp1251 asks for the bytes, and into a
// file or a pipe it stays as the table gives it.
TEST_F(RunemillConvert, WritesUtf8OnAUtf8Terminal) {
  WriteBytes(Path("koi8"), kKoi8Text);
  const std::string bytes = ConvertText(kKoi8Text, ShippedTable("koi8-r-to-cp1251"));
  const std::string utf8 = Utf8FromWindows1251(bytes);
  // The ASSERT fixes the expected UTF-8 text before any terminal case relies on it.
  ASSERT_EQ(utf8, "Съешь же ещё\r\n");
  const std::vector<std::string> convert = {"-t", "koi8-r-to-cp1251", Path("koi8")};
  // Returns the conversion arguments followed by the extra options given.
  const auto with = [&convert](std::vector<std::string> more) {
    more.insert(more.begin(), convert.begin(), convert.end());
    return more;
  };
  const struct {
    const char* name;
    std::vector<std::string> args;
    std::string language;
    bool terminal;
    std::string out;
  } cases[] = {
      {"UTF-8 terminal", convert, "LANG=C.UTF-8", true, utf8},
      {"UTF-8 terminal through LC_ALL", convert, "LC_ALL=C.UTF-8", true, utf8},
      {"UTF-8 terminal, --to-cp1251", with({"--to-cp1251"}), "LANG=C.UTF-8", true, bytes},
      {"ASCII terminal", convert, "LANG=C", true, bytes},
      {"ASCII terminal, --to-utf8", with({"--to-utf8"}), "LANG=C", true, utf8},
      {"UTF-8 terminal, -o", with({"-o", Path("out")}), "LANG=C.UTF-8", true, ""},
      {"pipe", convert, "LANG=C.UTF-8", false, bytes},
      {"pipe, --to-utf8", with({"--to-utf8"}), "LANG=C.UTF-8", false, utf8},
  };
  for (const auto& c : cases) {
    convert_runner::Setup setup;
    // LANG or LC_ALL set to a UTF-8 locale makes a terminal get UTF-8; LANG=C gets the table's
    // bytes unless --to-utf8 asks.
    setup.environment = {c.language};
    const ProgramRun run =
        c.terminal ? convert_runner::RunOnTerminal(c.args, setup) : RunConvert(c.args, setup);
    EXPECT_EQ(run.exit_code, 0) << c.name << ": " << run.err;
    EXPECT_EQ(run.out, c.out) << c.name;
  }
  // The -o case still writes the table's bytes to the file, even when run on a UTF-8 terminal.
  EXPECT_EQ(ReadBytes(Path("out")), bytes);
}

// The program finds its tables and its catalogue beside the folder it runs
// from, as an installation (or a package unpacked anywhere) lays them out.
TEST_F(RunemillConvert, FindsTablesAndMessagesBesideAnInstalledTree) {
  // A copy of the program under usr/bin must look in usr/share for tables and messages, whatever
  // the prefix.
  const fs::path prefix = dir_ / "usr";
  fs::create_directories(prefix / "bin");
  fs::create_directories(prefix / "share/runemill/charsets");
  fs::create_directories(prefix / "share/locale/ru/LC_MESSAGES");
  fs::copy_file(RUNEMILL_CONVERT, prefix / "bin/runemill-convert");
  // Not the shipped table, to tell which folder it came from.
  fs::copy_file(Path("t.charset"), prefix / "share/runemill/charsets/koi8-r-to-cp1251.charset");
  fs::copy_file(BuildShare() / "locale/ru/LC_MESSAGES/runemill-convert.mo",
                prefix / "share/locale/ru/LC_MESSAGES/runemill-convert.mo");
  convert_runner::Setup setup;
  setup.program = (prefix / "bin/runemill-convert").string();
  ProgramRun run = RunConvert({"-t", "koi8-r-to-cp1251", Path("in1")}, setup);
  EXPECT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(run.out, ConvertText(input_, table_));
  run = RunConvert({"--list"}, setup);
  // --list shows only the one table in the installed folder.
  EXPECT_EQ(run.out, "koi8-r-to-cp1251  fixes KOI8-R text shown as Windows-1251\n");
  setup.environment = {"LANG=ru_RU.UTF-8", "LOCPATH=" + RussianLocales()};
  run = RunConvert({"--list"}, setup);
  // The Russian description can only come from the copied catalogue under usr/share/locale.
  EXPECT_EQ(run.out, "koi8-r-to-cp1251  исправляет текст в KOI8-R, показанный как Windows-1251\n");
}

// Messages and help in the language of the locale, as iconv's: Russian from
// the catalogue where the locale says Russian, English elsewhere.
TEST_F(RunemillConvert, SpeaksTheLanguageOfTheLocale) {
  // LOCPATH is added to each case so ru_RU.UTF-8 exists even where it was never installed.
  const std::string locales = "LOCPATH=" + RussianLocales();
  const std::string folder = (BuildShare() / "runemill/charsets").string();
  const struct {
    std::vector<std::string> environment;
    std::vector<std::string> args;
    std::string err;
  } cases[] = {
      {{"LANG=ru_RU.UTF-8"},
       {"-t", "koi8-r-to-cp1252"},
       "runemill-convert: koi8-r-to-cp1252: нет такого файла, и в " + folder +
           " нет набора с таким именем (см. --list)\n"},
      {{"LANG=ru_RU.UTF-8"},
       {"--frobnicate"},
       "runemill-convert: --frobnicate: нет такого параметра; см. --help\n"},
      {{"LC_ALL=ru_RU.UTF-8"}, {"-t"}, "runemill-convert: --table требует значения; см. --help\n"},
      {{"LC_MESSAGES=ru_RU.UTF-8", "LC_CTYPE=C.UTF-8"},
       {"-t", "x", "--guess"},
       "runemill-convert: --table и --guess нельзя указывать вместе\n"},
      {{"LANG=ru_RU.UTF-8"}, {"--to-utf8"}, "runemill-convert: --to-utf8 требует --table\n"},
      {{"LANG=ru_RU.UTF-8"},
       {"-t", "t", "-t", "u"},
       "runemill-convert: --table можно указать только один раз\n"},
      {{"LANG=ru_RU.UTF-8"},
       {"--guess=maybe"},
       "runemill-convert: --guess не принимает значения, а дано «maybe»\n"},
      {{"LANG=ru_RU.UTF-8"},
       {"-t", "-"},
       "runemill-convert: стандартный ввод: это не набор: ни одна строка не начинается с номера "
       "(числа в первых трёх знаках)\n"},
      {{"LANG=ru_RU.UTF-8"},
       {"--repair", "--explain", Path("in1"), Path("in2")},
       "runemill-convert: --explain: не более одного ФАЙЛА\n"},
      {{"LANG=ru_RU.UTF-8"},
       {},
       "runemill-convert: нужен один из параметров -t НАБОР, --list, --guess, --invert НАБОР или "
       "--repair; см. --help\n"},
      // No catalogue for the language, or a locale that names none: English.
      {{"LANG=ru_RU.UTF-8", "LANGUAGE=de"},
       {"--frobnicate"},
       "runemill-convert: --frobnicate: no such option; see --help\n"},
      {{"LANG=en_US.UTF-8"},
       {"--frobnicate"},
       "runemill-convert: --frobnicate: no such option; see --help\n"},
      {{"LANG=C", "LANGUAGE=ru"},
       {"--frobnicate"},
       "runemill-convert: --frobnicate: no such option; see --help\n"},
  };
  for (const auto& c : cases) {
    convert_runner::Setup setup;
    setup.environment = c.environment;
    setup.environment.push_back(locales);
    // "no table\n" on standard input makes "-t -" fail as not a table.
    const ProgramRun run = RunConvert(c.args, setup, "no table\n");
    EXPECT_NE(run.exit_code, 0);
    EXPECT_EQ(run.err, c.err) << c.environment.front();
  }

  convert_runner::Setup russian;
  russian.environment = {"LANG=ru_RU.UTF-8", locales};
  const ProgramRun help = RunConvert({"--help"}, russian);
  EXPECT_EQ(help.exit_code, 0);
  for (const char* part :
       {"Использование: runemill-convert [ПАРАМЕТРЫ] [ФАЙЛ...]\n", "\nАргументы:\n  ФАЙЛ ...",
        "\nПараметры:\n  -h,--help                   показать эту справку и выйти\n",
        "  -t,--table НАБОР            преобразовать через НАБОР",
        "  --split N                   сначала разбить", "\nНаборы — это файлы .charset",
        "\nКод завершения: 0 — успех"}) {
    EXPECT_NE(help.out.find(part), std::string::npos) << part;
  }
  // Every sentence translated: none of the commonest English words is left.
  for (const char* word : {" the ", " of ", " and ", " is ", " or ", " to ", " a ", " with ",
                           " print", " write", "Usage", "Options", "Needs", "Excludes"}) {
    EXPECT_EQ(help.out.find(word), std::string::npos) << "\"" << word << "\" in " << help.out;
  }

  // The names in a repair's line, the chain's and the language's, too.
  const std::string garbled = Windows1251FromUtf8(
      "Съешь же ещё этих мягких французских булок, да выпей чаю. Широкая электрификация южных "
      "губерний даст мощный толчок подъёму сельского хозяйства.\n");
  const ProgramRun repair =
      RunConvert({"--repair"}, russian, ConvertText(garbled, ShippedTable("cp1251-to-koi8-r")));
  EXPECT_EQ(repair.exit_code, 0) << repair.err;
  // The repair reports the chain and the language on stderr in Russian, naming standard input in
  // Russian as well.
  EXPECT_TRUE(
      repair.err.starts_with("runemill-convert: стандартный ввод: KOI8-R; русский, уверенность "))
      << repair.err;
  // Numbers as the C locale writes them, not "1,00".
  const std::string confidence = repair.err.substr(repair.err.rfind(' ') + 1);
  EXPECT_TRUE(confidence.size() == 5 && confidence[1] == '.' && confidence[4] == '\n')
      << repair.err;
  std::string as_utf8;  // UTF-8 read as Windows-1251, saved as UTF-8
  // Decoding the Windows-1251 text to UTF-8 and then reading each byte as Windows-1251 again gives
  // text that only a chain of two steps repairs.
  for (char c : Utf8FromWindows1251(garbled)) as_utf8 += Utf8FromWindows1251(std::string(1, c));
  const ProgramRun chain = RunConvert({"--repair"}, russian, as_utf8);
  EXPECT_TRUE(
      chain.err.starts_with("runemill-convert: стандартный ввод: UTF-8, прочитанный как "
                            "Windows-1251 и сохранённый как UTF-8; русский, "))
      << chain.err;
}

}  // namespace
}  // namespace runemill
