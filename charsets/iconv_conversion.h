// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// Text recoded by glibc's iconv(3), for the programs that build data from it:
// the table generator here and the data tools in tools/. No Qt.

#include <optional>
#include <string>
#include <string_view>

namespace runemill {

// What makes a conversion fail.
enum class IconvStrictness {
  // A byte not valid in the source encoding, a character the target lacks, or
  // one that iconv replaced by another of its own choosing.
  kStrict,
  // Only a byte not valid in the source encoding or a character the target
  // lacks; what iconv replaces on its own is taken.
  kLenient,
};

// The text in the encoding to, or nothing when the conversion fails under
// strictness. from and to are names that iconv knows; one that it does not is
// a fault of the caller and stops the program.
std::optional<std::string> Iconv(std::string_view text, const char* from, const char* to,
                                 IconvStrictness strictness);

// Whether iconv knows both names and converts between them: for names that
// come from elsewhere (another program's guess) before they reach Iconv.
bool IconvConverts(const char* from, const char* to);

}  // namespace runemill
