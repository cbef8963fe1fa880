// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// Reading UTF-8 bytes that came back from a mis-reading, where the reader had
// no character for some bytes and dropped them or wrote "?" instead: a "?" in
// a continuation slot, or a missing continuation byte, is a lost byte, and the
// bytes that the reader could not read (UnreadableBytes) are what it may have
// been. One that completes a valid sequence is restored; where several do,
// the letter statistics choose in context.
//
// Under a further mis-reading the choice cannot be made where the byte was
// lost: "я" read as Windows-1251 is "СЏ", and a Windows-1252 reader of that
// loses the last byte of "Џ", which "Ё", "А" or "Н" would fill as well. So a
// reading passes the characters that fit on (Alternatives); the next encode
// writes those it can (UncertainByte), and the next reading keeps those whose
// bytes make a valid sequence there, until the reading of the original text
// chooses among what is left.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace runemill::repair {

enum class InvalidBytes { kRefuse, kReplace };  // kReplace writes U+FFFD for each bad byte
enum class TextEnd { kGoesOn, kEnds };

struct RestorationCounts {
  // Lost bytes, of this reading or left in doubt by an earlier one, that one
  // byte alone could fill.
  std::size_t restored = 0;
  std::size_t ambiguous = 0;  // lost bytes that several could fill; the statistics chose
  std::size_t replaced = 0;   // bytes that nothing made valid, written as U+FFFD
};

// The letters on each side of a lost byte that choose between its candidates.
inline constexpr std::size_t kRestorationContext = 12;

// The characters that fit one place of a decoded text, the one standing there
// first.
struct Alternatives {
  std::size_t at = 0;
  std::u32string characters;
};

// The bytes that fit one place of a byte string: the alternatives of a
// character as a single-byte page writes them, the byte standing there first.
struct UncertainByte {
  std::size_t at = 0;
  std::string bytes;
};

// Characters given out in order, where some places hold several candidates:
// each such place is chosen by the letter statistics over kRestorationContext
// characters on each side once they are there, two side by side together.
class ContextChoice {
 public:
  void Add(char32_t c) { held_ += c; }
  // A place whose candidates are chosen among; the first stands there until then.
  void AddInDoubt(std::u32string candidates);

  // For a reader that writes into the held characters directly: they may be
  // appended to, and a place among them marked as in doubt.
  std::u32string& held() { return held_; }
  void MarkInDoubt(std::size_t index_in_held, std::u32string candidates);

  // The characters settled since the last call; at the end of the text,
  // everything held. Valid until the next call.
  std::u32string_view Settle(TextEnd end);
  // The places of the last settled characters that had several candidates,
  // at their index in them, the chosen character first.
  const std::vector<Alternatives>& settled_alternatives() const { return settled_alternatives_; }

  bool Idle() const { return pending_.empty(); }

  // Keeps of the characters given out only the context that a later choice
  // may look back on; best called before more are added, so that little is
  // moved.
  void DropGiven();

 private:
  struct Pending {
    std::size_t index;  // in held_
    std::u32string candidates;
  };
  void Choose(Pending* first, Pending* second);

  // Characters not yet given out, after up to kRestorationContext given out before them.
  std::u32string held_;
  std::size_t given_ = 0;
  std::vector<Pending> pending_;
  std::vector<Alternatives> chosen_;  // indices in held_, not yet given out
  std::vector<Alternatives> settled_alternatives_;
};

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
  // uncertain: places of piece (ascending, at indexed in piece) where an
  // earlier reading left several bytes.
  bool Decode(std::string_view piece, TextEnd end, std::u32string& out,
              std::span<const UncertainByte> uncertain = {});
  // The same without a copy: the characters that piece settles, valid until
  // the next call; nothing when refused.
  std::optional<std::u32string_view> DecodeInPlace(std::string_view piece, TextEnd end,
                                                   std::span<const UncertainByte> uncertain = {});
  // For a sample cut from a longer text: settles and appends what is held,
  // leaving out an unfinished sequence at the end.
  void ReleaseHeld(std::u32string& out);

  // The places of the characters that the last call gave out where several
  // fitted, at their index among them, the one the statistics chose first:
  // for the next step of the road, which may keep fewer of them.
  const std::vector<Alternatives>& settled_alternatives() const {
    return choice_.settled_alternatives();
  }

  const RestorationCounts& counts() const { return counts_; }

  // Nothing held back: no unfinished sequence, no choice waiting. A caller
  // that reads plain stretches itself may then skip the decoder up to the
  // next sequence that is not whole and valid.
  bool Idle() const { return carry_.empty() && choice_.Idle(); }

  // Refuses the text once more than one byte in every bytes_per_lost read so
  // far, and slack more, are lost: a road on which lost bytes are everywhere
  // is the wrong road, and is best left before its choices are weighed.
  void LimitLostBytes(std::size_t bytes_per_lost, std::size_t slack) {
    bytes_per_lost_ = bytes_per_lost;
    lost_slack_ = slack;
  }

 private:
  // What the bytes from one place read as.
  struct Reading {
    enum class Kind : std::uint8_t { kRead, kWait, kInvalid } kind = Kind::kInvalid;
    std::u32string characters;  // those that fit, distinct
    std::size_t length = 0;     // bytes read
    bool lost = false;          // a byte of this reading's was lost there
    bool in_doubt = false;      // an earlier reading left a byte there in doubt
  };
  // Decodes bytes from at; returns where an unfinished sequence begins (size when none), or
  // npos when refused.
  std::size_t DecodeBytes(std::string_view bytes, TextEnd end);
  // The sequence at i of bytes, where bytes are lost or in doubt.
  Reading ReadInDoubt(std::string_view bytes, std::size_t i, TextEnd end) const;
  // The bytes that may stand at i of the bytes being decoded.
  std::string_view PossibleBytes(std::string_view bytes, std::size_t i) const;
  // Where the next byte in doubt is in the bytes being decoded; npos when none.
  std::size_t NextUncertain() const;

  std::vector<std::uint8_t> lost_candidates_;
  InvalidBytes invalid_;
  std::string carry_;
  std::string joined_;
  ContextChoice choice_;
  RestorationCounts counts_;
  std::size_t own_lost_ = 0;        // lost bytes of this reading's, restored or chosen
  std::size_t bytes_per_lost_ = 0;  // 0: no limit
  std::size_t lost_slack_ = 0;
  std::size_t bytes_read_ = 0;           // before the current piece
  std::size_t bytes_fed_ = 0;            // in all pieces so far
  std::deque<UncertainByte> uncertain_;  // at counted in all the bytes fed
};

// The whole text at once; nothing when refused.
std::optional<std::u32string> DecodeRestoring(std::string_view bytes,
                                              std::span<const std::uint8_t> lost_candidates,
                                              InvalidBytes invalid, TextEnd end,
                                              RestorationCounts* counts = nullptr);

}  // namespace runemill::repair
