// SPDX-License-Identifier: GPL-3.0-or-later

#include "help_text.h"

#include <sstream>
#include <string_view>
#include <vector>

#include "localization.h"
#include "messages.h"

namespace runemill {
namespace {

// Characters, not bytes, of UTF-8 text: a Russian letter is two bytes wide in
// memory and one column on the screen.
std::size_t Columns(std::string_view utf8) {
  std::size_t columns = 0;
  // Counts every byte that is not a UTF-8 continuation byte (10xxxxxx), so each character counts
  // once: "Файл" is 8 bytes but 4 columns.
  for (const char c : utf8) columns += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  return columns;
}

// Formats help through CLI11's hooks: the constructor stores translated labels, and the overrides
// below read them back through get_label, so every word shown goes through the catalogue once.
class TranslatedFormatter : public CLI::Formatter {
 public:
  // The keys are CLI11's own label names; the overrides' get_label calls return these translated
  // values.
  TranslatedFormatter() {
    label("Usage", Translated("Usage"));
    label("OPTIONS", Translated("OPTIONS"));
    label("Positionals", Translated("Positionals"));
    label("REQUIRED", Translated("REQUIRED"));
    label("Needs", Translated("Needs"));
    label("Excludes", Translated("Excludes"));
    // CLI11 shows a positional by its own name, which is also how it is
    // known inside; the name shown is looked up like the labels.
    label("FILE", Translated("FILE"));
  }

  // Builds one option's line: the indented name and its value name, then the description padded to
  // column_width_. Padding is counted in characters, so a Russian value name that is 7 characters
  // but 14 bytes leaves the description aligned.
  std::string make_option(const CLI::Option* option, bool is_positional) const override {
    const std::string name =
        "  " + make_option_name(option, is_positional) + make_option_opts(option);
    const std::string description = make_option_desc(option);
    std::ostringstream out;
    out << name;
    if (!description.empty()) {
      // Example: "  -t,--table ТАБЛИЦА" is 20 columns, so with column_width_ 30 it gets 10 spaces
      // of padding.
      const std::size_t used = Columns(name);
      // A name that reaches the column puts its description on the next line, indented to the
      // column, rather than padding by a negative count.
      if (used >= column_width_) {
        out << "\n" << std::string(column_width_, ' ');
      } else {
        out << std::string(column_width_ - used, ' ');
      }
      out << description;
    }
    out << "\n";
    return out.str();
  }

  // Which options go together is said by the usage errors and the text after
  // the list; a list of exclusions on every line would bury the descriptions.
  std::string make_option_opts(const CLI::Option* option) const override {
    // The base text holds the value name and then any "Needs:" and "Excludes:" lists, which are
    // labelled with the translated labels set in the constructor.
    std::string opts = CLI::Formatter::make_option_opts(option);
    for (const char* label : {"Needs", "Excludes"}) {
      // Everything from the first list found onward is dropped. The second search then runs on the
      // shortened text, so whichever list comes first cuts both.
      if (const std::size_t at = opts.find(" " + get_label(label) + ":"); at != std::string::npos) {
        opts.resize(at);
      }
    }
    return opts;
  }

  std::string make_option_name(const CLI::Option* option, bool is_positional) const override {
    // A positional's inner name ("FILE") is also its label key, so the help shows the translated
    // name.
    if (is_positional) return get_label(option->get_name(true, false));
    return CLI::Formatter::make_option_name(option, is_positional);
  }

  std::string make_option_usage(const CLI::Option* option) const override {
    std::string usage = CLI::Formatter::make_option_usage(option);
    const std::string name = option->get_name(true, false);
    // Only the first occurrence of the name in the usage text is replaced. A usage text without
    // the name is returned unchanged.
    if (const std::size_t at = usage.find(name); at != std::string::npos) {
      usage.replace(at, name.size(), get_label(name));
    }
    return usage;
  }
};

// The option that a parse error names before its first ": ", as CLI11
// writes ArgumentMismatch and ConversionError.
const CLI::Option* NamedOption(const CLI::App& app, std::string_view text) {
  // Example: "--output: ..." gives the option "--output". Text without ": " gives nullptr.
  const std::size_t colon = text.find(": ");
  if (colon == std::string_view::npos) return nullptr;
  // An option that app does not know yields nullptr, and the caller keeps CLI11's text.
  return app.get_option_no_throw(std::string(text.substr(0, colon)));
}

}  // namespace

std::shared_ptr<CLI::Formatter> TranslatedHelpFormatter() {
  // A new formatter each call; CLI::App keeps it through the shared pointer.
  return std::make_shared<TranslatedFormatter>();
}

std::string HelpFooter() {
  // Each paragraph is a separate catalogue entry, so a translator handles it whole. Their order
  // here is the order in the help.
  const char* paragraphs[] = {
      Translated(R"(Tables are .charset files as the window saves them. Loading starts from the
identity table (every byte stands for itself, entry 0 is "{0}") and reads the
lines as the window does: the index is the number in the first three
characters (decimal, $hex or %binary), the entry runs from the fifth character
to the end of the line, "[10]" and "[13]" on lines 10 and 13 stand for LF and
CR, and lines with an index outside 0..255 are skipped. Entries that no line
names keep their identity value. A file none of whose lines starts with an
index (an empty file too) is certainly no table, and is refused.)"),
      Translated(R"(-t TABLE and --invert TABLE take a path, or just the name of a shipped table:
koi8-r-to-cp1251 or koi8-r-to-cp1251.charset. A TABLE with a "/" is always a
path. A TABLE without one is the file of that name in the current folder when
there is one (a folder does not count), else the table of that name, with or
without .charset, in the table folder. --list lists the tables of the table
folder, one a line, with what each is for. The table folder is --tables DIR,
or else share/runemill/charsets beside the folder of the executable, or else
the one of the installation.)"),
      Translated(R"(Converting: the FILEs (standard input when there is none, or for "-") are read
as one stream, in pieces of 1 MiB, so that any size fits in memory. A zero
byte goes through entry 0 like any other byte. With --split, the stream is first
cut into lines of N bytes, each followed by CR LF, the last possibly shorter,
exactly as the window's split command cuts its source; then the cut text,
inserted CR LF included, goes through the table. N is read as the window reads
it (decimal, $hex, %binary) and must be 1 or more. With -o, OUT receives the
whole output at the end or keeps its old content: a temporary file beside it
is renamed over it. OUT, or standard output redirected to a file, may not be
one of the inputs or the table: the same file is told by device and inode, not
by name. An OUT that exists and is not a regular file (/dev/null, a FIFO) is
written in place.)"),
      Translated(R"(The converted text is written as the table gives it: Windows-1251 bytes, as
the window holds text, or UTF-8 with --to-utf8. When standard output is a
terminal and the locale's character set is UTF-8, it is written in UTF-8
unless --to-cp1251 asks for the bytes; into a file or a pipe nothing changes.)"),
      Translated(R"(--repair finds the chain of up to three mis-readings that best explains the
text of FILE (or standard input) and undoes it: the text written in one code
page (UTF-8, Windows-1251, KOI8-R, KOI8-U, CP866, ISO-8859-5, MacCyrillic),
then read with another page (those, or Windows-1252, Latin-1, CP437) and what
was seen saved again. The chain is chosen from at most the first 64 KiB, and
the whole text is written through it in pieces, in UTF-8 byte for byte
(nothing added), or with --to-cp1251 in Windows-1251, where a character that
Windows-1251 lacks becomes "?". One line on standard error names the chain,
the language judged and the confidence (0 to 1), or says that the text is
already right UTF-8 or has no Cyrillic; either is written unchanged (the
latter with --to-cp1251 too). Bytes that a mis-reading lost are restored
where one byte fits; where several fit, the likeliest is taken and the line
says so. Binary input (zero bytes, many control codes) is refused and
nothing is written. With -o, OUT receives the whole text or is left as it
was, as for conversions.)"),
      Translated(R"(Several FILEs need --output-dir DIR (without it they are refused, since each
may need its own chain): each is repaired on its own into DIR (made if
missing) under its own file name, atomically. A file whose output would
replace one of the inputs, or a file of the same name as one already written,
is refused and the others go on. Its line goes to standard output, or for a
file refused to standard error; a progress line shows on standard error while
it is a terminal. For many files on several cores, run several
runemill-convert at once, with xargs -P or GNU parallel (the manual page's
EXAMPLES show how).)"),
      Translated(R"(--explain and --emit-table take one FILE at most, with or without --repair.
--explain prints, instead of the text, the candidate chains best first: the
chain, the language, the score (the letter statistics' log-likelihood, in
nats, less a cost for each mis-reading; higher is likelier), the characters
lost when there are any, and below it the first line of the text it gives.)"),
      Translated(R"(--emit-table OUT writes, instead of the text, the one .charset table that
undoes the chain when every page of it is single-byte (KOI8-R read as
Windows-1251, saved as CP866), for the window, which holds Windows-1251:
entry b is the Windows-1251 byte of what byte b means. A chain with a UTF-8
step has no such table and is refused.)"),
      Translated(R"(--guess reads at most the first 64 KiB of FILE (or standard input) and ranks
what every *-to-cp1251.charset table of the table folder makes of it beside
the chains of --repair (plain code pages, UTF-8 among them): first those that
lose fewer characters to "?" or U+FFFD where the text had a byte that meant
something, then by score. It prints the three best, each with the tables and
chains that give the same text, the language judged, the score, and below it
the first line of the text. Under 12 bytes of 128 or more the text is too
short to tell for sure, and a line says so before the list.)"),
      Translated(R"(--invert prints the inverse of TABLE as a .charset text: entry b of the
inverse is the byte whose entry is b. It needs entries 1..255 that are single
bytes (entry 0 is never used). A byte that no entry gives becomes "?"; a byte
that several entries give goes back to the lowest of them, and each such byte
is listed on standard error as "byte B is given by entries I, J, ...".)"),
      Translated(R"(Messages and this help are in the language that the locale names (LANGUAGE,
LC_ALL, LC_MESSAGES, LANG), where a translation exists, and in English
otherwise; numbers are written alike in every language.)"),
      Translated(R"(Exit status: 0 success (also for --guess on a short text, for --invert with
shared bytes, and for --repair of a text already right or without Cyrillic);
1 a table, an input or the output could not be read or written, a table file
is no table (no line starts with an index), or the output is one of the
inputs (the line on standard error names the file and the reason, and no
output file is changed); 2 a usage error: an unknown option, a missing or
invalid argument; 3 --to-cp1251 wrote "?" for characters that Windows-1251
lacks (the text is written all the same); 4 the input is binary and nothing
was written; 5 --emit-table found no single table for the repair (a chain
with a UTF-8 step, a text already right or without Cyrillic). With
--output-dir the status is the largest of the files' statuses.)"),
  };
  std::string footer;
  for (const char* paragraph : paragraphs) {
    // A blank line separates the paragraphs, with none before the first or after the last.
    if (!footer.empty()) footer += "\n\n";
    footer += paragraph;
  }
  return footer;
}

// Tries each kind of error in turn and returns the first message that fits. Kinds with no match,
// or matches that find no option, end in CLI11's English text.
std::string UsageErrorText(const CLI::ParseError& error, const CLI::App& app) {
  const std::string text = error.what();
  // An ExtrasError names the first argument that the parse left over. If none is left, the checks
  // below still run.
  if (dynamic_cast<const CLI::ExtrasError*>(&error) != nullptr) {
    const std::vector<std::string> extras = app.remaining();
    if (!extras.empty()) return message::UnknownOption(extras.front());
  }
  // The pair that CLI11 found, looked for in the order in which it looks.
  if (dynamic_cast<const CLI::RequiresError*>(&error) != nullptr ||
      dynamic_cast<const CLI::ExcludesError*>(&error) != nullptr) {
    // Options are walked in the order app holds them. For each option that was given, an unmet
    // "needs" is reported before a clash of "excludes". Example: "--to-utf8 FILE" gives "--to-utf8
    // needs -t,--table" or a similar form of the name.
    for (const CLI::Option* option : app.get_options()) {
      // Options not given can neither need nor exclude anything here.
      if (option->count() == 0) continue;
      for (const CLI::Option* needed : option->get_needs()) {
        if (needed->count() == 0)
          return message::NeedsOption(option->get_name(), needed->get_name());
      }
      for (const CLI::Option* other : option->get_excludes()) {
        if (other->count() != 0) return message::Excludes(option->get_name(), other->get_name());
      }
    }
  }
  if (dynamic_cast<const CLI::ArgumentMismatch*>(&error) != nullptr) {
    if (const CLI::Option* option = NamedOption(app, text)) {
      // More than one use means the option was repeated. Otherwise the mismatch was a missing
      // value, as for "-o" at the end of the line.
      return option->count() > 1 ? message::GivenTwice(option->get_name())
                                 : message::MissingValue(option->get_name());
    }
  }
  constexpr std::string_view kConversion = "Could not convert: ";
  if (dynamic_cast<const CLI::ConversionError*>(&error) != nullptr &&
      text.starts_with(kConversion)) {
    // Example: "Could not convert: --repair = yes" gives option "--repair" and value "yes". The 3
    // skips the " = ".
    const std::string rest = text.substr(kConversion.size());
    const std::size_t equals = rest.find(" = ");
    if (equals != std::string::npos) {
      return message::TakesNoValue(rest.substr(0, equals), rest.substr(equals + 3));
    }
  }
  // Any kind not handled above, and a handled kind whose text did not parse, keeps CLI11's
  // wording.
  return text;
}

}  // namespace runemill
