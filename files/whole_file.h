// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// Files taken and written whole, so that no failure of the disk or of a file
// leaves half of anything behind. Paths are bytes in the file system's
// encoding, as the dialogs and the drop list give them.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace runemill {

// Which files ReadWholeFile takes.
enum class FileKinds {
  // Regular files only, read to the size they had when opened; a FIFO is
  // refused at once, without waiting for a writer.
  kRegularOnly,
  // Anything but a folder: a pipe, a FIFO or a device too, read to its end.
  kAnyButFolders,
};

// Why ReadWholeFile gave nothing, for a message in the caller's words.
struct ReadFailure {
  enum class Cause {
    kSystem,      // the system refused: error_number says why
    kTooLarge,    // more than max_size bytes
    kNotRegular,  // kRegularOnly, and not a regular file
    kEndedEarly,  // kRegularOnly, and the file ended before the size it had
  };
  Cause cause = Cause::kSystem;
  int error_number = 0;
};

// The whole content of the file at path. Nothing for a path that is missing or
// unreadable, for a folder, for more than max_size bytes, and for a read that
// fails; with kRegularOnly also for a FIFO, a device or a socket, and for a
// file that ends before the size it had when it was opened. On failure,
// *failure, when given, says why.
std::optional<std::string> ReadWholeFile(const std::string& path, std::int64_t max_size,
                                         FileKinds kinds, ReadFailure* failure = nullptr);

// Replaces the file at path with bytes, or creates it: written to a temporary
// file in the same folder, flushed to disk, then renamed over the target. False on any
// failure, and then the target keeps its old content and no temporary file is
// left. An existing target keeps its permission bits and, where the process may
// give it away, its owner; one that may not be written to is refused, as it
// would be if it were emptied in place. Only where the folder may not be
// written to, an existing target that may be is emptied and written in place;
// a failure there is reported too, but may leave the target cut short.
bool WriteWholeFile(const std::string& path, std::string_view bytes);

}  // namespace runemill
