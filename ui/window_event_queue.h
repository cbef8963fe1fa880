// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// The main window's events on their way to the event loop, and the loop's
// wait for them. The window pushes; the loop takes, through WaitForEvent and
// PollEvent (window_events.h).

#include <deque>
#include <optional>

#include "ui/window_events.h"

namespace runemill {

class WindowEventQueue {
 public:
  void Push(WindowEvent event);
  // Escape is no event of its own: the next turn asks for it with
  // TakeEscapePress, and an event of kind kOther wakes the loop for that turn.
  void PushEscapePress();
  bool TakeEscapePress();

  // Handles the toolkit's events until one is queued, then takes it.
  WindowEvent Wait();
  // Handles what the toolkit has pending, then takes the next event if one is
  // queued; never blocks.
  std::optional<WindowEvent> Poll();

 private:
  std::optional<WindowEvent> Take();

  std::deque<WindowEvent> events_;
  bool escape_pressed_ = false;
};

}  // namespace runemill
