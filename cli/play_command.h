// `busgame play`: the game in a window, in real time; with --screenshot, a given number of frames
// played without a display and the last one written as a PNG.
#pragma once

namespace CLI {
class App;
}

namespace cli {

void AddPlayCommand(CLI::App& root, int& exitCode);

}  // namespace cli
