// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// A chain of mis-readings: text written in one code page, then up to three
// times read with the wrong page and saved again, and the road of decodes and
// encodes that undoes it.

#include <cstdint>
#include <string>
#include <vector>

#include "repair/code_pages.h"

namespace runemill::repair {

// Bytes written in the page before were decoded as read_as and what was seen
// was saved in saved_as.
struct MisReading {
  CodePage read_as;
  CodePage saved_as;
  friend bool operator==(const MisReading&, const MisReading&) = default;
};

inline constexpr int kMaxMisReadings = 3;

struct Chain {
  CodePage original = CodePage::kUtf8;
  std::vector<MisReading> mis_readings;  // in the order they happened
  friend bool operator==(const Chain&, const Chain&) = default;

  // The page that the file we hold is written in.
  CodePage FilePage() const {
    return mis_readings.empty() ? original : mis_readings.back().saved_as;
  }
};

// "KOI8-R" for a plain file; "UTF-8 read as Windows-1251, saved as UTF-8";
// each further mis-reading adds ", read as X, saved as Y".
std::string ChainInWords(const Chain& chain);

// The chains that the search considers: an original in UTF-8 or a Cyrillic
// page, at most kMaxMisReadings mis-readings, none read as UTF-8 (a
// single-byte text read as UTF-8 loses its bytes), each read with a page other
// than the one its bytes were in and saved in a page other than the one read.
bool IsSensibleChain(const Chain& chain);

// Every page of the chain is single-byte, so that the whole chain is one byte
// map.
bool IsSingleByteChain(const Chain& chain);

// One step of the undoing, in the order it runs: decode the file's page,
// encode the page it was read as, decode the page before, ..., decode the
// original.
struct UndoStep {
  enum class Kind : std::uint8_t { kDecode, kEncode };
  Kind kind;
  CodePage page;
};
std::vector<UndoStep> UndoSteps(const Chain& chain);

}  // namespace runemill::repair
