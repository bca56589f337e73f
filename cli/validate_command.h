// `busgame validate`: reads every content file the game would load and reports the first fault
// with its file and its place in it.
#pragma once

namespace CLI {
class App;
}

namespace cli {

void AddValidateCommand(CLI::App& root, int& exitCode);

}  // namespace cli
