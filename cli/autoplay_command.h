// `busgame autoplay career [--level N | --all] [--prefs PATH]`: the autopilot plays career levels
// from launch, choosing each on the menu's level list (a level still locked there is started
// directly): it drives the bus along each level's route and presses the buttons the level shows.
// `busgame autoplay menus [--prefs PATH]`: a player's round of the main menu from launch.
#pragma once

namespace CLI {
class App;
}

namespace cli {

void AddAutoplayCommand(CLI::App& root, int& exitCode);

}  // namespace cli
