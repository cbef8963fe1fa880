// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// What runemill-convert does, once its arguments are read: convert, guess,
// invert or repair. Each gives the exit status; whatever stops it is said in
// one line on standard error, and no output file is changed then.

#include <string>
#include <string_view>
#include <vector>

namespace runemill {

inline constexpr std::string_view kProgram = "runemill-convert";

enum ExitCode {
  kSuccess = 0,
  kFileFailure = 1,
  kUsageError = 2,
  kCharactersLost = 3,  // --to-cp1251 wrote "?" for characters that Windows-1251 lacks
  kBinaryInput = 4,     // the input is not text; nothing was written for it
  kNoSingleTable = 5,   // --emit-table: no one table of bytes does the repair
};

// The command line as read; the strings are empty where an option is not given.
struct Options {
  std::string table;
  std::string output;
  bool to_utf8 = false;
  bool to_cp1251 = false;
  std::string split;
  bool list = false;
  bool guess = false;
  std::string invert;
  std::string tables_dir;
  bool repair = false;
  bool explain = false;
  std::string emit_table;
  std::string output_dir;
  std::vector<std::string> files;
};

// One line on standard error, after the program's name.
void Complain(const std::string& line);

// The FILEs through the table of -t into the output: in UTF-8 with
// --to-utf8, or on a UTF-8 terminal unless --to-cp1251 asks for the bytes.
int Convert(const Options& options);
// The tables of the table folder, one a line, with what each is for.
int List(const Options& options);
// The shipped tables and the chains of mis-readings ranked by how each
// reads the start of FILE.
int Guess(const Options& options);
// The inverse of the table of --invert, as a charset text.
int Invert(const Options& options);

// The repair (repair_commands.cpp). One FILE, or standard input, repaired
// into the output.
int Repair(const Options& options);
// Each FILE repaired on its own into the folder of --output-dir; the status
// is the largest of the files' statuses.
int RepairIntoFolder(const Options& options);
// The candidate chains of one FILE, best first, instead of its repair.
int Explain(const Options& options);
// The one table of the chain that repairs one FILE, into --emit-table's file.
int EmitTable(const Options& options);

}  // namespace runemill
