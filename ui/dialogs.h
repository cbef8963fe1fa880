// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// The Qt dialogs behind the dialog operations of core/screen.h (AskSavePath,
// AskOpenPath, AskText and ShowMessage): modal over the main window, and
// answering as if cancelled where no dialog can be shown.

#include <QSize>
#include <QtGlobal>

#include "core/screen.h"

namespace runemill {

// The longest path that a file dialog hands back; a longer choice counts as no
// choice.
inline constexpr qsizetype kMaxPathLength = 259;

// The input dialog's outer size, its frame included. It stands centred on the
// primary screen rather than over the main window, and inside the screen.
inline constexpr QSize kInputDialogOuterSize(300, 130);

}  // namespace runemill
