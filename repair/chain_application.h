// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// Undoing a chain of mis-readings over a text of any size, piece by piece in
// bounded memory. Where every step is single-byte the steps compose into one
// substitution table and go through the program's own conversion; UTF-8 steps
// go through a short pipeline of table-driven stages.

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/substitution_table.h"
#include "repair/chain.h"
#include "repair/lost_byte_restoration.h"

namespace runemill::repair {

enum class OutputEncoding { kUtf8, kWindows1251 };

struct ApplicationCounts {
  RestorationCounts restoration;  // over every UTF-8 reading of the road
  // Characters that a step of the road had no byte or character for, written
  // as "?" (U+FFFD where the original is UTF-8 or the output is).
  std::size_t lost = 0;
  // Characters of the original that Windows-1251 lacks, written as "?".
  std::size_t not_in_windows1251 = 0;
};

// The text undone piece by piece: the pieces' outputs together equal the
// output of the whole text as one piece, wherever the pieces are cut. In UTF-8
// the output is always valid UTF-8, whatever the input.
class ChainApplication {
 public:
  ChainApplication(const Chain& chain, OutputEncoding output);
  ~ChainApplication();
  ChainApplication(const ChainApplication&) = delete;
  ChainApplication& operator=(const ChainApplication&) = delete;

  // The output that this piece settles; valid until the next call.
  std::string_view Apply(std::string_view piece);
  // The output that only the end of the text settles.
  std::string_view Finish();

  ApplicationCounts Counts() const;

  class Stage;

 private:
  std::vector<std::unique_ptr<Stage>> stages_;
};

std::string ApplyChain(std::string_view text, const Chain& chain, OutputEncoding output,
                       ApplicationCounts* counts = nullptr);

// For a chain whose every step is single-byte: entry b holds the output bytes
// of the character that file byte b finally means; nothing for other chains.
std::optional<SubstitutionTable> SingleByteChainTable(const Chain& chain, OutputEncoding output);

// The same for the window, which holds Windows-1251 bytes: entry b is the
// Windows-1251 byte of the character that file byte b finally means, "?"
// where Windows-1251 lacks it, and entry 0 is "{0}" as in the shipped tables.
std::optional<SubstitutionTable> WindowTableOfChain(const Chain& chain);

}  // namespace runemill::repair
