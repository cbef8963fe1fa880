// SPDX-License-Identifier: GPL-3.0-or-later

#include "ui/program_window.h"

#include <QApplication>
#include <QClipboard>
#include <QDropEvent>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QScreen>
#include <QScrollBar>
#include <QShortcut>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>
#include <QUrl>
#include <limits>
#include <vector>

#include "core/substitution_table.h"
#include "ui/event_loop.h"
#include "ui/window_events.h"
#include "ui/window_placement.h"

// QList<Command> serves as a QTest column type below, which needs Command registered as a
// metatype.
Q_DECLARE_METATYPE(runemill::Command)

namespace runemill {

using namespace Qt::StringLiterals;

namespace {

// Assumes MainWindowWidget returns a QMainWindow.
QMainWindow* Window() { return static_cast<QMainWindow*>(MainWindowWidget()); }
// Ids below kCellCount are line-edit cells; the pane ids name plain-text edits.
QLineEdit* Cell(int byte) { return static_cast<QLineEdit*>(FieldWidget(byte)); }
QPlainTextEdit* Pane(ControlId id) { return static_cast<QPlainTextEdit*>(FieldWidget(id)); }
// Copies the bytes unchanged, so comparisons are byte for byte.
QByteArray Bytes(const ByteString& bytes) { return QByteArray::fromStdString(bytes); }

// Drains the window's event queue; tests also call it just to discard pending events.
std::vector<WindowEvent> TakeEvents() {
  std::vector<WindowEvent> events;
  while (std::optional<WindowEvent> event = PollEvent()) events.push_back(*event);
  return events;
}

// Counts only text-changed field events of that one control.
int TextChanges(const std::vector<WindowEvent>& events, ControlId id) {
  int count = 0;
  for (const WindowEvent& e : events) {
    if (e.kind == EventKind::kField && e.control_id == id &&
        e.field_kind == FieldEventKind::kTextChanged) {
      ++count;
    }
  }
  return count;
}

// Focus without the select-all that a Tab into a line edit brings.
void Focus(ControlId id) {
  FieldWidget(id)->setFocus(Qt::OtherFocusReason);
  // Discards the focus events so the test starts with an empty queue.
  TakeEvents();
}

QString SelectedText(ControlId id) {
  // Cells and panes keep their selection in different places.
  if (id < kCellCount) return Cell(id)->selectedText();
  return Pane(id)->textCursor().selectedText();
}

}  // namespace

class MainWindowTest : public QObject {
  Q_OBJECT

 private slots:
  void init();
  void cleanup();

  void WindowHasFixedSizeAndStartsWithoutFocus();
  void CentredTopLeftKeepsTheWindowOnScreen_data();
  void CentredTopLeftKeepsTheWindowOnScreen();
  void PanesStandSideBySideAndWrapRightAligned_data();
  void PanesStandSideBySideAndWrapRightAligned();
  void CellsStandInTheGridWithTheirTooltips_data();
  void CellsStandInTheGridWithTheirTooltips();
  void EveryTooltipIsPlainText();
  void FieldsAreCreatedInControlIdOrder();
  void MenusHoldTheCommandsInOrder();
  void TextRoundTripsThroughAFieldWithoutEvents_data();
  void TextRoundTripsThroughAFieldWithoutEvents();
  void TypingInTheSourcePaneConverts();
  void CellEditsBecomeEntries();
  void PastedWesternMojibakeComesBackAsItsBytes();
  void AnEditOfCell0StaysInTheCell();
  void FocusChangesAreFieldEventsThatConvert();
  void TypingInTheResultPaneLastsUntilTheNextConversion();
  void TabMovesRoundTheFields_data();
  void TabMovesRoundTheFields();
  void CtrlASelectsThroughCommand12_data();
  void CtrlASelectsThroughCommand12();
  void EditCommandsActOnTheFocusedField_data();
  void EditCommandsActOnTheFocusedField();
  void DragsOfFilesAloneAreAccepted_data();
  void DragsOfFilesAloneAreAccepted();
  void DropQueuesTheLocalPaths();
  void EscapeInTheWindowQuits_data();
  void EscapeInTheWindowQuits();
  void CloseIsLeftToTheLoop();
};

void MainWindowTest::init() {
  CreateMainWindow();
  ResetTable(ResetMode::kIdentity);
  // Key and focus events reach the window only once it is active; the startup events are then
  // discarded.
  QVERIFY(QTest::qWaitForWindowActive(Window()));
  TakeEvents();
}

// Each test builds a new window in init.
void MainWindowTest::cleanup() { DestroyMainWindow(); }

// Minimum and maximum size are equal, so the window cannot be resized, and it has no maximize
// button.
void MainWindowTest::WindowHasFixedSizeAndStartsWithoutFocus() {
  QMainWindow* window = Window();
  QCOMPARE(window->windowTitle(), QStringLiteral("Runemill 1.1"));
  QCOMPARE(window->minimumSize(), QSize(1000, 640));
  QCOMPARE(window->maximumSize(), QSize(1000, 640));
  const Qt::WindowFlags flags = window->windowFlags();
  QVERIFY(flags.testFlag(Qt::WindowMinimizeButtonHint));
  QVERIFY(flags.testFlag(Qt::WindowCloseButtonHint));
  QVERIFY(!flags.testFlag(Qt::WindowMaximizeButtonHint));
  QVERIFY(window->testAttribute(Qt::WA_AlwaysShowToolTips));

  // The menu bar lives inside the 640 pixels.
  const int bar = window->menuBar()->height();
  // The central widget takes what is left below the menu bar.
  QVERIFY(bar > 0);
  QCOMPARE(window->menuBar()->geometry(), QRect(0, 0, 1000, bar));
  QCOMPARE(window->centralWidget()->geometry(), QRect(0, bar, 1000, 640 - bar));

  QCOMPARE(window->windowIcon().availableSizes(),
           (QList<QSize>{QSize(16, 16), QSize(32, 32), QSize(48, 48)}));
  const QRect frame = window->frameGeometry();
  // Placed by its outer frame size, not its 1000 by 640 client size.
  QCOMPARE(frame.topLeft(),
           CentredTopLeft(QGuiApplication::primaryScreen()->geometry(), frame.size()));
  // -1 means that no field has the focus.
  QCOMPARE(FocusedControlId(), -1);
}

void MainWindowTest::CentredTopLeftKeepsTheWindowOnScreen_data() {
  QTest::addColumn<QRect>("screen");
  QTest::addColumn<QSize>("outer");
  QTest::addColumn<QPoint>("top_left");
  // Worked: (1920 - 1010) / 2 = 455 and (1080 - 676) / 2 = 202; 11.5 and 46.5 round down to 11 and
  // 46; a side longer than the screen starts at the screen's edge; the offset screen gives 1920 +
  // 140 = 2060.
  QTest::newRow("larger screen") << QRect(0, 0, 1920, 1080) << QSize(1010, 676) << QPoint(455, 202);
  QTest::newRow("halves round down")
      << QRect(0, 0, 1024, 768) << QSize(1001, 675) << QPoint(11, 46);
  QTest::newRow("too small both ways") << QRect(0, 0, 800, 600) << QSize(1010, 676) << QPoint(0, 0);
  QTest::newRow("too narrow only") << QRect(0, 0, 1000, 900) << QSize(1010, 676) << QPoint(0, 112);
  QTest::newRow("screen off the origin")
      << QRect(1920, 0, 1280, 1024) << QSize(1000, 640) << QPoint(2060, 192);
}

void MainWindowTest::CentredTopLeftKeepsTheWindowOnScreen() {
  QFETCH(QRect, screen);
  QFETCH(QSize, outer);
  QFETCH(QPoint, top_left);
  QCOMPARE(CentredTopLeft(screen, outer), top_left);
}

void MainWindowTest::PanesStandSideBySideAndWrapRightAligned_data() {
  QTest::addColumn<ControlId>("id");
  QTest::addColumn<QRect>("geometry");
  // Two panes of 500 by 340 fill the width, the result on the right.
  QTest::newRow("source") << kSourcePane << QRect(0, 0, 500, 340);
  QTest::newRow("result") << kResultPane << QRect(500, 0, 500, 340);
}

void MainWindowTest::PanesStandSideBySideAndWrapRightAligned() {
  QFETCH(ControlId, id);
  QFETCH(QRect, geometry);
  QPlainTextEdit* pane = Pane(id);
  QCOMPARE(pane->parentWidget(), Window()->centralWidget());
  QCOMPARE(pane->geometry(), geometry);
  // The scroll bar shows even when the text is short.
  QVERIFY(pane->verticalScrollBar()->isVisible());
  QVERIFY(!pane->isReadOnly());

  SetFieldText(id, "x");
  pane->moveCursor(QTextCursor::End);
  // The end of a one-letter text lies in the right half, so the text is right-aligned.
  QVERIFY(pane->cursorRect().x() > pane->viewport()->width() / 2);

  // 300 letters without a break stay one block but wrap onto several lines, leaving nothing to
  // scroll sideways.
  SetFieldText(id, ByteString(300, 'w'));
  QApplication::processEvents();
  QCOMPARE(pane->document()->blockCount(), 1);
  QVERIFY(pane->document()->firstBlock().layout()->lineCount() > 1);
  QCOMPARE(pane->horizontalScrollBar()->maximum(), 0);
}

void MainWindowTest::CellsStandInTheGridWithTheirTooltips_data() {
  QTest::addColumn<int>("byte");
  QTest::addColumn<QPoint>("top_left");
  QTest::addColumn<QString>("tooltip");
  // 32 cells a row at a 30-pixel pitch from (8, 350): byte 65 is row 2, column 1, at (38, 410);
  // byte 255 is row 7, column 31, at (938, 560); a tooltip is the number, a colon and the byte's
  // character, nothing for byte 0.
  QTest::newRow("0") << 0 << QPoint(8, 350) << u"0:"_s;
  QTest::newRow("32, a space") << 32 << QPoint(8, 380) << u"32: "_s;
  QTest::newRow("38, an ampersand") << 38 << QPoint(188, 380) << u"38:&"_s;
  QTest::newRow("65") << 65 << QPoint(38, 410) << u"65:A"_s;
  QTest::newRow("200") << 200 << QPoint(248, 530) << u"200:И"_s;
  QTest::newRow("255") << 255 << QPoint(938, 560) << u"255:я"_s;
}

void MainWindowTest::CellsStandInTheGridWithTheirTooltips() {
  QFETCH(int, byte);
  QFETCH(QPoint, top_left);
  QFETCH(QString, tooltip);
  QLineEdit* cell = Cell(byte);
  QCOMPARE(cell->mapTo(Window()->centralWidget(), QPoint(0, 0)), top_left);
  QCOMPARE(cell->size(), QSize(20, 20));
  QCOMPARE(cell->toolTip(), tooltip);
  // A cell sets no limit on the length of its entry.
  QCOMPARE(cell->maxLength(), std::numeric_limits<int>::max());
}

void MainWindowTest::EveryTooltipIsPlainText() {
  for (int byte = 0; byte < kCellCount; ++byte) {
    // Characters such as '&' in a tooltip must not make Qt read it as markup.
    QVERIFY2(!Qt::mightBeRichText(Cell(byte)->toolTip()), qPrintable(Cell(byte)->toolTip()));
  }
}

// Qt's focus chain follows creation: source pane, result pane, cells 0 to 255.
void MainWindowTest::FieldsAreCreatedInControlIdOrder() {
  // Walks the focus chain from the source pane back round to it, turning each widget into its
  // field id; widgets that are no field add nothing.
  QList<ControlId> order;
  QWidget* widget = FieldWidget(kSourcePane);
  do {
    for (ControlId id = 0; id < kFieldCount; ++id) {
      if (FieldWidget(id) == widget) order.append(id);
    }
    widget = widget->nextInFocusChain();
  } while (widget != FieldWidget(kSourcePane));
  QList<ControlId> expected{kSourcePane, kResultPane};
  for (int byte = 0; byte < kCellCount; ++byte) expected.append(byte);
  QCOMPARE(order, expected);
}

void MainWindowTest::MenusHoldTheCommandsInOrder() {
  struct Item {
    QString caption;  // empty for a separator
    int command;
  };
  const struct {
    QString title;
    QList<Item> items;
  } menus[] = {
      {u"Файло"_s,
       {{u"Сохранить набор..."_s, 0}, {u"Открыть набор..."_s, 1}, {{}, -1}, {u"Выход"_s, 2}}},
      {u"Правка"_s,
       {{u"Вырезать\tCtrl+X"_s, 10},
        {u"Копировать\tCtrl+C"_s, 11},
        {{}, -1},
        {u"Вставить\tCtrl+V"_s, 9},
        {{}, -1},
        {u"Выбрать все\tCtrl+A"_s, 12},
        {{}, -1}}},
      {u"Текст"_s,
       {{u"Простой набор"_s, 3},
        {{}, -1},
        {u"Убрать коды 0-31"_s, 4},
        {u"Убрать коды 0-31 кроме 09/10/13"_s, 5},
        {{}, -1},
        {u"qwerty/яверты"_s, 7},
        {u"QWERTY/ЯВЕРТЫ"_s, 6},
        {{}, -1},
        {u"Разбить длиной N..."_s, 8}}},
  };
  const QList<QAction*> bar = Window()->menuBar()->actions();
  QCOMPARE(bar.size(), 3);
  for (int m = 0; m < 3; ++m) {
    QCOMPARE(bar[m]->text(), menus[m].title);
    const QList<QAction*> actions = bar[m]->menu()->actions();
    QCOMPARE(actions.size(), menus[m].items.size());
    for (int i = 0; i < actions.size(); ++i) {
      const Item& item = menus[m].items[i];
      QCOMPARE(actions[i]->isSeparator(), item.command < 0);
      // Qt hides a menu's trailing rule unless told not to.
      QVERIFY(!bar[m]->menu()->actionGeometry(actions[i]).isEmpty());
      if (item.command < 0) continue;
      QCOMPARE(actions[i]->text(), item.caption);
      // The Ctrl keys appear only in the captions; the actions carry no shortcut of their own.
      QVERIFY(actions[i]->shortcut().isEmpty());
      actions[i]->trigger();
      const std::vector<WindowEvent> events = TakeEvents();
      // Triggering an item queues exactly one command event with its number.
      QCOMPARE(events.size(), std::size_t{1});
      QCOMPARE(events[0].kind, EventKind::kCommand);
      QCOMPARE(static_cast<int>(events[0].command), item.command);
    }
  }
}

void MainWindowTest::TextRoundTripsThroughAFieldWithoutEvents_data() {
  QTest::addColumn<ControlId>("id");
  QTest::addColumn<QByteArray>("text");
  QTest::addColumn<int>("lines");  // in a pane
  QByteArray every_byte;
  // Bytes 1 to 255; byte 0 is left out.
  for (int byte = 1; byte < 256; ++byte) every_byte.append(static_cast<char>(byte));
  const struct {
    const char* name;
    QByteArray text;
    int lines;
  } texts[] = {
      {"every byte", every_byte, 1},
      {"lone CR", "a\rb", 1},
      {"lone LF", "a\nb", 1},
      {"CR LF", "a\r\nb", 2},
      {"LF CR", "\n\r", 1},
      {"CR CR LF LF", "\r\r\n\n", 2},
      {"no-break space", "\xA0 \xA0", 1},
      {"0x98", "\x98", 1},
  };
  // Cell 65 and both panes; the lines column counts only in a pane, where only a CR LF pair starts
  // a new block, so "\r\r\n\n" gives two.
  for (ControlId id : {65, kSourcePane, kResultPane}) {
    for (const auto& t : texts) {
      QTest::addRow("%d, %s", id, t.name) << id << t.text << t.lines;
    }
  }
}

void MainWindowTest::TextRoundTripsThroughAFieldWithoutEvents() {
  QFETCH(ControlId, id);
  QFETCH(QByteArray, text);
  QFETCH(int, lines);
  // Focused first, so the round trip also holds in a field the user is in.
  Focus(id);
  SetFieldText(id, text.toStdString());
  QCOMPARE(Bytes(GetFieldText(id)), text);
  if (id >= kCellCount) QCOMPARE(Pane(id)->document()->blockCount(), lines);
  // Setting a field's text from the program queues no events.
  QCOMPARE(TakeEvents().size(), std::size_t{0});
}

void MainWindowTest::TypingInTheSourcePaneConverts() {
  ProgramTable().SetEntry('a', "<A>");
  QPlainTextEdit* source = Pane(kSourcePane);
  Focus(kSourcePane);
  QTest::keyClicks(source, "ab");
  // Return in the source pane gives CR LF in its bytes, and the result converts 'a' through its
  // entry "<A>".
  QTest::keyClick(source, Qt::Key_Return);
  QTest::keyClicks(source, "c");
  // kContinue: nothing in these turns asked the loop to quit.
  QCOMPARE(RunPendingTurns(), TurnOutcome::kContinue);
  QCOMPARE(Bytes(GetFieldText(kSourcePane)), QByteArray("ab\r\nc"));
  QCOMPARE(Bytes(GetFieldText(kResultPane)), QByteArray("<A>b\r\nc"));
}

void MainWindowTest::PastedWesternMojibakeComesBackAsItsBytes() {
  QGuiApplication::clipboard()->setText(u"Ïðèâåò"_s);
  Focus(kSourcePane);
  RunCommand(Command::kPaste);
  QCOMPARE(RunPendingTurns(), TurnOutcome::kContinue);
  // The pasted characters come back as the single bytes they stand for, and the result pane shows
  // those bytes as Cyrillic.
  QCOMPARE(Bytes(GetFieldText(kSourcePane)), QByteArray("\xCF\xF0\xE8\xE2\xE5\xF2"));
  QCOMPARE(Pane(kResultPane)->toPlainText(), u"Привет"_s);
}

void MainWindowTest::CellEditsBecomeEntries() {
  SetFieldText(kSourcePane, "ABBA");
  Focus(65);
  Cell(65)->selectAll();
  // "XY" replaces the selected "A" and becomes the entry of 65, so "ABBA" converts to "XYBBXY".
  QTest::keyClicks(Cell(65), "XY");
  RunPendingTurns();
  QCOMPARE(Bytes(ProgramTable().GetEntry(65)), QByteArray("XY"));
  QCOMPARE(Bytes(GetFieldText(kResultPane)), QByteArray("XYBBXY"));

  // Deleting both letters leaves an empty entry, which drops every 'A' from the result.
  QTest::keyClick(Cell(65), Qt::Key_Backspace);
  QTest::keyClick(Cell(65), Qt::Key_Backspace);
  RunPendingTurns();
  QCOMPARE(Bytes(ProgramTable().GetEntry(65)), QByteArray());
  QCOMPARE(Bytes(GetFieldText(kResultPane)), QByteArray("BB"));
}

void MainWindowTest::AnEditOfCell0StaysInTheCell() {
  SetFieldText(kSourcePane, "q");
  Focus(0);
  QTest::keyClicks(Cell(0), "z");
  RunPendingTurns();
  // The typed letter stays in cell 0, but the entry of byte 0 and the result are left as they
  // were.
  QCOMPARE(Bytes(GetFieldText(0)), QByteArray("z{0}"));
  QCOMPARE(Bytes(ProgramTable().GetEntry(0)), QByteArray("{0}"));
  QCOMPARE(Bytes(GetFieldText(kResultPane)), QByteArray("q"));
}

void MainWindowTest::FocusChangesAreFieldEventsThatConvert() {
  SetFieldText(kSourcePane, "ab");
  // The window starts without focus, so only the cell and the result pane produce focus events.
  FieldWidget(65)->setFocus();
  FieldWidget(kResultPane)->setFocus();
  const std::vector<WindowEvent> events = TakeEvents();
  QList<std::pair<ControlId, FieldEventKind>> seen;
  for (const WindowEvent& event : events) {
    QCOMPARE(event.kind, EventKind::kField);
    seen.append({event.control_id, event.field_kind});
  }
  const QList<std::pair<ControlId, FieldEventKind>> expected{
      {65, FieldEventKind::kFocusGained},
      {65, FieldEventKind::kFocusLost},
      {kResultPane, FieldEventKind::kFocusGained},
  };
  QCOMPARE(seen, expected);

  // Nothing changed, yet leaving the cell rewrites the result pane.
  for (const WindowEvent& event : events) RunTurn(event);
  QCOMPARE(Bytes(GetFieldText(kResultPane)), QByteArray("ab"));
}

void MainWindowTest::TypingInTheResultPaneLastsUntilTheNextConversion() {
  Focus(kSourcePane);
  QTest::keyClicks(Pane(kSourcePane), "ab");
  RunPendingTurns();
  Focus(kResultPane);
  Pane(kResultPane)->moveCursor(QTextCursor::End);
  QTest::keyClicks(Pane(kResultPane), "zz");
  QCOMPARE(RunPendingTurns(), TurnOutcome::kContinue);
  // Text typed into the result pane stays there and touches neither the source nor the table.
  QCOMPARE(Bytes(GetFieldText(kResultPane)), QByteArray("abzz"));
  QCOMPARE(Bytes(GetFieldText(kSourcePane)), QByteArray("ab"));
  QCOMPARE(Bytes(ProgramTable().GetEntry('z')), QByteArray("z"));

  Focus(kSourcePane);
  Pane(kSourcePane)->moveCursor(QTextCursor::End);
  QTest::keyClicks(Pane(kSourcePane), "c");
  // The next conversion replaces the typed "zz" with the converted source.
  RunPendingTurns();
  QCOMPARE(Bytes(GetFieldText(kResultPane)), QByteArray("abc"));
}

void MainWindowTest::TabMovesRoundTheFields_data() {
  QTest::addColumn<ControlId>("from");
  QTest::addColumn<int>("key");
  QTest::addColumn<ControlId>("to");
  // Tab runs round the fields in creation order and wraps; Backtab goes back.
  QTest::newRow("255 wraps to source") << 255 << int{Qt::Key_Tab} << kSourcePane;
  QTest::newRow("source back to 255") << kSourcePane << int{Qt::Key_Backtab} << 255;
  QTest::newRow("source to result") << kSourcePane << int{Qt::Key_Tab} << kResultPane;
  QTest::newRow("result to cell 0") << kResultPane << int{Qt::Key_Tab} << 0;
  QTest::newRow("cell 0 back to result") << 0 << int{Qt::Key_Backtab} << kResultPane;
  QTest::newRow("across a row") << 31 << int{Qt::Key_Tab} << 32;
}

void MainWindowTest::TabMovesRoundTheFields() {
  QFETCH(ControlId, from);
  QFETCH(int, key);
  QFETCH(ControlId, to);
  Focus(from);
  const ByteString before = GetFieldText(from);
  QTest::keyClick(FieldWidget(from), static_cast<Qt::Key>(key),
                  key == Qt::Key_Backtab ? Qt::ShiftModifier : Qt::NoModifier);
  QCOMPARE(FocusedControlId(), to);
  // Tab moves the focus and puts no tab character into a pane.
  QCOMPARE(Bytes(GetFieldText(from)), Bytes(before));
}

void MainWindowTest::CtrlASelectsThroughCommand12_data() {
  QTest::addColumn<ControlId>("id");
  QTest::addColumn<QString>("selected");
  QTest::newRow("cell 0 does nothing") << 0 << QString();
  QTest::newRow("cell 65") << 65 << u"abc"_s;
  QTest::newRow("source pane") << kSourcePane << u"abc"_s;
  QTest::newRow("result pane") << kResultPane << u"abc"_s;
}

void MainWindowTest::CtrlASelectsThroughCommand12() {
  QFETCH(ControlId, id);
  QFETCH(QString, selected);
  SetFieldText(id, "abc");
  Focus(id);
  QCOMPARE(SelectedText(id), QString());
  QTest::keyClick(FieldWidget(id), Qt::Key_A, Qt::ControlModifier);
  // Ctrl+A only queues command 12, so nothing is selected before RunPendingTurns.
  QCOMPARE(SelectedText(id), QString());  // not before the loop's turn
  RunPendingTurns();
  QCOMPARE(SelectedText(id), selected);
  QCOMPARE(Bytes(GetFieldText(id)), QByteArray("abc"));
}

void MainWindowTest::EditCommandsActOnTheFocusedField_data() {
  QTest::addColumn<ControlId>("id");
  QTest::addColumn<QByteArray>("text");
  QTest::addColumn<QList<Command>>("commands");
  QTest::addColumn<QByteArray>("text_after");
  QTest::addColumn<QString>("clipboard_after");
  QTest::addColumn<int>("text_changes");
  QTest::newRow("paste into cell 65")
      << 65 << QByteArray("A") << QList{Command::kPaste} << QByteArray("QA") << u"Q"_s << 1;
  QTest::newRow("paste into cell 0 does nothing")
      << 0 << QByteArray("{0}") << QList{Command::kPaste} << QByteArray("{0}") << u"Q"_s << 0;
  QTest::newRow("cut all of the source pane")
      << kSourcePane << QByteArray("abc") << QList{Command::kSelectAll, Command::kCut}
      << QByteArray() << u"abc"_s << 1;
  QTest::newRow("copy all of the result pane")
      << kResultPane << QByteArray("xyz") << QList{Command::kSelectAll, Command::kCopy}
      << QByteArray("xyz") << u"xyz"_s << 0;
  QTest::newRow("cut all of cell 66")
      << 66 << QByteArray("Bb") << QList{Command::kSelectAll, Command::kCut} << QByteArray()
      << u"Bb"_s << 1;
}

void MainWindowTest::EditCommandsActOnTheFocusedField() {
  QFETCH(ControlId, id);
  QFETCH(QByteArray, text);
  QFETCH(QList<Command>, commands);
  QFETCH(QByteArray, text_after);
  QFETCH(QString, clipboard_after);
  QFETCH(int, text_changes);
  // Pastes in the rows below insert this "Q".
  QGuiApplication::clipboard()->setText(u"Q"_s);
  SetFieldText(id, text.toStdString());
  Focus(id);
  QCOMPARE(FocusedControlId(), id);
  // RunCommand acts at once; the events it causes are taken afterwards.
  for (Command command : commands) RunCommand(command);
  QCOMPARE(Bytes(GetFieldText(id)), text_after);
  QCOMPARE(QGuiApplication::clipboard()->text(), clipboard_after);
  const std::vector<WindowEvent> events = TakeEvents();
  QCOMPARE(TextChanges(events, id), text_changes);
  // Handled like typing: a cell's new text becomes its entry.
  for (const WindowEvent& event : events) RunTurn(event);
  // Cell 0 is left out, since its edits never become its entry.
  if (id > 0 && id < kCellCount && text_changes > 0) {
    QCOMPARE(Bytes(ProgramTable().GetEntry(static_cast<std::uint8_t>(id))), text_after);
  }
}

void MainWindowTest::DragsOfFilesAloneAreAccepted_data() {
  QTest::addColumn<QString>("target");
  QTest::addColumn<QList<QUrl>>("urls");
  QTest::addColumn<QString>("text");
  QTest::addColumn<int>("actions");
  QTest::addColumn<bool>("accepted");
  const QList<QUrl> file{QUrl::fromLocalFile(u"/tmp/a.txt"_s)};
  // Four kinds of drag over four targets; only local files offered for copying are accepted.
  const int copy_or_move = Qt::CopyAction | Qt::MoveAction;
  for (const QString& target : {u"source"_s, u"result"_s, u"cell"_s, u"background"_s}) {
    QTest::addRow("%s: file", qPrintable(target))
        << target << file << QString() << copy_or_move << true;
    QTest::addRow("%s: text", qPrintable(target))
        << target << QList<QUrl>() << u"some text"_s << copy_or_move << false;
    QTest::addRow("%s: file that may only be moved", qPrintable(target))
        << target << file << QString() << int{Qt::MoveAction} << false;
    QTest::addRow("%s: web link", qPrintable(target))
        << target << QList<QUrl>{QUrl(u"https://example.org/a.txt"_s)} << QString() << copy_or_move
        << false;
  }
}

void MainWindowTest::DragsOfFilesAloneAreAccepted() {
  QFETCH(QString, target);
  QFETCH(QList<QUrl>, urls);
  QFETCH(QString, text);
  QFETCH(int, actions);
  QFETCH(bool, accepted);
  // The widgets under the pointer that Qt hands a drag to.
  QWidget* receiver = target == u"source"_s   ? Pane(kSourcePane)->viewport()
                      : target == u"result"_s ? Pane(kResultPane)->viewport()
                      : target == u"cell"_s   ? static_cast<QWidget*>(Cell(65))
                                              : Window()->centralWidget();
  QMimeData data;
  if (!urls.isEmpty()) data.setUrls(urls);
  if (!text.isEmpty()) data.setText(text);
  const auto drop_actions = static_cast<Qt::DropActions>(actions);

  QDragEnterEvent enter(QPoint(5, 5), drop_actions, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(receiver, &enter);
  QCOMPARE(enter.isAccepted(), accepted);
  // An accepted drag becomes a copy.
  if (accepted) QCOMPARE(enter.dropAction(), Qt::CopyAction);

  if (!accepted) {
    // Qt sends moves and the drop only to the widget that took the enter. A
    // file's enter lets this data reach the window there, as if the drag had
    // changed on the way.
    QMimeData file;
    file.setUrls({QUrl::fromLocalFile(u"/tmp/a.txt"_s)});
    QDragEnterEvent file_enter(QPoint(5, 5), Qt::CopyAction, &file, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(receiver, &file_enter);
  }

  // A move carries the answer to the previous one unless the window answers again.
  QDragMoveEvent move(QPoint(6, 6), drop_actions, &data, Qt::LeftButton, Qt::NoModifier);
  // Starting from the opposite answer shows that the window itself set it.
  move.setAccepted(!accepted);
  QApplication::sendEvent(receiver, &move);
  QCOMPARE(move.isAccepted(), accepted);

  QDropEvent drop(QPointF(6, 6), drop_actions, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(receiver, &drop);
  QCOMPARE(drop.isAccepted(), accepted);
  // Only an accepted drop queues an event.
  QCOMPARE(TakeEvents().size(), std::size_t{accepted ? 1u : 0u});
}

void MainWindowTest::DropQueuesTheLocalPaths() {
  QMimeData data;
  data.setUrls({QUrl::fromLocalFile(u"/tmp/a b.txt"_s), QUrl::fromLocalFile(u"/tmp/дом/ü"_s)});
  // Link is offered alongside copy; the drop still becomes a copy.
  const Qt::DropActions actions = Qt::CopyAction | Qt::LinkAction;
  QDragEnterEvent enter(QPoint(3, 3), actions, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(Cell(65), &enter);
  QDropEvent drop(QPointF(3, 3), actions, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(Cell(65), &drop);
  QVERIFY(drop.isAccepted());
  QCOMPARE(drop.dropAction(), Qt::CopyAction);
  const std::vector<WindowEvent> events = TakeEvents();
  QCOMPARE(events.size(), std::size_t{1});
  QCOMPARE(events[0].kind, EventKind::kDrop);
  // Paths in the file system's encoding, UTF-8 here.
  QCOMPARE(Bytes(events[0].drop_list),
           QByteArray("/tmp/a b.txt\n/tmp/\xD0\xB4\xD0\xBE\xD0\xBC/\xC3\xBC"));
}

void MainWindowTest::EscapeInTheWindowQuits_data() {
  // One row for each kind of field, and one for no focus at all.
  QTest::addColumn<ControlId>("focused");  // -1: no field
  QTest::newRow("cell") << 65;
  QTest::newRow("source pane") << kSourcePane;
  QTest::newRow("result pane") << kResultPane;
  QTest::newRow("no field") << -1;
}

void MainWindowTest::EscapeInTheWindowQuits() {
  QFETCH(ControlId, focused);
  if (focused >= 0) Focus(focused);
  QCOMPARE(FocusedControlId(), focused);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
  // Escape quits on the next turn wherever the focus is.
  QCOMPARE(RunPendingTurns(), TurnOutcome::kQuit);
  // The press was used up by that turn.
  QVERIFY(!TakeEscapePress());
}

void MainWindowTest::CloseIsLeftToTheLoop() {
  // The window refuses to close and stays up; the loop gets the quit on its next turn.
  QVERIFY(!Window()->close());
  QVERIFY(Window()->isVisible());
  QCOMPARE(RunPendingTurns(), TurnOutcome::kQuit);

  // Escape in another window is not the program's.
  QWidget other;
  other.show();
  QTest::keyClick(&other, Qt::Key_Escape);
  QCOMPARE(RunPendingTurns(), TurnOutcome::kContinue);
  // Escape in another window leaves the loop running and no press behind.
  QVERIFY(!TakeEscapePress());
}

}  // namespace runemill

// QTEST_MAIN builds the QApplication; the class is defined in this file, so it needs its own moc
// output, included below.
QTEST_MAIN(runemill::MainWindowTest)
#include "main_window_test.moc"
