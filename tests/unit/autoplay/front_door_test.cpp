// The career from launch, as a player goes: the start-up answered, the menu's pages to the career
// level list, the level's tile and the list's play control; at each level's end the level-end
// control back to the list, and the next level chosen there.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "autoplay/autopilot.h"
#include "autoplay/front_door.h"
#include "autoplay/modes.h"
#include "game/register_game.h"
#include "host/bindings.h"
#include "menus/scroll_snap/scroll_snap.h"
#include "runtime/content/library.h"
#include "runtime/engine.h"

namespace {

class FrontDoor : public ::testing::Test {
 protected:
  FrontDoor() {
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
  ~FrontDoor() override {
    engine.reset();
    host::ForgetClassState(host::Classes());
  }

  std::string Scene() const {
    return std::string(engine->content().sceneName(engine->world().activeScene()));
  }

  std::unique_ptr<runtime::Engine> engine;
};

// Levels 0 to 2 from launch on a store whose level number points elsewhere: each level is the
// one its tile chose (a level played on the stale number would not move the unlock on), and
// between levels the game is back in the menu.
TEST_F(FrontDoor, TheCareerFromLaunchChoosesEachLevelByItsTile) {
  ASSERT_TRUE(engine);
  engine->prefs().SetInt("Level_Number", 9);
  engine->Launch();
  autoplay::Autopilot pilot(*engine, autoplay::Career());
  std::vector<int> chosen;
  const auto results = pilot.Play(0, 2, [&](const autoplay::LevelResult&) {
    chosen.push_back(engine->prefs().GetInt("Level_Number", -1));
  });
  ASSERT_EQ(results.size(), 3U);
  for (std::size_t i = 0; i < results.size(); ++i) {
    SCOPED_TRACE(i);
    const autoplay::LevelResult& r = results[i];
    EXPECT_TRUE(r.completed) << autoplay::Describe(r);
    EXPECT_EQ(r.entry, autoplay::Entry::Menu);
    EXPECT_EQ(chosen[i], static_cast<int>(i));
    EXPECT_EQ(r.unlockBefore, static_cast<int>(i));
    EXPECT_EQ(r.unlockAfter, static_cast<int>(i) + 1);
    // Nothing in the menu pays: each level starts on the coins the one before left.
    if (i > 0) {
      EXPECT_EQ(r.coinsBefore, results[i - 1].coinsAfter);
    }
  }
  EXPECT_EQ(results[0].coinsBefore, 0);
  // The daily reward was closed, not claimed, and the privacy notice answered on the way.
  EXPECT_EQ(engine->prefs().GetInt("DailyRewards_LastDay", 0), 0);
  EXPECT_EQ(engine->prefs().GetInt("PrivacyAccepted", 0), 1);
  EXPECT_EQ(Scene(), "New City1");
}

// The level end's control back to the level list: the menu opens on the list with the next
// level's tile pressable, and the autopilot goes on from there.
TEST_F(FrontDoor, TheLevelEndGoesBackToTheLevelList) {
  ASSERT_TRUE(engine);
  engine->Launch();
  autoplay::Autopilot pilot(*engine, autoplay::Career());
  bool menuAfterLevel0 = false;
  const auto results = pilot.Play(0, 1, [&](const autoplay::LevelResult& r) {
    if (r.level != 0) return;
    // The press is made; the menu comes with the next frames.
    for (int i = 0; i < 120 && Scene() != "MainMenu"; ++i) engine->Frame(1.0 / 60.0);
    menuAfterLevel0 = Scene() == "MainMenu";
  });
  EXPECT_TRUE(menuAfterLevel0);
  ASSERT_EQ(results.size(), 2U);
  EXPECT_TRUE(results[1].completed) << autoplay::Describe(results[1]);
  EXPECT_EQ(results[1].entry, autoplay::Entry::Menu);
  EXPECT_EQ(engine->prefs().GetInt("PlayedLevel", -1), 0);
}

// The list opens on the furthest unlocked level: an earlier level's tile out of the list's view
// is scrolled back into it through the published list, and pressed once the list rests.
TEST_F(FrontDoor, TheListIsScrolledBackToTheTile) {
  ASSERT_TRUE(engine);
  engine->prefs().SetInt("Level_Unlock", 15);
  engine->Launch();
  std::string why;
  ASSERT_TRUE(autoplay::EnterThroughMenu(
      *engine, autoplay::Career(), 2, [&] { engine->Frame(1.0 / 60.0); }, why))
      << why;
  host::GameObject* list = engine->world().Find("Canvas/MissionMenu/LevelSelection/CareerList");
  ASSERT_NE(list, nullptr);
  const auto* snap = list->GetComponent<menus::scroll_snap::ScrollSnap>();
  ASSERT_NE(snap, nullptr);
  EXPECT_LT(snap->CurrentPage, 15);
  EXPECT_TRUE(snap->snap().settled());
  host::GameObject* tile =
      engine->world().Find("Canvas/MissionMenu/LevelSelection/CareerList/Content/Level3");
  ASSERT_NE(tile, nullptr);
  const host::Rect r = tile->GetComponent<host::Button>()->rect;
  const host::Rect view = snap->ShownViewport();
  EXPECT_GE(r.x, view.x);
  EXPECT_LE(r.x + r.w, view.x + view.w);
  EXPECT_EQ(engine->prefs().GetInt("Level_Number", -1), 2);
  // The play control was pressed: the career scene is on its way.
  EXPECT_TRUE(engine->world().loadPending());
}

// A level the store has not unlocked has no pressable tile: it is started directly, as the
// store's level, and plays as before.
TEST_F(FrontDoor, ALockedLevelStartsDirectly) {
  ASSERT_TRUE(engine);
  engine->Launch();
  autoplay::Autopilot pilot(*engine, autoplay::Career());
  pilot.levelLimitSeconds = 5;
  const auto results = pilot.Play(6, 6);
  ASSERT_EQ(results.size(), 1U);
  EXPECT_EQ(results[0].entry, autoplay::Entry::Direct);
  EXPECT_EQ(engine->prefs().GetInt("Level_Number", -1), 6);
  EXPECT_EQ(Scene(), "New City1");
}

}  // namespace
