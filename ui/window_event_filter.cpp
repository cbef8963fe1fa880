// SPDX-License-Identifier: GPL-3.0-or-later

#include "window_event_filter.h"

#include <QDropEvent>
#include <QFile>
#include <QKeyEvent>
#include <QMenuBar>
#include <QMimeData>
#include <QUrl>
#include <optional>
#include <string>
#include <utility>

#include "main_window.h"
#include "window_event_queue.h"

namespace runemill {
namespace {

// Only local files make a drop list; a drag of text or of web links is refused.
// Paths go out in the file system's own encoding, as the import opens them.
std::optional<std::string> DropListOf(const QMimeData* data) {
  if (data == nullptr) return std::nullopt;
  const QList<QUrl> urls = data->urls();
  if (urls.isEmpty()) return std::nullopt;
  std::string list;
  for (const QUrl& url : urls) {
    if (!url.isLocalFile()) return std::nullopt;
    if (!list.empty()) list.push_back('\n');
    list.append(QFile::encodeName(url.toLocalFile()).toStdString());
  }
  return list;
}

}  // namespace

WindowEventFilter::WindowEventFilter(MainWindow& window, WindowEventQueue& events)
    : window_(window), events_(events) {}

bool WindowEventFilter::eventFilter(QObject* watched, QEvent* event) {
  switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::ShortcutOverride:
    case QEvent::FocusIn:
    case QEvent::FocusOut:
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
      break;
    default:
      return false;
  }
  // Dialogs and open menus are windows of their own: their keys are not ours.
  if (!watched->isWidgetType() || static_cast<QWidget*>(watched)->window() != &window_) {
    return false;
  }

  switch (event->type()) {
    case QEvent::FocusIn:
    case QEvent::FocusOut:
      if (const ControlId id = window_.IdOf(watched); id >= 0) {
        events_.Push(FieldEvent(id, event->type() == QEvent::FocusIn ? FieldEventKind::kFocusGained
                                                                     : FieldEventKind::kFocusLost));
      }
      return false;
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
      TakeDrag(static_cast<QDropEvent*>(event));
      return true;
    default:
      return TakeKey(watched, static_cast<QKeyEvent*>(event));
  }
}

bool WindowEventFilter::TakeKey(QObject* receiver, QKeyEvent* key) {
  const bool ctrl_a = key->key() == Qt::Key_A && key->modifiers() == Qt::ControlModifier;
  // A field claims Ctrl+A for its own select-all; unclaimed, it reaches the
  // window's shortcut. Kept from the key press too, should that come through.
  if (ctrl_a) return true;
  if (key->type() == QEvent::ShortcutOverride) return false;

  // Escape in the menu bar's keyboard mode only leaves that mode.
  if (key->key() == Qt::Key_Escape && receiver != window_.menuBar()) {
    events_.PushEscapePress();
    return true;
  }
  return false;
}

void WindowEventFilter::TakeDrag(QDropEvent* drag) {
  std::optional<std::string> drop_list;
  if (drag->possibleActions().testFlag(Qt::CopyAction)) drop_list = DropListOf(drag->mimeData());
  if (!drop_list) {
    drag->ignore();
    return;
  }
  drag->setDropAction(Qt::CopyAction);
  drag->accept();
  if (drag->type() == QEvent::Drop) events_.Push(DropEvent(std::move(*drop_list)));
}

}  // namespace runemill
