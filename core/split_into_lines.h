// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// The window's split command, apart from the cutting itself (line_splitting.h):
// a program that only cuts text links no field or dialog operation.

namespace runemill {

// Asks for a length N and cuts the source pane into lines of N bytes, then
// converts. An empty answer, or one that reads as less than 1, is refused with
// an input error message and changes nothing.
void SplitIntoLines();

}  // namespace runemill
