// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// The main window's watch over the whole application: the keys, focus changes
// and drags meant for any widget of the window, seen before that widget sees
// them, and turned into the window's events.

#include <QObject>

class QDropEvent;
class QEvent;
class QKeyEvent;

namespace runemill {

class MainWindow;
class WindowEventQueue;

class WindowEventFilter : public QObject {
 public:
  WindowEventFilter(MainWindow& window, WindowEventQueue& events);

  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  bool TakeKey(QObject* receiver, QKeyEvent* key);
  void TakeDrag(QDropEvent* drag);

  MainWindow& window_;
  WindowEventQueue& events_;
};

}  // namespace runemill
