// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// The window's conversion, apart from ConvertText (text_conversion.h): a
// program that only converts links no field operation.

namespace runemill {

// Rewrites the whole result pane with the source pane converted through the
// program's table.
void ApplyTable();

}  // namespace runemill
