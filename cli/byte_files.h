// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// The files of the command-line companion, read and written in pieces. Every
// failure comes back as the reason that the system gives, for a message that
// names the file.

#include <sys/types.h>

#include <QSaveFile>

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace runemill {

// The inputs are read, converted and written in pieces of this size, so that
// any size fits in memory.
inline constexpr std::size_t kPieceSize = std::size_t{1} << 20;

// "-" stands for standard input, and is called so in messages.
std::string InputName(const std::string& path);

// The device and inode of a file, which name it whatever path led to it.
using FileIdentity = std::pair<dev_t, ino_t>;

// An open input, closed when it goes; standard input stays open.
class InputFile {
 public:
  InputFile(std::string name, int fd, FileIdentity identity);
  InputFile(InputFile&& other) noexcept;
  InputFile& operator=(InputFile&&) = delete;
  ~InputFile();

  const std::string& name() const { return name_; }
  int fd() const { return fd_; }
  FileIdentity identity() const { return identity_; }

 private:
  std::string name_;
  int fd_;
  FileIdentity identity_;
};

// Opens every input before anything is written, so that a missing file stops
// the run with no output at all. Folders are refused here, not at the first read.
std::optional<std::vector<InputFile>> OpenInputs(const std::vector<std::string>& paths,
                                                 std::string& error);

// Fills buffer with up to capacity bytes, fewer only at the end of the input.
// False on a read error.
bool ReadPiece(const InputFile& input, std::string& buffer, std::size_t capacity,
               std::string& error);

// Standard output, or the file given with -o. A regular file, or a name that
// does not exist yet, is written through QSaveFile: the name receives the whole
// output at Finish or is left as it was. Anything else that exists (a device
// such as /dev/null, a FIFO) is written in place, since it cannot be replaced.
class Output {
 public:
  // path empty: standard output.
  static std::unique_ptr<Output> Open(const std::string& path, std::string& error);
  ~Output();

  const std::string& name() const { return name_; }
  // The file that the output already is, when it is one, for the check that
  // no input is overwritten.
  std::optional<FileIdentity> ExistingFile() const { return existing_; }

  bool Write(std::string_view bytes, std::string& error);
  bool Finish(std::string& error);

 private:
  Output() = default;
  std::string name_;
  int fd_ = -1;
  bool owns_fd_ = false;
  std::unique_ptr<QSaveFile> save_file_;
  std::optional<FileIdentity> existing_;
};

// The input that the output already is, by device and inode, if any.
const InputFile* InputAtOutput(const Output& output, const std::vector<InputFile>& inputs);

// The device and inode of the file at path, if there is one.
std::optional<FileIdentity> IdentityOf(const std::string& path);

// The system's text for an errno value.
std::string ErrorText(int error_number);

}  // namespace runemill
