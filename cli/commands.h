#pragma once

// What runemill-convert does, once its arguments are read: convert, guess or
// invert. Each gives the exit status; whatever stops it is said in one line on
// standard error, and no output file is changed then.

#include <string>
#include <string_view>
#include <vector>

namespace runemill {

inline constexpr std::string_view kProgram = "runemill-convert";

enum ExitCode { kSuccess = 0, kFileFailure = 1, kUsageError = 2 };

// The command line as read; the strings are empty where an option is not given.
struct Options {
  std::string table;
  std::string output;
  bool to_utf8 = false;
  std::string split;
  bool guess = false;
  std::string invert;
  std::string tables_dir;
  std::vector<std::string> files;
};

// One line on standard error, after the program's name.
void Complain(const std::string& line);

// The FILEs through the table of -t into the output.
int Convert(const Options& options);
// The shipped tables ranked by how Russian each makes the start of FILE.
int Guess(const Options& options);
// The inverse of the table of --invert, as a charset text.
int Invert(const Options& options);

}  // namespace runemill
