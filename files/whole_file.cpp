// SPDX-License-Identifier: GPL-3.0-or-later

#include "whole_file.h"

#include <QByteArray>
#include <QFile>
#include <QSaveFile>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

namespace runemill {
namespace {

class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  ~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  int get() const { return fd_; }

 private:
  int fd_;
};

}  // namespace

std::optional<std::string> ReadWholeFile(const std::string& path, std::int64_t max_size,
                                         FileKinds kinds, ReadFailure* failure) {
  const auto refuse = [failure](ReadFailure::Cause cause,
                                int error_number = 0) -> std::optional<std::string> {
    if (failure != nullptr) *failure = {cause, error_number};
    return std::nullopt;
  };
  const auto refuse_errno = [&refuse](int error_number) {
    return refuse(ReadFailure::Cause::kSystem, error_number);
  };
  const auto too_large = [&refuse] { return refuse(ReadFailure::Cause::kTooLarge); };
  const bool regular_only = kinds == FileKinds::kRegularOnly;
  // A zero byte would end the path early and name some other file.
  if (path.find('\0') != std::string::npos) return refuse_errno(EINVAL);
  // Opening a FIFO for reading waits for a writer; where a FIFO is refused
  // anyway, it is opened without waiting. The kind is then told from the open
  // descriptor, so that nothing can be swapped in between the test and the read.
  const int no_wait = regular_only ? O_NONBLOCK : 0;
  const Descriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | no_wait));
  if (file.get() < 0) return refuse_errno(errno);
  struct stat status {};
  if (::fstat(file.get(), &status) != 0) return refuse_errno(errno);
  if (S_ISDIR(status.st_mode)) return refuse_errno(EISDIR);
  const bool regular = S_ISREG(status.st_mode);
  if (regular_only && !regular) return refuse(ReadFailure::Cause::kNotRegular);
  // Refused from its size alone, before a byte is read or any memory taken.
  if (regular && (status.st_size < 0 || status.st_size > max_size)) return too_large();

  // A regular file taken as it was when opened: no byte it gained since, and
  // nothing when it lost some. Anything else is read to its end in steps, so
  // that the limit costs nothing for small files.
  constexpr std::size_t kStep = std::size_t{64} << 10;
  std::string bytes(regular_only ? static_cast<std::size_t>(status.st_size) : 0, '\0');
  std::size_t done = 0;
  while (!regular_only || done < bytes.size()) {
    if (!regular_only && bytes.size() - done < kStep) bytes.resize(done + kStep);
    const ssize_t n = ::read(file.get(), bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return refuse_errno(errno);
    if (n == 0) break;
    done += static_cast<std::size_t>(n);
    if (done > static_cast<std::size_t>(max_size)) return too_large();
  }
  if (regular_only && done < bytes.size()) return refuse(ReadFailure::Cause::kEndedEarly);
  bytes.resize(done);
  return bytes;
}

bool WriteWholeFile(const std::string& path, std::string_view bytes) {
  if (path.find('\0') != std::string::npos) return false;
  struct stat old {};
  const bool replacing = ::stat(path.c_str(), &old) == 0;
  // QSaveFile refuses an existing file that may not be written to, as
  // emptying it in place would fail. A folder that may not be written to
  // leaves no room for the temporary file; an existing file there that may be
  // written is then written in place, as the user asked, rather than refused.
  QSaveFile file(QFile::decodeName(QByteArray::fromStdString(path)));
  file.setDirectWriteFallback(true);
  if (!file.open(QIODevice::WriteOnly)) return false;
  if (replacing) {
    // QSaveFile carries the permission bits over but not the owner, so a file
    // saved by root for its user would become root's. An ordinary user may not
    // give a file away; then the new file stays the user's own.
    [[maybe_unused]] const int kept_owner = ::fchown(file.handle(), old.st_uid, old.st_gid);
  }
  // Qt 6.4's commit() does not notice a failed flush of its write buffer and would
  // rename the cut-off file over the target; so every step is checked here,
  // and an uncommitted QSaveFile removes its temporary file when it goes.
  const auto size = static_cast<qint64>(bytes.size());
  if (file.write(bytes.data(), size) != size || !file.flush()) return false;
  // commit() ignores a failed sync too, yet a file system may report a lost
  // write only there; renamed anyway, the new file could take the old one's
  // place without its bytes. EINVAL only says that the file cannot be synced.
  if (::fdatasync(file.handle()) != 0 && errno != EINVAL) return false;
  return file.commit();
}

}  // namespace runemill
