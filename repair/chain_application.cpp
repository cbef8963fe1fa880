// SPDX-License-Identifier: GPL-3.0-or-later

#include "repair/chain_application.h"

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
  virtual std::string_view Apply(std::string_view piece, TextEnd end) = 0;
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

  std::string_view Apply(std::string_view piece, TextEnd) override {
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

// UTF-8 read (restoring the bytes that the previous reader lost), then written
// in a single-byte page or as the output. Where no lost byte can be in doubt
// (at most one byte could fill it), whole valid sequences are read and written
// in one loop, and only the stretches around anything else go through the
// restoring decoder: a stretch ends after an ASCII byte other than "?", which
// no reading takes into a sequence, so that both roads give the same text.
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

  std::string_view Apply(std::string_view piece, TextEnd end) override {
    if (direct_) {
      // Each input byte gives at most one character, and each character at
      // most four output bytes; a held sequence adds at most three more
      // characters, and nothing else is ever held back.
      out_.resize((piece.size() + 4) * 4);
      at_ = reinterpret_cast<std::uint8_t*>(out_.data());
      ApplyDirect(piece, end);
    } else {
      // Characters held back for a choice may come out with a later piece.
      const std::u32string_view text = decoder_.DecodeInPlace(piece, end).value_or(U"");
      out_.resize(text.size() * 4);
      at_ = reinterpret_cast<std::uint8_t*>(out_.data());
      Write(text);
    }
    out_.resize(static_cast<std::size_t>(at_ - reinterpret_cast<std::uint8_t*>(out_.data())));
    return out_;
  }

  void AddCounts(ApplicationCounts& counts) const override {
    const RestorationCounts& r = decoder_.counts();
    counts.restoration.restored += r.restored;
    counts.restoration.ambiguous += r.ambiguous;
    counts.restoration.replaced += r.replaced;
    counts.lost += lost_ + r.replaced;
    counts.not_in_windows1251 += not_in_windows1251_;
  }

 private:
  void ApplyDirect(std::string_view piece, TextEnd end) {
    const auto* in = reinterpret_cast<const std::uint8_t*>(piece.data());
    const std::size_t n = piece.size();
    std::size_t i = 0;
    while (i < n) {
      if (decoder_.Idle()) i = ReadWhole(in, n, i);
      if (i == n) break;
      std::size_t stop = i;
      while (stop < n && (in[stop] >= 0x80 || in[stop] == '?')) ++stop;
      if (stop < n) ++stop;
      const TextEnd stretch_end = stop == n ? end : TextEnd::kGoesOn;
      Write(decoder_.DecodeInPlace(piece.substr(i, stop - i), stretch_end).value_or(U""));
      i = stop;
    }
    if (n == 0 || !decoder_.Idle()) {
      Write(decoder_.DecodeInPlace({}, end).value_or(U""));
    }
  }

  // Reads from i while the bytes are ASCII or whole valid sequences of two or
  // three bytes; returns where it stopped.
  std::size_t ReadWhole(const std::uint8_t* in, std::size_t n, std::size_t i) {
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

  void Write(std::u32string_view text) {
    for (char32_t c : text) Put(c);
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
  std::size_t lost_ = 0;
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

std::unique_ptr<ChainApplication::Stage> ByteMapStage(const ByteMap& map) {
  SubstitutionTable table;
  std::array<bool, 256> lost{};
  for (int b = 0; b < 256; ++b) {
    lost[b] = map[b] == kLostByte;
    table.SetEntry(static_cast<std::uint8_t>(b),
                   std::string(1, static_cast<char>(lost[b] ? '?' : map[b])));
  }
  return std::make_unique<TableStage>(std::move(table), lost, std::array<bool, 256>{});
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
  for (std::size_t k = 0; k < steps.size(); k += 2) {
    const CodePage page = steps[k].page;
    const bool last = k + 1 == steps.size();
    if (IsSingleByte(page)) {
      if (last) {
        FinalTable final_table = FinalTableOf(map, page, output);
        stages_.push_back(std::make_unique<TableStage>(
            std::move(final_table.table), final_table.lost, final_table.not_in_windows1251));
        break;
      }
      map = Compose(map, page, steps[k + 1].page);
      identity = false;
    } else {
      if (!identity) stages_.push_back(ByteMapStage(map));
      map = IdentityByteMap();
      identity = true;
      if (last) {
        stages_.push_back(std::make_unique<Utf8Stage>(lost_candidates, std::nullopt, output));
        break;
      }
      stages_.push_back(std::make_unique<Utf8Stage>(lost_candidates, steps[k + 1].page, output));
    }
    lost_candidates = UnreadableBytes(steps[k + 1].page);
  }
}

ChainApplication::~ChainApplication() = default;

std::string_view ChainApplication::Apply(std::string_view piece) {
  for (const auto& stage : stages_) piece = stage->Apply(piece, TextEnd::kGoesOn);
  return piece;
}

std::string_view ChainApplication::Finish() {
  std::string_view data;
  for (const auto& stage : stages_) data = stage->Apply(data, TextEnd::kEnds);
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
