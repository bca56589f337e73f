// The start-up scenes on the shared game world: scenes laid out in code, the one at position 0
// loaded at once, on services made from the settings a test gives.
#pragma once

#include "tests/support/function_scenes.h"
#include "tests/support/game_world.h"

#include <utility>
#include <vector>

#include "runtime/services/services.h"

namespace game_test {

using test_support::FunctionScenes;

class GameWorldTest : public test_support::GameWorld {
 protected:
  void Make(std::vector<FunctionScenes::Entry> scenes, runtime::ServiceConfig config = {}) {
    Start(std::move(scenes), 0, std::move(config));
  }
};

}  // namespace game_test
