// SPDX-License-Identifier: GPL-3.0-or-later

// Writes samples of mis-read Cyrillic text for measuring the language model and
// the repair (tools/language_samples.h says how they are cut and made).
//
// Usage: make_language_samples DIR SPLIT COUNT [LANGUAGE...]
//   SPLIT     development or held-out (the counted text is never sampled)
//   COUNT     samples per case and size
//   LANGUAGE  ru, uk, be, bg, sr (all five when none is named)
//
// Layout: one folder per language, case and size, DIR/LANGUAGE-CASE-SIZE (SIZE
// is 30, 50, 200 or 1000 characters, or "word" for the single-word cases),
// holding NNN.in, the bytes a user would hold, and NNN.txt, the original text
// in UTF-8, for NNN from 000. DIR/cases.tsv lists the folders, one a line, with
// tab-separated columns: folder, language, size, kind (page, caps, chain,
// word), case, description of the page or chain (as "UTF-8 read as
// Windows-1251, saved as UTF-8"), iconv names of the steps (written in, then
// read as > saved as), and the number of samples.

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "language_samples.h"

namespace {

using namespace runemill;
using repair::Language;

std::string_view KindName(SampleKind kind) {
  switch (kind) {
    case SampleKind::kPage:
      return "page";
    case SampleKind::kAllCaps:
      return "caps";
    case SampleKind::kChain:
      return "chain";
    case SampleKind::kWord:
      return "word";
  }
  return "";
}

std::string Steps(const SampleCase& sample_case) {
  std::string steps = sample_case.written_in;
  for (const Misreading& step : sample_case.steps) {
    steps += ", " + step.read_as + " > " + step.saved_as;
  }
  return steps;
}

bool WriteFile(const std::filesystem::path& path, const std::string& content) {
  std::ofstream file(path, std::ios::binary);
  file << content;
  file.close();
  return static_cast<bool>(file);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) {
    std::cerr << "usage: make_language_samples DIR SPLIT COUNT [LANGUAGE...]\n";
    return 2;
  }
  const std::filesystem::path dir = argv[1];
  const std::string split_name = argv[2];
  TextSplit split;
  if (split_name == TextSplitName(TextSplit::kDevelopment)) {
    split = TextSplit::kDevelopment;
  } else if (split_name == TextSplitName(TextSplit::kHeldOut)) {
    split = TextSplit::kHeldOut;
  } else {
    std::cerr << "make_language_samples: SPLIT is development or held-out\n";
    return 2;
  }
  const std::size_t count = std::strtoul(argv[3], nullptr, 10);
  std::vector<Language> languages;
  for (int k = 4; k < argc; ++k) {
    bool known = false;
    for (int l = 0; l < repair::kLanguageCount; ++l) {
      if (argv[k] == LanguageCode(static_cast<Language>(l))) {
        languages.push_back(static_cast<Language>(l));
        known = true;
      }
    }
    if (!known) {
      std::cerr << "make_language_samples: unknown language " << argv[k] << "\n";
      return 2;
    }
  }
  if (languages.empty()) {
    for (int l = 0; l < repair::kLanguageCount; ++l) languages.push_back(static_cast<Language>(l));
  }

  std::error_code error;
  std::filesystem::create_directories(dir, error);
  std::ofstream listing(dir / "cases.tsv", std::ios::binary);
  for (const Language language : languages) {
    for (const SampleCase& sample_case : SampleCases(language)) {
      const bool word = sample_case.kind == SampleKind::kWord;
      for (const std::size_t size : {30, 50, 200, 1000}) {
        if (word && size != 30) continue;
        const std::string size_name = word ? "word" : std::to_string(size);
        const std::vector<Sample> samples = MakeSamples(sample_case, language, split, size, count);
        if (samples.empty()) {
          std::cerr << "make_language_samples: no " << split_name << " text of "
                    << repair::LanguageName(language)
                    << " (scripts/install-dependencies test installs the packages)\n";
          return 1;
        }
        const std::string folder =
            std::string(LanguageCode(language)) + "-" + sample_case.name + "-" + size_name;
        std::filesystem::create_directories(dir / folder, error);
        for (std::size_t k = 0; k < samples.size(); ++k) {
          char stem[24];
          std::snprintf(stem, sizeof stem, "%03zu", k);
          if (!WriteFile(dir / folder / (std::string(stem) + ".in"), samples[k].bytes) ||
              !WriteFile(dir / folder / (std::string(stem) + ".txt"), samples[k].original)) {
            std::cerr << "make_language_samples: cannot write in " << (dir / folder) << "\n";
            return 1;
          }
        }
        listing << folder << '\t' << LanguageCode(language) << '\t' << size_name << '\t'
                << KindName(sample_case.kind) << '\t' << sample_case.name << '\t'
                << sample_case.description << '\t' << Steps(sample_case) << '\t' << samples.size()
                << '\n';
      }
    }
  }
  listing.close();
  if (!listing) {
    std::cerr << "make_language_samples: cannot write " << (dir / "cases.tsv") << "\n";
    return 1;
  }
  return 0;
}
