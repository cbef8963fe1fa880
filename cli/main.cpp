// runemill-convert: the program's tables applied from a terminal, to files of
// any size, and the questions a table raises there: which shipped table fixes
// a text, and what undoes a table. This file reads the arguments and hands
// them to the command they name (commands.h).

#include <CLI/CLI.hpp>

#include <iostream>
#include <string>

#include "commands.h"

namespace runemill {
namespace {

constexpr char kFooter[] =
    R"(Tables are .charset files as the window saves them. Loading starts from the
identity table (every byte stands for itself, entry 0 is "{0}") and reads the
lines as the window does: the index is the number in the first three
characters (decimal, $hex or %binary), the entry runs from the fifth character
to the end of the line, "[10]" and "[13]" on lines 10 and 13 stand for LF and
CR, and lines with an index outside 0..255 are skipped. Entries that no line
names keep their identity value.

Converting: the FILEs (standard input when there is none, or for "-") are read
as one stream, in pieces of 1 MiB, so that any size fits in memory. A zero
byte goes through entry 0 like any other byte. With --split, the stream is first
cut into lines of N bytes, each followed by CR LF, the last possibly shorter,
exactly as the window's split command cuts its source; then the cut text,
inserted CR LF included, goes through the table. N is read as the window reads
it (decimal, $hex, %binary) and must be 1 or more. With -o, OUT receives the
whole output at the end or keeps its old content: a temporary file beside it
is renamed over it. OUT, or standard output redirected to a file, may not be
one of the inputs or the table: the same file is told by device and inode, not
by name. An OUT that exists and is not a regular file (/dev/null, a FIFO) is
written in place.

--guess reads at most the first 64 KiB of FILE (or standard input), converts it
through every *-to-cp1251.charset table of the table folder and through no
table at all ("cp1251": the text is already right), and prints the three best
outputs: rank, score, the encodings that give that output, and the output's
first line in UTF-8. The score is the mean natural logarithm of the
probability of each character class after the one before it (a blank before
the first), under letter-pair counts of Russian prose; higher is more
Russian-like. Under 12 bytes of 128 or more the text is too short to tell,
and a line says so before the list. The table folder is --tables DIR, or else
share/runemill/charsets beside the folder of the executable, or else the one
of the installation.

--invert prints the inverse of TABLE as a .charset text: entry b of the
inverse is the byte whose entry is b. It needs entries 1..255 that are single
bytes (entry 0 is never used). A byte that no entry gives becomes "?"; a byte
that several entries give goes back to the lowest of them, and each such byte
is listed on standard error as "byte B is given by entries I, J, ...".

Exit status: 0 success (also for --guess on a short text and for --invert with
shared bytes); 1 a table, an input or the output could not be read or written,
or the output is one of the inputs (the line on standard error names the file
and the reason, and no output file is changed); 2 a usage error: an unknown
option, a missing or invalid argument.)";

int Run(int argc, char** argv) {
  CLI::App app("Converts text through a Runemill substitution table (.charset).",
               std::string(kProgram));
  Options options;
  app.set_version_flag("--version", std::string(kProgram) + " " RUNEMILL_VERSION);
  auto* table = app.add_option("-t,--table", options.table, "convert through TABLE.charset")
                    ->type_name("TABLE");
  auto* guess = app.add_flag("--guess", options.guess,
                             "rank the shipped tables by how Russian the text looks");
  auto* invert = app.add_option("--invert", options.invert, "print the inverse of TABLE.charset")
                     ->type_name("TABLE");
  table->excludes(guess)->excludes(invert);
  guess->excludes(invert);
  auto* output = app.add_option("-o,--output", options.output,
                                "write OUT, atomically, instead of standard output")
                     ->type_name("OUT");
  output->excludes(guess);
  app.add_flag("--to-utf8", options.to_utf8, "write the result as UTF-8, not Windows-1251")
      ->needs(table);
  app.add_option("--split", options.split, "cut into lines of N bytes first, as the window does")
      ->type_name("N")
      ->needs(table);
  app.add_option("--tables", options.tables_dir, "folder of the tables for --guess")
      ->type_name("DIR")
      ->needs(guess);
  app.add_option("FILE", options.files, "input files; standard input when none, or for \"-\"")
      ->type_name("");
  app.footer(kFooter);
  try {
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp&) {
    std::cout << app.help();
    return kSuccess;
  } catch (const CLI::CallForVersion& version) {
    std::cout << version.what() << "\n";
    return kSuccess;
  } catch (const CLI::ParseError& e) {
    Complain(e.what());
    return kUsageError;
  }
  if (!options.table.empty()) return Convert(options);
  if (options.guess) return Guess(options);
  if (!options.invert.empty()) {
    if (!options.files.empty()) {
      Complain("--invert takes no FILE");
      return kUsageError;
    }
    return Invert(options);
  }
  Complain("one of -t TABLE, --guess or --invert TABLE is needed; see --help");
  return kUsageError;
}

}  // namespace
}  // namespace runemill

int main(int argc, char** argv) { return runemill::Run(argc, argv); }
