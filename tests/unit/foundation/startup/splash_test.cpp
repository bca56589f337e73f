// The splash scene: screen kept awake, the scene at build position 1 six seconds later.
#include <gmock/gmock.h>

#include "foundation/startup/splash.h"
#include "startup_world.h"

namespace game_test {
namespace {

// Runs the splash scene alone and checks that it keeps the screen awake and asks for the next
// scene after six seconds of game time. Both tests let one frame start the behaviour before they
// measure or freeze time.
class Splash : public GameWorldTest {};

TEST_F(Splash, KeepsTheScreenAwakeAndLoadsPositionOneSixSecondsAfterItStarts) {
  double started = -1;
  Make({{"Splash",
         [&](runtime::World& w) {
           host::GameObject* o = w.NewObject("Splash", nullptr);
           o->AddComponent<foundation::splash>();
           w.Wake(o);
         }},
        {"MainMenu", nullptr},
        {"MainMenu copy", nullptr}});
  Frames(1);
  started = world->gameTime();
  EXPECT_EQ(services->device().SleepTimeout(), host::kSleepNever);

  while (!world->loadPending() && world->gameTime() < 10) Frames(1);
  // The loop above also ends at 10 s, so this separates a real request from a timeout.
  ASSERT_TRUE(world->loadPending());
  EXPECT_NEAR(world->gameTime() - started, 6.0, 1e-6);
  Frames(1);
  EXPECT_EQ(world->activeScene(), 1) << "by position, not by name";
  EXPECT_EQ(services->device().SleepTimeout(), host::kSleepNever) << "for the rest of the run";
}

TEST_F(Splash, TheDelayCountsGameTime) {
  Make({{"Splash",
         [&](runtime::World& w) {
           host::GameObject* o = w.NewObject("Splash", nullptr);
           o->AddComponent<foundation::splash>();
           w.Wake(o);
         }},
        {"MainMenu", nullptr}});
  Frames(1);
  // Frozen right after the start, so practically the whole delay is still to run when the scale
  // returns to 1.
  world->SetTimeScale(0);
  Seconds(20);
  EXPECT_FALSE(world->loadPending());
  world->SetTimeScale(1);
  Seconds(6);
  Frames(1);
  EXPECT_EQ(world->activeScene(), 1);
}

}  // namespace
}  // namespace game_test
