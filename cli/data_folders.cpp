// SPDX-License-Identifier: GPL-3.0-or-later

#include "data_folders.h"

#include <system_error>

namespace runemill {

// Any failure to read the link, or a share folder that is missing there, falls back to installed.
std::filesystem::path DataFolder(const std::filesystem::path& relative,
                                 const std::filesystem::path& installed) {
  namespace fs = std::filesystem;
  std::error_code code;
  const fs::path executable = fs::read_symlink("/proc/self/exe", code);
  if (!code) {
    // For /opt/x/bin/runemill-convert this is /opt/x/share/RELATIVE.
    const fs::path beside = executable.parent_path().parent_path() / "share" / relative;
    if (fs::is_directory(beside, code)) return beside;
  }
  return installed;
}

}  // namespace runemill
