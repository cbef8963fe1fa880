// SPDX-License-Identifier: GPL-3.0-or-later

#include "window_event_queue.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <utility>

namespace runemill {

void WindowEventQueue::Push(WindowEvent event) { events_.push_back(std::move(event)); }

void WindowEventQueue::PushEscapePress() {
  escape_pressed_ = true;
  Push(OtherEvent());
}

bool WindowEventQueue::TakeEscapePress() { return std::exchange(escape_pressed_, false); }

WindowEvent WindowEventQueue::Wait() {
  while (events_.empty()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  return *Take();
}

std::optional<WindowEvent> WindowEventQueue::Poll() {
  QCoreApplication::processEvents();
  return Take();
}

std::optional<WindowEvent> WindowEventQueue::Take() {
  if (events_.empty()) return std::nullopt;
  WindowEvent event = std::move(events_.front());
  events_.pop_front();
  return event;
}

}  // namespace runemill
