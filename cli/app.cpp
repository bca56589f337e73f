#include "cli/app.h"

#include <CLI/CLI.hpp>
#include <iostream>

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
  int exitCode = 0;
  AddPlayCommand(app, exitCode);
  AddSimCommand(app, exitCode);
  AddPrefsCommand(app, exitCode);
  AddValidateCommand(app, exitCode);
  AddAutoplayCommand(app, exitCode);
  try {
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp& e) {
    return app.exit(e);
  } catch (const CLI::CallForAllHelp& e) {
    return app.exit(e);
  } catch (const CLI::ParseError& e) {
    app.exit(e);
    return 2;
  }
  return exitCode;
}

}  // namespace cli
