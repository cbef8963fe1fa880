// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// The program's one main window, made and released here, and the operations
// of core/screen.h and ui/window_events.h carried out on it; the dialogs of
// core/screen.h are in dialogs.cpp. The tests' stand-in defines the same
// operations without a toolkit, and the link decides which a program gets.

#include "core/screen.h"
#include "ui/field_text.h"

class QWidget;

namespace runemill {

// Builds the main window with its panes, menus, shortcut and cell grid, and
// shows it. Needs a QApplication.
void CreateMainWindow();
// Releases the window and everything in it.
void DestroyMainWindow();
// The window that owns every dialog; null before CreateMainWindow.
QWidget* MainWindowWidget();
// The widget of a field: a QLineEdit for a cell, a QPlainTextEdit for a pane.
QWidget* FieldWidget(ControlId id);
// How both panes are read and written; kIncremental unless a benchmark
// measures the other beside it.
void SetPaneStrategy(PaneStrategy strategy);

}  // namespace runemill
