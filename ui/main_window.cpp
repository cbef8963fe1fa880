// SPDX-License-Identifier: GPL-3.0-or-later

#include "main_window.h"

#include <QApplication>
#include <QCloseEvent>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QScreen>
#include <QShortcut>
#include <QTextDocument>
#include <memory>
#include <span>

#include "cell_grid.h"
#include "window_placement.h"

namespace runemill {
namespace {

// The menu bar takes its height from these 640 pixels; the fields are placed
// in what is left below it.
constexpr QSize kWindowSize(1000, 640);
constexpr QRect kSourcePaneGeometry(0, 0, 500, 340);
constexpr QRect kResultPaneGeometry(500, 0, 500, 340);
constexpr QPoint kGridTopLeft(8, 350);

struct MenuItem {
  const char* caption;  // null for a separator
  Command command;
};
constexpr MenuItem kSeparator{nullptr, Command::kExit};

// A tab in a caption puts the rest on the right as a key label. The labels of
// the edit menu name the fields' own keys: none of them is a shortcut here.
constexpr MenuItem kFileMenu[] = {
    {"Сохранить набор...", Command::kSaveCharset},
    {"Открыть набор...", Command::kLoadCharset},
    kSeparator,
    {"Выход", Command::kExit},
};
constexpr MenuItem kEditMenu[] = {
    {"Вырезать\tCtrl+X", Command::kCut},
    {"Копировать\tCtrl+C", Command::kCopy},
    kSeparator,
    {"Вставить\tCtrl+V", Command::kPaste},
    kSeparator,
    {"Выбрать все\tCtrl+A", Command::kSelectAll},
    kSeparator,
};
constexpr MenuItem kTextMenu[] = {
    {"Простой набор", Command::kResetIdentity},
    kSeparator,
    {"Убрать коды 0-31", Command::kResetBlankControlCodes},
    {"Убрать коды 0-31 кроме 09/10/13", Command::kResetBlankControlCodesButBreaks},
    kSeparator,
    {"qwerty/яверты", Command::kLayoutSmallLetters},
    {"QWERTY/ЯВЕРТЫ", Command::kLayoutCapitals},
    kSeparator,
    {"Разбить длиной N...", Command::kSplitIntoLines},
};

struct Menu {
  const char* title;
  std::span<const MenuItem> items;
};
constexpr Menu kMenus[] = {{"Файло", kFileMenu}, {"Правка", kEditMenu}, {"Текст", kTextMenu}};

template <typename Field>
void ApplyEdit(Field* field, EditOperation operation) {
  switch (operation) {
    case EditOperation::kPaste:
      field->paste();
      break;
    case EditOperation::kCut:
      field->cut();
      break;
    case EditOperation::kCopy:
      field->copy();
      break;
    case EditOperation::kSelectAll:
      field->selectAll();
      break;
  }
}

}  // namespace

MainWindow::MainWindow() : filter_(*this, events_) {
  setWindowTitle(QStringLiteral("Runemill 1.1"));
  setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                 Qt::WindowCloseButtonHint);
  setFixedSize(kWindowSize);
  setAttribute(Qt::WA_AlwaysShowToolTips);

  auto* area = new QWidget(this);
  setCentralWidget(area);
  source_ = NewPane(area, kSourcePaneGeometry, kSourcePane);
  result_ = NewPane(area, kResultPaneGeometry, kResultPane);
  source_text_ = std::make_unique<PaneText>(source_);
  result_text_ = std::make_unique<PaneText>(result_);
  // Fields refuse drops, so every drag ends up here, where only files count.
  setAcceptDrops(true);
  BuildMenus();
  // A shortcut rather than a key test, so that Ctrl+A also works while a
  // Cyrillic keyboard layout is active.
  auto* select_all = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_A), this);
  connect(select_all, &QShortcut::activated, this,
          [this] { events_.Push(CommandEvent(Command::kSelectAll)); });
  grid_ = new CellGrid(area);
  grid_->move(kGridTopLeft);
  connect(grid_, &CellGrid::CellEdited, this,
          [this](int byte) { events_.Push(FieldEvent(byte, FieldEventKind::kTextChanged)); });

  for (ControlId id = 0; id < kFieldCount; ++id) ids_.insert(Field(id), id);
  // The window keeps the focus until the user picks a field; left to Qt, the
  // first field would take it on activation.
  area->setFocus();
  PlaceOnScreen();
  qApp->installEventFilter(&filter_);
}

// The fields go last, with the base class; their focus events then must not
// reach the filter, which would look them up in members already gone.
MainWindow::~MainWindow() { qApp->removeEventFilter(&filter_); }

QPlainTextEdit* MainWindow::NewPane(QWidget* parent, const QRect& geometry, ControlId id) {
  auto* pane = new QPlainTextEdit(parent);
  pane->setGeometry(geometry);
  pane->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  // Lines wrap at the pane's width, so there is never anything to scroll sideways.
  pane->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  pane->setLineWrapMode(QPlainTextEdit::WidgetWidth);
  QTextOption option = pane->document()->defaultTextOption();
  option.setAlignment(Qt::AlignRight);
  pane->document()->setDefaultTextOption(option);
  // Tab and Shift+Tab go round the fields in creation order, which is Qt's
  // focus chain: the containers in it take no focus.
  pane->setTabChangesFocus(true);
  pane->setAcceptDrops(false);
  pane->viewport()->setAcceptDrops(false);
  connect(pane, &QPlainTextEdit::textChanged, this, [this, id] {
    if (!writing_pane_) events_.Push(FieldEvent(id, FieldEventKind::kTextChanged));
  });
  return pane;
}

void MainWindow::BuildMenus() {
  QMenuBar* bar = menuBar();
  // A global menu bar would leave the window, and the fields would move up.
  bar->setNativeMenuBar(false);
  for (const Menu& entry : kMenus) {
    QMenu* menu = bar->addMenu(QString::fromUtf8(entry.title));
    // The edit menu ends in a rule, which Qt would hide otherwise.
    menu->setSeparatorsCollapsible(false);
    for (const MenuItem& item : entry.items) {
      if (item.caption == nullptr) {
        menu->addSeparator();
      } else {
        menu->addAction(QString::fromUtf8(item.caption), this,
                        [this, command = item.command] { events_.Push(CommandEvent(command)); });
      }
    }
  }
}

void MainWindow::PlaceOnScreen() {
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    move(CentredTopLeft(screen->geometry(), frameGeometry().size()));
  }
}

QWidget* MainWindow::Field(ControlId id) const {
  if (id < kCellCount) return grid_->Cell(id);
  return Pane(id);
}

void MainWindow::SetText(ControlId id, std::string_view text) {
  if (id < kCellCount) {
    // setText() reports textChanged only, never textEdited, which the grid listens to.
    QLineEdit* cell = grid_->Cell(id);
    cell->setText(QStringFromWindows1251(text));
    // A long entry shows its start, not its end.
    cell->setCursorPosition(0);
    return;
  }
  writing_pane_ = true;
  PaneTextOf(id).Show(text);
  writing_pane_ = false;
}

void MainWindow::SetPaneStrategy(PaneStrategy strategy) {
  source_text_->SetStrategy(strategy);
  result_text_->SetStrategy(strategy);
}

ByteString MainWindow::Text(ControlId id) const {
  if (id < kCellCount) return Windows1251FromQString(grid_->Cell(id)->text());
  return PaneTextOf(id).Bytes();
}

ControlId MainWindow::FocusedField() const {
  if (QApplication::activeWindow() != this) return -1;
  return IdOf(QApplication::focusWidget());
}

void MainWindow::Edit(ControlId id, EditOperation operation) {
  if (id < kCellCount) {
    ApplyEdit(grid_->Cell(id), operation);
  } else {
    ApplyEdit(Pane(id), operation);
  }
}

bool MainWindow::event(QEvent* event) {
  // The frame is known only after the platform has framed the shown window;
  // then the window is centred once more, by its outer size.
  if (!placed_with_frame_ &&
      (event->type() == QEvent::Move || event->type() == QEvent::WindowActivate) &&
      frameGeometry().size() != size()) {
    placed_with_frame_ = true;
    PlaceOnScreen();
  }
  return QMainWindow::event(event);
}

void MainWindow::closeEvent(QCloseEvent* event) {
  // Whether to end is the event loop's decision.
  event->ignore();
  events_.Push(CloseEvent());
}

}  // namespace runemill
