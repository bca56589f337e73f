// The Halloween levels from launch, as a player goes: the seasonal mode, locked on a fresh store,
// unlocked with the rewarded adverts its cover asks for; the level chosen on the Halloween level
// list; at the level's end its next-level control back to that list.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "autoplay/autopilot.h"
#include "autoplay/front_door.h"
#include "autoplay/modes.h"
#include "game/register_game.h"
#include "host/bindings.h"
#include "runtime/content/library.h"
#include "runtime/engine.h"

namespace {

class HalloweenFrontDoor : public ::testing::Test {
 protected:
  HalloweenFrontDoor() {
    game::RegisterGameClasses();
    host::ForgetClassState(host::Classes());
    runtime::EngineOptions o;
    o.contentDir = BUSGAME_SOURCE_CONTENT;
    o.logSink = nullptr;
    std::string error;
    engine = runtime::Engine::Create(std::move(o), error);
    EXPECT_TRUE(engine) << error;
    if (engine) engine->world().logEnabled = false;
  }
  ~HalloweenFrontDoor() override {
    engine.reset();
    host::ForgetClassState(host::Classes());
  }

  std::unique_ptr<runtime::Engine> engine;
  const autoplay::Mode& mode = *autoplay::FindMode("halloween");
};

// Levels 0 and 1 on a fresh store whose Halloween level number points elsewhere: the mode is
// unlocked on the way (its control is under the cover until then), each level is the one its
// tile chose, and level 0's end opens the menu on the Halloween level list.
TEST_F(HalloweenFrontDoor, TheLockedModeIsUnlockedAndEachLevelChosenByItsTile) {
  ASSERT_TRUE(engine);
  engine->prefs().SetInt("Level_Number_H", 7);
  engine->Launch();
  autoplay::Autopilot pilot(*engine, mode);
  std::vector<int> chosen;
  bool listAfterLevel0 = false;
  const auto results = pilot.Play(0, 1, [&](const autoplay::LevelResult& r) {
    chosen.push_back(engine->prefs().GetInt("Level_Number_H", -1));
    if (r.level != 0) return;
    // The press is made; the menu comes with the next frames, on the Halloween level list.
    for (int i = 0; i < 120 && !autoplay::ShownObject(autoplay::ObjectOf(mode.levelList)); ++i)
      engine->Frame(1.0 / 60.0);
    listAfterLevel0 = autoplay::ShownObject(autoplay::ObjectOf(mode.levelList)) &&
                      engine->content().sceneName(engine->world().activeScene()) == "MainMenu";
  });
  EXPECT_EQ(engine->prefs().GetInt("free", 0), 1);
  ASSERT_EQ(results.size(), 2U);
  for (std::size_t i = 0; i < results.size(); ++i) {
    SCOPED_TRACE(i);
    const autoplay::LevelResult& r = results[i];
    EXPECT_TRUE(r.completed) << autoplay::Describe(r);
    EXPECT_EQ(r.entry, autoplay::Entry::Menu);
    EXPECT_EQ(chosen[i], static_cast<int>(i));
    EXPECT_EQ(r.unlockAfter, static_cast<int>(i) + 1);
  }
  EXPECT_TRUE(listAfterLevel0);
}

// Nothing in this mode fails: a level that does not end in time ends the run with its reason
// instead of playing on.
TEST_F(HalloweenFrontDoor, ALevelThatNeverEndsStopsAtTheTimeLimit) {
  ASSERT_TRUE(engine);
  engine->Launch();
  autoplay::Autopilot pilot(*engine, mode);
  pilot.levelLimitSeconds = 5;
  const auto results = pilot.Play(0, 1);
  ASSERT_EQ(results.size(), 1U);
  EXPECT_FALSE(results[0].completed);
  EXPECT_EQ(autoplay::Describe(results[0]).substr(0, 28), "level 0: failed (out of time");
}

}  // namespace
