// runemill-convert: the program's tables applied from a terminal, to files of
// any size, the questions a table raises there (which shipped table fixes a
// text, what undoes a table), and the repair of garbled Cyrillic text. This
// file reads the arguments and hands them to the command they name
// (commands.h).

#include <CLI/CLI.hpp>

#include <algorithm>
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

--repair finds the chain of up to three mis-readings that best explains the
text of FILE (or standard input) and undoes it: the text written in one code
page (UTF-8, Windows-1251, KOI8-R, KOI8-U, CP866, ISO-8859-5, MacCyrillic),
then read with another page (those, or Windows-1252, Latin-1, CP437) and what
was seen saved again. The chain is chosen from at most the first 64 KiB, and
the whole text is written through it in pieces, in UTF-8 byte for byte
(nothing added), or with --to-cp1251 in Windows-1251, where a character that
Windows-1251 lacks becomes "?". One line on standard error names the chain,
the language judged and the confidence (0 to 1), or says that the text is
already right UTF-8 or has no Cyrillic; either is written unchanged (the
latter with --to-cp1251 too). Bytes that a mis-reading lost are restored
where one byte fits; where several fit, the likeliest is taken and the line
says so. Binary input (zero bytes, many control codes) is refused and
nothing is written. With -o, OUT receives the whole text or is left as it
was, as for conversions.

Several FILEs need --output-dir DIR (without it they are refused, since each
may need its own chain): each is repaired on its own into DIR (made if
missing) under its own file name, atomically. A file whose output would
replace one of the inputs, or a file of the same name as one already written,
is refused and the others go on. Its line goes to standard output, or for a
file refused to standard error; a progress line shows on standard error while
it is a terminal. For many files on several cores, run several
runemill-convert at once, with xargs -P or GNU parallel (the manual page's
EXAMPLES show how).

--explain and --emit-table take one FILE at most, with or without --repair.
--explain prints, instead of the text, the candidate chains best first: the
chain, the language, the score (the letter statistics' log-likelihood, in
nats, less a cost for each mis-reading; higher is likelier), the characters
lost when there are any, and below it the first line of the text it gives.

--emit-table OUT writes, instead of the text, the one .charset table that
undoes the chain when every page of it is single-byte (KOI8-R read as
Windows-1251, saved as CP866), for the window, which holds Windows-1251:
entry b is the Windows-1251 byte of what byte b means. A chain with a UTF-8
step has no such table and is refused.

--guess reads at most the first 64 KiB of FILE (or standard input) and ranks
what every *-to-cp1251.charset table of the table folder makes of it beside
the chains of --repair (plain code pages, UTF-8 among them): first those that
lose fewer characters to "?" or U+FFFD where the text had a byte that meant
something, then by score. It prints the three best, each with the tables and
chains that give the same text, the language judged, the score, and below it
the first line of the text. Under 12 bytes of 128 or more the text is too
short to tell for sure, and a line says so before the list. The table folder
is --tables DIR, or else share/runemill/charsets beside the folder of the
executable, or else the one of the installation.

--invert prints the inverse of TABLE as a .charset text: entry b of the
inverse is the byte whose entry is b. It needs entries 1..255 that are single
bytes (entry 0 is never used). A byte that no entry gives becomes "?"; a byte
that several entries give goes back to the lowest of them, and each such byte
is listed on standard error as "byte B is given by entries I, J, ...".

Exit status: 0 success (also for --guess on a short text, for --invert with
shared bytes, and for --repair of a text already right or without Cyrillic);
1 a table, an input or the output could not be read or written, or the output
is one of the inputs (the line on standard error names the file and the
reason, and no output file is changed); 2 a usage error: an unknown option, a
missing or invalid argument; 3 --to-cp1251 wrote "?" for characters that
Windows-1251 lacks (the text is written all the same); 4 the input is binary
and nothing was written; 5 --emit-table found no single table for the repair
(a chain with a UTF-8 step, a text already right or without Cyrillic). With
--output-dir the status is the largest of the files' statuses.)";

int Run(int argc, char** argv) {
  CLI::App app(
      "Converts text through a Runemill substitution table (.charset), or repairs Cyrillic "
      "text that was read in the wrong code page.",
      std::string(kProgram));
  Options options;
  app.set_version_flag("--version", std::string(kProgram) + " " RUNEMILL_VERSION);
  auto* table = app.add_option("-t,--table", options.table, "convert through TABLE.charset")
                    ->type_name("TABLE");
  auto* guess = app.add_flag("--guess", options.guess,
                             "rank the shipped tables and the chains of --repair for the text");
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
  auto* repair =
      app.add_flag("--repair", options.repair, "undo the mis-readings that garbled Cyrillic text");
  auto* explain = app.add_flag("--explain", options.explain,
                               "list the candidate chains of --repair instead of the text");
  auto* emit_table =
      app.add_option("--emit-table", options.emit_table,
                     "write the one table of a single-byte chain to OUT instead of the text")
          ->type_name("OUT");
  auto* output_dir = app.add_option("--output-dir", options.output_dir,
                                    "repair each FILE on its own into DIR under its own name")
                         ->type_name("DIR")
                         ->needs(repair);
  auto* to_cp1251 = app.add_flag("--to-cp1251", options.to_cp1251,
                                 "write the repaired text as Windows-1251, not UTF-8")
                        ->needs(repair);
  for (CLI::Option* other : {repair, explain, emit_table, output_dir, to_cp1251}) {
    table->excludes(other);
    guess->excludes(other);
    invert->excludes(other);
  }
  explain->excludes(emit_table)->excludes(output_dir)->excludes(to_cp1251)->excludes(output);
  emit_table->excludes(output_dir)->excludes(to_cp1251)->excludes(output);
  output_dir->excludes(output);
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
  if (options.explain || !options.emit_table.empty() || options.repair) {
    if (options.output_dir.empty() && options.files.size() > 1) {
      Complain(options.explain               ? "--explain: one FILE at most"
               : !options.emit_table.empty() ? "--emit-table: one FILE at most"
                                             : "--repair: several FILEs need --output-dir DIR, "
                                               "since each may need a chain of its own");
      return kUsageError;
    }
    if (!options.output_dir.empty() &&
        (options.files.empty() ||
         std::find(options.files.begin(), options.files.end(), "-") != options.files.end())) {
      Complain("--output-dir: name the FILEs; standard input has no name to write under");
      return kUsageError;
    }
    if (options.explain) return Explain(options);
    if (!options.emit_table.empty()) return EmitTable(options);
    return options.output_dir.empty() ? Repair(options) : RepairIntoFolder(options);
  }
  if (!options.invert.empty()) {
    if (!options.files.empty()) {
      Complain("--invert takes no FILE");
      return kUsageError;
    }
    return Invert(options);
  }
  Complain("one of -t TABLE, --guess, --invert TABLE or --repair is needed; see --help");
  return kUsageError;
}

}  // namespace
}  // namespace runemill

int main(int argc, char** argv) { return runemill::Run(argc, argv); }
