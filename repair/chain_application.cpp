// SPDX-License-Identifier: GPL-3.0-or-later

#include "repair/chain_application.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <span>

#include "core/text_conversion.h"
#include "repair/road_steps.h"
#include "repair/utf8.h"

namespace runemill::repair {
namespace {

struct OutputCell {
  std::string bytes;
  bool lost = false;
  bool not_in_windows1251 = false;
};

OutputCell CellOf(char32_t c, OutputEncoding output) {
  OutputCell cell;
  if (c == kNoCharacter) {
    cell.lost = true;
    c = kReplacementCharacter;
  }
  if (output == OutputEncoding::kUtf8) {
    AppendUtf8(c, cell.bytes);
    return cell;
  }
  const int byte = EncodeCharacter(CodePage::kWindows1251, c);
  if (byte < 0 || c == kReplacementCharacter) {
    cell.bytes = "?";
    cell.not_in_windows1251 = !cell.lost;
  } else {
    cell.bytes.assign(1, static_cast<char>(byte));
  }
  return cell;
}

}  // namespace

class ChainApplication::Stage {
 public:
  virtual ~Stage() = default;
  // uncertain: the places of piece where a lost byte left several bytes.
  virtual std::string_view Apply(std::string_view piece, TextEnd end,
                                 std::span<const UncertainByte> uncertain) = 0;
  // The same places of the output that the last Apply gave.
  virtual std::span<const UncertainByte> uncertain() const { return {}; }
  virtual void AddCounts(ApplicationCounts& counts) const = 0;
};

namespace {

// Bytes through a substitution table, counting the bytes whose entry stands
// for a loss.
class TableStage : public ChainApplication::Stage {
 public:
  TableStage(SubstitutionTable table, const std::array<bool, 256>& lost,
             const std::array<bool, 256>& not_in_windows1251)
      : table_(std::move(table)), lost_(lost), not_in_windows1251_(not_in_windows1251) {
    for (int b = 0; b < 256; ++b) counting_ = counting_ || lost_[b] || not_in_windows1251_[b];
  }

  std::string_view Apply(std::string_view piece, TextEnd, std::span<const UncertainByte>) override {
    ConvertTextInto(piece, table_, out_);
    if (counting_) {
      for (char c : piece) {
        const auto b = static_cast<std::uint8_t>(c);
        lost_count_ += lost_[b];
        not_in_windows1251_count_ += not_in_windows1251_[b];
      }
    }
    return out_;
  }

  void AddCounts(ApplicationCounts& counts) const override {
    counts.lost += lost_count_;
    counts.not_in_windows1251 += not_in_windows1251_count_;
  }

 private:
  SubstitutionTable table_;
  std::array<bool, 256> lost_;
  std::array<bool, 256> not_in_windows1251_;
  bool counting_ = false;
  std::size_t lost_count_ = 0;
  std::size_t not_in_windows1251_count_ = 0;
  ByteString out_;
};

// Single-byte steps between two readings: one byte map, which carries the
// bytes in doubt along, keeping those it can.
class ByteMapStage : public ChainApplication::Stage {
 public:
  explicit ByteMapStage(const ByteMap& map) : map_(map) {
    std::array<bool, 256> lost{};
    for (int b = 0; b < 256; ++b) {
      lost[b] = map[b] == kLostByte;
      table_.SetEntry(static_cast<std::uint8_t>(b),
                      std::string(1, static_cast<char>(lost[b] ? '?' : map[b])));
    }
    lost_ = lost;
  }

  std::string_view Apply(std::string_view piece, TextEnd,
                         std::span<const UncertainByte> uncertain) override {
    ConvertTextInto(piece, table_, out_);
    for (char c : piece) lost_count_ += lost_[static_cast<std::uint8_t>(c)];
    uncertain_.clear();
    for (const UncertainByte& u : uncertain) {
      std::string bytes;
      for (char c : u.bytes) {
        const int b = map_[static_cast<std::uint8_t>(c)];
        if (b != kLostByte && bytes.find(static_cast<char>(b)) == std::string::npos) {
          bytes += static_cast<char>(b);
        }
      }
      if (bytes.empty()) continue;
      if (lost_[static_cast<std::uint8_t>(piece[u.at])]) --lost_count_;
      out_[u.at] = bytes[0];
      if (bytes.size() > 1) {
        uncertain_.push_back({u.at, std::move(bytes)});
      } else {
        ++restored_;
      }
    }
    return out_;
  }

  std::span<const UncertainByte> uncertain() const override { return uncertain_; }

  void AddCounts(ApplicationCounts& counts) const override {
    counts.lost += lost_count_;
    counts.restoration.restored += restored_;
  }

 private:
  ByteMap map_;
  SubstitutionTable table_;
  std::array<bool, 256> lost_{};
  ByteString out_;
  std::vector<UncertainByte> uncertain_;
  std::size_t lost_count_ = 0;
  std::size_t restored_ = 0;
};

// The output of one character, in the output encoding; counts what it loses.
class OutputWriter {
 public:
  explicit OutputWriter(OutputEncoding output) : output_(output) {}

  void Put(char32_t c, std::string& out) {
    if (c == kNoCharacter) {
      ++lost_;
      c = kReplacementCharacter;
    }
    if (output_ == OutputEncoding::kUtf8) {
      AppendUtf8(c, out);
      return;
    }
    const int byte = windows1251_(c);
    if (byte < 0 || c == kReplacementCharacter) {
      not_in_windows1251_ += c != kReplacementCharacter;
      out += '?';
    } else {
      out += static_cast<char>(byte);
    }
  }

  std::size_t lost() const { return lost_; }
  std::size_t not_in_windows1251() const { return not_in_windows1251_; }

 private:
  OutputEncoding output_;
  PageEncoder windows1251_{CodePage::kWindows1251};
  std::size_t lost_ = 0;
  std::size_t not_in_windows1251_ = 0;
};

// The last decode, in a single-byte page, where an earlier reading left
// bytes in doubt: the characters that fit are chosen among in context.
class ChoosingStage : public ChainApplication::Stage {
 public:
  ChoosingStage(const ByteMap& map, CodePage original, OutputEncoding output) : writer_(output) {
    for (int b = 0; b < 256; ++b) characters_[b] = DecodeOriginal(original, map[b]);
  }

  std::string_view Apply(std::string_view piece, TextEnd end,
                         std::span<const UncertainByte> uncertain) override {
    choice_.DropGiven();
    std::size_t next = 0;
    for (std::size_t k = 0; k < piece.size(); ++k) {
      if (next < uncertain.size() && uncertain[next].at == k) {
        std::u32string fitting;
        for (char c : uncertain[next].bytes) {
          const char32_t fit = characters_[static_cast<std::uint8_t>(c)];
          if (fit != kNoCharacter && fitting.find(fit) == std::u32string::npos) fitting += fit;
        }
        ++next;
        if (fitting.size() > 1) {
          ++ambiguous_;
          choice_.AddInDoubt(std::move(fitting));
          continue;
        }
        if (fitting.size() == 1) {
          ++restored_;
          choice_.Add(fitting[0]);
          continue;
        }
      }
      // The statistics read a lost character as U+FFFD.
      const char32_t c = characters_[static_cast<std::uint8_t>(piece[k])];
      choice_.Add(c == kNoCharacter ? kReplacementCharacter : c);
    }
    out_.clear();
    for (char32_t c : choice_.Settle(end)) {
      writer_.Put(c == kReplacementCharacter ? kNoCharacter : c, out_);
    }
    return out_;
  }

  void AddCounts(ApplicationCounts& counts) const override {
    counts.lost += writer_.lost();
    counts.not_in_windows1251 += writer_.not_in_windows1251();
    counts.restoration.restored += restored_;
    counts.restoration.ambiguous += ambiguous_;
  }

 private:
  std::array<char32_t, 256> characters_{};
  ContextChoice choice_;
  OutputWriter writer_;
  std::string out_;
  std::size_t restored_ = 0;
  std::size_t ambiguous_ = 0;
};

// UTF-8 read (restoring the bytes that the previous reader lost), then written
// in a single-byte page or as the output. Where no lost byte can be in doubt
// (at most one byte could fill it), whole valid sequences are read and written
// in one loop, and only the stretches around anything else go through the
// restoring decoder: a stretch ends after an ASCII byte other than "?", which
// no reading takes into a sequence, so that both roads give the same text.
// Written in a page, a character that several fitted keeps those of them the
// page can write, for the next reading to choose among.
class Utf8Stage : public ChainApplication::Stage {
 public:
  // target: the page written, or nothing for the output encoding.
  Utf8Stage(std::span<const std::uint8_t> lost_candidates, std::optional<CodePage> target,
            OutputEncoding output)
      : decoder_(lost_candidates, InvalidBytes::kReplace),
        output_(output),
        direct_(lost_candidates.size() <= 1) {
    if (target) target_.emplace(*target);
  }

  std::string_view Apply(std::string_view piece, TextEnd end,
                         std::span<const UncertainByte> uncertain) override {
    uncertain_.clear();
    if (direct_) {
      // Each input byte gives at most one character, and each character at
      // most four output bytes; a held sequence adds at most three more
      // characters. What the decoder held back for a choice among bytes in
      // doubt makes room for itself (Write).
      piece_room_ = (piece.size() + 4) * 4;
      out_.resize(piece_room_);
      at_ = reinterpret_cast<std::uint8_t*>(out_.data());
      ApplyDirect(piece, end, uncertain);
    } else {
      // Characters held back for a choice may come out with a later piece.
      const std::u32string_view text = decoder_.DecodeInPlace(piece, end, uncertain).value_or(U"");
      // No more room than the text needs: out_ keeps its capacity, and what
      // it grows by is cleared.
      piece_room_ = 0;
      out_.resize(std::min(out_.size(), text.size() * 4));
      at_ = reinterpret_cast<std::uint8_t*>(out_.data());
      Write(text);
    }
    out_.resize(static_cast<std::size_t>(at_ - reinterpret_cast<std::uint8_t*>(out_.data())));
    return out_;
  }

  std::span<const UncertainByte> uncertain() const override { return uncertain_; }

  void AddCounts(ApplicationCounts& counts) const override {
    const RestorationCounts& r = decoder_.counts();
    counts.restoration.restored += r.restored + restored_;
    // Written in a page, the choices are passed on, and the next reading
    // counts them.
    if (!target_) counts.restoration.ambiguous += r.ambiguous;
    counts.restoration.replaced += r.replaced;
    counts.lost += lost_ + r.replaced;
    counts.not_in_windows1251 += not_in_windows1251_;
  }

 private:
  void ApplyDirect(std::string_view piece, TextEnd end, std::span<const UncertainByte> uncertain) {
    const auto* in = reinterpret_cast<const std::uint8_t*>(piece.data());
    const std::size_t n = piece.size();
    std::size_t i = 0;
    std::size_t next = 0;  // the first of uncertain at i or after
    std::vector<UncertainByte> in_stretch;
    while (i < n) {
      if (decoder_.Idle()) i = ReadWhole(in, next < uncertain.size() ? uncertain[next].at : n, i);
      if (i == n) break;
      std::size_t stop = i;
      while (stop < n && (in[stop] >= 0x80 || in[stop] == '?')) ++stop;
      if (stop < n) ++stop;
      const TextEnd stretch_end = stop == n ? end : TextEnd::kGoesOn;
      in_stretch.clear();
      for (; next < uncertain.size() && uncertain[next].at < stop; ++next) {
        in_stretch.push_back({uncertain[next].at - i, uncertain[next].bytes});
      }
      Write(
          decoder_.DecodeInPlace(piece.substr(i, stop - i), stretch_end, in_stretch).value_or(U""));
      i = stop;
    }
    if (n == 0 || !decoder_.Idle()) {
      Write(decoder_.DecodeInPlace({}, end).value_or(U""));
    }
  }

  // Reads from i while the bytes before limit are ASCII or whole valid
  // sequences of two or three bytes; returns where it stopped.
  std::size_t ReadWhole(const std::uint8_t* in, std::size_t limit, std::size_t i) {
    const std::size_t n = limit;
    while (i < n) {
      const std::uint8_t lead = in[i];
      if (lead < 0x80) {
        Put(lead);
        ++i;
      } else if (lead >= 0xC2 && lead < 0xE0 && i + 1 < n && (in[i + 1] & 0xC0) == 0x80) {
        const auto c = static_cast<char32_t>(((lead & 0x1F) << 6) | (in[i + 1] & 0x3F));
        if (!target_ && output_ == OutputEncoding::kUtf8) {
          *at_++ = lead;
          *at_++ = in[i + 1];
        } else {
          Put(c);
        }
        i += 2;
      } else if (lead >= 0xE0 && lead < 0xF0 && i + 2 < n &&
                 in[i + 1] >= FirstContinuationLow(lead) &&
                 in[i + 1] <= FirstContinuationHigh(lead) && (in[i + 2] & 0xC0) == 0x80) {
        Put(static_cast<char32_t>(((lead & 0x0F) << 12) | ((in[i + 1] & 0x3F) << 6) |
                                  (in[i + 2] & 0x3F)));
        i += 3;
      } else {
        break;
      }
    }
    return i;
  }

  // Characters that the decoder settled, with the places where several fitted.
  void Write(std::u32string_view text) {
    // Room for them, and still for the rest of the piece.
    const std::size_t used =
        static_cast<std::size_t>(at_ - reinterpret_cast<std::uint8_t*>(out_.data()));
    if (out_.size() - used < text.size() * 4 + piece_room_) {
      out_.resize(used + text.size() * 4 + piece_room_);
      at_ = reinterpret_cast<std::uint8_t*>(out_.data()) + used;
    }
    const std::vector<Alternatives>& alternatives = decoder_.settled_alternatives();
    if (!target_ || alternatives.empty()) {
      for (char32_t c : text) Put(c);
      return;
    }
    std::size_t next = 0;
    for (std::size_t k = 0; k < text.size(); ++k) {
      if (next < alternatives.size() && alternatives[next].at == k) {
        PutInDoubt(alternatives[next++].characters);
      } else {
        Put(text[k]);
      }
    }
  }

  // The bytes of the target page that the characters are written as, the
  // first written and the others kept for the next reading.
  void PutInDoubt(std::u32string_view characters) {
    std::string bytes;
    for (char32_t c : characters) {
      const int byte = EncodeLeftByReader(*target_, c);
      if (byte != kLostByte && bytes.find(static_cast<char>(byte)) == std::string::npos) {
        bytes += static_cast<char>(byte);
      }
    }
    if (bytes.empty()) {
      Put(characters[0]);
      return;
    }
    if (bytes.size() > 1) {
      uncertain_.push_back(
          {static_cast<std::size_t>(at_ - reinterpret_cast<std::uint8_t*>(out_.data())), bytes});
    } else {
      ++restored_;
    }
    *at_++ = static_cast<std::uint8_t>(bytes[0]);
  }

  void Put(char32_t c) {
    if (c < 0x80) {
      *at_++ = static_cast<std::uint8_t>(c);
    } else if (target_) {
      int byte = EncodeLeftByReader(*target_, c);
      if (byte == kLostByte) {
        ++lost_;
        byte = '?';
      }
      *at_++ = static_cast<std::uint8_t>(byte);
    } else if (output_ == OutputEncoding::kUtf8) {
      if (c < 0x800) {
        *at_++ = static_cast<std::uint8_t>(0xC0 | (c >> 6));
        *at_++ = static_cast<std::uint8_t>(0x80 | (c & 0x3F));
      } else if (c < 0x10000) {
        *at_++ = static_cast<std::uint8_t>(0xE0 | (c >> 12));
        *at_++ = static_cast<std::uint8_t>(0x80 | ((c >> 6) & 0x3F));
        *at_++ = static_cast<std::uint8_t>(0x80 | (c & 0x3F));
      } else {
        *at_++ = static_cast<std::uint8_t>(0xF0 | (c >> 18));
        *at_++ = static_cast<std::uint8_t>(0x80 | ((c >> 12) & 0x3F));
        *at_++ = static_cast<std::uint8_t>(0x80 | ((c >> 6) & 0x3F));
        *at_++ = static_cast<std::uint8_t>(0x80 | (c & 0x3F));
      }
    } else {
      const int byte = windows1251_(c);
      if (byte < 0 || c == kReplacementCharacter) {
        not_in_windows1251_ += c != kReplacementCharacter;
        *at_++ = '?';
      } else {
        *at_++ = static_cast<std::uint8_t>(byte);
      }
    }
  }

  RestoringUtf8Decoder decoder_;
  std::optional<PageEncoder> target_;
  OutputEncoding output_;
  bool direct_;
  PageEncoder windows1251_{CodePage::kWindows1251};
  std::string out_;
  std::uint8_t* at_ = nullptr;
  std::size_t piece_room_ = 0;  // what the rest of the piece may still write
  std::vector<UncertainByte> uncertain_;
  std::size_t lost_ = 0;
  std::size_t restored_ = 0;
  std::size_t not_in_windows1251_ = 0;
};

struct FinalTable {
  SubstitutionTable table;
  std::array<bool, 256> lost{};
  std::array<bool, 256> not_in_windows1251{};
};

FinalTable FinalTableOf(const ByteMap& map, CodePage original, OutputEncoding output) {
  FinalTable final_table;
  for (int b = 0; b < 256; ++b) {
    const OutputCell cell = CellOf(DecodeOriginal(original, map[b]), output);
    final_table.table.SetEntry(static_cast<std::uint8_t>(b), cell.bytes);
    final_table.lost[b] = cell.lost;
    final_table.not_in_windows1251[b] = cell.not_in_windows1251;
  }
  return final_table;
}

// The map that reading with page, then writing with target, makes of map.
ByteMap Compose(const ByteMap& map, CodePage page, CodePage target) {
  ByteMap next;
  for (int b = 0; b < 256; ++b) {
    const char32_t c = DecodeWithin(page, map[b]);
    next[b] = c == kNoCharacter ? kLostByte : EncodeLeftByReader(target, c);
  }
  return next;
}

// The byte map of the whole single-byte road before its last decode.
std::optional<ByteMap> SingleByteRoad(const Chain& chain) {
  if (!IsSingleByteChain(chain)) return std::nullopt;
  ByteMap map = IdentityByteMap();
  const std::vector<UndoStep> steps = UndoSteps(chain);
  for (std::size_t k = 0; k + 1 < steps.size(); k += 2) {
    map = Compose(map, steps[k].page, steps[k + 1].page);
  }
  return map;
}

}  // namespace

ChainApplication::ChainApplication(const Chain& chain, OutputEncoding output) {
  const std::vector<UndoStep> steps = UndoSteps(chain);
  ByteMap map = IdentityByteMap();
  bool identity = true;
  std::span<const std::uint8_t> lost_candidates;
  // Whether a reading before may leave bytes in doubt.
  bool in_doubt = false;
  for (std::size_t k = 0; k < steps.size(); k += 2) {
    const CodePage page = steps[k].page;
    const bool last = k + 1 == steps.size();
    if (IsSingleByte(page)) {
      if (last && in_doubt) {
        stages_.push_back(std::make_unique<ChoosingStage>(map, page, output));
        break;
      }
      if (last) {
        FinalTable final_table = FinalTableOf(map, page, output);
        stages_.push_back(std::make_unique<TableStage>(
            std::move(final_table.table), final_table.lost, final_table.not_in_windows1251));
        break;
      }
      map = Compose(map, page, steps[k + 1].page);
      identity = false;
    } else {
      if (!identity) stages_.push_back(std::make_unique<ByteMapStage>(map));
      map = IdentityByteMap();
      identity = true;
      if (last) {
        stages_.push_back(std::make_unique<Utf8Stage>(lost_candidates, std::nullopt, output));
        break;
      }
      stages_.push_back(std::make_unique<Utf8Stage>(lost_candidates, steps[k + 1].page, output));
      in_doubt = in_doubt || lost_candidates.size() > 1;
    }
    lost_candidates = UnreadableBytes(steps[k + 1].page);
  }
}

ChainApplication::~ChainApplication() = default;

std::string_view ChainApplication::Apply(std::string_view piece) {
  std::span<const UncertainByte> uncertain;
  for (const auto& stage : stages_) {
    piece = stage->Apply(piece, TextEnd::kGoesOn, uncertain);
    uncertain = stage->uncertain();
  }
  return piece;
}

std::string_view ChainApplication::Finish() {
  std::string_view data;
  std::span<const UncertainByte> uncertain;
  for (const auto& stage : stages_) {
    data = stage->Apply(data, TextEnd::kEnds, uncertain);
    uncertain = stage->uncertain();
  }
  return data;
}

ApplicationCounts ChainApplication::Counts() const {
  ApplicationCounts counts;
  for (const auto& stage : stages_) stage->AddCounts(counts);
  return counts;
}

std::string ApplyChain(std::string_view text, const Chain& chain, OutputEncoding output,
                       ApplicationCounts* counts) {
  ChainApplication application(chain, output);
  std::string out(application.Apply(text));
  out += application.Finish();
  if (counts != nullptr) *counts = application.Counts();
  return out;
}

std::optional<SubstitutionTable> SingleByteChainTable(const Chain& chain, OutputEncoding output) {
  const std::optional<ByteMap> map = SingleByteRoad(chain);
  if (!map) return std::nullopt;
  return FinalTableOf(*map, chain.original, output).table;
}

std::optional<SubstitutionTable> WindowTableOfChain(const Chain& chain) {
  std::optional<SubstitutionTable> table =
      SingleByteChainTable(chain, OutputEncoding::kWindows1251);
  if (table) table->SetEntry(0, "{0}");
  return table;
}

}  // namespace runemill::repair
