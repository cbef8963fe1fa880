// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// What a shell command prints, for the data tools that ask dpkg-query,
// uchardet and enca.

#include <string>

namespace runemill {

// The command's standard output; empty when the shell cannot be started.
std::string CommandOutput(const std::string& command);

}  // namespace runemill
