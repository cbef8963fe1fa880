// SPDX-License-Identifier: GPL-3.0-or-later

#include "command_output.h"

#include <array>
#include <cstdio>
#include <memory>

namespace runemill {

std::string CommandOutput(const std::string& command) {
  // With pclose as the deleter, the pipe is closed on every return. A null popen result is never
  // passed to pclose.
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
  std::string output;
  if (!pipe) return output;
  std::array<char, 4096> buffer;
  // fread returns 0 at end of file or on error, which ends the loop; the bytes are appended
  // exactly as read.
  while (const std::size_t n = std::fread(buffer.data(), 1, buffer.size(), pipe.get())) {
    output.append(buffer.data(), n);
  }
  return output;
}

}  // namespace runemill
