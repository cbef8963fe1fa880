// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// What only the repair asks of UTF-8; the codec itself is core/utf8.h's.

#include <string_view>

#include "core/utf8.h"

namespace runemill::repair {

// Named here too, so that a clash with another name in the repair's namespace
// fails to build instead of hiding this one.
using runemill::kReplacementCharacter;

// Strict: no overlong forms, no surrogates, nothing beyond U+10FFFF.
bool IsValidUtf8(std::string_view bytes);

// The bytes without a sequence that their end cuts short, for the beginning
// of a longer text.
std::string_view WithoutUnfinishedEnd(std::string_view bytes);

}  // namespace runemill::repair
