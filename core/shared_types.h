// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// The types that every folder shares: the text, and the names of the window's
// fields. Apart from the screen operations (screen.h), so that code that only
// handles text includes no operation on the window.

#include <string>

namespace runemill {

// 8-bit text in Windows-1251; never holds the byte 0.
using ByteString = std::string;

// Names a field of the main window: 0..255 the cell of that byte value,
// 256 the source pane, 257 the result pane.
using ControlId = int;
inline constexpr int kCellCount = 256;
inline constexpr ControlId kSourcePane = 256;
inline constexpr ControlId kResultPane = 257;
inline constexpr int kFieldCount = 258;

}  // namespace runemill
