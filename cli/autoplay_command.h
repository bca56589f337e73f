// `busgame autoplay career [--level N | --all] [--prefs PATH]`: the autopilot plays career levels
// from the career scene: it drives the bus along each level's route and presses the buttons the
// level shows.
#pragma once

namespace CLI {
class App;
}

namespace cli {

void AddAutoplayCommand(CLI::App& root, int& exitCode);

}  // namespace cli
