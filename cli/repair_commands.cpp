// SPDX-License-Identifier: GPL-3.0-or-later

// The repair of runemill-convert: reading a text, the engine's decision on
// its beginning (repair/repair_decision.h), and the text written through the
// chain piece by piece, so that a text of any size needs a few pieces of
// memory.

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <filesystem>
#include <iostream>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "byte_files.h"
#include "commands.h"
#include "files/charset_format.h"
#include "messages.h"
#include "repair/chain.h"
#include "repair/chain_application.h"
#include "repair/language_model.h"
#include "repair/output_preview.h"
#include "repair/repair_decision.h"

namespace runemill {
namespace {

using repair::Outcome;
using repair::OutputEncoding;

struct TextRepair {
  int status = kSuccess;
  repair::RepairDecision decision;
  repair::ApplicationCounts counts;
};

// The decision on the first piece of an input, which it leaves in piece.
std::optional<repair::RepairDecision> Decide(const InputFile& input, std::string& piece,
                                             std::string& error) {
  if (!ReadPiece(input, piece, kPieceSize, error)) return std::nullopt;
  // A piece shorter than asked for is the whole text; a full one is longer
  // than any sample, so its end does not matter.
  return repair::DecideRepair(
      piece, piece.size() < kPieceSize ? repair::TextEnd::kEnds : repair::TextEnd::kGoesOn);
}

// The input repaired into output (not finished). Binary input writes nothing.
std::optional<TextRepair> RepairText(const InputFile& input, Output& output,
                                     OutputEncoding encoding, std::string& error) {
  std::string piece;
  std::optional<repair::RepairDecision> decision = Decide(input, piece, error);
  if (!decision) return std::nullopt;
  TextRepair repair;
  repair.decision = std::move(*decision);
  const Outcome outcome = repair.decision.outcome;
  if (outcome == Outcome::kBinary) {
    repair.status = kBinaryInput;
    return repair;
  }
  // Text without Cyrillic is of a kind the repair does not know, and right
  // UTF-8 is already what the default output is: both go through as they are.
  const bool unchanged = outcome == Outcome::kNoCyrillic ||
                         (outcome == Outcome::kAlreadyRight && encoding == OutputEncoding::kUtf8);
  std::unique_ptr<repair::ChainApplication> application;
  if (!unchanged) {
    application = std::make_unique<repair::ChainApplication>(
        repair.decision.candidates.front().chain, encoding);
  }
  for (;;) {
    if (!output.Write(unchanged ? std::string_view(piece) : application->Apply(piece), error)) {
      return std::nullopt;
    }
    if (piece.size() < kPieceSize) break;
    if (!ReadPiece(input, piece, kPieceSize, error)) return std::nullopt;
  }
  if (application) {
    if (!output.Write(application->Finish(), error)) return std::nullopt;
    repair.counts = application->Counts();
  }
  if (encoding == OutputEncoding::kWindows1251 && repair.counts.not_in_windows1251 > 0) {
    repair.status = kCharactersLost;
  }
  return repair;
}

// The one line said of a text that was not refused: what it was, and what
// was lost or guessed on the way.
std::string Summary(const std::string& name, const TextRepair& repair) {
  const repair::RepairDecision& decision = repair.decision;
  std::string line;
  switch (decision.outcome) {
    case Outcome::kRepaired: {
      const repair::ChainCandidate& best = decision.candidates.front();
      const auto said = decision.confidence < repair::kLowConfidence
                            ? message::RepairedWithLowConfidence
                            : message::Repaired;
      line = said(name, message::ChainInWords(best.chain), message::LanguageName(best.language),
                  decision.confidence);
      break;
    }
    case Outcome::kAlreadyRight:
      line =
          message::AlreadyRight(name, message::LanguageName(decision.candidates.front().language));
      break;
    case Outcome::kNoCyrillic:
    case Outcome::kBinary:
      line = message::NoCyrillic(name);
      break;
  }
  const repair::ApplicationCounts& counts = repair.counts;
  if (counts.restoration.ambiguous > 0) {
    line += "; " + message::AmbiguousLostBytes(counts.restoration.ambiguous);
  }
  if (counts.lost + counts.restoration.replaced > 0) {
    line += "; " + message::Unrecovered(counts.lost + counts.restoration.replaced);
  }
  if (counts.not_in_windows1251 > 0) {
    line += "; " + message::NotInWindows1251(counts.not_in_windows1251);
  }
  return line;
}

OutputEncoding EncodingOf(const Options& options) {
  return options.to_cp1251 ? OutputEncoding::kWindows1251 : OutputEncoding::kUtf8;
}

int Fail(const std::string& error) {
  Complain(error);
  return kFileFailure;
}

// The one text read (standard input when no file is named) and the output
// at output_path, which must not be that text; nothing once the reason is told.
struct InputAndOutput {
  std::vector<InputFile> inputs;
  std::unique_ptr<Output> output;
};

std::optional<InputAndOutput> OpenInputAndOutput(const Options& options,
                                                 const std::string& output_path) {
  std::string error;
  std::optional<std::vector<InputFile>> inputs =
      OpenInputs({options.files.empty() ? "-" : options.files.front()}, error);
  if (!inputs) {
    Complain(error);
    return std::nullopt;
  }
  std::unique_ptr<Output> output = Output::Open(output_path, error);
  if (!output) {
    Complain(error);
    return std::nullopt;
  }
  if (const InputFile* input = InputAtOutput(*output, *inputs)) {
    Complain(message::OutputIsInput(output->name(), input->name()));
    return std::nullopt;
  }
  return InputAndOutput{std::move(*inputs), std::move(output)};
}

// Standard error, while it is a terminal, shows which file is being repaired,
// on one line that each file overwrites.
class ProgressLine {
 public:
  ProgressLine() : shown_(::isatty(STDERR_FILENO) == 1) {}
  ~ProgressLine() { Clear(); }
  void Show(const std::string& text) {
    if (!shown_) return;
    std::cerr << "\r" << text << "\x1b[K" << std::flush;
    dirty_ = true;
  }
  void Clear() {
    if (!dirty_) return;
    std::cerr << "\r\x1b[K" << std::flush;
    dirty_ = false;
  }

 private:
  bool shown_;
  bool dirty_ = false;
};

struct FileReport {
  int status;
  std::string line;  // on standard output for a file written, else on standard error
};

// An input of the folder run, known by its device and inode from the start.
struct RunInput {
  FileIdentity identity;
  std::string path;
};

// One FILE of the folder run into the folder under its own name.
FileReport RepairOneIntoFolder(const std::string& path, const std::filesystem::path& folder,
                               const std::vector<RunInput>& inputs,
                               std::map<std::string, std::string>& written,
                               OutputEncoding encoding) {
  const std::string file_name = std::filesystem::path(path).filename().string();
  const std::string target = (folder / file_name).string();
  if (const auto earlier = written.find(file_name); earlier != written.end()) {
    return {kFileFailure, message::WrittenTwice(target, earlier->second)};
  }
  std::string error;
  const std::optional<std::vector<InputFile>> input = OpenInputs({path}, error);
  if (!input) return {kFileFailure, error};
  const std::unique_ptr<Output> output = Output::Open(target, error);
  if (!output) return {kFileFailure, error};
  // Never over any input of the run: a later file may be the one that this
  // one's output would replace before it is read.
  if (const std::optional<FileIdentity> existing = output->ExistingFile()) {
    for (const RunInput& other : inputs) {
      if (other.identity == *existing) {
        return {kFileFailure, message::OutputIsInput(target, other.path)};
      }
    }
  }
  const std::optional<TextRepair> repair = RepairText(input->front(), *output, encoding, error);
  if (!repair) return {kFileFailure, error};
  if (repair->status == kBinaryInput) return {kBinaryInput, message::Binary(path)};
  if (!output->Finish(error)) return {kFileFailure, error};
  written[file_name] = path;
  return {repair->status, Summary(path, *repair)};
}

}  // namespace

int Repair(const Options& options) {
  const std::optional<InputAndOutput> files = OpenInputAndOutput(options, options.output);
  if (!files) return kFileFailure;
  const InputFile& input = files->inputs.front();
  Output& output = *files->output;
  std::string error;
  const std::optional<TextRepair> repair = RepairText(input, output, EncodingOf(options), error);
  if (!repair) return Fail(error);
  if (repair->status == kBinaryInput) {
    Complain(message::Binary(input.name()));
    return kBinaryInput;
  }
  if (!output.Finish(error)) return Fail(error);
  Complain(Summary(input.name(), *repair));
  return repair->status;
}

int RepairIntoFolder(const Options& options) {
  const std::filesystem::path folder = options.output_dir;
  std::error_code code;
  std::filesystem::create_directories(folder, code);
  if (!std::filesystem::is_directory(folder, code)) {
    return Fail(options.output_dir + ": " + (code ? code.message() : ErrorText(ENOTDIR)));
  }
  std::vector<RunInput> inputs;
  for (const std::string& path : options.files) {
    if (const std::optional<FileIdentity> identity = IdentityOf(path)) {
      inputs.push_back({*identity, path});
    }
  }
  std::map<std::string, std::string> written;  // output file name: the input it came from
  int status = kSuccess;
  ProgressLine progress;
  for (std::size_t k = 0; k < options.files.size(); ++k) {
    progress.Show(message::Progress(k + 1, options.files.size(), options.files[k]));
    const FileReport report =
        RepairOneIntoFolder(options.files[k], folder, inputs, written, EncodingOf(options));
    // The file's own line replaces the progress line rather than running into it.
    progress.Clear();
    if (report.status == kFileFailure || report.status == kBinaryInput) {
      Complain(report.line);
    } else {
      std::cout << report.line << std::endl;
    }
    status = std::max(status, report.status);
  }
  return status;
}

int Explain(const Options& options) {
  std::string error;
  const std::optional<std::vector<InputFile>> input =
      OpenInputs({options.files.empty() ? "-" : options.files.front()}, error);
  std::string piece;
  std::optional<repair::RepairDecision> decision;
  if (!input || !(decision = Decide(input->front(), piece, error))) return Fail(error);
  const std::string& name = input->front().name();
  if (decision->outcome == Outcome::kBinary) {
    Complain(message::Binary(name));
    return kBinaryInput;
  }
  if (decision->candidates.empty()) {
    std::cout << message::NoHighBytes() << "\n";
    return kSuccess;
  }
  for (std::size_t k = 0; k < decision->candidates.size(); ++k) {
    const repair::ChainCandidate& candidate = decision->candidates[k];
    std::cout << message::Candidate(k + 1, message::ChainInWords(candidate.chain),
                                    message::LanguageName(candidate.language), candidate.score,
                                    candidate.lost)
              << "\n   " << repair::FirstLine(candidate.output, repair::kPreviewCharacters) << "\n";
  }
  TextRepair repair;
  repair.decision = std::move(*decision);
  Complain(Summary(name, repair));
  return kSuccess;
}

int EmitTable(const Options& options) {
  const std::optional<InputAndOutput> files = OpenInputAndOutput(options, options.emit_table);
  if (!files) return kFileFailure;
  const InputFile& input = files->inputs.front();
  Output& output = *files->output;
  std::string error;
  std::string piece;
  const std::optional<repair::RepairDecision> decision = Decide(input, piece, error);
  if (!decision) return Fail(error);
  const std::string& name = input.name();
  switch (decision->outcome) {
    case Outcome::kBinary:
      Complain(message::Binary(name));
      return kBinaryInput;
    case Outcome::kNoCyrillic:
      Complain(message::NoTableNoCyrillic(name));
      return kNoSingleTable;
    case Outcome::kAlreadyRight:
      Complain(message::NoTableAlreadyRight(name));
      return kNoSingleTable;
    case Outcome::kRepaired:
      break;
  }
  const repair::ChainCandidate& best = decision->candidates.front();
  const std::string chain = message::ChainInWords(best.chain);
  const std::optional<SubstitutionTable> table = repair::WindowTableOfChain(best.chain);
  if (!table) {
    Complain(message::NoTableForUtf8Steps(name, chain));
    return kNoSingleTable;
  }
  if (!output.Write(WriteCharsetText(*table), error) || !output.Finish(error)) {
    return Fail(error);
  }
  Complain(message::TableWritten(output.name(), chain, message::LanguageName(best.language)));
  return kSuccess;
}

}  // namespace runemill
