// SPDX-License-Identifier: GPL-3.0-or-later

// The toolkit's own texts under a Russian locale: run with LANG and LC_ALL set to ru_RU.UTF-8
// and LANGUAGE unset, as a Russian desktop session starts a program, whether or not the C
// library has that locale. The program's own texts must stay exactly as they are.

#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <string>

#include "core/screen.h"
#include "core/windows1251.h"
#include "modal_driver.h"
#include "ui/toolkit_translation.h"

namespace runemill {
namespace {

const std::string kCharsetPattern = "Charset (*.charset)|*.charset";

std::string Cp1251(const char* utf8) { return Windows1251FromUtf8(utf8); }

// A button's text as the user reads it, without the mark of its access key.
QString Shown(const QAbstractButton* button) { return button->text().remove(u'&'); }

QStringList ButtonTexts(QWidget* dialog) {
  QStringList texts;
  for (const QPushButton* button : dialog->findChildren<QPushButton*>()) {
    if (button->isVisible()) texts.append(Shown(button));
  }
  texts.sort();
  return texts;
}

QStringList LabelTexts(QWidget* dialog) {
  QStringList texts;
  for (const QLabel* label : dialog->findChildren<QLabel*>()) {
    if (label->isVisible() && !label->text().isEmpty()) texts.append(label->text());
  }
  texts.sort();
  return texts;
}

}  // namespace

class ToolkitTranslationTest : public QObject {
  Q_OBJECT

 private:
  QTemporaryDir folder_;
  ModalWatchdog watchdog_;

  std::string Folder() const { return QFile::encodeName(folder_.path() + u'/').toStdString(); }

 private slots:
  void initTestCase() {
    QStandardPaths::setTestModeEnabled(true);
    QVERIFY(folder_.isValid());
    QCOMPARE(QLocale().language(), QLocale::Russian);
    QVERIFY(InstallToolkitTranslation());
  }
  void init() { watchdog_.Start(); }
  void cleanup() { watchdog_.Stop(); }

  void fileDialogsSpeakRussian_data() {
    QTest::addColumn<bool>("save");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("accept");
    QTest::newRow("open") << false << QString::fromUtf8("Открыть файл")
                          << QString::fromUtf8("Открыть");
    QTest::newRow("save") << true << QString::fromUtf8("Сохранить файл как")
                          << QString::fromUtf8("Сохранить");
  }

  void fileDialogsSpeakRussian() {
    QFETCH(bool, save);
    QFETCH(QString, title);
    QFETCH(QString, accept);
    WhenModalShows([&](QWidget* modal) {
      auto* dialog = qobject_cast<QFileDialog*>(modal);
      QVERIFY(dialog);
      auto* buttons = dialog->findChild<QDialogButtonBox*>();
      QVERIFY(buttons);
      const QList<QAbstractButton*> accepting = buttons->buttons();
      QStringList texts;
      for (const QAbstractButton* button : accepting) texts.append(Shown(button));
      texts.sort();
      QStringList expected{QString::fromUtf8("Отмена"), accept};
      expected.sort();
      QCOMPARE(texts, expected);
      // "Look in:", "File name:" and "Files of type:".
      QStringList labels = LabelTexts(dialog);
      for (QString& label : labels) label.remove(u'&');
      QCOMPARE(labels,
               QStringList({QString::fromUtf8("Имя файла:"), QString::fromUtf8("Перейти к:"),
                            QString::fromUtf8("Типы файлов:")}));
      // The program's own texts are passed through untouched.
      QCOMPARE(dialog->windowTitle(), title);
      QCOMPARE(dialog->nameFilters(), QStringList{QStringLiteral("Charset (*.charset)")});
      dialog->reject();
    });
    const std::string bytes_title = Windows1251FromUtf8(title.toStdString());
    const std::string path = save ? AskSavePath(bytes_title, Folder(), kCharsetPattern, 0)
                                  : AskOpenPath(bytes_title, Folder(), kCharsetPattern, 0);
    QCOMPARE(QByteArray::fromStdString(path), QByteArray());
  }

  // The program's texts in the message box are untouched by the toolkit's catalogue.
  void messageBoxKeepsTheProgramsTexts() {
    WhenModalShows([](QWidget* modal) {
      auto* box = qobject_cast<QMessageBox*>(modal);
      QVERIFY(box);
      QCOMPARE(box->windowTitle(), QString::fromUtf8("Ошибка"));
      QCOMPARE(box->text(), QString::fromUtf8("Ошибка чтения\n/нет/такого"));
      const QList<QAbstractButton*> buttons = box->buttons();
      QCOMPARE(buttons.size(), 1);
      // Qt's Russian catalogue keeps "OK" as it is.
      QCOMPARE(Shown(buttons[0]), QStringLiteral("OK"));
      box->close();
    });
    ShowMessage(Cp1251("Ошибка"), Cp1251("Ошибка чтения\n/нет/такого"));
  }

  // The input dialog's button text is the program's own, not the toolkit's.
  void inputDialogKeepsItsOwnButton() {
    WhenModalShows([](QWidget* dialog) {
      QCOMPARE(ButtonTexts(dialog), QStringList{QStringLiteral("OK")});
      QCOMPARE(dialog->windowTitle(), QString::fromUtf8("Введите длину текста"));
      QCOMPARE(LabelTexts(dialog), QStringList{QString::fromUtf8("длина строки")});
      dialog->close();
    });
    AskText(Cp1251("Введите длину текста"), Cp1251("длина строки"), "0032");
  }
};

}  // namespace runemill

QTEST_MAIN(runemill::ToolkitTranslationTest)
#include "toolkit_translation_test.moc"
