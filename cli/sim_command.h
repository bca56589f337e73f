// `busgame sim FILE...`: runs scenario scripts.
#pragma once

namespace CLI {
class App;
}

namespace cli {

void AddSimCommand(CLI::App& root, int& exitCode);

}  // namespace cli
