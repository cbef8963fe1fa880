// SPDX-License-Identifier: GPL-3.0-or-later

#include "program_window.h"

#include <QApplication>
#include <QIcon>

#include "main_window.h"
#include "window_events.h"

namespace runemill {
namespace {

MainWindow* g_window = nullptr;

QIcon ProgramIcon() {
  QIcon icon;
  for (int size : {16, 32, 48}) {
    icon.addFile(QStringLiteral(":/icons/runemill-%1.png").arg(size), QSize(size, size));
  }
  return icon;
}

}  // namespace

void CreateMainWindow() {
  // Dialogs share the icon.
  QApplication::setWindowIcon(ProgramIcon());
  g_window = new MainWindow;
  g_window->show();
  g_window->activateWindow();
}

void DestroyMainWindow() {
  delete g_window;
  g_window = nullptr;
}

QWidget* MainWindowWidget() { return g_window; }

QWidget* FieldWidget(ControlId id) { return g_window->Field(id); }

void SetPaneStrategy(PaneStrategy strategy) { g_window->SetPaneStrategy(strategy); }

void SetFieldText(ControlId id, std::string_view text) { g_window->SetText(id, text); }

ByteString GetFieldText(ControlId id) { return g_window->Text(id); }

WindowEvent WaitForEvent() { return g_window->Events().Wait(); }

std::optional<WindowEvent> PollEvent() { return g_window->Events().Poll(); }

bool TakeEscapePress() { return g_window->Events().TakeEscapePress(); }

ControlId FocusedControlId() { return g_window->FocusedField(); }

void EditField(ControlId id, EditOperation operation) { g_window->Edit(id, operation); }

}  // namespace runemill
