// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// What only the repair asks of UTF-8; the codec itself is core/utf8.h's.

#include <string_view>

#include "core/utf8.h"

namespace runemill::repair {

// Named here too, so that a clash with another name in the repair's namespace
// fails to build instead of hiding this one, and for repair::IsValidUtf8.
using runemill::IsValidUtf8;
using runemill::kReplacementCharacter;

// The bytes without a sequence that their end cuts short, for the beginning
// of a longer text.
std::string_view WithoutUnfinishedEnd(std::string_view bytes);

}  // namespace runemill::repair
