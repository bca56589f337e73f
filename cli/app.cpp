#include "cli/app.h"

#include <CLI/CLI.hpp>
#include <iostream>

#include "cli/autoplay_command.h"
#include "cli/content_dir.h"
#include "cli/game_classes.h"
#include "cli/prefs_command.h"
#include "cli/sim_command.h"
#include "cli/validate_command.h"
#include "sim/runner.h"

namespace cli {

namespace {

// Until the window front end exists, `play` shows the game headless: it runs the demo scenario
// with its trace, so that a person sees what the game does frame by frame.
void AddPlayCommand(CLI::App& root, int& exitCode) {
  auto content = std::make_shared<std::string>();
  CLI::App* play = root.add_subcommand("play", "Start the game");
  play->add_option("--content", *content, "The game's content folder");
  play->callback([content, &exitCode] {
    std::filesystem::path dir = ContentDir(*content);
    std::cout << "busgame has no window yet: running the headless demo " << (dir / "demo.scn")
              << " with its trace.\n";
    sim::RunOptions o;
    o.contentDir = dir;
    o.trace = true;
    sim::Runner runner(o, std::cout);
    sim::ScriptResult r = runner.RunFile(dir / "demo.scn");
    std::cout << r.passed << " passed, " << r.failed << " failed" << std::endl;
    exitCode = r.exitCode;
  });
}

}  // namespace

int Main(int argc, char** argv) {
  SetProgramPath(argc > 0 ? argv[0] : nullptr);
  RegisterGameClasses();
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
