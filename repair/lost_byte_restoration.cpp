// SPDX-License-Identifier: GPL-3.0-or-later

#include "repair/lost_byte_restoration.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "repair/language_model.h"
#include "repair/utf8.h"

namespace runemill::repair {
namespace {

// The most pairs of candidates that two lost bytes side by side are chosen
// among together.
constexpr std::size_t kJointChoices = 64;

// The most byte combinations tried for one sequence whose bytes are lost or
// in doubt: a slot that Latin-1's reader lost may hold any of 32 bytes.
constexpr std::size_t kMaxCombinations = 256;

// How likely a window is in any of the languages, each as likely as the
// others: a candidate is not chosen for fitting some other language better
// than the text around it does.
double Likelihood(const LanguageScores& scores) {
  // The sum is taken as a log-sum-exp shifted by the best total, so the exponentials cannot all
  // underflow. For totals −100 and −102 it gives −100 + log(1 + e⁻²) ≈ −99.87.
  const double best = scores.BestTotal();
  double sum = 0;
  for (double total : scores.total) sum += std::exp(total - best);
  return best + std::log(sum);
}

bool InRange(std::uint8_t c, std::uint8_t low, std::uint8_t high) { return c >= low && c <= high; }

// The candidates in their order, chosen first.
std::u32string ChosenFirst(std::u32string candidates, char32_t chosen) {
  // Precondition: chosen is among candidates. Rotating keeps the others in order: "абв" with в
  // chosen gives "ваб".
  const auto at = std::find(candidates.begin(), candidates.end(), chosen);
  std::rotate(candidates.begin(), at, at + 1);
  return candidates;
}

}  // namespace

void ContextChoice::AddInDoubt(std::u32string candidates) {
  // candidates must not be empty. The first candidate stands in held_ until Choose replaces it.
  held_ += candidates[0];
  pending_.push_back({held_.size() - 1, std::move(candidates)});
}

void ContextChoice::MarkInDoubt(std::size_t index_in_held, std::u32string candidates) {
  // Settle pairs neighbours and takes pending_.front() as the give-out limit, so places must be
  // marked in ascending index order.
  pending_.push_back({index_in_held, std::move(candidates)});
}

void ContextChoice::Choose(Pending* first, Pending* second) {
  const std::size_t last = second != nullptr ? second->index : first->index;
  // Twelve characters on each side, clipped to held_. For first 20, second 21 and 40 held, the
  // window is [8, 34).
  const std::size_t from =
      first->index > kRestorationContext ? first->index - kRestorationContext : 0;
  const std::size_t to = std::min(held_.size(), last + kRestorationContext + 1);
  std::u32string window = held_.substr(from, to - from);
  // A lone place pairs with a one-character dummy, so the inner loop runs exactly once per
  // candidate.
  const std::u32string none(1, U'\0');
  const std::u32string& seconds = second != nullptr ? second->candidates : none;
  std::array<char32_t, 2> best = {first->candidates[0], seconds[0]};
  double best_score = 0;
  // Scores are log-likelihoods and may all be negative, so the first pair scored is taken outright
  // and 0 is never used as a bar.
  bool scored = false;
  for (char32_t a : first->candidates) {
    for (char32_t b : seconds) {
      window[first->index - from] = a;
      if (second != nullptr) window[second->index - from] = b;
      const double score = Likelihood(ScoreText(window));
      // A tie keeps the earlier pair, so equal scores leave the first candidates standing. Pending
      // places later in the window still show their first candidate while this one is scored.
      if (!scored || score > best_score) {
        best = {a, b};
        best_score = score;
        scored = true;
      }
    }
  }
  held_[first->index] = best[0];
  chosen_.push_back({first->index, ChosenFirst(std::move(first->candidates), best[0])});
  if (second != nullptr) {
    held_[second->index] = best[1];
    chosen_.push_back({second->index, ChosenFirst(std::move(second->candidates), best[1])});
  }
}

std::u32string_view ContextChoice::Settle(TextEnd end) {
  settled_alternatives_.clear();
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
    // While text goes on, a place needs all twelve characters after it. With 30 held, last 17 is
    // chosen (29 < 30) but last 18 waits. Every later place then waits too, keeping the order.
    if (end != TextEnd::kEnds && last + kRestorationContext >= held_.size()) break;
    Choose(&first, second);
    settled += second != nullptr ? 2 : 1;
  }
  pending_.erase(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(settled));
  // Characters from the first waiting place on are held back, since its character may still
  // change.
  const std::size_t limit = pending_.empty() ? held_.size() : pending_.front().index;
  const std::size_t from = given_;
  given_ = limit;
  std::size_t given_out = 0;
  // chosen_ is ascending. Each entry is rebased to the start of the view returned below.
  while (given_out < chosen_.size() && chosen_[given_out].at < limit) {
    Alternatives& chosen = chosen_[given_out++];
    settled_alternatives_.push_back({chosen.at - from, std::move(chosen.characters)});
  }
  chosen_.erase(chosen_.begin(), chosen_.begin() + static_cast<std::ptrdiff_t>(given_out));
  // The view points into held_, so the next append or DropGiven invalidates it.
  return std::u32string_view(held_).substr(from, limit - from);
}

void ContextChoice::DropGiven() {
  // The last twelve given-out characters stay as left context for later choices. For given_ 100,
  // 88 are dropped and every stored index moves down by 88.
  if (given_ <= kRestorationContext) return;
  const std::size_t drop = given_ - kRestorationContext;
  held_.erase(0, drop);
  given_ -= drop;
  for (Pending& p : pending_) p.index -= drop;
  for (Alternatives& a : chosen_) a.at -= drop;
}

RestoringUtf8Decoder::RestoringUtf8Decoder(std::span<const std::uint8_t> lost_candidates,
                                           InvalidBytes invalid)
    : lost_candidates_(lost_candidates.begin(), lost_candidates.end()), invalid_(invalid) {}

std::string_view RestoringUtf8Decoder::PossibleBytes(std::string_view bytes, std::size_t i) const {
  // bytes starts at bytes_read_ (the carry comes first), matching the absolute positions in
  // uncertain_.
  const std::size_t at = bytes_read_ + i;
  for (const UncertainByte& u : uncertain_) {
    if (u.at == at) return u.bytes;
    // uncertain_ is ascending, so the search stops at the first entry beyond at.
    if (u.at > at) break;
  }
  return bytes.substr(i, 1);
}

std::size_t RestoringUtf8Decoder::NextUncertain() const {
  // Relies on DecodeInPlace having popped every entry before bytes_read_, so the subtraction
  // cannot wrap.
  return uncertain_.empty() ? std::string_view::npos : uncertain_.front().at - bytes_read_;
}

RestoringUtf8Decoder::Reading RestoringUtf8Decoder::ReadInDoubt(std::string_view bytes,
                                                                std::size_t i, TextEnd end) const {
  using Kind = Reading::Kind;
  const bool restoring = !lost_candidates_.empty();
  const std::size_t n = bytes.size();
  const std::string_view leads = PossibleBytes(bytes, i);
  // The lead in doubt: the first that starts a sequence that reads.
  for (const char lead_byte : leads) {
    const auto lead = static_cast<std::uint8_t>(lead_byte);
    if (lead < 0x80) return {Kind::kRead, std::u32string(1, lead), 1, false, leads.size() > 1};
    const int count = ContinuationCount(lead);
    // A lead with a negative count cannot start a sequence here.
    if (count < 0) continue;
    // The bytes that may stand in each continuation slot.
    std::array<std::string, 3> slots;
    int lost = 0;
    bool in_doubt = leads.size() > 1;
    bool valid = true;
    std::size_t next = i + 1;
    // Fills slot k with every lost candidate allowed there, and counts one lost byte.
    const auto lose = [&](int k, std::uint8_t low, std::uint8_t high) {
      for (std::uint8_t candidate : lost_candidates_) {
        if (InRange(candidate, low, high)) slots[k] += static_cast<char>(candidate);
      }
      ++lost;
    };
    for (int k = 0; k < count && valid; ++k) {
      // Only the first continuation has a lead-dependent range; the others take 0x80..0xBF.
      const std::uint8_t low = k == 0 ? FirstContinuationLow(lead) : 0x80;
      const std::uint8_t high = k == 0 ? FirstContinuationHigh(lead) : 0xBF;
      if (next >= n) {
        // A sequence cut off by a piece boundary waits for the next piece. At the text's end, a
        // restoring reader counts the missing byte as lost.
        if (end == TextEnd::kGoesOn) return {Kind::kWait, U"", 0, false, false};
        if (!restoring) valid = false;
        if (valid) lose(k, low, high);
        continue;
      }
      const std::string_view possible = PossibleBytes(bytes, next);
      for (const char b : possible) {
        if (InRange(static_cast<std::uint8_t>(b), low, high)) slots[k] += b;
      }
      if (!slots[k].empty()) {
        in_doubt = in_doubt || possible.size() > 1;
        ++next;
        continue;
      }
      const auto c = static_cast<std::uint8_t>(possible[0]);
      if (InRange(c, 0x80, 0xBF) || !restoring) {
        valid = false;
      } else {
        // Only one lost slot is filled, since more would guess most of a character.
        lose(k, low, high);
        if (c == '?') ++next;
      }
    }
    std::size_t combinations = 1;
    for (int k = 0; k < count; ++k) combinations *= slots[k].size();
    // A failed lead lets the next lead in doubt be tried.
    if (!valid || lost > 1 || combinations == 0 || combinations > kMaxCombinations) continue;
    Reading reading{Kind::kRead, U"", next - i, lost > 0, in_doubt};
    // combination is read in mixed radix, slot 0 lowest. With slot sizes 2 and 3 there are 6
    // combinations; combination 4 picks slot 0 byte 0 and slot 1 byte 2.
    for (std::size_t combination = 0; combination < combinations; ++combination) {
      // The lead's payload bits: count 1 keeps 0x1F, count 2 keeps 0x0F, count 3 keeps 0x07.
      char32_t c = lead & (0x3F >> count);
      std::size_t rest = combination;
      for (int k = 0; k < count; ++k) {
        const std::size_t size = slots[k].size();
        c = (c << 6) | (static_cast<std::uint8_t>(slots[k][rest % size]) & 0x3F);
        rest /= size;
      }
      // Duplicates are dropped in first-found order, so characters[0] comes from combination 0.
      if (reading.characters.find(c) == std::u32string::npos) reading.characters += c;
    }
    return reading;
  }
  return {Kind::kInvalid, U"", 0, false, false};
}

std::size_t RestoringUtf8Decoder::DecodeBytes(std::string_view bytes, TextEnd end) {
  const std::size_t n = bytes.size();
  const auto* in = reinterpret_cast<const std::uint8_t*>(bytes.data());
  // At most one character per byte; written through a pointer, and the
  // string cut to what was written on every way out.
  std::u32string& held = choice_.held();
  const std::size_t base = held.size();
  held.resize(base + n);
  char32_t* out = held.data() + base;
  const auto finish = [&](std::size_t result) {
    held.resize(static_cast<std::size_t>(out - held.data()));
    return result;
  };
  // Where the next byte that an earlier reading left in doubt is.
  std::size_t doubt = NextUncertain();
  std::size_t i = 0;
  while (i < n) {
    // Once i passes the last doubt, the doubts behind are dropped and the next one is found.
    if (doubt < i) {
      while (!uncertain_.empty() && uncertain_.front().at < bytes_read_ + i) {
        uncertain_.pop_front();
      }
      doubt = NextUncertain();
    }
    const std::uint8_t lead = in[i];
    if (lead < 0x80 && i != doubt) {
      *out++ = lead;
      ++i;
      continue;
    }
    // This fast path needs the continuation inside this piece and neither byte in doubt.
    if (lead >= 0xC2 && lead < 0xE0 && i + 1 < n && (in[i + 1] & 0xC0) == 0x80 && i + 1 < doubt) {
      *out++ = static_cast<char32_t>(((lead & 0x1F) << 6) | (in[i + 1] & 0x3F));
      i += 2;
      continue;
    }
    const int count = ContinuationCount(lead);
    // The first continuation's range is checked here, so the loop below skips checking k == 1.
    if (count > 0 && i + count < n && i + count < doubt &&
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
    const Reading reading = ReadInDoubt(bytes, i, end);
    // Returning i leaves the unfinished sequence for DecodeInPlace to carry into the next piece.
    if (reading.kind == Reading::Kind::kWait) return finish(i);
    bool invalid = reading.kind == Reading::Kind::kInvalid;
    if (!invalid && reading.lost) {
      const bool too_many =
          bytes_per_lost_ != 0 && own_lost_ >= (bytes_read_ + i) / bytes_per_lost_ + lost_slack_;
      invalid = too_many;
      own_lost_ += !too_many;
    }
    if (!invalid) {
      if (reading.characters.size() > 1) {
        ++counts_.ambiguous;
        // Several characters fit, so the place goes to the context choice with the first candidate
        // written for now.
        choice_.MarkInDoubt(static_cast<std::size_t>(out - held.data()), reading.characters);
      } else if (reading.lost || reading.in_doubt) {
        ++counts_.restored;
      }
      *out++ = reading.characters[0];
      i += reading.length;
      continue;
    }
    // Under kRefuse the held characters are trimmed to what was written before returning.
    if (invalid_ == InvalidBytes::kRefuse) return finish(std::string_view::npos);
    ++counts_.replaced;
    *out++ = kReplacementCharacter;
    // Only the one bad byte is replaced, and decoding resumes at the next byte.
    ++i;
  }
  return finish(n);
}

std::optional<std::u32string_view> RestoringUtf8Decoder::DecodeInPlace(
    std::string_view piece, TextEnd end, std::span<const UncertainByte> uncertain) {
  // The view from the previous call is no longer owed, so the given-out characters can be trimmed
  // first.
  choice_.DropGiven();
  // Doubt positions are rebased from piece to all bytes fed.
  for (const UncertainByte& u : uncertain) uncertain_.push_back({bytes_fed_ + u.at, u.bytes});
  bytes_fed_ += piece.size();
  std::string_view bytes = piece;
  // The carried unfinished sequence goes in front, so bytes starts at bytes_read_.
  if (!carry_.empty()) {
    joined_.assign(carry_);
    joined_.append(piece);
    bytes = joined_;
  }
  const std::size_t stop = DecodeBytes(bytes, end);
  if (stop == std::string_view::npos) return std::nullopt;
  bytes_read_ += stop;
  // Unconsumed bytes, an unfinished sequence, wait for the next piece.
  carry_.assign(bytes.substr(stop));
  while (!uncertain_.empty() && uncertain_.front().at < bytes_read_) uncertain_.pop_front();
  return choice_.Settle(end);
}

bool RestoringUtf8Decoder::Decode(std::string_view piece, TextEnd end, std::u32string& out,
                                  std::span<const UncertainByte> uncertain) {
  const std::optional<std::u32string_view> settled = DecodeInPlace(piece, end, uncertain);
  if (!settled) return false;
  out.append(*settled);
  return true;
}

void RestoringUtf8Decoder::ReleaseHeld(std::u32string& out) {
  // The carried sequence and the byte doubts are discarded. Settling with kEnds makes every
  // waiting choice with the context that is there.
  choice_.DropGiven();
  carry_.clear();
  uncertain_.clear();
  out.append(choice_.Settle(TextEnd::kEnds));
}

std::optional<std::u32string> DecodeRestoring(std::string_view bytes,
                                              std::span<const std::uint8_t> lost_candidates,
                                              InvalidBytes invalid, TextEnd end,
                                              RestorationCounts* counts) {
  RestoringUtf8Decoder decoder(lost_candidates, invalid);
  std::u32string text;
  if (!decoder.Decode(bytes, end, text)) return std::nullopt;
  // With kEnds, Decode has already settled everything. Otherwise ReleaseHeld drops a trailing
  // unfinished sequence and settles the rest.
  if (end == TextEnd::kGoesOn) decoder.ReleaseHeld(text);
  // counts is written only when decoding succeeded.
  if (counts != nullptr) *counts = decoder.counts();
  return text;
}

}  // namespace runemill::repair
