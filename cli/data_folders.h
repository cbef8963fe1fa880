// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// Where runemill-convert finds its data: share/ beside the folder of the
// executable (bin/ of an installation, or a build folder, where the build
// puts the same files), or else the installation's. No source path is built
// in, so a copied tree finds its own data.

#include <filesystem>

namespace runemill {

// share/RELATIVE beside the executable's folder when that is a folder, else
// installed.
std::filesystem::path DataFolder(const std::filesystem::path& relative,
                                 const std::filesystem::path& installed);

}  // namespace runemill
