// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// What a terminal shows of a candidate output: its first line that holds
// something to see, cut to a width, so that a list of candidates stays one
// line each.

#include <cstddef>
#include <string>
#include <string_view>

namespace runemill::repair {

// What fits on a terminal's line beside an indent.
inline constexpr std::size_t kPreviewCharacters = 72;

// The first line (ended by CR or LF) that holds something other than blanks
// and control codes, in UTF-8, with tabs and other control codes (C1 ones
// too) made blanks and at most max_characters characters long; empty when
// there is no such line.
std::string FirstLine(std::u32string_view text, std::size_t max_characters);

// The same of UTF-8 text; an invalid byte shows as U+FFFD.
std::string FirstLineOfUtf8(std::string_view utf8, std::size_t max_characters);

}  // namespace runemill::repair
