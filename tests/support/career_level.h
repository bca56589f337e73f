// A career manager laid by hand for tests that build the level around it: it is woken switched
// off (none of its set-up steps run) and made the class-wide instance for the level given.
#pragma once

#include "career/game_play_manager.h"
#include "runtime/world.h"

namespace test_support {

inline career::GamePlayManager* LayCareerManager(runtime::World& w, int level) {
  host::GameObject* mo = w.NewObject("GamePlayManager", nullptr);
  auto* manager = mo->AddComponent<career::GamePlayManager>();
  manager->SetEnabled(false);
  w.Wake(mo);
  career::GamePlayManager::Instance = manager;
  manager->Level_Index = level;
  return manager;
}

}  // namespace test_support
