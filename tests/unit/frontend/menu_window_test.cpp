// The window from launch to the main menu, as `busgame play` with no options plays it: the
// start-up scene asks for consent, a click on its accept button goes on to the menu, and the
// menu's interface is drawn and pressable from the first picture after it loads.
#include <algorithm>
#include <string>

#include "menus/scroll_snap/scroll_snap.h"

#include "tests/unit/frontend/front_end_fixture.h"

namespace frontend_test {
namespace {

TEST_F(FrontEndTest, LaunchAsksForConsentThenTheMenuComes) {
  Frames(2);
  EXPECT_EQ(world().activeSceneName(), "Startup");
  const frontend::ButtonSpot* accept = Spot("Canvas/PrivacyPanel/Accept");
  ASSERT_NE(accept, nullptr) << "no consent asked on a fresh store";
  ClickOn(*accept);
  ASSERT_TRUE(PlayUntil([&] { return world().activeSceneName() == "MainMenu"; }, 20));
  // The picture drawn in the frame the menu loaded shows the menu's canvas, and every button it
  // keys is one of the menu's, there to press.
  Frames(1);
  ASSERT_NE(picture().Find("Text"), nullptr);
  for (const frontend::ButtonSpot& s : front().interfaceView().buttons()) {
    ASSERT_TRUE(s.button);
    EXPECT_TRUE(s.button->gameObject().activeInHierarchy()) << s.button->gameObject().name();
  }
}

// From the menu's first picture on, each page shown is pressable in the very next frame; the
// level list shows its opening page alone, keyed, and the page keys turn it.
TEST_F(FrontEndTest, TheMenusPagesArePressableAtOnceAndItsLevelListScrolls) {
  Frames(2);
  ASSERT_NE(Spot("Canvas/PrivacyPanel/Accept"), nullptr);
  ClickOn(*Spot("Canvas/PrivacyPanel/Accept"));
  ASSERT_TRUE(PlayUntil([&] { return world().activeSceneName() == "MainMenu"; }, 20));
  // The day's prize comes up on the program's first menu: closed in the frame its button first
  // shows.
  if (PlayUntil([&] { return Spot("Canvas/DailyReward/Panel/Close") != nullptr; }, 8)) {
    ClickOn(*Spot("Canvas/DailyReward/Panel/Close"));
    Frames(1);
    ASSERT_EQ(Shown("Canvas/DailyReward/Panel"), nullptr);
  }
  ASSERT_NE(Spot("Canvas/MainMenuPopup/Play"), nullptr);
  ClickOn(*Spot("Canvas/MainMenuPopup/Play"));
  Frames(1);
  const frontend::ButtonSpot* career = Spot("Canvas/MissionMenu/ModeSelection/CareerMode");
  ASSERT_NE(career, nullptr) << "the mode page's button was not there the frame after";
  ClickOn(*career);
  Frames(1);
  ASSERT_NE(Shown("Canvas/MissionMenu/LevelSelection"), nullptr);
  const std::string content = "Canvas/MissionMenu/LevelSelection/CareerList/Content/";
  const frontend::ButtonSpot* first = Spot(content + "Level1");
  ASSERT_NE(first, nullptr);
  EXPECT_NE(first->key, SDLK_UNKNOWN);
  // The list shows seven tiles with the current one in the middle: the fifth is past its edge.
  EXPECT_NE(picture().Find("Image", world().Find(content + "Level4")->id()), nullptr);
  EXPECT_EQ(Spot(content + "Level5"), nullptr) << "a tile showed outside the list";
  EXPECT_EQ(picture().Find("Image", world().Find(content + "Level5")->id()), nullptr);
  ASSERT_EQ(front().interfaceView().lists().size(), 1u);

  auto* list = world()
                   .Find("Canvas/MissionMenu/LevelSelection/CareerList")
                   ->GetComponent<menus::scroll_snap::ScrollSnap>();
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(list->CurrentPage, 0);
  Tap(SDLK_PAGEDOWN);
  Frames(60);
  EXPECT_EQ(list->CurrentPage, 1);
  EXPECT_NE(picture().Find("Image", world().Find(content + "Level5")->id()), nullptr);
  EXPECT_EQ(picture().Find("Image", world().Find(content + "Level6")->id()), nullptr);
  Tap(SDLK_LEFTBRACKET);
  Frames(60);
  EXPECT_EQ(list->CurrentPage, 0);
  ASSERT_NE(Spot(content + "Level1"), nullptr);
  EXPECT_EQ(Spot(content + "Level5"), nullptr);
}

// A locked mode's button lies under its lock's cover: the cover takes the click and the key, and
// the button beneath has no key that would enter the locked mode.
TEST_F(FrontEndTest, ALockCoverTakesTheKeyOfTheModeItCovers) {
  Frames(2);
  ClickOn(*Spot("Canvas/PrivacyPanel/Accept"));
  ASSERT_TRUE(PlayUntil([&] { return world().activeSceneName() == "MainMenu"; }, 20));
  if (PlayUntil([&] { return Spot("Canvas/DailyReward/Panel/Close") != nullptr; }, 8))
    ClickOn(*Spot("Canvas/DailyReward/Panel/Close"));
  Frames(1);
  ClickOn(*Spot("Canvas/MainMenuPopup/Play"));
  Frames(1);
  const std::string page = "Canvas/MissionMenu/ModeSelection/";
  const frontend::ButtonSpot* mode = Spot(page + "ParkingMode");
  const frontend::ButtonSpot* cover = Spot(page + "ParkingLock");
  ASSERT_NE(mode, nullptr);
  ASSERT_NE(cover, nullptr);
  EXPECT_EQ(mode->key, SDLK_UNKNOWN);
  EXPECT_NE(cover->key, SDLK_UNKNOWN);
  // The keys shown run on without a gap: "1" and "2" go to buttons a player sees.
  const auto& spots = front().interfaceView().buttons();
  for (SDL_Keycode key : {SDLK_1, SDLK_2})
    EXPECT_EQ(std::count_if(spots.begin(), spots.end(),
                            [&](const frontend::ButtonSpot& s) { return s.key == key; }),
              1);
}

}  // namespace
}  // namespace frontend_test
