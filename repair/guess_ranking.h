// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// The ranking behind "which encoding is this?": the chains of mis-readings,
// plain UTF-8 among them, beside the outputs of given substitution tables
// (such as the shipped *-to-cp1251 tables), all ranked alike: an output that
// loses a byte that meant something ranks below every one that keeps it.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/substitution_table.h"
#include "repair/chain.h"
#include "repair/chain_search.h"
#include "repair/language_model.h"
#include "repair/lost_byte_restoration.h"

namespace runemill::repair {

// A table whose output is Windows-1251 bytes.
struct TableGuess {
  std::string name;
  const SubstitutionTable* table = nullptr;
};

// What gives an output: a chain of mis-readings, or a table.
struct GuessSource {
  std::optional<Chain> chain;
  std::string table;  // the table's name, when there is no chain

  // The chain in words (ChainInWords), or the table's name.
  std::string Name() const;
};

struct GuessEntry {
  // The chains and tables whose output is the same, best first.
  std::vector<GuessSource> sources;
  std::size_t lost = 0;  // "?" or U+FFFD where the text had a byte that meant something
  double score = 0;
  Language language = Language::kRussian;
  std::string output;  // UTF-8: the beginning, at most kOutputBeginning characters
};

// beginning: the text, or at least its first kSampleLimit bytes; end says
// which. Best first; empty for binary text.
std::vector<GuessEntry> RankGuesses(std::string_view beginning, TextEnd end,
                                    const std::vector<TableGuess>& tables);

// Bytes of 128 or more, where the single-byte pages differ. Below
// kMinDecidingBytes of them a text is too short for the ranking to tell the
// pages apart with any certainty.
inline constexpr int kMinDecidingBytes = 12;
int CountDecidingBytes(std::string_view text);

}  // namespace runemill::repair
