// SPDX-License-Identifier: GPL-3.0-or-later

// Measures the repair engine on development text (never the held-out part):
// windows of each language's development split, written the way mis-readers
// write them with glibc's iconv, repaired, and compared with the original;
// then how often the answers at each confidence were right.
// Usage: [RUNEMILL_GROUPS=names] [RUNEMILL_CASES=text] [RUNEMILL_SHOW_FAILURES=1]
// [RUNEMILL_THREADS=n] measure_repair_accuracy [SAMPLES_PER_CELL]
// The groups (comma-separated; "basic" when not given, "all" for every one):
//   basic     one reading, chains of two, words and capitals, as the README's table has them
//   layers    a second UTF-8 layer whose reader lost bytes (U+FFFD, "?", dropped)
//   long      one reading and capitals at 2,000 and 4,000 characters
//   variants  capitals among normal sentences, headlines, 40 to 90 % of the words in
//             capitals, much Latin, many digits, typographic marks

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "repair/chain_application.h"
#include "repair/language_model.h"
#include "repair/repair_decision.h"
#include "tests/mojibake_fixtures.h"
#include "tools/language_samples.h"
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

// Subtracting 0x20 turns а..я (U+0430..U+044F) into А..Я and a..z into A..Z; for example я U+044F
// becomes Я U+042F.
char32_t Capital(char32_t c) {
  if ((c >= U'а' && c <= U'я') || (c >= 'a' && c <= 'z')) return c - 0x20;
  // U+0450..U+045F lie 0x50 above their capitals: ё U+0451 becomes Ё U+0401, і U+0456 becomes І
  // U+0406.
  if (c >= 0x450 && c <= 0x45F) return c - 0x50;
  // ґ U+0491 is outside both ranges, so it is mapped on its own to Ґ U+0490; every other
  // character, digits and marks included, comes back unchanged.
  if (c == U'ґ') return U'Ґ';
  return c;
}

// The text is taken by value and returned with every character through Capital, for the
// all-capitals shape.
std::u32string Capitals(std::u32string text) {
  for (char32_t& c : text) c = Capital(c);
  return text;
}

// A strict conversion out of UTF-8; when Iconv gives no result, the maker fails and Measure leaves
// that window out of the tried count.
std::optional<std::string> InPage(const std::string& utf8, const char* page) {
  return Iconv(utf8, "UTF-8", page, IconvStrictness::kStrict);
}

// What a reader of a page shows for each byte, as UTF-8; nothing where it
// has no character, or shows none (the C1 controls of Latin-1 and
// ISO-8859-5). Counted once per page with iconv, as TryMisRead reads them.
const std::array<std::optional<std::string>, 256>& ShownBytes(const char* page) {
  // Worker threads call this at once, so the mutex guards both the lookup and the filling of a
  // table.
  static std::mutex mutex;
  static std::map<std::string, std::array<std::optional<std::string>, 256>> tables;
  const std::lock_guard<std::mutex> lock(mutex);
  // try_emplace adds an empty table only the first time a page name is asked for; later calls find
  // it and skip the 256 conversions.
  auto [table, added] = tables.try_emplace(page);
  if (added) {
    const std::string_view name = page;
    for (int b = 0; b < 256; ++b) {
      const char byte = static_cast<char>(b);
      // Bytes 0x80..0x9F of these two pages are left without an entry, so ReadAndSave treats them
      // as lost bytes.
      const bool hidden = (name == "ISO-8859-1" || name == "ISO-8859-5") && b >= 0x80 && b <= 0x9F;
      if (!hidden) {
        // Each byte is converted alone; an entry stays empty wherever the strict conversion gives
        // no result.
        table->second[b] =
            Iconv(std::string_view(&byte, 1), page, "UTF-8", IconvStrictness::kStrict);
      }
    }
  }
  // The reference outlives the lock because std::map nodes never move when other pages are added,
  // and a table is not changed after it is filled.
  return table->second;
}

// runemill::fixtures::TryMisRead, with each page's bytes looked up once.
std::optional<std::string> ReadAndSave(std::string_view bytes, const char* read_as,
                                       const char* saved_as, LostBytes lost) {
  // Each byte is replaced by what the reader shows; a byte without an entry goes to
  // AppendLostByte, which handles it by the lost mode.
  const auto& shown = ShownBytes(read_as);
  std::string seen;
  for (const char byte : bytes) {
    const auto value = static_cast<unsigned char>(byte);
    if (shown[value]) {
      seen += *shown[value];
    } else {
      runemill::fixtures::AppendLostByte(seen, value, lost);
    }
  }
  // Saving as UTF-8 keeps the shown text as it is; any other target is a strict conversion that
  // can fail, as in "koi8-r as cp1251, cp866", where the CP1251 reading must fit CP866.
  if (std::string_view(saved_as) == "UTF-8") return seen;
  return Iconv(seen, "UTF-8", saved_as, IconvStrictness::kStrict);
}

using Maker = std::function<std::optional<std::string>(const std::string& utf8)>;

// The page pointer is captured as it is; every caller passes a string literal. UTF-8 is returned
// unchanged without calling iconv.
Maker Plainly(const char* page) {
  return [page](const std::string& utf8) -> std::optional<std::string> {
    if (std::string_view(page) == "UTF-8") return utf8;
    return InPage(utf8, page);
  };
}

// One mis-reading: the bytes read as one page and what was shown saved in another, with lost kept
// unless a case asks for it to be dropped or replaced.
struct Step {
  const char* read_as;
  const char* saved_as;
  LostBytes lost = LostBytes::kKeep;
};

// Steps are captured by value. The text is first written in the written page, then each step reads
// and saves the previous step's bytes in order; for example "UTF-8 as CP1251" reads each UTF-8
// byte as a CP1251 character and saves the result as UTF-8.
Maker MisReadAs(const char* written, std::vector<Step> steps) {
  return [=](const std::string& utf8) -> std::optional<std::string> {
    std::optional<std::string> bytes = Plainly(written)(utf8);
    for (const Step& step : steps) {
      // Once any step has failed, the later steps are skipped and the whole case gives no bytes
      // for this window.
      if (!bytes) return std::nullopt;
      bytes = ReadAndSave(*bytes, step.read_as, step.saved_as, step.lost);
    }
    return bytes;
  };
}

// The single-step form that most cases use.
Maker MisReadAs(const char* written, const char* read_as, const char* saved_as,
                LostBytes lost = LostBytes::kKeep) {
  return MisReadAs(written, {{read_as, saved_as, lost}});
}

// outcome is what DecideRepair must answer for a window to count as right: kRepaired by default,
// kAlreadyRight for text left in valid UTF-8.
struct Case {
  std::string name;
  Maker make;
  Outcome outcome = Outcome::kRepaired;
};

enum class Shape {
  kProse,
  kCapitals,
  kWord,
  kCapitalSentences,  // some sentences in capitals, the others not
  kHeadlines,         // some lines in capitals, as headlines are
  kCapitalWords,      // 40 to 90 % of the words in capitals
  kLatin,             // Latin words and names among the Cyrillic ones
  kDigits,            // numbers, dates and amounts among the words
  kTypographic,       // quotes, dashes, ellipses and № as typeset text has them
};

// language selects the development text, and name is the language column of the table.
struct Cell {
  std::string name;
  Language language;
  Shape shape;
  std::size_t size;  // characters; for words, ignored
};

// Prose has an empty name, and main adds no suffix for prose or words, so the table shows those
// sizes bare.
std::string_view ShapeName(Shape shape) {
  switch (shape) {
    case Shape::kProse:
      return "";
    case Shape::kCapitals:
      return "capitals";
    case Shape::kWord:
      return "word";
    case Shape::kCapitalSentences:
      return "capital sentences";
    case Shape::kHeadlines:
      return "headlines";
    case Shape::kCapitalWords:
      return "capital words";
    case Shape::kLatin:
      return "Latin";
    case Shape::kDigits:
      return "digits";
    case Shape::kTypographic:
      return "typographic";
  }
  return "";
}

// Only a blank or a line break ends a word here; tabs and other spaces do not.
bool IsWordEnd(char32_t c) { return c == U' ' || c == U'\n'; }

// Capitals in sentences, lines or words, each at the share drawn for the
// sample.
std::u32string CapitalsHere(const std::u32string& window, Shape shape, std::mt19937& random) {
  // The share is drawn once per window: between 0.2 and 0.9 for headlines, between 0.4 and 0.9
  // otherwise.
  std::uniform_real_distribution<double> share_of(shape == Shape::kHeadlines ? 0.2 : 0.4, 0.9);
  const double share = share_of(random);
  std::uniform_real_distribution<double> draw(0, 1);
  std::u32string out;
  // Headlines always start in capitals, so the first line of a window is a headline; the other
  // shapes decide their first run with a draw.
  bool capitals = draw(random) < share || shape == Shape::kHeadlines;
  for (std::size_t k = 0; k < window.size(); ++k) {
    const char32_t c = window[k];
    out += capitals ? Capital(c) : c;
    // A sentence ends at ., ! or ? only when a blank or line break follows, so "3.5" or "т.е."
    // does not end one.
    const bool sentence_end =
        (c == U'.' || c == U'!' || c == U'?') && k + 1 < window.size() && IsWordEnd(window[k + 1]);
    // Turns come at sentence ends and line breaks for capital sentences, at line breaks for
    // headlines, and at every blank or line break for capital words.
    const bool turn = shape == Shape::kCapitalSentences ? sentence_end || c == U'\n'
                      : shape == Shape::kHeadlines      ? c == U'\n'
                                                        : IsWordEnd(c);
    // The character that causes a turn has already been written in the old state, so the new draw
    // applies from the next character on.
    if (turn) capitals = draw(random) < share;
  }
  return out;
}

// Words put in after some of the words of a window.
std::u32string WithInsertions(const std::u32string& window, Shape shape, std::mt19937& random) {
  // Latin words, names, paths and addresses that are drawn for the Latin shape.
  static const std::vector<std::u32string> kLatin = {
      U"Linux",     U"GNOME",   U"Debian",   U"README.txt",       U"http://example.org/index.html",
      U"OK",        U"Firefox", U"USB",      U"user@example.com", U"Wi-Fi",
      U"PDF",       U"GTK+",    U"Python 3", U"/usr/share/doc",   U"Ctrl+Alt+Del",
      U"Microsoft", U"Word",    U"Excel",    U"KDE Plasma",       U"e-mail",
  };
  std::uniform_real_distribution<double> draw(0, 1);
  std::uniform_int_distribution<int> digit(0, 9);
  // Five number forms: a year 20dd; a day.month number with a day of 10 to 29 and a month of 01 to
  // 09; a phone number whose three-digit part repeats one digit; a percentage like 7,3%; or a run
  // of random digits.
  const auto number = [&] {
    std::u32string n;
    switch (random() % 5) {
      case 0:
        n = U"20" + std::u32string(1, U'0' + digit(random)) +
            std::u32string(1, U'0' + digit(random));
        break;
      case 1:
        n = std::u32string(1, U'1' + digit(random) % 2) + std::u32string(1, U'0' + digit(random)) +
            U".0" + std::u32string(1, U'1' + digit(random) % 9) + U".2019";
        break;
      case 2:
        n = U"+7 495 " + std::u32string(3, U'0' + digit(random)) + U"-45-6" +
            std::u32string(1, U'0' + digit(random));
        break;
      case 3:
        n = std::u32string(1, U'1' + digit(random) % 9) + U"," +
            std::u32string(1, U'0' + digit(random)) + U"%";
        break;
      default:
        for (int k = 0; k < 1 + static_cast<int>(random() % 5); ++k) n += U'0' + digit(random);
    }
    return n;
  };
  // After a blank, a word is put in with probability 0.3 for Latin and 0.2 for digits.
  const double share = shape == Shape::kLatin ? 0.3 : 0.2;
  std::u32string out;
  for (std::size_t k = 0; k < window.size(); ++k) {
    out += window[k];
    // Insertions come only after a blank, and each is followed by a blank, so "я иду" can become
    // "я Linux иду"; the window grows beyond its size.
    if (window[k] != U' ' || draw(random) >= share) continue;
    out += shape == Shape::kLatin ? kLatin[random() % kLatin.size()] : number();
    out += U' ';
  }
  return out;
}

// Quotes around some words, dashes for hyphens between words, ellipses and
// the number sign, as typeset Russian text has them.
std::u32string Typeset(const std::u32string& window, std::mt19937& random) {
  std::uniform_real_distribution<double> draw(0, 1);
  std::u32string out;
  bool quoting = false;
  for (std::size_t k = 0; k < window.size(); ++k) {
    const char32_t c = window[k];
    // A hyphen with a blank on each side becomes an em dash; hyphens inside words stay.
    if (c == U'-' && k > 0 && window[k - 1] == U' ' && k + 1 < window.size() &&
        window[k + 1] == U' ') {
      out += U'—';
      continue;
    }
    // Three dots become one ellipsis, and k skips the other two; compare stops at the end of the
    // window, so a trailing ".." stays as it is.
    if (c == U'.' && window.compare(k, 3, U"...") == 0) {
      out += U'…';
      k += 2;
      continue;
    }
    // An opened quote closes at the next blank, so it holds exactly one word, with » written
    // before the blank.
    if (c == U' ' && quoting) {
      out += U'»';
      quoting = false;
    }
    out += c;
    // Before a word that starts with a Cyrillic letter, the cumulative thresholds give 5 % an
    // opening «, 2 % an inserted "№ 5 " and 2 % an inserted "— ".
    if (c == U' ' && k + 1 < window.size() && IsCyrillicLetter(window[k + 1])) {
      const double d = draw(random);
      if (d < 0.05) {
        out += U'«';
        quoting = true;
      } else if (d < 0.07) {
        out += U"№ 5 ";
      } else if (d < 0.09) {
        out += U"— ";
      }
    }
  }
  // A quote opened on the last word is closed at the end.
  if (quoting) out += U'»';
  return out;
}

// count windows of size characters, each starting after a blank or line
// break and holding at least a quarter Cyrillic letters, in the shape asked
// for; or words of 4 to 12 letters.
std::vector<std::u32string> Windows(const std::u32string& text, Shape shape, std::size_t size,
                                    std::size_t count, unsigned seed) {
  std::vector<std::u32string> windows;
  // This guarantees the modulo below has a divisor of at least 1; for words, where size is 0, the
  // text only has to hold two characters.
  if (text.size() < size + 2) return windows;
  std::mt19937 random(seed);
  // The number of tries is capped at 200 per window asked for, so a text with few fitting places
  // gives fewer than count windows.
  for (std::size_t tries = 0; windows.size() < count && tries < count * 200; ++tries) {
    std::size_t at = random() % (text.size() - size - 1);
    while (at < text.size() && !IsWordEnd(text[at])) ++at;
    // The start moves to the next blank or line break and then one past it, so each window begins
    // at the start of a word.
    ++at;
    // A word is the run of Cyrillic letters from the start; runs shorter than 4 or longer than 12
    // letters are skipped and another start is drawn.
    if (shape == Shape::kWord) {
      std::size_t end = at;
      while (end < text.size() && IsCyrillicLetter(text[end])) ++end;
      const std::size_t length = end - at;
      if (length < 4 || length > 12) continue;
      windows.push_back(text.substr(at, length));
      continue;
    }
    // A start near the end may leave too little text for a whole window, in which case it is
    // skipped.
    if (at + size > text.size()) continue;
    std::u32string window = text.substr(at, size);
    const auto letters = std::count_if(window.begin(), window.end(), IsCyrillicLetter);
    // At least a quarter of the window must be Cyrillic letters; a 200-character window needs 50.
    if (static_cast<std::size_t>(letters) * 4 < size) continue;
    // Shapes change the window only after it passes the letter check, so insertions and
    // typesetting can make it longer or shorter than size. The same engine feeds these draws, so a
    // seed fixes both the starts and the changes.
    switch (shape) {
      case Shape::kCapitals:
        window = Capitals(window);
        break;
      case Shape::kCapitalSentences:
      case Shape::kHeadlines:
      case Shape::kCapitalWords:
        window = CapitalsHere(window, shape, random);
        break;
      case Shape::kLatin:
      case Shape::kDigits:
        window = WithInsertions(window, shape, random);
        break;
      case Shape::kTypographic:
        window = Typeset(window, random);
        break;
      default:
        break;
    }
    windows.push_back(window);
  }
  return windows;
}

// Confidence buckets, and how many answers in each were right.
constexpr std::array<double, 8> kBucketEdges = {0, 0.2, 0.5, 0.8, 0.9, 0.95, 0.99, 1.0001};

// answers and right have one slot per bucket between neighbouring edges; the last edge is above 1
// so that a confidence of exactly 1 still falls in the top bucket.
struct Calibration {
  std::array<std::size_t, kBucketEdges.size() - 1> answers{};
  std::array<std::size_t, kBucketEdges.size() - 1> right{};
  // The first bucket whose upper edge is above the confidence gets the answer; 0.85 goes to
  // 0.8..0.9, anything below 0.2 (negative values too) to the first bucket, and 1.0001 or more to
  // none.
  void Add(double confidence, bool is_right) {
    for (std::size_t b = 0; b + 1 < kBucketEdges.size(); ++b) {
      if (confidence < kBucketEdges[b + 1]) {
        ++answers[b];
        right[b] += is_right;
        return;
      }
    }
  }
  // Merges a job's counts into the total that main prints after all workers end.
  void Add(const Calibration& other) {
    for (std::size_t b = 0; b < answers.size(); ++b) {
      answers[b] += other.answers[b];
      right[b] += other.right[b];
    }
  }
};

// tried counts only the windows whose maker produced bytes; right counts those repaired to exactly
// the original.
struct CellResult {
  std::size_t tried = 0;
  std::size_t right = 0;
  Calibration calibration;
};

// The pointers point into main's case vectors and group cells, which stay unchanged until every
// worker has joined.
struct Job {
  const Case* c;
  const Cell* cell;
};

// One decoded development text is cached per language and per rawness; typographic windows use the
// raw text and every other shape the text through CommonRepertoire. Loading happens under the
// lock, so other threads wait for it.
const std::u32string& TextOf(Language language, Shape shape) {
  static std::mutex mutex;
  static std::map<std::pair<int, bool>, std::u32string> texts;
  const bool raw = shape == Shape::kTypographic;
  const std::lock_guard<std::mutex> lock(mutex);
  auto [text, added] = texts.try_emplace({static_cast<int>(language), raw});
  if (added) {
    text->second = DecodeUtf8(LanguageText(language, TextSplit::kDevelopment));
    if (!raw) text->second = runemill::CommonRepertoire(text->second);
  }
  return text->second;
}

// The cells of the first shapes keep the seeds they have always had.
unsigned Seed(const Cell& cell) {
  // Shapes after kWord add 1000 times their index: prose 200 gives 207, capital sentences 200
  // gives 3207, a word cell gives 7. Russian and Ukrainian cells of one shape and size share a
  // seed, and every case of a cell sees the same windows.
  const int shape = static_cast<int>(cell.shape);
  return static_cast<unsigned>(cell.size + 7 + (cell.shape > Shape::kWord ? 1000 * shape : 0));
}

CellResult Measure(const Case& c, const Cell& cell, std::size_t count, bool show_failures) {
  CellResult result;
  const std::u32string& text = TextOf(cell.language, cell.shape);
  for (const std::u32string& window : Windows(text, cell.shape, cell.size, count, Seed(cell))) {
    const std::string original = EncodeUtf8(window);
    const std::optional<std::string> file = c.make(original);
    // Windows the case cannot write, as when a character has no byte in the page, are neither
    // tried nor counted.
    if (!file) continue;
    ++result.tried;
    const RepairDecision decision = DecideRepair(*file, TextEnd::kEnds);
    // A wrong outcome, or no candidate at all, counts as a wrong answer at the confidence given;
    // an already-right case also needs a candidate whose chain gives back the original.
    if (decision.outcome != c.outcome || decision.candidates.empty()) {
      result.calibration.Add(decision.confidence, false);
      if (show_failures) {
        const std::string chain =
            decision.candidates.empty() ? "" : ChainInWords(decision.candidates.front().chain);
        const std::string output =
            decision.candidates.empty()
                ? *file
                : ApplyChain(*file, decision.candidates.front().chain, OutputEncoding::kUtf8);
        std::fprintf(stderr, "%s %s %s: outcome %d, %s, confidence %.2f\n  want %s\n  got  %s\n",
                     c.name.c_str(), cell.name.c_str(), std::string(ShapeName(cell.shape)).c_str(),
                     static_cast<int>(decision.outcome), chain.c_str(), decision.confidence,
                     original.c_str(), output.c_str());
      }
      continue;
    }
    // Right means the first candidate's chain, applied and written as UTF-8, gives back the
    // original bytes exactly.
    const std::string output =
        ApplyChain(*file, decision.candidates.front().chain, OutputEncoding::kUtf8);
    result.right += output == original;
    result.calibration.Add(decision.confidence, output == original);
    if (output != original && show_failures) {
      std::fprintf(stderr, "%s %s %s: %s, confidence %.2f\n  want %s\n  got  %s\n", c.name.c_str(),
                   cell.name.c_str(), std::string(ShapeName(cell.shape)).c_str(),
                   ChainInWords(decision.candidates.front().chain).c_str(), decision.confidence,
                   original.c_str(), output.c_str());
    }
  }
  return result;
}

// Names are the comma-separated pieces with empty ones skipped, so "basic,,long" gives basic and
// long.
std::set<std::string> Split(const char* list) {
  std::set<std::string> names;
  std::string name;
  for (const char* p = list;; ++p) {
    if (*p == ',' || *p == '\0') {
      if (!name.empty()) names.insert(name);
      name.clear();
      if (*p == '\0') break;
    } else {
      name += *p;
    }
  }
  return names;
}

}  // namespace

int main(int argc, char** argv) {
  // 200 windows per cell unless given; a text that is not a number gives 0, and every row then
  // shows 0 samples.
  const std::size_t count = argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 200;
  // RUNEMILL_SHOW_FAILURES=1 prints each wrong repair on standard error.
  const bool show_failures = std::getenv("RUNEMILL_SHOW_FAILURES") != nullptr;
  // RUNEMILL_CASES=text measures only the cases whose name holds the text.
  const char* only = std::getenv("RUNEMILL_CASES");
  const char* groups_asked = std::getenv("RUNEMILL_GROUPS");
  // With no RUNEMILL_GROUPS, only the basic groups are run.
  const std::set<std::string> asked = Split(groups_asked != nullptr ? groups_asked : "basic");
  const char* threads_asked = std::getenv("RUNEMILL_THREADS");
  // Two threads unless given; 0 or a text that is not a number still gives one worker.
  const unsigned threads =
      std::max(1UL, threads_asked != nullptr ? std::strtoul(threads_asked, nullptr, 10) : 2UL);

  // Cyrillic text written straight into one page, each to be repaired back to UTF-8, and UTF-8
  // text that must be left alone.
  const std::vector<Case> one_reading = {
      {"koi8-r", Plainly("KOI8-R")},
      {"koi8-u", Plainly("KOI8-U")},
      {"cp866", Plainly("CP866")},
      {"iso-8859-5", Plainly("ISO-8859-5")},
      {"mac-cyrillic", Plainly("MAC-CYRILLIC")},
      {"cp1251", Plainly("CP1251")},
      {"utf-8 (already right)", Plainly("UTF-8"), Outcome::kAlreadyRight},
  };
  // Text written in one page and then read as another and saved, some with the bytes the reader
  // had no character for replaced by "?" or dropped.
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
  // The same pages applied to all-capital windows.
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
  // A second UTF-8 layer read by a reader that lost bytes.
  const auto second_layer = [](const char* written, const char* first_read, const char* read_as,
                               LostBytes lost) {
    // The first reading keeps every byte, and only the second reader loses them by the mode given.
    return MisReadAs(written, {{first_read, "UTF-8", LostBytes::kKeep}, {read_as, "UTF-8", lost}});
  };
  const std::vector<Case> layers = {
      {"utf-8 as cp1251, as cp1252 kept",
       second_layer("UTF-8", "CP1251", "CP1252", LostBytes::kKeep)},
      {"utf-8 as cp1251, as cp1252 lost as U+FFFD",
       second_layer("UTF-8", "CP1251", "CP1252", LostBytes::kReplacement)},
      {"utf-8 as cp1251, as cp1252 lost as ?",
       second_layer("UTF-8", "CP1251", "CP1252", LostBytes::kQuestionMark)},
      {"utf-8 as cp1251, as cp1252 lost dropped",
       second_layer("UTF-8", "CP1251", "CP1252", LostBytes::kDrop)},
      {"utf-8 as cp1251, as latin-1 C1 kept",
       second_layer("UTF-8", "CP1251", "ISO-8859-1", LostBytes::kKeep)},
      {"utf-8 as cp1251, as latin-1 C1 as ?",
       second_layer("UTF-8", "CP1251", "ISO-8859-1", LostBytes::kQuestionMark)},
      {"utf-8 as cp1251, as latin-1 C1 dropped",
       second_layer("UTF-8", "CP1251", "ISO-8859-1", LostBytes::kDrop)},
      {"utf-8 as cp1252, as cp1252 lost as ?",
       second_layer("UTF-8", "CP1252", "CP1252", LostBytes::kQuestionMark)},
      {"koi8-r as cp1251, as cp1252 lost as ?",
       second_layer("KOI8-R", "CP1251", "CP1252", LostBytes::kQuestionMark)},
      {"cp1251 as cp1252, as cp1252 lost as ?",
       second_layer("CP1251", "CP1252", "CP1252", LostBytes::kQuestionMark)},
  };
  // Valid UTF-8 and the commonest pages for the shapes that mix capitals,
  // Latin, digits and typographic marks into the text.
  const std::vector<Case> variant_cases = {
      {"utf-8 (already right)", Plainly("UTF-8"), Outcome::kAlreadyRight},
      {"cp1251", Plainly("CP1251")},
      {"koi8-r", Plainly("KOI8-R")},
      {"cp866", Plainly("CP866")},
      {"iso-8859-5", Plainly("ISO-8859-5")},
      {"mac-cyrillic", Plainly("MAC-CYRILLIC")},
      {"utf-8 as cp1251", MisReadAs("UTF-8", "CP1251", "UTF-8")},
      {"utf-8 as cp1252", MisReadAs("UTF-8", "CP1252", "UTF-8")},
  };

  // Several groups share a name, so asking for basic runs four of them, each pairing its cases
  // with its own cells.
  struct Group {
    std::string name;
    const std::vector<Case>* cases;
    std::vector<Cell> cells;
  };
  const auto ru = [](Shape shape, std::size_t size) {
    return Cell{"ru", Language::kRussian, shape, size};
  };
  const auto uk = [](Shape shape, std::size_t size) {
    return Cell{"uk", Language::kUkrainian, shape, size};
  };
  // Six shapes at three sizes give 18 cells, all Russian.
  std::vector<Cell> variant_cells;
  for (Shape shape : {Shape::kCapitalSentences, Shape::kHeadlines, Shape::kCapitalWords,
                      Shape::kLatin, Shape::kDigits, Shape::kTypographic}) {
    for (std::size_t size : {200, 1000, 4000}) variant_cells.push_back(ru(shape, size));
  }
  const std::vector<Group> groups = {
      {"basic",
       &one_reading,
       {ru(Shape::kProse, 30), ru(Shape::kProse, 50), ru(Shape::kProse, 200),
        ru(Shape::kProse, 1000), uk(Shape::kProse, 30), uk(Shape::kProse, 50),
        uk(Shape::kProse, 200), uk(Shape::kProse, 1000)}},
      {"basic",
       &chains,
       {ru(Shape::kProse, 50), ru(Shape::kProse, 200), uk(Shape::kProse, 50),
        uk(Shape::kProse, 200)}},
      {"basic", &words, {ru(Shape::kWord, 0), uk(Shape::kWord, 0)}},
      {"basic",
       &capitals,
       {ru(Shape::kCapitals, 30), ru(Shape::kCapitals, 50), ru(Shape::kCapitals, 200),
        ru(Shape::kCapitals, 1000)}},
      {"layers",
       &layers,
       {ru(Shape::kProse, 50), ru(Shape::kProse, 200), ru(Shape::kProse, 1000),
        uk(Shape::kProse, 50), uk(Shape::kProse, 200)}},
      {"long",
       &one_reading,
       {ru(Shape::kProse, 2000), ru(Shape::kProse, 4000), uk(Shape::kProse, 2000),
        uk(Shape::kProse, 4000)}},
      {"long", &capitals, {ru(Shape::kCapitals, 2000), ru(Shape::kCapitals, 4000)}},
      {"variants", &variant_cases, variant_cells},
  };

  // Jobs are listed by group, then case, then cell, and this order is the order of the table rows.
  std::vector<Job> jobs;
  for (const Group& group : groups) {
    if (asked.count("all") == 0 && asked.count(group.name) == 0) continue;
    for (const Case& c : *group.cases) {
      // RUNEMILL_CASES keeps cases whose name holds the text anywhere, so "cp1252" picks chains
      // and layers alike.
      if (only != nullptr && c.name.find(only) == std::string::npos) continue;
      for (const Cell& cell : group.cells) jobs.push_back({&c, &cell});
    }
  }
  // Each job has a slot, empty until its worker stores the result.
  std::vector<std::optional<CellResult>> results(jobs.size());
  std::mutex mutex;
  std::size_t next_job = 0;
  // Rows are printed in job order: a finished job waits until every job before it is done.
  std::size_t next_printed = 0;
  Calibration calibration;
  std::printf("| case | language | size | right | samples |\n|---|---|---|---|---|\n");
  // Called only while holding the mutex, since it reads the results and moves next_printed.
  const auto print_ready = [&] {
    for (; next_printed < jobs.size() && results[next_printed]; ++next_printed) {
      const Job& job = jobs[next_printed];
      const CellResult& r = *results[next_printed];
      std::string size = job.cell->shape == Shape::kWord ? "word" : std::to_string(job.cell->size);
      if (job.cell->shape != Shape::kWord && job.cell->shape != Shape::kProse) {
        size += " " + std::string(ShapeName(job.cell->shape));
      }
      std::printf(
          "| %s | %s | %s | %.1f %% | %zu |\n", job.c->name.c_str(), job.cell->name.c_str(),
          size.c_str(),
          r.tried ? 100.0 * static_cast<double>(r.right) / static_cast<double>(r.tried) : 0.0,
          r.tried);
      std::fflush(stdout);
    }
  };
  // A worker takes the next job index under the lock, measures outside it, then stores the result,
  // merges its calibration and prints the ready rows under the lock again.
  const auto work = [&] {
    for (;;) {
      std::size_t k;
      {
        const std::lock_guard<std::mutex> lock(mutex);
        if (next_job == jobs.size()) return;
        k = next_job++;
      }
      CellResult r = Measure(*jobs[k].c, *jobs[k].cell, count, show_failures);
      const std::lock_guard<std::mutex> lock(mutex);
      calibration.Add(r.calibration);
      results[k] = std::move(r);
      print_ready();
    }
  };
  std::vector<std::thread> workers;
  for (unsigned t = 0; t < threads; ++t) workers.emplace_back(work);
  for (std::thread& worker : workers) worker.join();

  // The totals over all jobs: for each confidence bucket, how many answers fell there and how many
  // were right; the top edge is shown as 1.00.
  std::printf("\n| confidence | answers | right |\n|---|---|---|\n");
  for (std::size_t b = 0; b < calibration.answers.size(); ++b) {
    const std::size_t n = calibration.answers[b];
    std::printf(
        "| %.2f to %.2f | %zu | %.1f %% |\n", kBucketEdges[b], std::min(kBucketEdges[b + 1], 1.0),
        n, n ? 100.0 * static_cast<double>(calibration.right[b]) / static_cast<double>(n) : 0.0);
  }
  return 0;
}
