// SPDX-License-Identifier: GPL-3.0-or-later

#include "localization.h"

#include <langinfo.h>
#include <unistd.h>

#include <clocale>
#include <cstring>

#include "data_folders.h"

namespace runemill {

void StartLocalization() {
  std::setlocale(LC_ALL, "");
  // LC_ALL took the environment's numeric rules too. Resetting LC_NUMERIC keeps snprintf's decimal
  // point a ".", whatever the language.
  std::setlocale(LC_NUMERIC, "C");
  ::bindtextdomain(kTextDomain, DataFolder("locale", RUNEMILL_INSTALLED_LOCALE_DIR).c_str());
  ::textdomain(kTextDomain);
}

bool IsUtf8Terminal(int fd) {
  // CODESET follows the LC_CTYPE that StartLocalization set, so this reflects the environment only
  // after that call. A redirected stream fails isatty whatever the codeset.
  return ::isatty(fd) == 1 && std::strcmp(::nl_langinfo(CODESET), "UTF-8") == 0;
}

}  // namespace runemill
