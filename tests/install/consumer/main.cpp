// Plays the installed game's start-up for two seconds of game time on a store of its own and
// prints the scene it reached.
#include <iostream>
#include <string>
#include <utility>

#include "game/register_game.h"
#include "runtime/engine.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: consumer CONTENT_DIR\n";
    return 2;
  }
  game::RegisterGameClasses();
  runtime::EngineOptions options;
  options.contentDir = argv[1];
  std::string error;
  auto engine = runtime::Engine::Create(std::move(options), error);
  if (!engine) {
    std::cerr << error << "\n";
    return 1;
  }
  engine->Launch();
  for (int i = 0; i < 120; ++i) engine->Frame(1.0 / 60.0);
  std::cout << "scene " << engine->world().activeScene() << "\n";
  return 0;
}
