// SPDX-License-Identifier: GPL-3.0-or-later

#include "ui/toolkit_translation.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace runemill {

bool InstallToolkitTranslation() {
  QCoreApplication* application = QCoreApplication::instance();
  if (!application) return false;
  // Owned by the application, so that it lives as long as the texts it gives.
  auto* translator = new QTranslator(application);
  // The widgets' texts are all in qtbase; the locale's UI languages are tried in their order.
  if (!translator->load(QLocale(), QStringLiteral("qtbase"), QStringLiteral("_"),
                        QLibraryInfo::path(QLibraryInfo::TranslationsPath)) ||
      !QCoreApplication::installTranslator(translator)) {
    delete translator;
    return false;
  }
  return true;
}

}  // namespace runemill
