// SPDX-License-Identifier: GPL-3.0-or-later

// Measures the language model on samples of the development text (or, once,
// for the final figures, the held-out text) and prints Markdown tables:
//   language: how often ScoreText names the language of a sample's original text;
//   pages: how often the best-scoring decoding of a sample written in one code
//     page, among its decodings with every Cyrillic page, is the original text,
//     beside uchardet and enca -L LANGUAGE on the same bytes (right when the
//     encoding they name decodes the sample to the original text); ALL-CAPS
//     Russian likewise;
//   chains and words: how often the original text scores above the text as the
//     user holds it (the bytes read in the page the last mis-reading saved in).
// Usage: evaluate_language_model [COUNT [SPLIT [OPTION...]]]   (COUNT samples
// per case and size, 200 by default; SPLIT development by default). Options:
// --failures shows each sample the model gets wrong on standard error;
// --model-only leaves out uchardet and enca, which are needed otherwise.

#include <unistd.h>

#include <array>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iomanip>
#include <iostream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "charsets/iconv_conversion.h"
#include "command_output.h"
#include "language_samples.h"
#include "repair/language_model.h"

namespace {

using namespace runemill;
using repair::Language;

constexpr std::array<std::size_t, 4> kSizes = {30, 50, 200, 1000};
bool show_failures = false;
bool model_only = false;

// Decodes with any name iconv knows; nothing for an unknown name or bytes
// that are not valid in the encoding.
std::optional<std::string> DecodeAs(const std::string& bytes, const std::string& encoding) {
  if (!IconvConverts(encoding.c_str(), "UTF-8")) return std::nullopt;
  return Iconv(bytes, encoding.c_str(), "UTF-8", IconvStrictness::kLenient);
}

// The decoding with every Cyrillic page that scores best.
std::string BestDecoding(const std::string& bytes) {
  std::string best;
  double best_total = 0;
  bool any = false;
  for (const SamplePage& page : CyrillicPages()) {
    const std::optional<std::string> text = DecodeAs(bytes, page.iconv_name);
    if (!text) continue;
    const double total = repair::ScoreText(DecodeUtf8(*text)).BestTotal();
    if (!any || total > best_total) {
      best = *text;
      best_total = total;
      any = true;
    }
  }
  return best;
}

// "PATH: NAME" lines, as uchardet and enca print them for several files.
std::map<std::string, std::string> NamedEncodings(const std::string& output) {
  std::map<std::string, std::string> names;
  std::istringstream lines(output);
  for (std::string line; std::getline(lines, line);) {
    const std::size_t colon = line.rfind(": ");
    if (colon != std::string::npos) names[line.substr(0, colon)] = line.substr(colon + 2);
  }
  return names;
}

// enca names a language as this program does, in lower case; it knows no Serbian.
std::string EncaLanguage(Language language) {
  if (language == Language::kSerbian) return "";
  std::string name(repair::LanguageName(language));
  for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return name;
}

struct Tally {
  std::size_t right = 0;
  std::size_t total = 0;
  std::string Percent() const {
    if (total == 0) return "n/a";
    std::ostringstream out;
    out << std::fixed << std::setprecision(1) << 100.0 * static_cast<double>(right) / total << " %";
    return out.str();
  }
};

struct PageResult {
  Tally model, uchardet, enca;
};

// The three tools on one case's samples, written to files for the other two.
PageResult MeasurePages(const std::vector<Sample>& samples, Language language,
                        const std::filesystem::path& folder) {
  PageResult result;
  std::string files;
  for (std::size_t k = 0; k < samples.size(); ++k) {
    const std::filesystem::path path = folder / (std::to_string(k) + ".in");
    std::ofstream(path, std::ios::binary) << samples[k].bytes;
    files += " '" + path.string() + "'";
    ++result.model.total;
    const std::string decoded = BestDecoding(samples[k].bytes);
    result.model.right += decoded == samples[k].original ? 1 : 0;
    if (show_failures && decoded != samples[k].original) {
      std::cerr << folder.filename().string() << ":\n  " << samples[k].original << "\n  " << decoded
                << "\n";
    }
  }
  if (model_only) return result;
  const std::map<std::string, std::string> uchardet =
      NamedEncodings(CommandOutput("uchardet" + files + " 2>/dev/null"));
  std::map<std::string, std::string> enca;
  if (!EncaLanguage(language).empty()) {
    enca = NamedEncodings(CommandOutput("enca -i -L " + std::string(EncaLanguage(language)) +
                                        files + " 2>/dev/null"));
  }
  for (std::size_t k = 0; k < samples.size(); ++k) {
    const std::string path = (folder / (std::to_string(k) + ".in")).string();
    const auto right = [&](const std::map<std::string, std::string>& names) {
      const auto name = names.find(path);
      if (name == names.end()) return false;
      return DecodeAs(samples[k].bytes, name->second) == samples[k].original;
    };
    ++result.uchardet.total;
    result.uchardet.right += right(uchardet) ? 1 : 0;
    if (!EncaLanguage(language).empty()) {
      ++result.enca.total;
      result.enca.right += right(enca) ? 1 : 0;
    }
  }
  return result;
}

}  // namespace

int main(int argc, char** argv) {
  const std::size_t count = argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 200;
  const TextSplit split = argc > 2 && std::string(argv[2]) == TextSplitName(TextSplit::kHeldOut)
                              ? TextSplit::kHeldOut
                              : TextSplit::kDevelopment;
  for (int k = 3; k < argc; ++k) {
    show_failures = show_failures || std::string(argv[k]) == "--failures";
    model_only = model_only || std::string(argv[k]) == "--model-only";
  }
  const std::filesystem::path scratch = std::filesystem::temp_directory_path() /
                                        ("evaluate_language_model." + std::to_string(getpid()));
  std::filesystem::create_directories(scratch);

  std::cout << "Samples of the " << TextSplitName(split) << " text, " << count
            << " per case and size.\n\n### Language named by ScoreText\n\n| Language |";
  for (const std::size_t size : kSizes) std::cout << ' ' << size << " |";
  std::cout << "\n|---|---|---|---|---|\n";
  for (int l = 0; l < repair::kLanguageCount; ++l) {
    const auto language = static_cast<Language>(l);
    SampleCase utf8 = SampleCases(language).front();  // the text as it is, in UTF-8
    std::cout << "| " << repair::LanguageName(language) << " |";
    for (const std::size_t size : kSizes) {
      Tally tally;
      for (const Sample& sample : MakeSamples(utf8, language, split, size, count)) {
        ++tally.total;
        const Language named = repair::ScoreText(DecodeUtf8(sample.original)).Best();
        tally.right += named == language ? 1 : 0;
        if (show_failures && named != language) {
          std::cerr << repair::LanguageName(language) << " as " << repair::LanguageName(named)
                    << ": " << sample.original << "\n";
        }
      }
      std::cout << ' ' << tally.Percent() << " |";
    }
    std::cout << std::endl;
  }

  std::cout << "\n### One code page: the best decoding, uchardet, enca\n\n"
               "| Language | Written in | Size | language model | uchardet | enca |\n"
               "|---|---|---|---|---|---|\n";
  for (int l = 0; l < repair::kLanguageCount; ++l) {
    const auto language = static_cast<Language>(l);
    for (const SampleCase& sample_case : SampleCases(language)) {
      if (sample_case.kind != SampleKind::kPage && sample_case.kind != SampleKind::kAllCaps) {
        continue;
      }
      for (const std::size_t size : kSizes) {
        const std::filesystem::path folder =
            scratch / (sample_case.name + "-" + std::to_string(size));
        std::filesystem::create_directories(folder);
        const PageResult result =
            MeasurePages(MakeSamples(sample_case, language, split, size, count), language, folder);
        std::filesystem::remove_all(folder);
        std::cout << "| " << repair::LanguageName(language) << " | " << sample_case.description
                  << " | " << size << " | " << result.model.Percent() << " | "
                  << result.uchardet.Percent() << " | " << result.enca.Percent() << " |"
                  << std::endl;
      }
    }
  }
  std::cout << "\n### Chains and words: the original scores above the text as held\n\n"
               "| Language | Case | Size | original above |\n|---|---|---|---|\n";
  for (int l = 0; l < repair::kLanguageCount; ++l) {
    const auto language = static_cast<Language>(l);
    for (const SampleCase& sample_case : SampleCases(language)) {
      if (sample_case.kind != SampleKind::kChain && sample_case.kind != SampleKind::kWord) {
        continue;
      }
      const bool word = sample_case.kind == SampleKind::kWord;
      for (const std::size_t size : kSizes) {
        if (word && size != kSizes.front()) continue;
        // What the user sees: the bytes in the page the last step saved in.
        const std::string& shown_in = sample_case.steps.back().saved_as;
        Tally tally;
        for (const Sample& sample : MakeSamples(sample_case, language, split, size, count)) {
          const std::optional<std::string> held = DecodeAs(sample.bytes, shown_in);
          ++tally.total;
          const bool above = !held || repair::ScoreText(DecodeUtf8(sample.original)).BestTotal() >
                                          repair::ScoreText(DecodeUtf8(*held)).BestTotal();
          tally.right += above ? 1 : 0;
          if (show_failures && !above) {
            std::cerr << sample_case.name << ":\n  " << sample.original << "\n  " << *held << "\n";
          }
        }
        std::cout << "| " << repair::LanguageName(language) << " | " << sample_case.description
                  << " | " << (word ? std::string("word") : std::to_string(size)) << " | "
                  << tally.Percent() << " |" << std::endl;
      }
    }
  }
  std::filesystem::remove_all(scratch);
  return 0;
}
