#include "commands.h"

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
#include "chunked_conversion.h"
#include "core/number_reading.h"
#include "core/windows1251.h"
#include "files/charset_format.h"
#include "files/whole_file.h"
#include "messages.h"
#include "repair/guess_ranking.h"
#include "repair/language_model.h"
#include "repair/output_preview.h"
#include "repair/repair_decision.h"
#include "table_inversion.h"

namespace runemill {
namespace {

constexpr std::size_t kShownGuesses = 3;
constexpr std::string_view kGuessTableSuffix = "-to-cp1251.charset";

int FileFailure(const std::string& error) {
  Complain(error);
  return kFileFailure;
}

// A table may come through a pipe or a FIFO, and "-" is standard input, as
// for the FILEs.
std::optional<SubstitutionTable> LoadTable(const std::string& path, std::string& error) {
  std::string reason;
  const std::optional<std::string> bytes = ReadWholeFile(
      path == "-" ? "/dev/stdin" : path, kMaxCharsetFileSize, FileKinds::kAnyButFolders, &reason);
  if (!bytes) {
    error = InputName(path) + ": " + reason;
    return std::nullopt;
  }
  return TableFromCharsetText(*bytes, IdentityTable());
}

bool RefuseOutputOverInput(const Output& output, const std::vector<InputFile>& inputs) {
  const InputFile* input = InputAtOutput(output, inputs);
  if (input) Complain(message::OutputIsInput(output.name(), input->name()));
  return input != nullptr;
}

// The line length of --split, 0 without it; nothing for one below 1.
std::optional<std::size_t> LineLength(const std::string& split) {
  if (split.empty()) return 0;
  const std::int32_t n = Low32Bits(ParseNumber(split));
  if (n < 1) {
    Complain(message::SplitBelowOne(split));
    return std::nullopt;
  }
  return static_cast<std::size_t>(n);
}

std::filesystem::path TableFolder(const Options& options) {
  namespace fs = std::filesystem;
  if (!options.tables_dir.empty()) return options.tables_dir;
  std::error_code code;
  const fs::path executable = fs::read_symlink("/proc/self/exe", code);
  if (!code) {
    const fs::path beside = executable.parent_path().parent_path() / "share/runemill/charsets";
    if (fs::is_directory(beside, code)) return beside;
  }
  return RUNEMILL_INSTALLED_CHARSETS_DIR;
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
  std::sort(paths.begin(), paths.end());
  std::vector<NamedTable> tables;
  for (const auto& path : paths) {
    std::optional<SubstitutionTable> table = LoadTable(path.string(), error);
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

int Convert(const Options& options) {
  const std::optional<std::size_t> line_length = LineLength(options.split);
  if (!line_length) return kUsageError;
  std::string error;
  const std::optional<std::vector<InputFile>> inputs =
      OpenInputs(options.files.empty() ? std::vector<std::string>{"-"} : options.files, error);
  if (!inputs) return FileFailure(error);
  // Open too for as long as the output is checked against it.
  const std::optional<std::vector<InputFile>> table_file = OpenInputs({options.table}, error);
  if (!table_file) return FileFailure(error);
  const std::optional<SubstitutionTable> table = LoadTable(options.table, error);
  if (!table) return FileFailure(error);
  const std::unique_ptr<Output> output = Output::Open(options.output, error);
  if (!output) return FileFailure(error);
  if (RefuseOutputOverInput(*output, *inputs) || RefuseOutputOverInput(*output, *table_file)) {
    return kFileFailure;
  }

  ChunkedConversion conversion(*table, *line_length);
  const auto pass_on = [&](std::string_view converted) {
    if (!options.to_utf8) return output->Write(converted, error);
    return output->Write(Utf8FromWindows1251(converted), error);
  };
  std::string piece;
  for (const InputFile& input : *inputs) {
    do {
      if (!ReadPiece(input, piece, kPieceSize, error) || !pass_on(conversion.Convert(piece))) {
        return FileFailure(error);
      }
    } while (!piece.empty());
  }
  if (!pass_on(conversion.Finish()) || !output->Finish(error)) return FileFailure(error);
  return kSuccess;
}

int Guess(const Options& options) {
  if (options.files.size() > 1) {
    Complain(message::OneFileAtMost("--guess"));
    return kUsageError;
  }
  std::string error;
  const std::optional<std::vector<NamedTable>> tables = GuessTables(TableFolder(options), error);
  if (!tables) return FileFailure(error);
  std::vector<repair::TableGuess> guesses;
  for (const NamedTable& table : *tables) guesses.push_back({table.name, &table.table});
  const std::optional<std::vector<InputFile>> input =
      OpenInputs({options.files.empty() ? "-" : options.files.front()}, error);
  std::string beginning;
  if (!input || !ReadPiece(input->front(), beginning, kPieceSize, error)) {
    return FileFailure(error);
  }

  const repair::TextEnd end =
      beginning.size() < kPieceSize ? repair::TextEnd::kEnds : repair::TextEnd::kGoesOn;
  const std::vector<repair::GuessEntry> ranked = repair::RankGuesses(beginning, end, guesses);
  if (ranked.empty()) {
    Complain(message::Binary(input->front().name()));
    return kBinaryInput;
  }
  const int deciding =
      repair::CountDecidingBytes(std::string_view(beginning).substr(0, repair::kSampleLimit));
  if (deciding == 0) {
    std::cout << message::NoHighBytes() << "\n";
    return kSuccess;
  }
  if (deciding < repair::kMinDecidingBytes) {
    std::cout << message::TooShortToTell(deciding, repair::kMinDecidingBytes) << "\n";
  }
  const auto name = [](const std::string& n) { return n; };
  for (std::size_t i = 0; i < ranked.size() && i < kShownGuesses; ++i) {
    const repair::GuessEntry& entry = ranked[i];
    std::cout << message::Candidate(i + 1, Joined(entry.names, "; ", name),
                                    repair::LanguageName(entry.language), entry.score, entry.lost)
              << "\n   " << repair::FirstLineOfUtf8(entry.output, repair::kPreviewCharacters)
              << "\n";
  }
  return kSuccess;
}

int Invert(const Options& options) {
  std::string error;
  const std::optional<SubstitutionTable> table = LoadTable(options.invert, error);
  if (!table) return FileFailure(error);
  const auto number = [](std::uint8_t b) { return std::to_string(b); };
  const TableInversion inversion = InvertTable(*table);
  if (!inversion.not_one_byte.empty()) {
    return FileFailure(
        message::NotSingleBytes(options.invert, Joined(inversion.not_one_byte, ", ", number)));
  }
  const std::unique_ptr<Output> output = Output::Open(options.output, error);
  if (!output) return FileFailure(error);
  const std::optional<std::vector<InputFile>> table_file = OpenInputs({options.invert}, error);
  if (table_file && RefuseOutputOverInput(*output, *table_file)) return kFileFailure;
  if (!output->Write(WriteCharsetText(inversion.inverse), error) || !output->Finish(error)) {
    return FileFailure(error);
  }
  for (const SharedByte& shared : inversion.shared) {
    std::cerr << message::SharedByte(shared.byte, Joined(shared.sources, ", ", number)) << "\n";
  }
  return kSuccess;
}

}  // namespace runemill
