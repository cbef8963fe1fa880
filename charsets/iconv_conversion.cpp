// SPDX-License-Identifier: GPL-3.0-or-later

#include "charsets/iconv_conversion.h"

#include <iconv.h>

#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace runemill {

std::optional<std::string> Iconv(std::string_view text, const char* from, const char* to,
                                 IconvStrictness strictness) {
  const iconv_t converter = iconv_open(to, from);
  if (converter == reinterpret_cast<iconv_t>(-1)) {
    std::fprintf(stderr, "runemill: iconv cannot convert from %s to %s: %s\n", from, to,
                 std::strerror(errno));
    std::abort();
  }
  // Room for four bytes a byte, more than any of the encodings used takes.
  std::string out(text.size() * 4 + 16, '\0');
  char* in_next = const_cast<char*>(text.data());
  std::size_t in_left = text.size();
  char* out_next = out.data();
  std::size_t out_left = out.size();
  const std::size_t result = iconv(converter, &in_next, &in_left, &out_next, &out_left);
  iconv_close(converter);
  // -1 is a byte or a character that iconv could not convert; a positive count
  // is of characters that it replaced on its own.
  const bool unconvertible = result == static_cast<std::size_t>(-1) || in_left != 0;
  const bool replaced = result != 0 && !unconvertible;
  if (unconvertible || (replaced && strictness == IconvStrictness::kStrict)) return std::nullopt;
  out.resize(out.size() - out_left);
  return out;
}

bool IconvConverts(const char* from, const char* to) {
  const iconv_t converter = iconv_open(to, from);
  if (converter == reinterpret_cast<iconv_t>(-1)) return false;
  iconv_close(converter);
  return true;
}

}  // namespace runemill
