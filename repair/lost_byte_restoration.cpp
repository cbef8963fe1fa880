// SPDX-License-Identifier: GPL-3.0-or-later

#include "repair/lost_byte_restoration.h"

#include <algorithm>
#include <cmath>

#include "repair/language_model.h"
#include "repair/utf8.h"

namespace runemill::repair {
namespace {

// The most pairs of candidates that two lost bytes side by side are chosen
// among together.
constexpr std::size_t kJointChoices = 64;

// How likely a window is in any of the languages, each as likely as the
// others: a candidate is not chosen for fitting some other language better
// than the text around it does.
double Likelihood(const LanguageScores& scores) {
  const double best = scores.BestTotal();
  double sum = 0;
  for (double total : scores.total) sum += std::exp(total - best);
  return best + std::log(sum);
}

bool InRange(std::uint8_t c, std::uint8_t low, std::uint8_t high) { return c >= low && c <= high; }

// The characters that filling the lost slots of a sequence with candidate
// bytes gives, in the order of the bytes; only one lost slot is filled, since
// more would guess most of a character.
std::u32string Fillings(std::uint8_t lead, const std::array<int, 3>& slots, int count,
                        const std::vector<std::uint8_t>& candidates) {
  std::u32string found;
  int lost = 0;
  for (int k = 0; k < count; ++k) lost += slots[k] < 0;
  if (lost > 1 || candidates.empty()) return found;
  std::array<std::uint8_t, 3> bytes{};
  const auto fill = [&](auto& self, int k) -> void {
    if (k == count) {
      char32_t c = lead & (0x3F >> count);
      for (int j = 0; j < count; ++j) c = (c << 6) | (bytes[j] & 0x3F);
      found += c;
      return;
    }
    const std::uint8_t low = k == 0 ? FirstContinuationLow(lead) : 0x80;
    const std::uint8_t high = k == 0 ? FirstContinuationHigh(lead) : 0xBF;
    if (slots[k] >= 0) {
      bytes[k] = static_cast<std::uint8_t>(slots[k]);
      self(self, k + 1);
      return;
    }
    for (std::uint8_t candidate : candidates) {
      if (!InRange(candidate, low, high)) continue;
      bytes[k] = candidate;
      self(self, k + 1);
    }
  };
  fill(fill, 0);
  return found;
}

}  // namespace

RestoringUtf8Decoder::RestoringUtf8Decoder(std::span<const std::uint8_t> lost_candidates,
                                           InvalidBytes invalid)
    : lost_candidates_(lost_candidates.begin(), lost_candidates.end()), invalid_(invalid) {}

std::size_t RestoringUtf8Decoder::DecodeBytes(std::string_view bytes, TextEnd end) {
  const bool restoring = !lost_candidates_.empty();
  const std::size_t n = bytes.size();
  const auto* in = reinterpret_cast<const std::uint8_t*>(bytes.data());
  // At most one character per byte; written through a pointer, and the
  // string cut to what was written on every way out.
  const std::size_t base = held_.size();
  held_.resize(base + n);
  char32_t* out = held_.data() + base;
  const auto finish = [&](std::size_t result) {
    held_.resize(static_cast<std::size_t>(out - held_.data()));
    return result;
  };
  std::size_t i = 0;
  while (i < n) {
    const std::uint8_t lead = in[i];
    if (lead < 0x80) {
      *out++ = lead;
      ++i;
      continue;
    }
    if (lead >= 0xC2 && lead < 0xE0 && i + 1 < n && (in[i + 1] & 0xC0) == 0x80) {
      *out++ = static_cast<char32_t>(((lead & 0x1F) << 6) | (in[i + 1] & 0x3F));
      i += 2;
      continue;
    }
    const int count = ContinuationCount(lead);
    if (count > 0 && i + count < n &&
        InRange(in[i + 1], FirstContinuationLow(lead), FirstContinuationHigh(lead))) {
      // The common case: a whole valid sequence.
      char32_t c = lead & (0x3F >> count);
      bool whole = true;
      for (int k = 1; k <= count && whole; ++k) {
        whole = k == 1 || InRange(in[i + k], 0x80, 0xBF);
        c = (c << 6) | (in[i + k] & 0x3F);
      }
      if (whole) {
        *out++ = c;
        i += count + 1;
        continue;
      }
    }
    bool invalid = count < 0;
    std::array<int, 3> slots{};  // a byte, or -1 for a lost one
    std::size_t next = i + 1;
    for (int k = 0; k < count && !invalid; ++k) {
      if (next >= n) {
        if (end == TextEnd::kGoesOn) return finish(i);
        if (!restoring) invalid = true;
        slots[k] = -1;
        continue;
      }
      const std::uint8_t c = in[next];
      const std::uint8_t low = k == 0 ? FirstContinuationLow(lead) : 0x80;
      const std::uint8_t high = k == 0 ? FirstContinuationHigh(lead) : 0xBF;
      if (InRange(c, low, high)) {
        slots[k] = c;
        ++next;
      } else if (InRange(c, 0x80, 0xBF) || !restoring) {
        invalid = true;
      } else {
        slots[k] = -1;
        if (c == '?') ++next;
      }
    }
    if (!invalid) {
      const std::u32string fillings = Fillings(lead, slots, count, lost_candidates_);
      const bool too_many =
          bytes_per_lost_ != 0 &&
          counts_.restored + counts_.ambiguous >= (bytes_read_ + i) / bytes_per_lost_ + lost_slack_;
      if (fillings.empty() || too_many) {
        invalid = true;
      } else {
        if (fillings.size() == 1) {
          ++counts_.restored;
        } else {
          ++counts_.ambiguous;
          pending_.push_back({static_cast<std::size_t>(out - held_.data()), fillings});
        }
        *out++ = fillings[0];
        i = next;
      }
    }
    if (invalid) {
      if (invalid_ == InvalidBytes::kRefuse) return finish(std::string_view::npos);
      ++counts_.replaced;
      *out++ = kReplacementCharacter;
      ++i;
    }
  }
  return finish(n);
}

void RestoringUtf8Decoder::Choose(Pending* first, Pending* second) {
  const std::size_t last = second != nullptr ? second->index : first->index;
  const std::size_t from =
      first->index > kRestorationContext ? first->index - kRestorationContext : 0;
  const std::size_t to = std::min(held_.size(), last + kRestorationContext + 1);
  std::u32string window = held_.substr(from, to - from);
  const std::u32string none(1, U'\0');
  const std::u32string& seconds = second != nullptr ? second->candidates : none;
  std::array<char32_t, 2> best = {first->candidates[0], seconds[0]};
  double best_score = 0;
  bool scored = false;
  for (char32_t a : first->candidates) {
    for (char32_t b : seconds) {
      window[first->index - from] = a;
      if (second != nullptr) window[second->index - from] = b;
      const double score = Likelihood(ScoreText(window));
      if (!scored || score > best_score) {
        best = {a, b};
        best_score = score;
        scored = true;
      }
    }
  }
  held_[first->index] = best[0];
  if (second != nullptr) held_[second->index] = best[1];
}

std::u32string_view RestoringUtf8Decoder::Settle(TextEnd end) {
  std::size_t settled = 0;
  while (settled < pending_.size()) {
    Pending& first = pending_[settled];
    // Two lost bytes side by side ("ся" in a Windows-1252 reading) are chosen
    // together, where their choices are few enough.
    Pending* second = nullptr;
    if (settled + 1 < pending_.size() && pending_[settled + 1].index == first.index + 1 &&
        first.candidates.size() * pending_[settled + 1].candidates.size() <= kJointChoices) {
      second = &pending_[settled + 1];
    }
    const std::size_t last = second != nullptr ? second->index : first.index;
    if (end != TextEnd::kEnds && last + kRestorationContext >= held_.size()) break;
    Choose(&first, second);
    settled += second != nullptr ? 2 : 1;
  }
  pending_.erase(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(settled));
  const std::size_t limit = pending_.empty() ? held_.size() : pending_.front().index;
  const std::size_t from = given_;
  given_ = limit;
  return std::u32string_view(held_).substr(from, limit - from);
}

// Keeps only the context that a later choice may look back on.
void RestoringUtf8Decoder::DropGiven() {
  if (given_ <= kRestorationContext) return;
  const std::size_t drop = given_ - kRestorationContext;
  held_.erase(0, drop);
  given_ -= drop;
  for (Pending& p : pending_) p.index -= drop;
}

std::optional<std::u32string_view> RestoringUtf8Decoder::DecodeInPlace(std::string_view piece,
                                                                       TextEnd end) {
  DropGiven();
  std::string_view bytes = piece;
  if (!carry_.empty()) {
    joined_.assign(carry_);
    joined_.append(piece);
    bytes = joined_;
  }
  const std::size_t stop = DecodeBytes(bytes, end);
  if (stop == std::string_view::npos) return std::nullopt;
  bytes_read_ += stop;
  carry_.assign(bytes.substr(stop));
  return Settle(end);
}

bool RestoringUtf8Decoder::Decode(std::string_view piece, TextEnd end, std::u32string& out) {
  const std::optional<std::u32string_view> settled = DecodeInPlace(piece, end);
  if (!settled) return false;
  out.append(*settled);
  return true;
}

void RestoringUtf8Decoder::ReleaseHeld(std::u32string& out) {
  DropGiven();
  carry_.clear();
  out.append(Settle(TextEnd::kEnds));
}

std::optional<std::u32string> DecodeRestoring(std::string_view bytes,
                                              std::span<const std::uint8_t> lost_candidates,
                                              InvalidBytes invalid, TextEnd end,
                                              RestorationCounts* counts) {
  RestoringUtf8Decoder decoder(lost_candidates, invalid);
  std::u32string text;
  if (!decoder.Decode(bytes, end, text)) return std::nullopt;
  if (end == TextEnd::kGoesOn) decoder.ReleaseHeld(text);
  if (counts != nullptr) *counts = decoder.counts();
  return text;
}

}  // namespace runemill::repair
