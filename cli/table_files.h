// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// The tables that the command line names: found by path or by the name of a
// shipped table, read whole, and refused when they are certainly no table.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "core/substitution_table.h"

namespace runemill {

// The folder of the shipped tables: tables_dir when given, else
// share/runemill/charsets beside the executable's folder, else the
// installation's.
std::filesystem::path TableFolder(const std::string& tables_dir);

// The file that a table argument names. "-" and anything with a "/" are
// paths. A bare name is the file of that name in the current folder when
// there is one (a folder there does not count), else the shipped table NAME
// or NAME.charset of folder. Nothing, with error set, when neither exists.
std::optional<std::string> FindTable(const std::string& argument,
                                     const std::filesystem::path& folder, std::string& error);

// The table in the file at path ("-" is standard input, read to its end),
// loaded as the window loads it, starting from the identity table. Nothing,
// with error set, when the file cannot be read, is larger than a charset file
// may be, or has no line that starts with an index.
std::optional<SubstitutionTable> LoadTable(const std::string& path, std::string& error);

// The names of the tables of folder (its *.charset files, without
// ".charset"), in name order; nothing, with error set, when it has none.
std::optional<std::vector<std::string>> TableNames(const std::filesystem::path& folder,
                                                   std::string& error);

}  // namespace runemill
