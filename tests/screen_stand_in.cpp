// SPDX-License-Identifier: GPL-3.0-or-later

#include "screen_stand_in.h"

#include "core/substitution_table.h"

namespace runemill {
namespace stand_in {

// The one Screen lives in a function-local static, made on the first call; Reset assigns over it
// rather than making a new one, so references taken earlier, such as the Screen& in UserSetsText,
// stay valid.
Screen& TheScreen() {
  static Screen screen;
  return screen;
}

void Reset() {
  // Assigning a default Screen empties every queue and log and clears the counters, the
  // selections, the escape flag and the clipboard; focus goes back to -1.
  TheScreen() = Screen();
  // The program's table is replaced too, so a test starts from a fresh window and a fresh table
  // together.
  ProgramTable() = SubstitutionTable();
}

// Unlike SetFieldText, a user edit queues a kTextChanged event and leaves set_count alone, so a
// test can tell the program's writes from the user's.
void UserSetsText(ControlId id, std::string_view text) {
  Screen& s = TheScreen();
  s.fields[id].assign(text);
  // Any edit drops the whole-text selection, so a later Copy or Cut does nothing until the next
  // SelectAll.
  s.whole_text_selected[id] = false;
  s.events.push_back(FieldEvent(id, FieldEventKind::kTextChanged));
}

namespace {

std::string TakeAnswer(std::deque<std::string>& answers) {
  // An empty queue answers an empty string, so a dialog the test never scripted still returns.
  if (answers.empty()) return {};
  std::string answer = answers.front();
  answers.pop_front();
  return answer;
}

}  // namespace
}  // namespace stand_in

using stand_in::TheScreen;

void SetFieldText(ControlId id, std::string_view text) {
  TheScreen().fields[id].assign(text);
  TheScreen().whole_text_selected[id] = false;
  // Counts the program's writes per field; user edits through UserSetsText are not counted here.
  ++TheScreen().set_count[id];
}

ByteString GetFieldText(ControlId id) { return TheScreen().fields[id]; }

std::string AskSavePath(std::string_view title, std::string_view default_path,
                        std::string_view type_pattern, int pattern_index) {
  // Logged in DialogCall order: title, then default path as second, type pattern as third, then
  // the index.
  TheScreen().dialogs.push_back({"AskSavePath", std::string(title), std::string(default_path),
                                 std::string(type_pattern), pattern_index});
  return stand_in::TakeAnswer(TheScreen().save_answers);
}

std::string AskOpenPath(std::string_view title, std::string_view default_path,
                        std::string_view type_pattern, int pattern_index) {
  TheScreen().dialogs.push_back({"AskOpenPath", std::string(title), std::string(default_path),
                                 std::string(type_pattern), pattern_index});
  return stand_in::TakeAnswer(TheScreen().open_answers);
}

ByteString AskText(std::string_view title, std::string_view prompt, std::string_view default_text) {
  // AskText has no pattern index, so -1 is logged in its place; the prompt goes to second and the
  // default text to third.
  TheScreen().dialogs.push_back(
      {"AskText", std::string(title), std::string(prompt), std::string(default_text), -1});
  return stand_in::TakeAnswer(TheScreen().text_answers);
}

void ShowMessage(std::string_view title, std::string_view text) {
  TheScreen().messages.push_back({std::string(title), std::string(text)});
}

// Events leave the queue first in, first out.
WindowEvent WaitForEvent() {
  // A test that lets the loop wait past its script would hang; closing the
  // window ends the loop instead.
  if (TheScreen().events.empty()) return CloseEvent();
  WindowEvent e = TheScreen().events.front();
  TheScreen().events.pop_front();
  return e;
}

std::optional<WindowEvent> PollEvent() {
  // The queue is checked first, so PollEvent never reaches WaitForEvent's close fallback and
  // returns nullopt when nothing is queued.
  if (TheScreen().events.empty()) return std::nullopt;
  return WaitForEvent();
}

bool TakeEscapePress() {
  // Reading the flag clears it, so each press is reported once.
  const bool pressed = TheScreen().escape_pressed;
  TheScreen().escape_pressed = false;
  return pressed;
}

ControlId FocusedControlId() { return TheScreen().focused; }

// Only a whole-text selection is modelled. Copy and Cut act only while the whole text is selected,
// and Paste either replaces the whole text or appends at the end. Example: with "ab" and clipboard
// "c", Paste gives "abc"; after SelectAll it gives "c".
void EditField(ControlId id, EditOperation operation) {
  stand_in::Screen& s = TheScreen();
  ByteString& text = s.fields[id];
  switch (operation) {
    case EditOperation::kSelectAll:
      s.whole_text_selected[id] = true;
      return;
    case EditOperation::kCopy:
      if (s.whole_text_selected[id]) s.clipboard = text;
      return;
    case EditOperation::kCut:
      if (!s.whole_text_selected[id]) return;
      s.clipboard = text;
      // Cut goes through UserSetsText, so it queues a text-changed event and clears the selection
      // like a typed edit.
      stand_in::UserSetsText(id, "");
      return;
    case EditOperation::kPaste:
      stand_in::UserSetsText(id, s.whole_text_selected[id] ? s.clipboard : text + s.clipboard);
      return;
  }
}

}  // namespace runemill
