// SPDX-License-Identifier: GPL-3.0-or-later

// Measures the repair engine on development text (never the held-out part):
// windows of each language's development split, written the way mis-readers
// write them with glibc's iconv, repaired, and compared with the original.
// Usage: [RUNEMILL_CASES=text] [RUNEMILL_SHOW_FAILURES=1] measure_repair_accuracy
// [SAMPLES_PER_CELL]

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "repair/chain_application.h"
#include "repair/language_model.h"
#include "repair/repair_decision.h"
#include "tests/mojibake_fixtures.h"
#include "tools/language_text.h"

namespace {

using runemill::DecodeUtf8;
using runemill::EncodeUtf8;
using runemill::Iconv;
using runemill::IconvStrictness;
using runemill::LanguageText;
using runemill::TextSplit;
using namespace runemill::repair;
using runemill::fixtures::LostBytes;
using runemill::fixtures::TryMisRead;

// Typographic marks that several code pages lack, as ASCII, so that a window
// can be written in every page.
std::u32string Plain(std::u32string text) {
  std::u32string out;
  for (char32_t c : text) {
    switch (c) {
      case U'«':
      case U'»':
      case U'„':
      case U'“':
      case U'”':
        out += U'"';
        break;
      case U'‘':
      case U'’':
      case U'‚':
      case U'ʼ':
        out += U'\'';
        break;
      case U'–':
      case U'—':
      case U'‑':
        out += U'-';
        break;
      case U'…':
        out += U"...";
        break;
      case U'№':
        out += U'N';
        break;
      case 0xA0:
        out += U' ';
        break;
      default:
        out += c;
    }
  }
  return out;
}

std::u32string Capitals(std::u32string text) {
  for (char32_t& c : text) {
    if ((c >= U'а' && c <= U'я') || (c >= 'a' && c <= 'z'))
      c -= 0x20;
    else if (c >= 0x450 && c <= 0x45F)
      c -= 0x50;
    else if (c == U'ґ')
      c = U'Ґ';
  }
  return text;
}

std::optional<std::string> InPage(const std::string& utf8, const char* page) {
  return Iconv(utf8, "UTF-8", page, IconvStrictness::kStrict);
}

using Maker = std::function<std::optional<std::string>(const std::string& utf8)>;

Maker Plainly(const char* page) {
  return [page](const std::string& utf8) { return InPage(utf8, page); };
}

Maker MisReadAs(const char* written, const char* read_as, const char* saved_as,
                LostBytes lost = LostBytes::kKeep) {
  return [=](const std::string& utf8) -> std::optional<std::string> {
    const std::optional<std::string> bytes = std::string_view(written) == "UTF-8"
                                                 ? std::optional<std::string>(utf8)
                                                 : InPage(utf8, written);
    if (!bytes) return std::nullopt;
    return TryMisRead(*bytes, read_as, saved_as, lost);
  };
}

struct Case {
  std::string name;
  Maker make;
  Outcome outcome = Outcome::kRepaired;
};

enum class Shape { kProse, kCapitals, kWord };

struct Cell {
  std::string name;
  Language language;
  Shape shape;
  std::size_t size;  // characters; for words, ignored
};

// count windows of size characters, each starting after a blank or line
// break and holding at least a quarter Cyrillic letters; or words of 4 to 12
// letters.
std::vector<std::u32string> Windows(const std::u32string& text, Shape shape, std::size_t size,
                                    std::size_t count, unsigned seed) {
  std::vector<std::u32string> windows;
  if (text.size() < size + 2) return windows;
  std::mt19937 random(seed);
  for (std::size_t tries = 0; windows.size() < count && tries < count * 200; ++tries) {
    std::size_t at = random() % (text.size() - size - 1);
    while (at < text.size() && text[at] != U' ' && text[at] != U'\n') ++at;
    ++at;
    if (shape == Shape::kWord) {
      std::size_t end = at;
      while (end < text.size() && IsCyrillicLetter(text[end])) ++end;
      const std::size_t length = end - at;
      if (length < 4 || length > 12) continue;
      windows.push_back(text.substr(at, length));
      continue;
    }
    if (at + size > text.size()) continue;
    std::u32string window = text.substr(at, size);
    const auto letters = std::count_if(window.begin(), window.end(), IsCyrillicLetter);
    if (static_cast<std::size_t>(letters) * 4 < size) continue;
    windows.push_back(shape == Shape::kCapitals ? Capitals(window) : window);
  }
  return windows;
}

}  // namespace

int main(int argc, char** argv) {
  const std::size_t count = argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 200;
  // RUNEMILL_SHOW_FAILURES=1 prints each wrong repair on standard error.
  const bool show_failures = std::getenv("RUNEMILL_SHOW_FAILURES") != nullptr;
  // RUNEMILL_CASES=text measures only the cases whose name holds the text.
  const char* only = std::getenv("RUNEMILL_CASES");
  const std::vector<Case> one_reading = {
      {"koi8-r", Plainly("KOI8-R")},
      {"koi8-u", Plainly("KOI8-U")},
      {"cp866", Plainly("CP866")},
      {"iso-8859-5", Plainly("ISO-8859-5")},
      {"mac-cyrillic", Plainly("MAC-CYRILLIC")},
      {"cp1251", Plainly("CP1251")},
      {"utf-8 (already right)", Plainly("UTF-8"), Outcome::kAlreadyRight},
  };
  const std::vector<Case> chains = {
      {"utf-8 as cp1251", MisReadAs("UTF-8", "CP1251", "UTF-8")},
      {"utf-8 as cp1251, И as ?", MisReadAs("UTF-8", "CP1251", "UTF-8", LostBytes::kQuestionMark)},
      {"utf-8 as cp1252", MisReadAs("UTF-8", "CP1252", "UTF-8")},
      {"utf-8 as cp1252, lost as ?",
       MisReadAs("UTF-8", "CP1252", "UTF-8", LostBytes::kQuestionMark)},
      {"utf-8 as cp1252, lost dropped", MisReadAs("UTF-8", "CP1252", "UTF-8", LostBytes::kDrop)},
      {"utf-8 as latin-1", MisReadAs("UTF-8", "ISO-8859-1", "UTF-8")},
      {"utf-8 as latin-1, C1 dropped", MisReadAs("UTF-8", "ISO-8859-1", "UTF-8", LostBytes::kDrop)},
      {"utf-8 as cp866", MisReadAs("UTF-8", "CP866", "UTF-8")},
      {"cp866 as cp437", MisReadAs("CP866", "CP437", "UTF-8")},
      {"cp1251 as cp1252", MisReadAs("CP1251", "CP1252", "UTF-8")},
      {"koi8-r as cp1251, cp866", MisReadAs("KOI8-R", "CP1251", "CP866")},
  };
  const std::vector<Case> words = {
      {"word: utf-8 as cp1251", MisReadAs("UTF-8", "CP1251", "UTF-8")},
      {"word: utf-8 as cp1252", MisReadAs("UTF-8", "CP1252", "UTF-8")},
      {"word: cp866 as cp437", MisReadAs("CP866", "CP437", "UTF-8")},
  };
  const std::vector<Case> capitals = {
      {"capitals: cp1251", Plainly("CP1251")},
      {"capitals: koi8-r", Plainly("KOI8-R")},
      {"capitals: koi8-u", Plainly("KOI8-U")},
      {"capitals: cp866", Plainly("CP866")},
      {"capitals: iso-8859-5", Plainly("ISO-8859-5")},
      {"capitals: mac-cyrillic", Plainly("MAC-CYRILLIC")},
      {"capitals: utf-8 (already right)", Plainly("UTF-8"), Outcome::kAlreadyRight},
      {"capitals: utf-8 as cp1251", MisReadAs("UTF-8", "CP1251", "UTF-8")},
  };

  struct Group {
    const std::vector<Case>* cases;
    std::vector<Cell> cells;
  };
  const std::vector<Group> groups = {
      {&one_reading,
       {{"ru", Language::kRussian, Shape::kProse, 30},
        {"ru", Language::kRussian, Shape::kProse, 50},
        {"ru", Language::kRussian, Shape::kProse, 200},
        {"ru", Language::kRussian, Shape::kProse, 1000},
        {"uk", Language::kUkrainian, Shape::kProse, 30},
        {"uk", Language::kUkrainian, Shape::kProse, 50},
        {"uk", Language::kUkrainian, Shape::kProse, 200},
        {"uk", Language::kUkrainian, Shape::kProse, 1000}}},
      {&chains,
       {{"ru", Language::kRussian, Shape::kProse, 50},
        {"ru", Language::kRussian, Shape::kProse, 200},
        {"uk", Language::kUkrainian, Shape::kProse, 50},
        {"uk", Language::kUkrainian, Shape::kProse, 200}}},
      {&words,
       {{"ru", Language::kRussian, Shape::kWord, 0},
        {"uk", Language::kUkrainian, Shape::kWord, 0}}},
      {&capitals,
       {{"ru", Language::kRussian, Shape::kCapitals, 30},
        {"ru", Language::kRussian, Shape::kCapitals, 50},
        {"ru", Language::kRussian, Shape::kCapitals, 200},
        {"ru", Language::kRussian, Shape::kCapitals, 1000}}},
  };

  std::printf("| case | language | size | right | samples |\n|---|---|---|---|---|\n");
  for (const Group& group : groups) {
    for (const Case& c : *group.cases) {
      if (only != nullptr && c.name.find(only) == std::string::npos) continue;
      for (const Cell& cell : group.cells) {
        static std::u32string texts[kLanguageCount];
        std::u32string& text = texts[static_cast<int>(cell.language)];
        if (text.empty())
          text = Plain(DecodeUtf8(LanguageText(cell.language, TextSplit::kDevelopment)));
        std::size_t right = 0;
        std::size_t tried = 0;
        for (const std::u32string& window :
             Windows(text, cell.shape, cell.size, count, static_cast<unsigned>(cell.size + 7))) {
          const std::string original = EncodeUtf8(window);
          const std::optional<std::string> file = c.make(original);
          if (!file) continue;
          ++tried;
          const RepairDecision decision = DecideRepair(*file, TextEnd::kEnds);
          if (decision.outcome != c.outcome || decision.candidates.empty()) {
            if (show_failures) {
              std::fprintf(stderr, "%s %s: outcome %d\n  want %s\n", c.name.c_str(),
                           cell.name.c_str(), static_cast<int>(decision.outcome), original.c_str());
            }
            continue;
          }
          const std::string output =
              ApplyChain(*file, decision.candidates.front().chain, OutputEncoding::kUtf8);
          right += output == original;
          if (output != original && show_failures) {
            std::fprintf(stderr, "%s %s: %s\n  want %s\n  got  %s\n", c.name.c_str(),
                         cell.name.c_str(), ChainInWords(decision.candidates.front().chain).c_str(),
                         original.c_str(), output.c_str());
          }
        }
        std::printf("| %s | %s | %s | %.1f %% | %zu |\n", c.name.c_str(), cell.name.c_str(),
                    cell.shape == Shape::kWord ? "word" : std::to_string(cell.size).c_str(),
                    tried ? 100.0 * static_cast<double>(right) / static_cast<double>(tried) : 0.0,
                    tried);
        std::fflush(stdout);
      }
    }
  }
  return 0;
}
