/*
 * Scripts one career level, clicking at a fixed point and holding the up key, then prints the
 * frame count and the stop-scene and camera state every twenty frames; it asserts nothing.
 */
#include <iostream>
#include "career/game_play_manager.h"
#include "tests/unit/frontend/front_end_fixture.h"
namespace frontend_test {
TEST_F(FrontEndTest, Debug) {
  StartCareerLevel(0);
  Frames(849);
  Click(1079, 461);
  Frames(10);
  Key(SDLK_UP, true);
  for (int i = 0; i < 90; ++i) {
    Frames(20);
    // Fetched anew each round; a missing manager or drive camera prints -1.
    auto* m = career::GamePlayManager::Instance.get();
    std::cerr << front().frames() << " stop=" << front().worldView().inStopScene()
              << " drive=" << (m && m->DriveCamera ? m->DriveCamera->activeInHierarchy() : -1)
              << " follow=" << (world().followCamera ? world().followCamera->name() : "none")
              << " cap=" << front().worldView().stopSceneCaption() << "\n";
  }
}
}  // namespace frontend_test
