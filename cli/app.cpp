/*
 * Builds the command tree, parses the words and returns the process's exit code. One exitCode is
 * passed by reference to each Add call, and the autoplay callbacks write to it while parse runs,
 * so it is read only after parse returns. Unknown commands and the words of prefs are handled
 * before the parser sees anything. Bad usage returns 2.
 */
#include "cli/app.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <iostream>
#include <string>
#include <vector>

#include "cli/autoplay_command.h"
#include "cli/content_dir.h"
#include "cli/play_command.h"
#include "cli/prefs_command.h"
#include "cli/sim_command.h"
#include "cli/validate_command.h"
#include "game/register_game.h"
#include "sim/runner.h"

namespace cli {

int Main(int argc, char** argv) {
  SetProgramPath(argc > 0 ? argv[0] : nullptr);
  game::RegisterGameClasses();
  CLI::App app{"busgame: a city-bus driving game"};
  app.require_subcommand(1);
  if (argc > 0) app.name(argv[0]);
  int exitCode = 0;
  AddPlayCommand(app, exitCode);
  AddSimCommand(app, exitCode);
  AddPrefsCommand(app, exitCode);
  AddValidateCommand(app, exitCode);
  AddAutoplayCommand(app, exitCode);
  // The min keeps the range empty when argc is 0.
  std::vector<std::string> words(argv + std::min(argc, 1), argv + argc);
  // A first word with a leading dash, such as --help, is left to the parser.
  if (!words.empty() && !words.front().starts_with("-")) {
    bool known = false;
    std::string names;
    for (const CLI::App* sub : app.get_subcommands({})) {
      known = known || sub->get_name() == words.front();
      names += (names.empty() ? "" : ", ") + sub->get_name();
    }
    if (!known) {
      std::cerr << "busgame: unknown command \"" << words.front() << "\" (the commands are "
                << names << ")\n";
      return 2;
    }
  }
  if (!words.empty() && words.front() == "prefs") {
    std::string error;
    auto plain = PrefsWords({words.begin() + 1, words.end()}, error);
    if (!plain) {
      std::cerr << error << "\n";
      return 2;
    }
    // Keeps only "prefs" itself, then appends the words PrefsWords returned.
    words.resize(1);
    words.insert(words.end(), plain->begin(), plain->end());
  }
  try {
    // The parser takes the words last first.
    std::reverse(words.begin(), words.end());
    app.parse(words);
  } catch (const CLI::CallForHelp& e) {
    return app.exit(e);
  } catch (const CLI::CallForAllHelp& e) {
    return app.exit(e);
  } catch (const CLI::ParseError& e) {
    // Prints the parser's message; its own code is dropped for 2.
    app.exit(e);
    return 2;
  }
  return exitCode;
}

}  // namespace cli
