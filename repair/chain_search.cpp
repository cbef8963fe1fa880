// SPDX-License-Identifier: GPL-3.0-or-later

#include "repair/chain_search.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <unordered_map>
#include <unordered_set>

#include "repair/road_steps.h"
#include "repair/text_classification.h"

namespace runemill::repair {
namespace {

// A byte string that the road has materialised: the file's, or what a UTF-8
// reading encoded again gave. Single-byte stretches after it stay maps over it.
struct Source {
  std::string bytes;
  std::array<std::uint32_t, 256> occurrences{};
  std::vector<std::uint8_t> present;
  // Places where a lost byte of an earlier reading left several bytes, and
  // the bytes found only there.
  std::vector<UncertainByte> uncertain;
  std::vector<std::uint8_t> only_uncertain;
  std::optional<BytePairs> pairs;
};

struct State {
  std::size_t source = 0;
  ByteMap map = IdentityByteMap();
  std::vector<MisReading> undone;  // the latest mis-reading first
  std::optional<CodePage> last_read;
  // Lost bytes that the readings before the source's restored.
  RestorationCounts earlier;
};

// A state's bytes read as UTF-8.
struct Utf8Reading {
  std::u32string text;
  // Where several characters fit, for the encode after, which may keep fewer.
  std::vector<Alternatives> alternatives;
  RestorationCounts counts;
};

struct Final {
  Chain chain;
  std::size_t source = 0;
  std::optional<std::array<char32_t, 256>> char_map;  // when the original is single-byte
  std::u32string text;                                // when it is UTF-8
  std::size_t lost = 0;
  double score = 0;  // the letter statistics less the prior cost
  Language language = Language::kRussian;
  RestorationCounts restoration;
};

constexpr char32_t SmallLetter(char32_t c) {
  if ((c >= 'A' && c <= 'Z') || (c >= 0x410 && c <= 0x42F)) return c + 0x20;
  if (c >= 0x400 && c <= 0x40F) return c + 0x50;
  if (c >= 0x460 && c <= 0x4FF && c % 2 == 0) return c + 1;
  return c;
}

constexpr bool IsSmallLetter(char32_t c) {
  return (c >= 'a' && c <= 'z') || (c >= 0x430 && c <= 0x45F) ||
         (c >= 0x460 && c <= 0x4FF && c % 2 == 1);
}

// The text in small letters.
std::u32string Folded(std::u32string_view text) {
  std::u32string folded(text);
  for (char32_t& c : folded) c = SmallLetter(c);
  return folded;
}

// Outputs that differ only in case are one explanation: a road that turns
// ALL-CAPS text into small letters is never likelier than the plain reading,
// whatever the statistics think of capitals. So are outputs that differ only
// in "ё" and "е": Russian text writes either, the statistics were counted
// from text that mostly writes "е", and over a long text a road that makes
// each "ё" an "е" would otherwise outweigh the cost of the mis-readings it
// needs.
std::u32string ExplanationKey(std::u32string_view text) {
  std::u32string key = Folded(text);
  for (char32_t& c : key) c = c == U'ё' ? U'е' : c;
  return key;
}

// Text whose letters are nearly all capitals is judged in small letters: a
// first judgement over every road, from byte pairs where the road ends in a
// single-byte page; the best outputs are judged again word by word
// (ScoreOutput).
constexpr double kAllCapitalsShare = 0.75;

struct LetterCases {
  std::size_t capitals = 0;
  std::size_t small = 0;
  void Add(char32_t c, std::size_t times) {
    if (SmallLetter(c) != c) {
      capitals += times;
    } else if (IsSmallLetter(c)) {
      small += times;
    }
  }
  bool AllCapitals() const {
    return capitals > 0 && static_cast<double>(capitals) >=
                               kAllCapitalsShare * static_cast<double>(capitals + small);
  }
};

// Text of a few distinct bytes ("Ð?Ð?Ð?...") prunes few roads; past this
// many, the roads found so far are scored but not followed further, so that
// the time stays bounded. Ordinary text explores 500 to 4,000.
constexpr std::size_t kRoadBudget = 8000;

// A road may restore one lost byte in this many bytes, and a few more.
constexpr std::size_t kBytesPerLostByte = 16;
constexpr std::size_t kLostByteSlack = 4;

Chain ChainOf(const State& state, CodePage original) {
  Chain chain;
  chain.original = original;
  chain.mis_readings.assign(state.undone.rbegin(), state.undone.rend());
  return chain;
}

RestorationCounts operator+(RestorationCounts a, const RestorationCounts& b) {
  a.restored += b.restored;
  a.ambiguous += b.ambiguous;
  a.replaced += b.replaced;
  return a;
}

// Where bytes is at one of the places of uncertain, the bytes that may stand
// there in the state's map, the mapped byte first; empty elsewhere.
std::string MappedUncertain(const UncertainByte& u, const ByteMap& map) {
  std::string bytes;
  for (char c : u.bytes) {
    const int b = map[static_cast<std::uint8_t>(c)];
    if (b != kLostByte && bytes.find(static_cast<char>(b)) == std::string::npos) {
      bytes += static_cast<char>(b);
    }
  }
  return bytes;
}

std::string Key(char kind, std::size_t source, std::string_view body, int extra) {
  std::string key(1, kind);
  key.append(reinterpret_cast<const char*>(&source), sizeof source);
  key += static_cast<char>(extra);
  key.append(body);
  return key;
}

class Search {
 public:
  Search(std::string_view sample, TextEnd end, SearchStatistics& statistics)
      : end_(end), statistics_(statistics) {
    AddSource(std::string(sample));
    file_is_utf8_ = ClassifyText(end == TextEnd::kEnds ? sample : WithoutUnfinishedEnd(sample)) ==
                    TextKind::kValidUtf8;
  }

  void Run() {
    std::vector<State> level(1);
    for (int depth = 0; depth <= kMaxMisReadings; ++depth) {
      std::vector<State> next;
      for (const State& state : level) {
        // A file of valid UTF-8 with letters beyond ASCII is never a
        // single-byte page's bytes by chance.
        const bool utf8_only = depth == 0 && file_is_utf8_;
        const std::optional<Utf8Reading> utf8 = ReadUtf8(state);
        Finalize(state, utf8_only, utf8);
        if (depth < kMaxMisReadings && statistics_.roads < kRoadBudget) {
          Expand(state, utf8_only, utf8, next);
        }
      }
      level = std::move(next);
    }
  }

  std::vector<Final>& finals() { return finals_; }
  const Source& source(std::size_t k) const { return sources_[k]; }

 private:
  std::size_t AddSource(std::string bytes, std::vector<UncertainByte> uncertain = {}) {
    std::string id = bytes;
    for (const UncertainByte& u : uncertain) {
      id += '\0';
      id.append(reinterpret_cast<const char*>(&u.at), sizeof u.at);
      id += u.bytes;
    }
    const auto found = source_ids_.find(id);
    if (found != source_ids_.end()) return found->second;
    Source source;
    source.bytes = std::move(bytes);
    for (char c : source.bytes) ++source.occurrences[static_cast<std::uint8_t>(c)];
    std::array<bool, 256> alternative{};
    for (const UncertainByte& u : uncertain) {
      for (char c : u.bytes) alternative[static_cast<std::uint8_t>(c)] = true;
    }
    for (int b = 0; b < 256; ++b) {
      if (source.occurrences[b] != 0) {
        source.present.push_back(static_cast<std::uint8_t>(b));
      } else if (alternative[b]) {
        source.only_uncertain.push_back(static_cast<std::uint8_t>(b));
      }
    }
    source.uncertain = std::move(uncertain);
    source_ids_.emplace(std::move(id), sources_.size());
    sources_.push_back(std::move(source));
    return sources_.size() - 1;
  }

  // The state's bytes read as UTF-8, restoring what the last reader lost:
  // mapped and read a piece at a time, since most roads meet an invalid byte
  // early.
  std::optional<Utf8Reading> ReadUtf8(const State& state) {
    // Small pieces first: a wrong road usually fails within its first bytes.
    std::size_t piece_size = 256;
    const std::span<const std::uint8_t> candidates =
        state.last_read ? UnreadableBytes(*state.last_read) : std::span<const std::uint8_t>();
    ++statistics_.roads;
    RestoringUtf8Decoder decoder(candidates, InvalidBytes::kRefuse);
    decoder.LimitLostBytes(kBytesPerLostByte, kLostByteSlack);
    const Source& source = sources_[state.source];
    const std::string& bytes = source.bytes;
    Utf8Reading reading;
    const auto add_alternatives = [&](std::size_t base) {
      for (const Alternatives& a : decoder.settled_alternatives()) {
        reading.alternatives.push_back({base + a.at, a.characters});
      }
    };
    std::string piece;
    std::vector<UncertainByte> uncertain;
    std::size_t next_uncertain = 0;
    std::size_t at = 0;
    do {
      const std::size_t n = std::min(piece_size, bytes.size() - at);
      piece_size = std::min<std::size_t>(piece_size * 4, 16384);
      piece.resize(n);
      for (std::size_t k = 0; k < n; ++k) {
        piece[k] = static_cast<char>(state.map[static_cast<std::uint8_t>(bytes[at + k])]);
      }
      uncertain.clear();
      for (;
           next_uncertain < source.uncertain.size() && source.uncertain[next_uncertain].at < at + n;
           ++next_uncertain) {
        const UncertainByte& u = source.uncertain[next_uncertain];
        std::string mapped = MappedUncertain(u, state.map);
        if (mapped.empty()) continue;
        piece[u.at - at] = mapped[0];
        if (mapped.size() > 1) uncertain.push_back({u.at - at, std::move(mapped)});
      }
      at += n;
      const std::size_t base = reading.text.size();
      if (!decoder.Decode(piece, at == bytes.size() ? end_ : TextEnd::kGoesOn, reading.text,
                          uncertain)) {
        ++statistics_.pruned;
        return std::nullopt;
      }
      add_alternatives(base);
    } while (at < bytes.size());
    if (end_ == TextEnd::kGoesOn) {
      const std::size_t base = reading.text.size();
      decoder.ReleaseHeld(reading.text);
      add_alternatives(base);
    }
    reading.counts = state.earlier + decoder.counts();
    return reading;
  }

  // The text of a source that holds bytes in doubt, read in a single-byte
  // page as the application reads it: the characters that fit each such place
  // chosen among in context. Characters lost are counted in lost.
  std::u32string SingleByteText(const State& state, CodePage original, std::size_t& lost,
                                RestorationCounts& counts) {
    const Source& source = sources_[state.source];
    ContextChoice choice;
    std::size_t next = 0;
    for (std::size_t k = 0; k < source.bytes.size(); ++k) {
      if (next < source.uncertain.size() && source.uncertain[next].at == k) {
        std::u32string fitting;
        for (char c : source.uncertain[next++].bytes) {
          const char32_t fit = DecodeOriginal(original, state.map[static_cast<std::uint8_t>(c)]);
          if (fit != kNoCharacter && fitting.find(fit) == std::u32string::npos) fitting += fit;
        }
        if (fitting.size() > 1) {
          ++counts.ambiguous;
          choice.AddInDoubt(std::move(fitting));
          continue;
        }
        if (fitting.size() == 1) {
          ++counts.restored;
          choice.Add(fitting[0]);
          continue;
        }
      }
      const char32_t c =
          DecodeOriginal(original, state.map[static_cast<std::uint8_t>(source.bytes[k])]);
      lost += c == kNoCharacter;
      choice.Add(c == kNoCharacter ? kReplacementCharacter : c);
    }
    return std::u32string(choice.Settle(TextEnd::kEnds));
  }

  const BytePairs& Pairs(std::size_t k) {
    Source& source = sources_[k];
    if (!source.pairs) source.pairs = CountBytePairs(source.bytes);
    return *source.pairs;
  }

  void Finalize(const State& state, bool utf8_only, const std::optional<Utf8Reading>& utf8) {
    for (CodePage original : kAllCodePages) {
      if (original != CodePage::kUtf8 && (utf8_only || !IsCyrillicPage(original))) continue;
      if (state.last_read == original) continue;
      Final final;
      final.chain = ChainOf(state, original);
      const double prior = PriorCost(final.chain);
      LanguageScores scores;
      final.source = state.source;
      if (original == CodePage::kUtf8 || !sources_[state.source].uncertain.empty()) {
        if (original == CodePage::kUtf8) {
          if (!utf8) continue;
          final.text = utf8->text;
          final.restoration = utf8->counts;
        } else {
          final.restoration = state.earlier;
          final.text = SingleByteText(state, original, final.lost, final.restoration);
        }
        if (!seen_.insert(Key('U', 0, TextBytes(final.text), 0)).second) {
          ++statistics_.duplicates;
          continue;
        }
        LetterCases cases;
        for (char32_t c : final.text) cases.Add(c, 1);
        scores = cases.AllCapitals() ? ScoreText(Folded(final.text)) : ScoreText(final.text);
      } else {
        const Source& source = sources_[state.source];
        std::array<char32_t, 256> char_map{};
        std::u32string body;
        for (int b = 0; b < 256; ++b) {
          const char32_t c = DecodeOriginal(original, state.map[b]);
          char_map[b] = c == kNoCharacter ? kReplacementCharacter : c;
        }
        for (std::uint8_t b : source.present) {
          body += char_map[b];
          if (DecodeOriginal(original, state.map[b]) == kNoCharacter) {
            final.lost += source.occurrences[b];
          }
        }
        if (!seen_.insert(Key('S', state.source, TextBytes(body), 0)).second) {
          ++statistics_.duplicates;
          continue;
        }
        final.char_map = char_map;
        final.restoration = state.earlier;
        LetterCases cases;
        for (std::uint8_t b : source.present) cases.Add(char_map[b], source.occurrences[b]);
        if (cases.AllCapitals()) {
          std::array<char32_t, 256> small = char_map;
          for (char32_t& c : small) c = SmallLetter(c);
          scores = ScoreDecoding(Pairs(state.source), small);
        } else {
          scores = ScoreDecoding(Pairs(state.source), char_map);
        }
      }
      final.language = scores.Best();
      final.score = scores.BestTotal() - prior;
      ++statistics_.finals;
      finals_.push_back(std::move(final));
    }
  }

  void Expand(const State& state, bool utf8_only, const std::optional<Utf8Reading>& utf8,
              std::vector<State>& next) {
    for (CodePage saved : kAllCodePages) {
      if (state.last_read == saved || (utf8_only && saved != CodePage::kUtf8)) continue;
      for (CodePage read : kAllCodePages) {
        if (read == saved || read == CodePage::kUtf8) continue;
        ++statistics_.roads;
        State after;
        after.undone = state.undone;
        after.undone.push_back({read, saved});
        after.last_read = read;
        after.earlier = state.earlier;
        if (saved == CodePage::kUtf8) {
          if (!utf8) break;
          const std::u32string& text = utf8->text;
          std::string bytes(text.size(), '\0');
          std::vector<UncertainByte> uncertain;
          std::size_t next_alternative = 0;
          bool writable = true;
          for (std::size_t k = 0; k < text.size() && writable; ++k) {
            if (next_alternative < utf8->alternatives.size() &&
                utf8->alternatives[next_alternative].at == k) {
              // The characters that fit here and this page can write.
              std::string fitting;
              for (char32_t c : utf8->alternatives[next_alternative++].characters) {
                const int byte = EncodeLeftByReader(read, c);
                if (byte != kLostByte &&
                    fitting.find(static_cast<char>(byte)) == std::string::npos) {
                  fitting += static_cast<char>(byte);
                }
              }
              writable = !fitting.empty();
              if (!writable) break;
              bytes[k] = fitting[0];
              if (fitting.size() > 1) {
                uncertain.push_back({k, std::move(fitting)});
              } else {
                ++after.earlier.restored;
              }
              continue;
            }
            const int byte = EncodeLeftByReader(read, text[k]);
            writable = byte != kLostByte;
            bytes[k] = static_cast<char>(byte);
          }
          if (!writable) {
            ++statistics_.pruned;
            continue;
          }
          // The choices passed on are counted where they are made.
          after.earlier.restored += utf8->counts.restored - state.earlier.restored;
          after.earlier.replaced += utf8->counts.replaced - state.earlier.replaced;
          after.source = AddSource(std::move(bytes), std::move(uncertain));
        } else {
          after.source = state.source;
          const Source& source = sources_[state.source];
          bool writable = true;
          for (std::uint8_t b : source.present) {
            const char32_t c = DecodeWithin(saved, state.map[b]);
            after.map[b] = c == kNoCharacter ? kLostByte : EncodeLeftByReader(read, c);
            if (after.map[b] == kLostByte) {
              writable = false;
              break;
            }
          }
          if (!writable) {
            ++statistics_.pruned;
            continue;
          }
          // A byte that stands only in doubt may be one this road cannot carry.
          for (std::uint8_t b : source.only_uncertain) {
            const char32_t c = DecodeWithin(saved, state.map[b]);
            after.map[b] = c == kNoCharacter ? kLostByte : EncodeLeftByReader(read, c);
          }
        }
        std::string body;
        for (std::uint8_t b : sources_[after.source].present) {
          body += static_cast<char>(after.map[b]);
        }
        for (std::uint8_t b : sources_[after.source].only_uncertain) {
          body += static_cast<char>(after.map[b]);
        }
        if (!seen_.insert(Key('R', after.source, body, static_cast<int>(read))).second) {
          ++statistics_.duplicates;
          continue;
        }
        next.push_back(std::move(after));
      }
    }
  }

  static std::string TextBytes(std::u32string_view text) {
    return std::string(reinterpret_cast<const char*>(text.data()), text.size() * sizeof(char32_t));
  }

  TextEnd end_;
  SearchStatistics& statistics_;
  bool file_is_utf8_ = false;
  std::vector<Source> sources_;
  std::unordered_map<std::string, std::size_t> source_ids_;
  std::unordered_set<std::string> seen_;
  std::vector<Final> finals_;
};

// How many of the best outputs are scored again on their text.
constexpr std::size_t kRescored = 16;

}  // namespace

namespace {

enum class LetterKind : std::uint8_t { kNone, kSmall, kCapital };

// The letters that have case are all below U+0500.
constexpr std::array<LetterKind, 0x500> kLetterKinds = [] {
  std::array<LetterKind, 0x500> table{};
  for (char32_t k = 0; k < table.size(); ++k) {
    table[k] = SmallLetter(k) != k ? LetterKind::kCapital
               : IsSmallLetter(k)  ? LetterKind::kSmall
                                   : LetterKind::kNone;
  }
  return table;
}();

LetterKind KindOf(char32_t c) {
  return c < kLetterKinds.size() ? kLetterKinds[c] : LetterKind::kNone;
}

// Where the words that CapitalWordsInSmall puts in small letters are, in order.
// None where the text has no small Cyrillic letter: such a text is judged as
// a whole (kAllCapitalsShare), since a reading that makes every Cyrillic
// letter a capital would otherwise lose nothing by it beside small Latin words.
std::vector<std::pair<std::size_t, std::size_t>> CapitalWordRanges(std::u32string_view text) {
  std::vector<std::pair<std::size_t, std::size_t>> ranges;
  const bool small_cyrillic = std::any_of(text.begin(), text.end(), [](char32_t c) {
    return c >= 0x400 && KindOf(c) == LetterKind::kSmall;
  });
  if (!small_cyrillic) return ranges;
  struct Word {
    std::size_t begin = 0;
    std::size_t end = 0;
    bool capitals = false;
    bool small = false;  // put in small letters
    bool InCapitals() const { return capitals && end - begin >= 2; }
  };
  Word previous;
  bool any_previous = false;
  const auto complete = [&](Word word) {
    // A capital alone ("В", "С") goes with the words beside it: in capitals
    // among words in capitals, and at the start of a sentence otherwise.
    word.small = word.InCapitals() || (word.capitals && any_previous && previous.InCapitals());
    if (any_previous && !previous.small && previous.capitals && word.InCapitals()) {
      ranges.emplace_back(previous.begin, previous.end);
    }
    if (word.small) ranges.emplace_back(word.begin, word.end);
    previous = word;
    any_previous = true;
  };
  for (std::size_t k = 0; k < text.size();) {
    LetterKind kind = KindOf(text[k]);
    if (kind == LetterKind::kNone) {
      ++k;
      continue;
    }
    Word word{k, k, true, false};
    for (; word.end < text.size() && kind != LetterKind::kNone; ++word.end) {
      word.capitals = word.capitals && kind == LetterKind::kCapital;
      if (word.end + 1 < text.size()) kind = KindOf(text[word.end + 1]);
    }
    complete(word);
    k = word.end;
  }
  return ranges;
}

}  // namespace

std::u32string CapitalWordsInSmall(std::u32string_view text) {
  std::u32string out(text);
  for (const auto& [begin, end] : CapitalWordRanges(text)) {
    for (std::size_t k = begin; k < end; ++k) out[k] = SmallLetter(out[k]);
  }
  return out;
}

LanguageScores ScoreOutput(std::u32string_view text) {
  if (!CapitalWordRanges(text).empty()) return ScoreText(CapitalWordsInSmall(text));
  LetterCases cases;
  for (char32_t c : text) cases.Add(c, 1);
  return cases.AllCapitals() ? ScoreText(Folded(text)) : ScoreText(text);
}

double PriorCost(const Chain& chain) {
  double cost = 0;
  for (std::size_t k = 0; k < chain.mis_readings.size(); ++k) {
    const MisReading& step = chain.mis_readings[k];
    cost += kMisReadingCost + kLaterMisReadingCost * static_cast<double>(k);
    if (IsSingleByte(step.saved_as)) cost += kSingleByteSaveCost;
    if (step.read_as == CodePage::kMacCyrillic) cost += kMacCyrillicCost;
    if (step.saved_as == CodePage::kMacCyrillic) cost += kMacCyrillicCost;
  }
  return cost;
}

double WordCost(std::u32string_view output) {
  return kMixedWordCost * CountMixedWords(output) +
         kMixedCaseWordCost * CountMixedCaseWords(output);
}

bool RanksBefore(std::size_t lost_a, double score_a, std::size_t lost_b, double score_b) {
  if (lost_a != lost_b) return lost_a < lost_b;
  return score_a > score_b;
}

std::vector<ChainCandidate> SearchChains(std::string_view sample, TextEnd end, std::size_t keep,
                                         SearchStatistics* statistics) {
  SearchStatistics local;
  Search search(sample, end, statistics != nullptr ? *statistics : local);
  search.Run();
  std::vector<Final>& finals = search.finals();
  std::stable_sort(finals.begin(), finals.end(), [](const Final& a, const Final& b) {
    return RanksBefore(a.lost, a.score, b.lost, b.score);
  });

  std::vector<ChainCandidate> candidates;
  std::unordered_map<std::u32string, std::size_t> folded_outputs;
  for (std::size_t k = 0; k < finals.size() && candidates.size() < std::max(keep, kRescored); ++k) {
    Final& final = finals[k];
    ChainCandidate candidate;
    candidate.chain = final.chain;
    candidate.lost = final.lost;
    candidate.restoration = final.restoration;
    const std::string& bytes = search.source(final.source).bytes;
    if (final.char_map) {
      candidate.output.resize(std::min(bytes.size(), kOutputBeginning));
      for (std::size_t i = 0; i < candidate.output.size(); ++i) {
        candidate.output[i] = (*final.char_map)[static_cast<std::uint8_t>(bytes[i])];
      }
    } else {
      candidate.output = final.text.substr(0, kOutputBeginning);
    }
    const auto [same, added] =
        folded_outputs.emplace(ExplanationKey(candidate.output), candidates.size());
    if (!added && PriorCost(candidate.chain) >= PriorCost(candidates[same->second].chain)) {
      continue;
    }
    // Judged again word by word; a road that ends in a single-byte page was
    // judged from byte pairs, with the whole text in capitals or not, and
    // keeps that judgement where no word is put in small letters.
    candidate.language = final.language;
    candidate.score = final.score;
    if (final.char_map) {
      std::u32string text(bytes.size(), U'\0');
      for (std::size_t i = 0; i < text.size(); ++i) {
        text[i] = (*final.char_map)[static_cast<std::uint8_t>(bytes[i])];
      }
      if (!CapitalWordRanges(text).empty()) {
        const LanguageScores scores = ScoreText(CapitalWordsInSmall(text));
        candidate.language = scores.Best();
        candidate.score = scores.BestTotal() - PriorCost(final.chain);
      }
    } else {
      const LanguageScores scores = ScoreOutput(final.text);
      candidate.language = scores.Best();
      candidate.score = scores.BestTotal() - PriorCost(final.chain);
    }
    candidate.score -= WordCost(candidate.output);
    if (added) {
      candidates.push_back(std::move(candidate));
    } else {
      candidates[same->second] = std::move(candidate);
    }
  }
  std::stable_sort(candidates.begin(), candidates.end(),
                   [](const ChainCandidate& a, const ChainCandidate& b) {
                     return RanksBefore(a.lost, a.score, b.lost, b.score);
                   });
  if (candidates.size() > keep) candidates.resize(keep);
  return candidates;
}

std::string_view CutSample(std::string_view text, std::size_t limit) {
  if (text.size() <= limit) return text;
  const std::string_view head = text.substr(0, limit);
  std::size_t cut = head.find_last_of("\n ");
  if (cut == std::string_view::npos || cut < limit / 2) {
    cut = std::string_view::npos;
    for (std::size_t k = head.size(); k > 0; --k) {
      if (static_cast<std::uint8_t>(head[k - 1]) < 0x80) {
        cut = k - 1;
        break;
      }
    }
  }
  return cut == std::string_view::npos ? head : head.substr(0, cut + 1);
}

}  // namespace runemill::repair
