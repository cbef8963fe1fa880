// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// The parts of --help that are not an option's own line, in the user's
// language: CLI11's words (its labels, the group titles, the name of the
// FILEs) and the text after the options.

#include <CLI/CLI.hpp>

#include <memory>
#include <string>

namespace runemill {

// CLI11's help layout with its words translated, and columns counted in
// characters rather than bytes, so that translated lines stay aligned.
std::shared_ptr<CLI::Formatter> TranslatedHelpFormatter();

// The text after the options: tables, conversion, repair, the other
// commands, the language and the exit status.
std::string HelpFooter();

// A usage error of CLI11 in the program's words: the kind of error, with the
// option it concerns, from app as the failed parse left it. Kinds that this
// program cannot meet keep CLI11's English text.
std::string UsageErrorText(const CLI::ParseError& error, const CLI::App& app);

}  // namespace runemill
