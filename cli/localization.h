// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// runemill-convert in the user's language, as the locale names it: its
// texts through gettext, from the catalogue beside the program or else the
// installation's; English, the texts as written, wherever no catalogue has
// the language.

#include <libintl.h>

namespace runemill {

inline constexpr char kTextDomain[] = "runemill-convert";

// Takes the locale from the environment (LANG, LC_ALL, LC_MESSAGES, LANGUAGE)
// and finds the catalogues. Numbers stay as the C locale writes them
// ("0.85"), so that output read by scripts is the same in every language.
void StartLocalization();

// The English text in the user's language. xgettext collects the texts
// passed here by this name into po/runemill-convert.pot (the build's target
// runemill_convert_pot), with their places %1, %2 ... checked as Qt's are.
inline const char* Translated(const char* english) { return ::gettext(english); }

// Whether fd is a terminal and the locale's character set is UTF-8, so that
// Windows-1251 bytes written there would show as "?" or worse.
bool IsUtf8Terminal(int fd);

}  // namespace runemill
