// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// Reading UTF-8 bytes that came back from a mis-reading, where the reader had
// no character for some bytes and dropped them or wrote "?" instead: a "?" in
// a continuation slot, or a missing continuation byte, is a lost byte, and the
// bytes that the reader could not read (UnreadableBytes) are what it may have
// been. One that completes a valid sequence is restored; where several do,
// the letter statistics choose in context.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace runemill::repair {

enum class InvalidBytes { kRefuse, kReplace };  // kReplace writes U+FFFD for each bad byte
enum class TextEnd { kGoesOn, kEnds };

struct RestorationCounts {
  std::size_t restored = 0;   // lost bytes that one byte alone could fill
  std::size_t ambiguous = 0;  // lost bytes that several could; the statistics chose
  std::size_t replaced = 0;   // bytes that nothing made valid, written as U+FFFD
};

// The letters on each side of a lost byte that choose between its candidates.
inline constexpr std::size_t kRestorationContext = 12;

// Streaming: a piece may end inside a sequence, and a choice waits until the
// text after it is there, so that the pieces together give the same text as
// one piece of the whole.
class RestoringUtf8Decoder {
 public:
  // lost_candidates: the bytes that the reader may have lost; empty to read
  // plain UTF-8, where "?" is a question mark and a missing byte is invalid.
  RestoringUtf8Decoder(std::span<const std::uint8_t> lost_candidates, InvalidBytes invalid);

  // Appends the characters that are settled once piece is read. False when
  // invalid bytes were met under kRefuse; the decoder is of no further use.
  bool Decode(std::string_view piece, TextEnd end, std::u32string& out);
  // The same without a copy: the characters that piece settles, valid until
  // the next call; nothing when refused.
  std::optional<std::u32string_view> DecodeInPlace(std::string_view piece, TextEnd end);
  // For a sample cut from a longer text: settles and appends what is held,
  // leaving out an unfinished sequence at the end.
  void ReleaseHeld(std::u32string& out);

  const RestorationCounts& counts() const { return counts_; }

  // Nothing held back: no unfinished sequence, no choice waiting. A caller
  // that reads plain stretches itself may then skip the decoder up to the
  // next sequence that is not whole and valid.
  bool Idle() const { return carry_.empty() && pending_.empty(); }

  // Refuses the text once more than one byte in every bytes_per_lost read so
  // far, and slack more, are lost: a road on which lost bytes are everywhere
  // is the wrong road, and is best left before its choices are weighed.
  void LimitLostBytes(std::size_t bytes_per_lost, std::size_t slack) {
    bytes_per_lost_ = bytes_per_lost;
    lost_slack_ = slack;
  }

 private:
  struct Pending {
    std::size_t index;  // in held_
    std::u32string candidates;
  };
  // Decodes bytes from at; returns where an unfinished sequence begins (size when none), or
  // npos when refused.
  std::size_t DecodeBytes(std::string_view bytes, TextEnd end);
  // Chooses what can be chosen and returns the characters settled since the
  // last call.
  std::u32string_view Settle(TextEnd end);
  void DropGiven();
  // Chooses the candidates of one lost byte, or of two side by side.
  void Choose(Pending* first, Pending* second);

  std::vector<std::uint8_t> lost_candidates_;
  InvalidBytes invalid_;
  std::string carry_;
  std::string joined_;
  // Characters not yet given out, after up to kRestorationContext given out before them.
  std::u32string held_;
  std::size_t given_ = 0;
  std::vector<Pending> pending_;
  RestorationCounts counts_;
  std::size_t bytes_per_lost_ = 0;  // 0: no limit
  std::size_t lost_slack_ = 0;
  std::size_t bytes_read_ = 0;  // before the current piece
};

// The whole text at once; nothing when refused.
std::optional<std::u32string> DecodeRestoring(std::string_view bytes,
                                              std::span<const std::uint8_t> lost_candidates,
                                              InvalidBytes invalid, TextEnd end,
                                              RestorationCounts* counts = nullptr);

}  // namespace runemill::repair
