// SPDX-License-Identifier: GPL-3.0-or-later

#include "table_files.h"

#include <algorithm>
#include <system_error>

#include "byte_files.h"
#include "charsets/charset_names.h"
#include "data_folders.h"
#include "files/charset_format.h"
#include "files/whole_file.h"
#include "messages.h"

namespace runemill {

namespace fs = std::filesystem;

// A tables_dir that is given is returned as it stands, without checking that it exists or is a
// folder.
fs::path TableFolder(const std::string& tables_dir) {
  if (!tables_dir.empty()) return tables_dir;
  return DataFolder("runemill/charsets", RUNEMILL_INSTALLED_CHARSETS_DIR);
}

std::optional<std::string> FindTable(const std::string& argument, const fs::path& folder,
                                     std::string& error) {
  // These are returned without looking at the disk, so a missing file is reported only when
  // LoadTable reads it.
  if (argument == "-" || argument.find('/') != std::string::npos) return argument;
  std::error_code code;
  // Errors go into code and are not reported; a path whose status cannot be read counts as not
  // existing.
  const fs::file_status here = fs::status(argument, code);
  if (fs::exists(here) && !fs::is_directory(here)) return argument;
  // NAME.charset is tried before NAME, so for argument "koi" folder/koi.charset wins over a
  // shipped folder/koi.
  for (const std::string& file_name : {argument + std::string(kCharsetExtension), argument}) {
    const fs::path shipped = folder / file_name;
    const fs::file_status status = fs::status(shipped, code);
    if (fs::exists(status) && !fs::is_directory(status)) return shipped.string();
  }
  // A folder of that name, with no table of its name, is refused as a folder.
  if (fs::exists(here)) return argument;
  // Reached only when neither the current folder nor the shipped folder holds anything of that
  // name.
  error = message::NoSuchTable(argument, folder.string());
  return std::nullopt;
}

std::optional<SubstitutionTable> LoadTable(const std::string& path, std::string& error) {
  ReadFailure failure;
  // A folder is refused by the read itself, and standard input is read through /dev/stdin up to
  // the same size limit.
  const std::optional<std::string> bytes = ReadWholeFile(
      path == "-" ? "/dev/stdin" : path, kMaxCharsetFileSize, FileKinds::kAnyButFolders, &failure);
  const std::string name = InputName(path);
  if (!bytes) {
    // Shifting by 20 gives whole mebibytes, so a limit of 4194304 bytes is shown as 4.
    error = failure.cause == ReadFailure::Cause::kTooLarge
                ? message::LargerThan(name, static_cast<std::size_t>(kMaxCharsetFileSize >> 20))
                : name + ": " + ErrorText(failure.error_number);
    return std::nullopt;
  }
  if (!HasIndexLine(*bytes)) {
    error = message::NotATable(name);
    return std::nullopt;
  }
  return TableFromCharsetText(*bytes, IdentityTable());
}

std::optional<std::vector<std::string>> TableNames(const fs::path& folder, std::string& error) {
  std::vector<std::string> names;
  std::error_code code;
  // When the folder cannot be opened, the loop runs zero times and code keeps the reason.
  for (const fs::directory_entry& entry : fs::directory_iterator(folder, code)) {
    const std::string file_name = entry.path().filename().string();
    std::error_code kind_code;
    // Only names that TableNameOf shortens count, and an entry whose kind cannot be read is not
    // taken for a folder.
    if (TableNameOf(file_name) != file_name && !entry.is_directory(kind_code)) {
      names.emplace_back(TableNameOf(file_name));
    }
  }
  if (names.empty()) {
    // The reason is named only when listing failed; a folder that was read but holds no table gets
    // the plain message.
    error = code ? message::NoTablesBecause(folder.string(), code.message())
                 : message::NoTables(folder.string());
    return std::nullopt;
  }
  // Sorted because the folder lists its entries in no set order.
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace runemill
