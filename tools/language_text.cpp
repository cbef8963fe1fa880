// SPDX-License-Identifier: GPL-3.0-or-later

#include "language_text.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include "command_output.h"

namespace runemill {
namespace {

namespace fs = std::filesystem;
using repair::Language;

// Packages of a minimal Debian 12, or ones that scripts/install-dependencies
// installs, whose catalogues hold translations into the languages. Man-page and
// documentation packages are never read: they are kept for an independent
// measurement.
const std::vector<std::string_view> kCataloguePackages = {
    "adduser",
    "apt",
    "at-spi2-common",
    "bash",
    "binutils-common",
    "coreutils",
    "diffutils",
    "dpkg",
    "findutils",
    "gettext",
    "gettext-base",
    "git",
    "gnupg-l10n",
    "grep",
    "gsettings-desktop-schemas",
    "libapt-pkg6.0",
    "libc-l10n",
    "libdpkg-perl",
    "libgdk-pixbuf2.0-common",
    "libglib2.0-data",
    "libgstreamer1.0-0",
    "libgtk2.0-common",
    "login",
    "make",
    "procps",
    "psmisc",
    "sed",
    "shared-mime-info",
    "systemd",
    "tar",
    "wget",
    "xkb-data",
    "xz-utils",
};

// Where one language's text comes from: the gettext catalogues in its locale folder, and an
// optional fortune package. SplitOf matches files in the two lists by package and file name, not
// by full path.
struct LanguageFiles {
  std::string_view locale;           // folder under /usr/share/locale
  std::string_view fortune_package;  // empty when there is none
  std::string_view fortune_folder;
  // Files named "package/file name", each in its split; every other file is counted.
  std::vector<std::string_view> development;
  std::vector<std::string_view> held_out;
};

// The index is the value of repair::Language, so the entries must follow the enum's order.
const LanguageFiles& FilesOf(Language language) {
  static const std::array<LanguageFiles, repair::kLanguageCount> files = {{
      {"ru",
       "fortunes-ru",
       "/usr/share/games/fortunes/ru",
       {"fortunes-ru/love", "fortunes-ru/work", "tar/tar.mo", "wget/wget.mo"},
       {"fortunes-ru/book", "fortunes-ru/life", "fortunes-ru/truth", "coreutils/coreutils.mo",
        "bash/bash.mo"}},
      {"uk",
       "",
       "",
       {"coreutils/coreutils.mo", "bash/bash.mo"},
       {"libgtk2.0-common/gtk20-properties.mo", "gettext/gettext-tools.mo", "tar/tar.mo"}},
      {"be",
       "",
       "",
       {"systemd/systemd.mo", "grep/grep.mo"},
       {"coreutils/coreutils.mo", "gettext/gettext-tools.mo"}},
      {"bg",
       "fortunes-bg",
       "/usr/share/games/fortunes/bg",
       {"fortunes-bg/history", "bash/bash.mo", "tar/tar.mo"},
       {"fortunes-bg/bgproverb", "coreutils/coreutils.mo", "gettext/gettext-tools.mo"}},
      {"sr",
       "",
       "",
       {"coreutils/coreutils.mo", "wget/wget.mo"},
       {"bash/bash.mo", "gettext/gettext-tools.mo", "tar/tar.mo"}},
  }};
  return files[static_cast<std::size_t>(language)];
}

// Lists a package's installed files through dpkg-query and keeps only the lines that start with
// '/'. The paths are sorted, so sources always come in the same order. The command's error output
// is discarded.
std::vector<std::string> PackageFiles(std::string_view package) {
  std::vector<std::string> paths;
  std::istringstream lines(CommandOutput("dpkg-query -L " + std::string(package) + " 2>/dev/null"));
  for (std::string line; std::getline(lines, line);) {
    if (!line.empty() && line[0] == '/') paths.push_back(line);
  }
  std::sort(paths.begin(), paths.end());
  return paths;
}

// Checks the link itself, so a symbolic link is not a regular file and is skipped. A missing path
// gives false through the error code instead of throwing.
bool IsRegularFile(const std::string& path) {
  std::error_code error;
  return fs::is_regular_file(fs::symlink_status(path, error));
}

// For example, /usr/share/locale/ru/LC_MESSAGES/tar.mo from tar has the key "tar/tar.mo", which is
// development for Russian. Held-out wins when a key is in both lists, and a key in neither is
// counted.
TextSplit SplitOf(const LanguageFiles& files, std::string_view package, std::string_view path) {
  const std::string key = std::string(package) + "/" + fs::path(path).filename().string();
  const auto in = [&key](const std::vector<std::string_view>& names) {
    return std::find(names.begin(), names.end(), key) != names.end();
  };
  if (in(files.held_out)) return TextSplit::kHeldOut;
  if (in(files.development)) return TextSplit::kDevelopment;
  return TextSplit::kCounted;
}

// Reads the whole file as bytes; a file that cannot be opened gives an empty string.
std::string ReadFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// Assembles four bytes in the given order. Bytes that run past the end give 0, which fails the
// magic check or makes the count zero in CatalogueTranslations.
std::uint32_t ReadWord(std::string_view data, std::size_t offset, bool big_endian) {
  if (offset + 4 > data.size()) return 0;
  std::uint32_t word = 0;
  for (int k = 0; k < 4; ++k) {
    const auto byte = static_cast<std::uint8_t>(data[offset + (big_endian ? k : 3 - k)]);
    word = (word << 8) | byte;
  }
  return word;
}

// U+0400..U+04FF are two-byte sequences led by 0xD0..0xD3.
bool HasCyrillic(std::string_view utf8) {
  // Stops one byte short of the end, since a lead byte in the last position has no second byte.
  // Only the lead byte is checked.
  for (std::size_t i = 0; i + 1 < utf8.size(); ++i) {
    const auto b = static_cast<std::uint8_t>(utf8[i]);
    if (b >= 0xD0 && b <= 0xD3) return true;
  }
  return false;
}

bool IsAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsAsciiDigit(char c) { return c >= '0' && c <= '9'; }

// A letter of any script starts here: an ASCII letter, or the lead byte of a
// character beyond ASCII.
bool StartsLetter(std::string_view text, std::size_t i) {
  // CleanTranslation drops '_' or '&' when it stands before such a letter.
  return i < text.size() && (IsAsciiLetter(text[i]) || static_cast<std::uint8_t>(text[i]) >= 0xC0);
}

// The length of a printf, Python or Qt format directive at text[i] == '%'.
std::size_t FormatDirectiveLength(std::string_view text, std::size_t i) {
  // Skips, in this order: a mapping key in parentheses, a positional index ending in '$', flags,
  // width, precision, length modifiers and one conversion letter. For example, "%1$-5.2ld" is 9
  // bytes long, "%(name)s" is 8, "%%" is 2, and a lone "%1" is 2.
  std::size_t j = i + 1;
  if (j < text.size() && text[j] == '%') return 2;
  if (j < text.size() && text[j] == '(') {
    const std::size_t close = text.find(')', j);
    if (close != std::string_view::npos) j = close + 1;
  }
  const auto skip = [&](auto predicate) {
    while (j < text.size() && predicate(text[j])) ++j;
  };
  skip(IsAsciiDigit);
  if (j < text.size() && text[j] == '$') ++j;
  skip(
      [](char c) { return c == '-' || c == '+' || c == ' ' || c == '#' || c == '0' || c == '\''; });
  skip([](char c) { return IsAsciiDigit(c) || c == '*'; });
  if (j < text.size() && text[j] == '.') {
    ++j;
    skip([](char c) { return IsAsciiDigit(c) || c == '*'; });
  }
  skip([](char c) {
    return c == 'h' || c == 'l' || c == 'L' || c == 'q' || c == 'j' || c == 'z' || c == 't';
  });
  if (j < text.size() && IsAsciiLetter(text[j])) ++j;
  return j - i;
}

}  // namespace

std::string_view LanguageCode(Language language) { return FilesOf(language).locale; }

std::string_view TextSplitName(TextSplit split) {
  switch (split) {
    case TextSplit::kCounted:
      return "counted";
    case TextSplit::kDevelopment:
      return "development";
    case TextSplit::kHeldOut:
      return "held-out";
  }
  return "";
}

const std::vector<std::string_view>& CataloguePackages() { return kCataloguePackages; }

// Checks the two fortune packages and every catalogue package. Any package whose status is not
// exactly "install ok installed" is reported, including one that dpkg does not know.
std::vector<std::string> MissingPackages() {
  std::vector<std::string_view> packages = {"fortunes-ru", "fortunes-bg"};
  packages.insert(packages.end(), kCataloguePackages.begin(), kCataloguePackages.end());
  std::vector<std::string> missing;
  for (std::string_view package : packages) {
    const std::string status =
        CommandOutput("dpkg-query -W -f='${Status}' " + std::string(package) + " 2>/dev/null");
    if (status != "install ok installed") missing.emplace_back(package);
  }
  return missing;
}

// Collects the regular files of the fortune package under its folder, leaving out .dat files. It
// then adds every .mo file of the catalogue packages in the locale's LC_MESSAGES folder. Each
// source is tagged with its split and follows the package order, then the sorted path order.
std::vector<TextSource> LanguageSources(Language language) {
  const LanguageFiles& files = FilesOf(language);
  std::vector<TextSource> sources;
  if (!files.fortune_package.empty()) {
    const std::string folder = std::string(files.fortune_folder) + "/";
    for (const std::string& path : PackageFiles(files.fortune_package)) {
      if (!path.starts_with(folder) || path.ends_with(".dat") || !IsRegularFile(path)) continue;
      sources.push_back(
          {std::string(files.fortune_package), path, SplitOf(files, files.fortune_package, path)});
    }
  }
  const std::string folder = "/usr/share/locale/" + std::string(files.locale) + "/LC_MESSAGES/";
  for (std::string_view package : kCataloguePackages) {
    for (const std::string& path : PackageFiles(package)) {
      if (!path.starts_with(folder) || !path.ends_with(".mo") || !IsRegularFile(path)) continue;
      sources.push_back({std::string(package), path, SplitOf(files, package, path)});
    }
  }
  return sources;
}

// Reads a gettext .mo file. Its magic number, read little-endian, is 0x950412DE, or 0xDE120495
// when the file is big-endian. The string count is at byte 8, and the offsets of the original and
// translation tables are at bytes 12 and 16. Each table entry is a length and an offset, 8 bytes
// per string.
std::vector<std::string> CatalogueTranslations(std::string_view mo) {
  std::vector<std::string> translations;
  const std::uint32_t magic = ReadWord(mo, 0, false);
  // Any other data, including an empty or short file, gives no translations.
  if (magic != 0x950412DE && magic != 0xDE120495) return translations;
  const bool big_endian = magic == 0xDE120495;
  const std::uint32_t count = ReadWord(mo, 8, big_endian);
  const std::uint32_t originals = ReadWord(mo, 12, big_endian);
  const std::uint32_t targets = ReadWord(mo, 16, big_endian);
  for (std::uint32_t k = 0; k < count; ++k) {
    const std::size_t original_entry = originals + std::size_t{8} * k;
    const std::size_t target_entry = targets + std::size_t{8} * k;
    // Stops at the first table entry that would lie past the end of the data.
    if (target_entry + 8 > mo.size() || original_entry + 8 > mo.size()) break;
    // The entry with the empty original is the catalogue's header.
    if (ReadWord(mo, original_entry, big_endian) == 0) continue;
    const std::uint32_t length = ReadWord(mo, target_entry, big_endian);
    const std::uint32_t offset = ReadWord(mo, target_entry + 4, big_endian);
    // A translation whose bytes run past the end is skipped. The sum is taken in std::size_t, so
    // on a 64-bit build it cannot wrap to a small value.
    if (std::size_t{offset} + length > mo.size()) continue;
    // For a plural entry the forms stay joined by NUL bytes; CleanTranslation turns them into
    // newlines.
    translations.emplace_back(mo.substr(offset, length));
  }
  return translations;
}

// Strips markup so that only words remain: format directives, {name} placeholders, tags, entities,
// accelerator marks and backslash escapes. For example, "_Открыть %s <b>файл</b>" becomes "Открыть
// файл".
std::string CleanTranslation(std::string_view msgstr) {
  std::string out;
  for (std::size_t i = 0; i < msgstr.size();) {
    const char c = msgstr[i];
    if (c == '\0') {  // between plural forms
      out += '\n';
      ++i;
    } else if (c == '%') {
      i += FormatDirectiveLength(msgstr, i);
    } else if (c == '{') {
      std::size_t j = i + 1;
      while (j < msgstr.size() && (IsAsciiLetter(msgstr[j]) || IsAsciiDigit(msgstr[j]) ||
                                   msgstr[j] == '_' || msgstr[j] == ':')) {
        ++j;
      }
      // Only a brace closed after letters, digits, '_' or ':' is a placeholder; any other '{' is
      // kept as text.
      if (j < msgstr.size() && msgstr[j] == '}') {
        i = j + 1;
      } else {
        out += c;
        ++i;
      }
    } else if (c == '<' && i + 1 < msgstr.size() &&
               (IsAsciiLetter(msgstr[i + 1]) || msgstr[i + 1] == '/')) {
      // With no '>' anywhere after it, the '<' is kept and the text that follows is copied.
      const std::size_t close = msgstr.find('>', i);
      if (close == std::string_view::npos) {
        out += c;
        ++i;
      } else {
        i = close + 1;
      }
    } else if (c == '&' && i + 1 < msgstr.size() &&
               (IsAsciiLetter(msgstr[i + 1]) || msgstr[i + 1] == '#')) {
      // An entity (&amp; &#171;) or an accelerator mark (&Файл).
      std::size_t j = i + 1;
      while (j < msgstr.size() &&
             (IsAsciiLetter(msgstr[j]) || IsAsciiDigit(msgstr[j]) || msgstr[j] == '#')) {
        ++j;
      }
      // With a ';', the whole entity goes. Without one, only the '&' is dropped and the letters
      // after it are kept, which removes an accelerator such as "&File".
      i = j < msgstr.size() && msgstr[j] == ';' ? j + 1 : i + 1;
    } else if ((c == '_' || c == '&') && StartsLetter(msgstr, i + 1)) {
      ++i;
    } else if (c == '\\') {
      // A backslash and the ASCII byte after it are dropped, as in "\n". Before a non-ASCII byte
      // only the backslash goes, so the multibyte character is not split.
      i += i + 1 < msgstr.size() && static_cast<std::uint8_t>(msgstr[i + 1]) < 0x80 ? 2 : 1;
    } else {
      out += c;
      ++i;
    }
  }
  return out;
}

// Fortune files are kept line by line, without the "%" separator lines and without lines that are
// not valid UTF-8. For catalogues, each valid translation is kept if it still holds Cyrillic once
// cleaned.
std::string SourceText(const TextSource& source) {
  const std::string data = ReadFile(source.path);
  std::string text;
  if (!source.path.ends_with(".mo")) {
    std::istringstream lines(data);
    for (std::string line; std::getline(lines, line);) {
      if (line == "%" || !IsValidUtf8(line)) continue;
      text += line;
      text += '\n';
    }
    return text;
  }
  for (const std::string& translation : CatalogueTranslations(data)) {
    if (!IsValidUtf8(translation)) continue;
    const std::string clean = CleanTranslation(translation);
    // Drops translations with no Cyrillic left, such as ones made only of directives and Latin
    // words.
    if (!HasCyrillic(clean)) continue;
    text += clean;
    text += '\n';
  }
  return text;
}

// Joins the sources of one split in LanguageSources order. Every file is reread on each call.
std::string LanguageText(Language language, TextSplit split) {
  std::string text;
  for (const TextSource& source : LanguageSources(language)) {
    if (source.split == split) text += SourceText(source);
  }
  return text;
}

}  // namespace runemill
