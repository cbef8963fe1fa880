// SPDX-License-Identifier: GPL-3.0-or-later

#include "byte_files.h"

#include <QByteArray>
#include <QFile>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

#include "messages.h"

namespace runemill {
namespace {

// write may take fewer bytes than offered, so the rest is written again until none is left. An
// interrupted call is retried, and error gets only the system's text; the caller adds the file's
// name.
bool WriteAll(int fd, std::string_view bytes, std::string& error) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      error = ErrorText(errno);
      return false;
    }
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

}  // namespace

std::string ErrorText(int error_number) { return std::strerror(error_number); }

std::string InputName(const std::string& path) {
  return path == "-" ? message::StandardInput() : path;
}

InputFile::InputFile(std::string name, int fd, FileIdentity identity)
    : name_(std::move(name)), fd_(fd), identity_(identity) {}

// The moved-from input gets fd -1, so its destructor closes nothing while the new one owns the
// descriptor, as when the vector grows.
InputFile::InputFile(InputFile&& other) noexcept
    : name_(std::move(other.name_)),
      fd_(std::exchange(other.fd_, -1)),
      identity_(other.identity_) {}

InputFile::~InputFile() {
  // Standard input (0) is never closed, and neither is the -1 of a moved-from input.
  if (fd_ > STDIN_FILENO) ::close(fd_);
}

std::optional<std::vector<InputFile>> OpenInputs(const std::vector<std::string>& paths,
                                                 std::string& error) {
  std::vector<InputFile> inputs;
  for (const std::string& path : paths) {
    const int fd =
        path == "-" ? STDIN_FILENO : ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
      error = path + ": " + ErrorText(errno);
      return std::nullopt;
    }
    struct stat status {};
    // The error is the one from fstat, else EISDIR for a folder, else 0. The input is stored
    // before it is checked, so an early return still closes its descriptor along with the vector.
    const int stat_error = ::fstat(fd, &status) != 0 ? errno : S_ISDIR(status.st_mode) ? EISDIR : 0;
    inputs.emplace_back(InputName(path), fd, FileIdentity(status.st_dev, status.st_ino));
    if (stat_error != 0) {
      error = inputs.back().name() + ": " + ErrorText(stat_error);
      return std::nullopt;
    }
  }
  return inputs;
}

bool ReadPiece(const InputFile& input, std::string& buffer, std::size_t capacity,
               std::string& error) {
  // On a read error the buffer keeps the bytes read so far; at the end of the input it is shorter
  // than capacity, and empty once nothing is left.
  buffer.resize(capacity);
  std::size_t filled = 0;
  // A pipe gives a few pages per read; converting those one by one would
  // spend the time on calls rather than on bytes.
  while (filled < capacity) {
    const ssize_t n = ::read(input.fd(), buffer.data() + filled, capacity - filled);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      error = input.name() + ": " + ErrorText(errno);
      buffer.resize(filled);
      return false;
    }
    if (n == 0) break;
    filled += static_cast<std::size_t>(n);
  }
  buffer.resize(filled);
  return true;
}

std::unique_ptr<Output> Output::Open(const std::string& path, std::string& error) {
  std::unique_ptr<Output> output(new Output());
  if (path.empty()) {
    output->name_ = message::StandardOutput();
    output->fd_ = STDOUT_FILENO;
    struct stat status {};
    // Only a regular file can be one of the inputs; a terminal or a pipe
    // never is, whatever inode it has.
    if (::fstat(STDOUT_FILENO, &status) == 0 && S_ISREG(status.st_mode)) {
      // existing_ stays empty for a terminal or a pipe, so InputAtOutput never matches them.
      output->existing_ = std::make_pair(status.st_dev, status.st_ino);
    }
    return output;
  }
  output->name_ = path;
  struct stat status {};
  if (::stat(path.c_str(), &status) == 0) {
    // The identity is recorded for anything that exists, a device too, before the folder test.
    output->existing_ = std::make_pair(status.st_dev, status.st_ino);
    if (S_ISDIR(status.st_mode)) {
      error = path + ": " + ErrorText(EISDIR);
      return nullptr;
    }
    if (!S_ISREG(status.st_mode)) {
      // A device or FIFO is opened as it is, with no O_CREAT or O_TRUNC.
      output->fd_ = ::open(path.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY);
      if (output->fd_ < 0) {
        error = path + ": " + ErrorText(errno);
        return nullptr;
      }
      output->owns_fd_ = true;
      return output;
    }
  }
  // decodeName turns the local 8-bit path into a QString. A name that does not exist yet arrives
  // here too and is created at commit.
  output->save_file_ =
      std::make_unique<QSaveFile>(QFile::decodeName(QByteArray::fromStdString(path)));
  // Unbuffered: the pieces are large already, and a second copy through
  // Qt's buffer would cost more than the conversion.
  if (!output->save_file_->open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
    error = path + ": " + output->save_file_->errorString().toStdString();
    return nullptr;
  }
  return output;
}

Output::~Output() {
  // Only a descriptor opened here is closed; standard output never is.
  if (owns_fd_) ::close(fd_);
  // A QSaveFile that was not committed removes its temporary file, and the
  // target keeps what it had.
}

bool Output::Write(std::string_view bytes, std::string& error) {
  if (!save_file_) {
    if (WriteAll(fd_, bytes, error)) return true;
    error = name_ + ": " + error;
    return false;
  }
  const auto size = static_cast<qint64>(bytes.size());
  if (save_file_->write(bytes.data(), size) == size) return true;
  error = name_ + ": " + save_file_->errorString().toStdString();
  return false;
}

bool Output::Finish(std::string& error) {
  if (!save_file_) {
    // owns_fd_ is cleared whichever way close goes, so the destructor never closes the descriptor
    // a second time.
    if (owns_fd_ && ::close(fd_) != 0) {
      owns_fd_ = false;
      error = name_ + ": " + ErrorText(errno);
      return false;
    }
    owns_fd_ = false;
    return true;
  }
  // commit() of Qt 6.4 overlooks a failed flush of its own buffer, so the
  // flush is checked first.
  if (save_file_->flush() && save_file_->commit()) return true;
  error = name_ + ": " + save_file_->errorString().toStdString();
  return false;
}

// There is no match when the output is no existing file; otherwise the first input with the same
// device and inode is returned.
const InputFile* InputAtOutput(const Output& output, const std::vector<InputFile>& inputs) {
  const std::optional<FileIdentity> existing = output.ExistingFile();
  if (!existing) return nullptr;
  for (const InputFile& input : inputs) {
    if (input.identity() == *existing) return &input;
  }
  return nullptr;
}

std::optional<FileIdentity> IdentityOf(const std::string& path) {
  struct stat status {};
  // stat follows symbolic links, so a link and its target give one identity.
  if (::stat(path.c_str(), &status) != 0) return std::nullopt;
  return FileIdentity(status.st_dev, status.st_ino);
}

}  // namespace runemill
