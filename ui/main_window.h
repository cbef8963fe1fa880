// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// The main window: its panes, menus, shortcut and cell grid, where it stands on
// the screen, and the text and editing operations of its fields. Its events
// wait in its queue (window_event_queue.h), among them the keys, focus changes
// and drags that its filter picks out (window_event_filter.h). The program's
// one instance is made and reached through program_window.h.

#include <QHash>
#include <QMainWindow>
#include <memory>
#include <string_view>

#include "core/shared_types.h"
#include "ui/field_text.h"
#include "ui/window_event_filter.h"
#include "ui/window_event_queue.h"
#include "ui/window_events.h"

class QPlainTextEdit;

namespace runemill {

class CellGrid;

class MainWindow : public QMainWindow {
 public:
  MainWindow();
  ~MainWindow() override;

  // A QLineEdit for a cell, a QPlainTextEdit for a pane.
  QWidget* Field(ControlId id) const;
  // The field whose widget object is, or -1.
  ControlId IdOf(const QObject* object) const { return ids_.value(object, -1); }
  void SetText(ControlId id, std::string_view text);
  ByteString Text(ControlId id) const;
  ControlId FocusedField() const;
  void Edit(ControlId id, EditOperation operation);
  void SetPaneStrategy(PaneStrategy strategy);
  WindowEventQueue& Events() { return events_; }

 protected:
  bool event(QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  QPlainTextEdit* NewPane(QWidget* parent, const QRect& geometry, ControlId id);
  void BuildMenus();
  void PlaceOnScreen();
  QPlainTextEdit* Pane(ControlId id) const { return id == kSourcePane ? source_ : result_; }
  PaneText& PaneTextOf(ControlId id) const {
    return id == kSourcePane ? *source_text_ : *result_text_;
  }

  QPlainTextEdit* source_ = nullptr;
  QPlainTextEdit* result_ = nullptr;
  std::unique_ptr<PaneText> source_text_;
  std::unique_ptr<PaneText> result_text_;
  CellGrid* grid_ = nullptr;
  QHash<const QObject*, ControlId> ids_;
  WindowEventQueue events_;
  WindowEventFilter filter_;
  bool writing_pane_ = false;
  bool placed_with_frame_ = false;
};

}  // namespace runemill
