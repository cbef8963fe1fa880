// SPDX-License-Identifier: GPL-3.0-or-later

#include "commands.h"

#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "byte_files.h"
#include "charsets/charset_names.h"
#include "chunked_conversion.h"
#include "core/number_reading.h"
#include "core/windows1251.h"
#include "files/charset_format.h"
#include "files/whole_file.h"
#include "localization.h"
#include "messages.h"
#include "repair/guess_ranking.h"
#include "repair/language_model.h"
#include "repair/output_preview.h"
#include "repair/repair_decision.h"
#include "table_files.h"
#include "table_inversion.h"

namespace runemill {
namespace {

// At most this many ranked candidates are printed, fewer when the ranking is shorter.
constexpr std::size_t kShownGuesses = 3;
// Only files ending in this suffix take part in a guess. The length test skips a file named just
// the suffix.
constexpr std::string_view kGuessTableSuffix = "-to-cp1251.charset";

int FileFailure(const std::string& error) {
  Complain(error);
  return kFileFailure;
}

// True means refused: the complaint names both the output and the input it would overwrite.
bool RefuseOutputOverInput(const Output& output, const std::vector<InputFile>& inputs) {
  const InputFile* input = InputAtOutput(output, inputs);
  if (input) Complain(message::OutputIsInput(output.name(), input->name()));
  return input != nullptr;
}

// The line length of --split, 0 without it; nothing for one below 1.
std::optional<std::size_t> LineLength(const std::string& split) {
  // No --split gives 0, which cuts no lines.
  if (split.empty()) return 0;
  const std::int32_t n = Low32Bits(ParseNumber(split));
  // "0" and negative numbers are refused, with a complaint that quotes the text as given.
  if (n < 1) {
    Complain(message::SplitBelowOne(split));
    return std::nullopt;
  }
  return static_cast<std::size_t>(n);
}

struct NamedTable {
  std::string name;
  SubstitutionTable table;
};

// Every *-to-cp1251 table of the folder, in name order; nothing when the
// folder has none or one cannot be read.
std::optional<std::vector<NamedTable>> GuessTables(const std::filesystem::path& folder,
                                                   std::string& error) {
  std::vector<std::filesystem::path> paths;
  std::error_code code;
  // With an error code the iterator throws nothing. A folder that cannot be read yields no entries
  // and leaves code set, and the message then gives the reason.
  for (const auto& entry : std::filesystem::directory_iterator(folder, code)) {
    const std::string name = entry.path().filename().string();
    if (name.size() > kGuessTableSuffix.size() && name.ends_with(kGuessTableSuffix)) {
      paths.push_back(entry.path());
    }
  }
  if (paths.empty()) {
    error = code ? message::NoGuessTablesBecause(folder.string(), kGuessTableSuffix, code.message())
                 : message::NoGuessTables(folder.string(), kGuessTableSuffix);
    return std::nullopt;
  }
  // The paths all lie in one folder, so sorting them sorts by file name.
  std::sort(paths.begin(), paths.end());
  std::vector<NamedTable> tables;
  for (const auto& path : paths) {
    std::optional<SubstitutionTable> table = LoadTable(path.string(), error);
    // A single unreadable table stops the guess, with error as LoadTable set it.
    if (!table) return std::nullopt;
    tables.push_back({path.filename().string(), std::move(*table)});
  }
  return tables;
}

// "a, b, c"
template <typename Items, typename Text>
std::string Joined(const Items& items, std::string_view separator, Text text) {
  std::string joined;
  for (const auto& item : items) {
    if (!joined.empty()) joined += separator;
    joined += text(item);
  }
  return joined;
}

}  // namespace

void Complain(const std::string& line) { std::cerr << kProgram << ": " << line << "\n"; }

// The run goes in a fixed order: line length, inputs, table path, table file, table, output, then
// the overlap check. Every input is open before the output exists, so a missing file leaves no
// output. With no files the input is standard input.
int Convert(const Options& options) {
  const std::optional<std::size_t> line_length = LineLength(options.split);
  if (!line_length) return kUsageError;
  std::string error;
  const std::optional<std::vector<InputFile>> inputs =
      OpenInputs(options.files.empty() ? std::vector<std::string>{"-"} : options.files, error);
  if (!inputs) return FileFailure(error);
  const std::optional<std::string> table_path =
      FindTable(options.table, TableFolder(options.tables_dir), error);
  if (!table_path) return FileFailure(error);
  // Open too for as long as the output is checked against it.
  const std::optional<std::vector<InputFile>> table_file = OpenInputs({*table_path}, error);
  if (!table_file) return FileFailure(error);
  const std::optional<SubstitutionTable> table = LoadTable(*table_path, error);
  if (!table) return FileFailure(error);
  const std::unique_ptr<Output> output = Output::Open(options.output, error);
  if (!output) return FileFailure(error);
  // The table file is checked as well, so -o never overwrites the table being applied.
  if (RefuseOutputOverInput(*output, *inputs) || RefuseOutputOverInput(*output, *table_file)) {
    return kFileFailure;
  }

  // Windows-1251 bytes on a UTF-8 terminal would show as "?" or worse; a file
  // or a pipe gets the bytes the table gives, unless --to-utf8 asks.
  const bool to_utf8 = options.to_utf8 || (!options.to_cp1251 && options.output.empty() &&
                                           IsUtf8Terminal(STDOUT_FILENO));
  // The conversion holds the table by reference; *table lives until the function returns.
  ChunkedConversion conversion(*table, *line_length);
  // Convert's result stays valid only until its next call, so each piece is written at once. In
  // UTF-8 mode the table's output is taken as Windows-1251 and re-coded.
  const auto pass_on = [&](std::string_view converted) {
    if (!to_utf8) return output->Write(converted, error);
    return output->Write(Utf8FromWindows1251(converted), error);
  };
  std::string piece;
  for (const InputFile& input : *inputs) {
    // One conversion serves every input, so the line count runs on across files: their lines are
    // cut as one stream. Each input ends once a read returns an empty piece.
    do {
      if (!ReadPiece(input, piece, kPieceSize, error) || !pass_on(conversion.Convert(piece))) {
        return FileFailure(error);
      }
    } while (!piece.empty());
  }
  // Finish gives the CR LF of a last short line, and only then is the output committed.
  if (!pass_on(conversion.Finish()) || !output->Finish(error)) return FileFailure(error);
  return kSuccess;
}

int Guess(const Options& options) {
  if (options.files.size() > 1) {
    Complain(message::OneFileAtMost("--guess"));
    return kUsageError;
  }
  std::string error;
  const std::optional<std::vector<NamedTable>> tables =
      GuessTables(TableFolder(options.tables_dir), error);
  if (!tables) return FileFailure(error);
  std::vector<repair::TableGuess> guesses;
  // The guesses point into *tables, which outlives them.
  for (const NamedTable& table : *tables) guesses.push_back({table.name, &table.table});
  const std::optional<std::vector<InputFile>> input =
      OpenInputs({options.files.empty() ? "-" : options.files.front()}, error);
  std::string beginning;
  // Only the first piece, up to kPieceSize bytes, is read and ranked.
  if (!input || !ReadPiece(input->front(), beginning, kPieceSize, error)) {
    return FileFailure(error);
  }

  // A piece shorter than kPieceSize means the input ended within it; an input of exactly
  // kPieceSize bytes still counts as going on.
  const repair::TextEnd end =
      beginning.size() < kPieceSize ? repair::TextEnd::kEnds : repair::TextEnd::kGoesOn;
  const std::vector<repair::GuessEntry> ranked = repair::RankGuesses(beginning, end, guesses);
  // An empty ranking is reported as a binary input, with its own exit code.
  if (ranked.empty()) {
    Complain(message::Binary(input->front().name()));
    return kBinaryInput;
  }
  // Deciding bytes are counted only in the first kSampleLimit bytes, the sample that the ranking
  // reads.
  const int deciding =
      repair::CountDecidingBytes(std::string_view(beginning).substr(0, repair::kSampleLimit));
  // With no deciding bytes, no candidate is shown and the run still succeeds.
  if (deciding == 0) {
    std::cout << message::NoHighBytes() << "\n";
    return kSuccess;
  }
  // With too few bytes the warning comes first, and the candidates are still listed.
  if (deciding < repair::kMinDecidingBytes) {
    std::cout << message::TooShortToTell(deciding, repair::kMinDecidingBytes) << "\n";
  }
  // A source that is a chain is named in words, any other by its table file name.
  const auto name = [](const repair::GuessSource& source) {
    return source.chain ? message::ChainInWords(*source.chain) : source.table;
  };
  for (std::size_t i = 0; i < ranked.size() && i < kShownGuesses; ++i) {
    const repair::GuessEntry& entry = ranked[i];
    // Candidates are numbered from 1, each followed by an indented first line of its output.
    std::cout << message::Candidate(i + 1, Joined(entry.sources, "; ", name),
                                    message::LanguageName(entry.language), entry.score, entry.lost)
              << "\n   " << repair::FirstLineOfUtf8(entry.output, repair::kPreviewCharacters)
              << "\n";
  }
  return kSuccess;
}

int List(const Options& options) {
  std::string error;
  const std::optional<std::vector<std::string>> names =
      TableNames(TableFolder(options.tables_dir), error);
  if (!names) return FileFailure(error);
  // The longest name sets the column, so every description starts two spaces past it.
  std::size_t width = 0;
  for (const std::string& name : *names) width = std::max(width, name.size());
  for (const std::string& name : *names) {
    const std::string description = message::TableDescription(DescribeTable(name));
    // A name with no description is printed alone, with no padding after it.
    if (description.empty()) {
      std::cout << name << "\n";
    } else {
      std::cout << name << std::string(width + 2 - name.size(), ' ') << description << "\n";
    }
  }
  return kSuccess;
}

int Invert(const Options& options) {
  std::string error;
  const std::optional<std::string> table_path =
      FindTable(options.invert, TableFolder(options.tables_dir), error);
  if (!table_path) return FileFailure(error);
  const std::optional<SubstitutionTable> table = LoadTable(*table_path, error);
  if (!table) return FileFailure(error);
  const auto number = [](std::uint8_t b) { return std::to_string(b); };
  const TableInversion inversion = InvertTable(*table);
  // Entries that are not single bytes stop the inversion before any output is opened, so nothing
  // is written.
  if (!inversion.not_one_byte.empty()) {
    return FileFailure(
        message::NotSingleBytes(options.invert, Joined(inversion.not_one_byte, ", ", number)));
  }
  const std::unique_ptr<Output> output = Output::Open(options.output, error);
  if (!output) return FileFailure(error);
  // The table file is opened only for the overlap check; when it cannot be opened, no check is
  // made.
  const std::optional<std::vector<InputFile>> table_file = OpenInputs({*table_path}, error);
  if (table_file && RefuseOutputOverInput(*output, *table_file)) return kFileFailure;
  if (!output->Write(WriteCharsetText(inversion.inverse), error) || !output->Finish(error)) {
    return FileFailure(error);
  }
  // Bytes shared by several entries are reported on standard error after the inverse is written,
  // and the run still succeeds.
  for (const SharedByte& shared : inversion.shared) {
    std::cerr << message::SharedByte(shared.byte, Joined(shared.sources, ", ", number)) << "\n";
  }
  return kSuccess;
}

}  // namespace runemill
