// SPDX-License-Identifier: GPL-3.0-or-later

// runemill-convert: the program's tables applied from a terminal, to files of
// any size, the questions a table raises there (which shipped table fixes a
// text, what undoes a table), and the repair of garbled Cyrillic text. This
// file reads the arguments and hands them to the command they name
// (commands.h); the help's longer texts are help_text.h's.

#include <CLI/CLI.hpp>

#include <algorithm>
#include <iostream>
#include <string>

#include "commands.h"
#include "help_text.h"
#include "localization.h"
#include "messages.h"

namespace runemill {
namespace {

int Run(int argc, char** argv) {
  // Must come first: every Translated call below reads the catalogue that this binds.
  StartLocalization();
  CLI::App app(Translated("Converts text through a Runemill substitution table (.charset), or "
                          "repairs Cyrillic text that was read in the wrong code page."),
               std::string(kProgram));
  // Installed before any help is built, so both the labels and the alignment rules apply to
  // --help.
  app.formatter(TranslatedHelpFormatter());
  // Options added from here on, the help flag and the version flag among
  // them, are listed under this title.
  app.option_defaults()->group(Translated("Options"));
  app.set_help_flag("-h,--help", Translated("print this help and exit"));
  // RUNEMILL_VERSION is joined to " " as adjacent string literals, so it must expand to a string
  // literal.
  app.set_version_flag("--version", std::string(kProgram) + " " RUNEMILL_VERSION,
                       Translated("print the version and exit"));
  Options options;
  // -t and --invert both show this value name.
  const std::string table_name = Translated("TABLE");
  auto* table = app.add_option("-t,--table", options.table,
                               Translated("convert through TABLE: a path, or the name of a "
                                          "shipped table (see --list)"))
                    ->type_name(table_name);
  auto* list = app.add_flag("-l,--list", options.list,
                            Translated("list the shipped tables, with what each is for"));
  auto* guess = app.add_flag("--guess", options.guess,
                             Translated("rank the shipped tables and the chains of --repair for "
                                        "the text"));
  auto* invert = app.add_option("--invert", options.invert,
                                Translated("print the inverse of TABLE (a path or a name)"))
                     ->type_name(table_name);
  // The four commands -t, --list, --guess and --invert are made to exclude one another pair by
  // pair.
  table->excludes(list)->excludes(guess)->excludes(invert);
  list->excludes(guess)->excludes(invert);
  guess->excludes(invert);
  auto* output = app.add_option("-o,--output", options.output,
                                Translated("write OUT, atomically, instead of standard output"))
                     ->type_name(Translated("OUT"));
  // --list and --guess print their own report, so an output file makes no sense for them.
  output->excludes(list)->excludes(guess);
  auto* to_utf8 =
      app.add_flag("--to-utf8", options.to_utf8, Translated("write the converted text as UTF-8"))
          ->needs(table);
  app.add_option("--split", options.split,
                 Translated("cut into lines of N bytes first, as the window does"))
      ->type_name("N")
      ->needs(table);
  app.add_option("--tables", options.tables_dir,
                 Translated("the table folder, for table names, --list and --guess"))
      ->type_name(Translated("DIR"));
  auto* repair = app.add_flag("--repair", options.repair,
                              Translated("undo the mis-readings that garbled Cyrillic text"));
  auto* explain =
      app.add_flag("--explain", options.explain,
                   Translated("list the candidate chains of --repair instead of the text"));
  auto* emit_table =
      app.add_option(
             "--emit-table", options.emit_table,
             Translated("write the one table of a single-byte chain to OUT instead of the text"))
          ->type_name(Translated("OUT"));
  auto* output_dir =
      app.add_option("--output-dir", options.output_dir,
                     Translated("repair each FILE on its own into DIR under its own name"))
          ->type_name(Translated("DIR"))
          ->needs(repair);
  // With -t or --repair; CLI11 has no "needs one of".
  auto* to_cp1251 = app.add_flag("--to-cp1251", options.to_cp1251,
                                 Translated("write the text as Windows-1251 bytes, also on a "
                                            "UTF-8 terminal"));
  to_cp1251->excludes(to_utf8);
  // None of the four table commands combines with the repair options.
  for (CLI::Option* other : {repair, explain, emit_table, output_dir}) {
    table->excludes(other);
    list->excludes(other);
    guess->excludes(other);
    invert->excludes(other);
  }
  for (CLI::Option* other : {list, guess, invert}) other->excludes(to_cp1251);
  // --explain and --emit-table replace the repaired text, so no output file, folder or byte
  // encoding applies to them.
  explain->excludes(emit_table)->excludes(output_dir)->excludes(to_cp1251)->excludes(output);
  emit_table->excludes(output_dir)->excludes(to_cp1251)->excludes(output);
  output_dir->excludes(output);
  // The empty type name keeps the help from showing a value type after FILE.
  app.add_option("FILE", options.files,
                 Translated("input files; standard input when none, or for \"-\""))
      ->type_name("");
  app.footer(HelpFooter());
  // CLI11's help and version requests are thrown as CallForHelp and CallForVersion, which derive
  // from ParseError. They must be caught first, or they would be reported as usage errors.
  try {
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp&) {
    std::cout << app.help();
    return kSuccess;
  } catch (const CLI::CallForVersion& version) {
    std::cout << version.what() << "\n";
    return kSuccess;
  } catch (const CLI::ParseError& e) {
    Complain(UsageErrorText(e, app));
    return kUsageError;
  }
  // The "needs one of" rule that CLI11 cannot state. Example: "--to-cp1251 a.txt" alone is refused
  // with status 2.
  if (options.to_cp1251 && options.table.empty() && !options.repair) {
    Complain(message::NeedsTableOrRepair("--to-cp1251"));
    return kUsageError;
  }
  // The commands are dispatched in a fixed order: -t first, then --list, --guess, the repair group
  // and --invert. The exclusions above leave at most one group set.
  if (!options.table.empty()) return Convert(options);
  if (options.list) {
    // --list reads only the table folder; a FILE given with it is a usage error, not ignored.
    if (!options.files.empty()) {
      Complain(message::TakesNoFile("--list"));
      return kUsageError;
    }
    return List(options);
  }
  if (options.guess) return Guess(options);
  // --explain and --emit-table run the repair's analysis even without --repair, as the help says.
  if (options.explain || !options.emit_table.empty() || options.repair) {
    if (options.output_dir.empty() && options.files.size() > 1) {
      // The message names the option that limits the count. Example: "--explain a b" gives
      // "--explain: one FILE at most"; plain "--repair a b" asks for --output-dir.
      Complain(options.explain               ? message::OneFileAtMost("--explain")
               : !options.emit_table.empty() ? message::OneFileAtMost("--emit-table")
                                             : message::SeveralFilesNeedOutputDir());
      return kUsageError;
    }
    // Each output in the folder is named after its input, so standard input, with no files or as
    // "-", has no name to write under.
    if (!options.output_dir.empty() &&
        (options.files.empty() ||
         std::find(options.files.begin(), options.files.end(), "-") != options.files.end())) {
      Complain(message::OutputDirNeedsNames());
      return kUsageError;
    }
    if (options.explain) return Explain(options);
    if (!options.emit_table.empty()) return EmitTable(options);
    return options.output_dir.empty() ? Repair(options) : RepairIntoFolder(options);
  }
  if (!options.invert.empty()) {
    if (!options.files.empty()) {
      Complain(message::TakesNoFile("--invert"));
      return kUsageError;
    }
    return Invert(options);
  }
  // Reached when no command was chosen, for instance with only FILEs or only -o.
  Complain(message::NothingToDo());
  return kUsageError;
}

}  // namespace
}  // namespace runemill

int main(int argc, char** argv) { return runemill::Run(argc, argv); }
