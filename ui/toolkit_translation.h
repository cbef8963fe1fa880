// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

namespace runemill {

// Installs Qt's own translation for the user's language, so that the toolkit's texts in the file
// dialogs and the message box (labels, buttons) read like the rest of the window on a Russian
// desktop. The language is the one that the environment names (LANGUAGE, LC_ALL, LC_MESSAGES,
// LANG), whether or not the C library has that locale. True when a translation was found and
// installed; without one the toolkit's English texts stay. Call after the QApplication exists.
bool InstallToolkitTranslation();

}  // namespace runemill
