// SPDX-License-Identifier: GPL-3.0-or-later

#include "ui/field_text.h"

#include <QApplication>
#include <QPlainTextEdit>
#include <QTest>
#include <QTextCursor>
#include <QTextDocument>
#include <random>

#include "core/apply_table.h"
#include "core/screen.h"
#include "core/substitution_table.h"
#include "core/text_conversion.h"
#include "ui/event_loop.h"
#include "ui/program_window.h"
#include "ui/window_events.h"

namespace runemill {

using namespace Qt::StringLiterals;

// Byte strings are compared as byte arrays, which Qt Test prints on a mismatch.
static QByteArray Bytes(const ByteString& bytes) { return QByteArray::fromStdString(bytes); }

// What the document holds when it shows exactly these bytes, as its raw text.
static QString ShownAs(const QByteArray& bytes) {
  // QTextDocument keeps each paragraph break in its raw text as U+2029, so the '\n' that
  // PaneTextFromBytes gives for a CR LF pair is turned into that character before being compared
  // with toRawText.
  return PaneTextFromBytes(bytes.toStdString()).replace(u'\n', QChar::ParagraphSeparator);
}

// The bytes a pane reads as, from its document rather than from PaneText.
static QByteArray ReadBack(const QPlainTextEdit& pane) {
  // Reading the raw text keeps every paragraph break as U+2029, which BytesFromPaneText turns back
  // into CR LF, as the PaneTextReadsBack rows show.
  return Bytes(BytesFromPaneText(pane.document()->toRawText()));
}

// A user's edit: the range [from, to) of the pane replaced by text, as typing
// or pasting does it, with undo.
static void UserEdit(QPlainTextEdit& pane, int from, int to, const QString& text) {
  // Positions count document characters, and each paragraph break counts as one; with from equal
  // to to nothing is selected, so the text is only inserted.
  QTextCursor cursor(pane.document());
  cursor.setPosition(from);
  // Moving with KeepAnchor selects [from, to), and insertText then replaces that selection in one
  // step.
  cursor.setPosition(to, QTextCursor::KeepAnchor);
  cursor.insertText(text);
}

// Qt Test runs each private slot as a test; a slot ending in _data fills the rows of the slot with
// the same name, which reads them back through QFETCH.
class FieldTextTest : public QObject {
  Q_OBJECT

 private slots:
  void PaneShowsOnlyCrLfAsALineBreak_data();
  void PaneShowsOnlyCrLfAsALineBreak();
  void PaneTextReadsBack_data();
  void PaneTextReadsBack();
  void CellKeepsLineBreakBytesApart();
  void CellTextReadsBack_data();
  void CellTextReadsBack();
  void ShowingANewTextLeavesExactlyIt_data();
  void ShowingANewTextLeavesExactlyIt();
  void UserEditsAreReadAndThenOverwritten_data();
  void UserEditsAreReadAndThenOverwritten();
  void RandomEditsAndWritesStayExact();
  void BothStrategiesShowTheSame();
  void WindowWritesRangesWithoutEventsAndConvertsExactly();
};

// Only a CR directly followed by LF becomes a line break; any other CR or LF shows as U+240D or
// U+240A. In "CR CR LF LF" the first CR has no LF after it and shows as U+240D, the next CR LF is
// one line break, and the last LF is left alone as U+240A.
void FieldTextTest::PaneShowsOnlyCrLfAsALineBreak_data() {
  QTest::addColumn<QByteArray>("bytes");
  QTest::addColumn<QString>("shown");
  QTest::newRow("CR LF") << QByteArray("a\r\nb") << u"a\nb"_s;
  QTest::newRow("lone CR") << QByteArray("a\rb") << u"a\u240Db"_s;
  QTest::newRow("lone LF") << QByteArray("a\nb") << u"a\u240Ab"_s;
  QTest::newRow("LF CR is no pair") << QByteArray("\n\r") << u"\u240A\u240D"_s;
  QTest::newRow("CR CR LF LF") << QByteArray("\r\r\n\n") << u"\u240D\n\u240A"_s;
  QTest::newRow("Cyrillic") << QByteArray("\xC0\xFF\xB8") << u"Аяё"_s;
  QTest::newRow("unassigned 0x98") << QByteArray("\x98") << u"\u0098"_s;
}

// The comparison is with PaneTextFromBytes itself, so a line break is '\n' here and not the
// document's U+2029.
void FieldTextTest::PaneShowsOnlyCrLfAsALineBreak() {
  QFETCH(QByteArray, bytes);
  QFETCH(QString, shown);
  QCOMPARE(PaneTextFromBytes(bytes.toStdString()), shown);
}

// The reverse direction: both U+2029 and U+2028 read as CR LF, U+240D and U+240A read as single CR
// and LF bytes, and a character outside the code page reads as a Western byte where one exists and
// otherwise as '?'.
void FieldTextTest::PaneTextReadsBack_data() {
  QTest::addColumn<QString>("raw_text");
  QTest::addColumn<QByteArray>("bytes");
  QTest::newRow("paragraph break") << u"a\u2029b"_s << QByteArray("a\r\nb");
  QTest::newRow("line separator") << u"a\u2028b"_s << QByteArray("a\r\nb");
  QTest::newRow("stand-ins") << u"\u240D\u240A"_s << QByteArray("\r\n");
  QTest::newRow("no-break space") << u"\u00A0"_s << QByteArray("\xA0");
  QTest::newRow("euro sign") << u"€"_s << QByteArray("\x88");
  QTest::newRow("not in the code page: a Western byte, else ?") << u"中ä"_s << QByteArray("?\xE4");
  // The emoji is two UTF-16 units, yet it yields a single '?', so the conversion goes by code
  // points.
  QTest::newRow("surrogate pair is one character") << u"x😀y"_s << QByteArray("x?y");
}

void FieldTextTest::PaneTextReadsBack() {
  QFETCH(QString, raw_text);
  QFETCH(QByteArray, bytes);
  QCOMPARE(Bytes(BytesFromPaneText(raw_text)), bytes);
}

// Cell text keeps CR and LF as they are in both directions, whether paired or alone.
void FieldTextTest::CellKeepsLineBreakBytesApart() {
  QCOMPARE(QStringFromWindows1251("a\r\nb\rc\nd"), u"a\r\nb\rc\nd"_s);
  QCOMPARE(Bytes(Windows1251FromQString(u"\r\n\r"_s)), QByteArray("\r\n\r"));
  // The pane's stand-ins mean nothing in a cell.
  QCOMPARE(Bytes(Windows1251FromQString(u"\u240D\u2029"_s)), QByteArray("??"));
}

// Each row gives a string and the bytes Windows1251FromQString must give for it; where no byte
// fits, including the zero character, the result is '?'.
void FieldTextTest::CellTextReadsBack_data() {
  QTest::addColumn<QString>("text");
  QTest::addColumn<QByteArray>("bytes");
  QTest::newRow("Cyrillic") << u"Йё"_s << QByteArray("\xC9\xB8");
  QTest::newRow("unassigned 0x98") << u"\u0098"_s << QByteArray("\x98");
  QTest::newRow("Windows-1251 as a Western viewer shows it")
      << u"Ïðèâåò"_s << QByteArray("\xCF\xF0\xE8\xE2\xE5\xF2");
  QTest::newRow("Windows-1252 only, and a C1 control")
      << u"Šœ\u0081"_s << QByteArray("\x8A\x9C\x81");
  QTest::newRow("in neither") << u"中"_s << QByteArray("?");
  QTest::newRow("surrogate pair is one character") << u"😀"_s << QByteArray("?");
  QTest::newRow("zero") << QString(QChar(0)) << QByteArray("?");
}

void FieldTextTest::CellTextReadsBack() {
  QFETCH(QString, text);
  QFETCH(QByteArray, bytes);
  QCOMPARE(Bytes(Windows1251FromQString(text)), bytes);
}

// Before and after texts share heads, tails or nothing, and several rows change only how CR and LF
// pair up. In "pairs shift by one" three line breaks become U+240A, two line breaks and U+240D, so
// nothing shown stays the same although most bytes do.
void FieldTextTest::ShowingANewTextLeavesExactlyIt_data() {
  QTest::addColumn<QByteArray>("before");
  QTest::addColumn<QByteArray>("after");
  QTest::newRow("change at the start") << QByteArray("abc\r\ndef") << QByteArray("Xbc\r\ndef");
  // The literal is split so that the 'f' is not taken into the \xC9 hex escape.
  QTest::newRow("change in the middle") << QByteArray("abc\r\ndef")
                                        << QByteArray(
                                               "abc\r\nd\xC9"
                                               "f");
  QTest::newRow("change at the end") << QByteArray("abc\r\ndef") << QByteArray("abc\r\ndeF");
  QTest::newRow("growth") << QByteArray("ab\r\ncd") << QByteArray("ab\r\nxxx\r\nyy\r\ncd");
  QTest::newRow("shrink") << QByteArray("ab\r\nxxx\r\nyy\r\ncd") << QByteArray("ab\r\ncd");
  QTest::newRow("from empty") << QByteArray() << QByteArray("a\r\nb");
  QTest::newRow("to empty") << QByteArray("a\r\nb") << QByteArray();
  QTest::newRow("nothing changes") << QByteArray("a\r\nb") << QByteArray("a\r\nb");
  QTest::newRow("CR LF loses its LF") << QByteArray("a\r\nb") << QByteArray("a\rb");
  QTest::newRow("CR LF loses its CR") << QByteArray("a\r\nb") << QByteArray("a\nb");
  QTest::newRow("lone CR gains an LF") << QByteArray("a\rb") << QByteArray("a\r\nb");
  QTest::newRow("lone LF gains a CR") << QByteArray("a\nb") << QByteArray("a\r\nb");
  QTest::newRow("CR at the end gains an LF") << QByteArray("ab\r") << QByteArray("ab\r\n");
  QTest::newRow("LF at the start gains a CR") << QByteArray("\nab") << QByteArray("\r\nab");
  QTest::newRow("pair splits around a new byte") << QByteArray("a\r\nb") << QByteArray("a\rx\nb");
  QTest::newRow("byte between CR and LF goes") << QByteArray("a\rx\nb") << QByteArray("a\r\nb");
  QTest::newRow("pairs shift by one") << QByteArray("\r\n\r\n\r\n") << QByteArray("\n\r\n\r\n\r");
  QTest::newRow("CR CR LF LF") << QByteArray("\r\r\n\n") << QByteArray("\r\n\r\n");
  QTest::newRow("every line changes")
      << QByteArray("ab\r\nab\r\nab") << QByteArray("xb\r\nxb\r\nxb");
  QTest::newRow("no-break space and stand-ins as bytes")
      << QByteArray("a\xA0\r") << QByteArray("a\xA0\xA0\r");
}

// The first Show fills the pane and the second must turn that content into exactly what the new
// bytes show, in the document and in what Bytes returns.
void FieldTextTest::ShowingANewTextLeavesExactlyIt() {
  QFETCH(QByteArray, before);
  QFETCH(QByteArray, after);
  // The widget is never shown; its document alone is edited and read.
  QPlainTextEdit pane;
  PaneText text(&pane);
  text.Show(before.toStdString());
  text.Show(after.toStdString());
  QCOMPARE(pane.document()->toRawText(), ShownAs(after));
  QCOMPARE(Bytes(text.Bytes()), after);
}

// The user changes the pane between two writes; what PaneText reads is what
// the document holds, and the next write leaves exactly the new text, however
// the edit looked.
void FieldTextTest::UserEditsAreReadAndThenOverwritten_data() {
  // Each row shows bytes, replaces the document range [from, to) with the typed text, then writes
  // the next bytes. In "deleting a line break", "a\r\nb" is a, a break and b, so the range 1 to 2
  // is the break itself.
  QTest::addColumn<QByteArray>("shown");
  QTest::addColumn<int>("from");
  QTest::addColumn<int>("to");
  QTest::addColumn<QString>("typed");
  QTest::addColumn<QByteArray>("next");
  QTest::newRow("typing a letter") << QByteArray("abc") << 1 << 1 << u"x"_s << QByteArray("abc");
  // insertText turns '\n' into a new paragraph, which then reads back as CR LF.
  QTest::newRow("typing a line break")
      << QByteArray("abc") << 1 << 1 << u"\n"_s << QByteArray("abcd");
  QTest::newRow("deleting a line break")
      << QByteArray("a\r\nb") << 1 << 2 << QString() << QByteArray("a\r\nc");
  QTest::newRow("stand-ins typed side by side")
      << QByteArray("ab") << 1 << 1 << u"\u240D\u240A"_s << QByteArray("ab");
  // "a\rx\nb" shows a, U+240D, x, U+240A and b; removing x at 2 to 3 puts the two symbols side by
  // side, and they read as CR LF.
  QTest::newRow("deleting what stood between lone CR and LF")
      << QByteArray("a\rx\nb") << 2 << 3 << QString() << QByteArray("a\r\nb");
  QTest::newRow("a character outside the code page")
      << QByteArray("abc") << 1 << 2 << u"\u4E2D"_s << QByteArray("a?c");
  // The document a, break, b has three positions, so 3 is its end.
  QTest::newRow("a surrogate pair")
      << QByteArray("a\r\nb") << 3 << 3 << u"\U0001F600"_s << QByteArray("a\r\nb?");
  QTest::newRow("a line separator")
      << QByteArray("ab") << 1 << 1 << u"\u2028"_s << QByteArray("ab");
  QTest::newRow("replacing everything")
      << QByteArray("ab\r\ncd") << 0 << 5 << u"zz"_s << QByteArray("ab\r\ncd");
}

// Bytes must follow the document after an edit that PaneText did not make, and the next Show must
// still leave exactly the next text.
void FieldTextTest::UserEditsAreReadAndThenOverwritten() {
  QFETCH(QByteArray, shown);
  QFETCH(int, from);
  QFETCH(int, to);
  QFETCH(QString, typed);
  QFETCH(QByteArray, next);
  QPlainTextEdit pane;
  PaneText text(&pane);
  text.Show(shown.toStdString());
  UserEdit(pane, from, to, typed);
  QCOMPARE(Bytes(text.Bytes()), ReadBack(pane));
  text.Show(next.toStdString());
  QCOMPARE(pane.document()->toRawText(), ShownAs(next));
  QCOMPARE(Bytes(text.Bytes()), next);
}

// Texts of few distinct bytes, so that writes share long heads and tails and
// CR and LF meet at every kind of boundary; user edits in between, undone now
// and then.
void FieldTextTest::RandomEditsAndWritesStayExact() {
  // The fixed seed makes every run do the same 400 rounds, so a failure repeats.
  std::mt19937 random(257);
  const char alphabet[] = {'a', 'b', '\r', '\n', '\xC9', '\xA0'};
  // U+0419 reads as the byte 0xC9, which is in the byte alphabet, and U+240D and U+240A read as CR
  // and LF, so typed text stays within bytes the writes use.
  const QString typed_alphabet = u"ab\n\u240D\u240A\u0419"_s;
  const auto random_bytes = [&](std::size_t size) {
    // The 'a' fill is overwritten byte by byte just below.
    ByteString bytes(size, 'a');
    for (char& c : bytes) c = alphabet[random() % sizeof alphabet];
    return bytes;
  };
  QPlainTextEdit pane;
  PaneText text(&pane);
  ByteString current = random_bytes(200);
  text.Show(current);
  for (int round = 0; round < 400; ++round) {
    // Cases 0 and 1 are program writes, case 2 is a user edit and the default, case 3, is an undo.
    switch (random() % 4) {
      case 0: {  // a write that changes one stretch
        // at may equal the size, which makes the change an append; removed is clipped so the
        // replaced range never runs past the end.
        const std::size_t at = random() % (current.size() + 1);
        const std::size_t removed = std::min<std::size_t>(random() % 6, current.size() - at);
        current.replace(at, removed, random_bytes(random() % 6));
        text.Show(current);
        QCOMPARE(pane.document()->toRawText(), ShownAs(Bytes(current)));
        break;
      }
      case 1: {  // a write that changes every other stretch
        // The start is 0 to 6 and every seventh byte is redrawn, sometimes with the same byte, so
        // the text changes in many short stretches with unchanged bytes between them.
        for (std::size_t i = random() % 7; i < current.size(); i += 7) {
          current[i] = alphabet[random() % sizeof alphabet];
        }
        text.Show(current);
        QCOMPARE(pane.document()->toRawText(), ShownAs(Bytes(current)));
        break;
      }
      case 2: {  // the user types or deletes
        // characterCount includes the final paragraph separator, so subtracting one leaves the
        // positions a cursor can take.
        const int chars = pane.document()->characterCount() - 1;
        const int from = static_cast<int>(random() % (chars + 1));
        const int to = std::min(chars, from + static_cast<int>(random() % 4));
        QString typed;
        // Zero to three characters: with none the edit is a pure deletion, or nothing when from
        // equals to.
        for (unsigned k = random() % 4; k > 0; --k)
          typed.append(typed_alphabet[random() % typed_alphabet.size()]);
        UserEdit(pane, from, to, typed);
        QCOMPARE(Bytes(text.Bytes()), ReadBack(pane));
        // The user's edit becomes the text that later writes are compared with.
        current = text.Bytes();
        break;
      }
      default:
        // This undoes the document's last undoable step, whatever made it, and Bytes must follow
        // that as well.
        pane.document()->undo();
        QCOMPARE(Bytes(text.Bytes()), ReadBack(pane));
        current = text.Bytes();
        break;
    }
    // Checked after every round, whichever action it took.
    QCOMPARE(Bytes(text.Bytes()), Bytes(current));
  }
}

// The same edit and write must give the same document and bytes under each strategy. The write
// after the edit changes only the lone CR at the end into a lone LF.
void FieldTextTest::BothStrategiesShowTheSame() {
  for (const PaneStrategy strategy : {PaneStrategy::kIncremental, PaneStrategy::kWholeText}) {
    QPlainTextEdit pane;
    PaneText text(&pane);
    text.SetStrategy(strategy);
    text.Show("a\r\nb\rc");
    // Replacing the 'a' at 0 to 1 with U+0419 reads as 0xC9, which gives the expected
    // "\xC9\r\nb\rc".
    UserEdit(pane, 0, 1, u"\u0419"_s);
    QCOMPARE(Bytes(text.Bytes()), QByteArray("\xC9\r\nb\rc"));
    text.Show("a\r\nb\nc");
    QCOMPARE(pane.document()->toRawText(), ShownAs("a\r\nb\nc"));
    QCOMPARE(Bytes(text.Bytes()), QByteArray("a\r\nb\nc"));
  }
}

// Through the window: the program's writes of a changed range raise no field
// event, and after a user's edit of the result pane the next conversion still
// leaves exactly the converted source there.
void FieldTextTest::WindowWritesRangesWithoutEventsAndConvertsExactly() {
  CreateMainWindow();
  ResetTable(ResetMode::kIdentity);
  auto* source = static_cast<QPlainTextEdit*>(FieldWidget(kSourcePane));
  auto* result = static_cast<QPlainTextEdit*>(FieldWidget(kResultPane));
  // Whatever setup left pending runs first, so the event check below concerns only the writes that
  // follow.
  RunPendingTurns();
  // Every 'a' now becomes a lone CR, so the result gets CRs that pair with nothing or that sit
  // just before other line breaks.
  ProgramTable().SetEntry('a', "\r");
  SetFieldText(kSourcePane, "ab\r\nab\nab");
  ApplyTable();
  // Only the middle line differs from the source written above.
  SetFieldText(kSourcePane, "ab\r\nXb\nab");
  ApplyTable();
  // Neither the field writes nor the conversions raised any event that could be polled.
  QVERIFY(!PollEvent().has_value());
  // "ab\r\nXb\nab" with each 'a' turned into CR gives "\rb\r\nXb\n\rb".
  QCOMPARE(ReadBack(*result), QByteArray("\rb\r\nXb\n\rb"));

  // The result pane is changed behind the program's back, then the source is typed into, and the
  // pending turns let the window convert again.
  UserEdit(*result, 0, 3, u"typed"_s);
  UserEdit(*source, 0, 0, u"a"_s);
  RunPendingTurns();
  // The expected result comes from what the source document holds after the user's typing.
  const ByteString expected =
      ConvertText(BytesFromPaneText(source->document()->toRawText()), ProgramTable());
  QCOMPARE(Bytes(GetFieldText(kResultPane)), Bytes(expected));
  QCOMPARE(result->document()->toRawText(), ShownAs(Bytes(expected)));
  DestroyMainWindow();
}

}  // namespace runemill

// QTEST_MAIN builds the application object and runs every test slot; the .moc include supplies the
// meta-object code that Q_OBJECT needs for a class declared in a .cpp file.
QTEST_MAIN(runemill::FieldTextTest)
#include "field_text_test.moc"
