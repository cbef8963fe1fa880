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
#include "encoding_guess.h"
#include "files/charset_format.h"
#include "files/whole_file.h"
#include "table_inversion.h"

namespace runemill {
namespace {

constexpr std::size_t kPieceSize = std::size_t{1} << 20;
constexpr std::size_t kGuessSampleSize = std::size_t{64} << 10;
constexpr std::size_t kShownGuesses = 3;
constexpr std::size_t kPreviewLength = 60;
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
  const std::optional<FileIdentity> existing = output.ExistingFile();
  if (!existing) return false;
  for (const InputFile& input : inputs) {
    if (input.identity() == *existing) {
      Complain(output.name() + ": is also the input " + input.name() +
               "; refusing to overwrite it");
      return true;
    }
  }
  return false;
}

// The line length of --split, 0 without it; nothing for one below 1.
std::optional<std::size_t> LineLength(const std::string& split) {
  if (split.empty()) return 0;
  const std::int32_t n = Low32Bits(ParseNumber(split));
  if (n < 1) {
    Complain("--split: the line length must be 1 or more, not \"" + split + "\"");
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

// Identity first, then every *-to-cp1251 table of the folder in name order;
// nothing when the folder has none or one cannot be read.
std::optional<std::vector<GuessCandidate>> GuessCandidates(const std::filesystem::path& folder,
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
    error = folder.string() + ": no *" + std::string(kGuessTableSuffix) + " tables" +
            (code ? " (" + code.message() + ")" : std::string());
    return std::nullopt;
  }
  std::sort(paths.begin(), paths.end());
  std::vector<GuessCandidate> candidates = {{"cp1251", IdentityTable()}};
  for (const auto& path : paths) {
    std::optional<SubstitutionTable> table = LoadTable(path.string(), error);
    if (!table) return std::nullopt;
    const std::string name = path.filename().string();
    candidates.push_back({name.substr(0, name.size() - kGuessTableSuffix.size()), *table});
  }
  return candidates;
}

// The first line that has a letter or a digit, blanks and control bytes made
// spaces, cut to a width a terminal shows.
std::string Preview(std::string_view text) {
  std::string_view line;
  while (!text.empty()) {
    const std::size_t end = std::min(text.find_first_of("\r\n"), text.size());
    line = text.substr(0, end);
    text.remove_prefix(std::min(end + 1, text.size()));
    if (std::any_of(line.begin(), line.end(), [](char c) {
          const auto b = static_cast<std::uint8_t>(c);
          return b >= 0xC0 || (b >= '0' && b <= '9') || ((b | 0x20) >= 'a' && (b | 0x20) <= 'z');
        })) {
      break;
    }
  }
  std::string shown(line.substr(0, kPreviewLength));
  for (char& c : shown) {
    if (static_cast<std::uint8_t>(c) < 32) c = ' ';
  }
  return Utf8FromWindows1251(shown);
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
    Complain("--guess: one FILE at most");
    return kUsageError;
  }
  std::string error;
  const std::optional<std::vector<GuessCandidate>> candidates =
      GuessCandidates(TableFolder(options), error);
  if (!candidates) return FileFailure(error);
  const std::optional<std::vector<InputFile>> input =
      OpenInputs({options.files.empty() ? "-" : options.files.front()}, error);
  std::string sample;
  if (!input || !ReadPiece(input->front(), sample, kGuessSampleSize, error)) {
    return FileFailure(error);
  }

  const int deciding = CountDecidingBytes(sample);
  if (deciding == 0) {
    std::cout << "The text has no byte of 128 or more: every table leaves it as it is.\n";
    return kSuccess;
  }
  if (deciding < kMinDecidingBytes) {
    std::cout << "Too short to tell: " << deciding << " bytes of 128 or more, at least "
              << kMinDecidingBytes << " needed. Scores for what they are worth:\n";
  }
  const std::vector<RankedGuess> ranked = RankGuesses(sample, *candidates);
  for (std::size_t i = 0; i < ranked.size() && i < kShownGuesses; ++i) {
    char score[32];
    std::snprintf(score, sizeof score, "%.3f", ranked[i].score);
    std::cout << i + 1 << "  " << score << "  "
              << Joined(ranked[i].names, ",", [](const std::string& name) { return name; }) << "  "
              << Preview(ranked[i].output) << "\n";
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
    return FileFailure(options.invert + ": entries " +
                       Joined(inversion.not_one_byte, ", ", number) +
                       " are not single bytes, so the table has no inverse");
  }
  const std::unique_ptr<Output> output = Output::Open(options.output, error);
  if (!output) return FileFailure(error);
  const std::optional<std::vector<InputFile>> table_file = OpenInputs({options.invert}, error);
  if (table_file && RefuseOutputOverInput(*output, *table_file)) return kFileFailure;
  if (!output->Write(WriteCharsetText(inversion.inverse), error) || !output->Finish(error)) {
    return FileFailure(error);
  }
  for (const SharedByte& shared : inversion.shared) {
    std::cerr << "byte " << int{shared.byte} << " is given by entries "
              << Joined(shared.sources, ", ", number) << "\n";
  }
  return kSuccess;
}

}  // namespace runemill
