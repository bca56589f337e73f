// The main menu's controller: the page a level asks for on the way back, the menu's start, the
// mode flags, the level select operations the screens call, the play operations and the scene
// loads, and the small controls (exit, addresses, coins, the canvas's camera).
#include <gtest/gtest.h>
#include "tests/unit/menus/main_menu_world.h"

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "foundation/prefs_keys.h"
#include "host/device.h"
#include "host/time.h"
#include "menus/menu_briefing.h"
#include "runtime/services/services.h"

namespace main_menu_test {
namespace {

using Controller = MainMenuWorld;

// Collects the indexes of all active markers, so that comparing with a one-element list also
// catches an old marker left on. The tests around it call the menu controller's operations, mostly
// by name as the screens do, and check saved keys, active pages, texts, log lines and loaded
// scenes. Saved keys are the channel between scenes: a level leaves a request there, the menu's
// start consumes it, and the mode and level buttons write what the next scene reads. Values that
// the menu reads at start must therefore be set before Make.
std::vector<int> ShownMarkers(const std::vector<host::Image*>& markers) {
  std::vector<int> shown;
  for (std::size_t k = 0; k < markers.size(); ++k)
    if (markers[k]->gameObject().activeSelf()) shown.push_back(static_cast<int>(k));
  return shown;
}

// ---------------------------------------------------------------------------- back from a level

TEST_F(Controller, ComingBackOpensThePageTheLevelAskedFor) {
  // Each page: switched on or off by the hand-over, or left as the scene has it (nullopt).
  struct Pages {
    // An empty optional is checked against the layout through value_or. For PlayedLevel 1 the mode
    // page is left alone, so it must be off in the first layout and on in the second.
    std::optional<bool> mainMenuPopup, missionMenu, levelSelectionScreen, modeSelection,
        levelSelectionHalloween;
  };
  struct Case {
    int played;
    Pages pages;
    int playedAfter;
    bool careerNumberFromUnlock;
    bool halloweenNumberFromUnlock;
    bool logged;
  };
  // Requests 1, 2 and 3 are acted on and reset to 0. A 0 asks for nothing, and 7 is unknown, so
  // the pages and the saved 7 both stay as they were.
  const std::vector<Case> cases = {
      {0, {}, 0, false, false, false},
      {1, {false, true, true, std::nullopt, std::nullopt}, 0, true, false, true},
      {2, {false, true, false, true, false}, 0, true, false, true},
      {3, {false, false, std::nullopt, std::nullopt, true}, 0, false, true, false},
      {7, {}, 7, false, false, false},
  };
  // Two layouts of the scene, so that every switch and every page left alone shows.
  const std::vector<Layout> layouts = {{true, false, false, false, false, false},
                                       {true, true, true, true, true, false}};
  for (const Case& c : cases) {
    for (const Layout& l : layouts) {
      SCOPED_TRACE("PlayedLevel " + std::to_string(c.played) +
                   (l.missionMenu ? ", every page on" : ", opening page only"));
      layout = l;
      prefs.SetInt(keys::PlayedLevel, c.played);
      // All four numbers differ, so the result tells its source: the career level becomes 6 if
      // taken from the unlock and stays 2 otherwise, and the Halloween level becomes 4 or stays 1.
      prefs.SetInt(keys::Level_Unlock, 6);
      prefs.SetInt(keys::Level_Number, 2);
      prefs.SetInt(keys::Level_Unlock_H, 4);
      prefs.SetInt(keys::Level_Number_H, 1);
      Make(/*withAds=*/false);
      const Pages& p = c.pages;
      EXPECT_EQ(menu.mainMenuPopup->activeSelf(), p.mainMenuPopup.value_or(l.mainMenuPopup));
      EXPECT_EQ(menu.missionMenu->activeSelf(), p.missionMenu.value_or(l.missionMenu));
      EXPECT_EQ(menu.levelSelectionScreen->activeSelf(),
                p.levelSelectionScreen.value_or(l.levelSelectionScreen));
      EXPECT_EQ(menu.modePage->activeSelf(), p.modeSelection.value_or(l.modeSelection));
      EXPECT_EQ(menu.levelSelectionHalloween->activeSelf(),
                p.levelSelectionHalloween.value_or(l.levelSelectionHalloween));
      EXPECT_EQ(prefs.GetInt(keys::PlayedLevel), c.playedAfter);
      EXPECT_EQ(prefs.GetInt(keys::Level_Number), c.careerNumberFromUnlock ? 6 : 2);
      EXPECT_EQ(prefs.GetInt(keys::Level_Number_H), c.halloweenNumberFromUnlock ? 4 : 1);
      EXPECT_EQ(Logged("PlayedLevel " + std::to_string(c.played)), c.logged);
    }
  }
}

TEST_F(Controller, TheHandOverActsOnceAndTheNextVisitOpensTheOpeningPage) {
  prefs.SetInt(keys::PlayedLevel, 1);
  Make(/*withAds=*/false);
  EXPECT_TRUE(menu.levelSelectionScreen->activeSelf());
  LeaveMenu();
  // The first visit reset PlayedLevel to 0, so this one finds no request and keeps the scene's own
  // layout.
  OpenMenu();
  EXPECT_TRUE(menu.mainMenuPopup->activeSelf());
  EXPECT_FALSE(menu.levelSelectionScreen->activeSelf());
}

// ---------------------------------------------------------------------------- menu start

TEST_F(Controller, StartShowsTheBalanceAndTheFurthestCareerObjective) {
  prefs.SetInt(keys::coinAmount, 4321);
  prefs.SetInt(keys::Level_Unlock, 3);
  // Started by hand in the first scene instead of through Make, so that the time scale can be 0
  // when the menu loads; the menu's start has to bring it back to 1.
  Start({{"Startup", nullptr}, {"MainMenu", [this](runtime::World& w) { menu = BuildMenu(w); }}},
        kFirstScene);
  host::Time::SetTimeScale(0);
  host::scenes::Load(kMainMenu);
  Frames(2);
  EXPECT_EQ(menus::PopUpMenus::instance.get(), menu.controller);
  EXPECT_FLOAT_EQ(host::Time::timeScale(), 1);
  EXPECT_EQ(services->device().SleepTimeout(), host::kSleepNever);
  EXPECT_EQ(menu.coinsshow->text(), "4321");
  EXPECT_EQ(menu.coinsmode->text(), "4321");
  EXPECT_EQ(AppEventNames(), std::vector<std::string>{"Home_Screen"});

  // The objective is written after a delay, so the box is read slightly later than that.
  Seconds(menus::menu_briefing::kTextDelay + 0.1);
  const auto objective = menus::menu_briefing::CareerText(3);
  EXPECT_TRUE(menu.levelTexts->activeSelf());
  // The objective comes in two parts, and the box holds the second directly after the first.
  EXPECT_EQ(menu.careerBox->text(), std::string(objective.text) + std::string(objective.appended));
}

TEST_F(Controller, ModeButtonsWriteTheFlagsTheLevelListsOpenWith) {
  struct Case {
    const char* op;
    int fromMainMenu, halloween, parking;
  };
  const std::vector<Case> cases = {
      {"ModeClick", 1, 0, 0}, {"ModeClickF", 0, 1, 0}, {"ModeClickP", 0, 0, 1}};
  Make(/*withAds=*/false);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.op);
    // The 9 is a value no button writes, so each operation must write all three flags, the zeros
    // included. ModeClickF, for example, has to leave 0, 1 and 0.
    prefs.SetInt(keys::FromMainMenu, 9);
    prefs.SetInt(keys::Free, 9);
    prefs.SetInt(keys::park, 9);
    ASSERT_TRUE(menu.controller->CallOperation(c.op));
    EXPECT_EQ(prefs.GetInt(keys::FromMainMenu), c.fromMainMenu);
    EXPECT_EQ(prefs.GetInt(keys::Free), c.halloween);
    EXPECT_EQ(prefs.GetInt(keys::park), c.parking);
  }
}

// ---------------------------------------------------------------------------- level selection

TEST_F(Controller, SelectingALevelWritesItMovesTheGreenSelectorAndShowsItsObjective) {
  // The level selection screens must be on when the menu is built, because a screen that has not
  // started cannot move its markers or show an objective.
  layout = {true, true, true, false, true, true};
  Make(/*withAds=*/false);
  Seconds(1);  // the start objective is written

  menu.controller->CallOperation("LevelControler", host::OpArg{host::ArgKind::Int, 7, {}});
  EXPECT_EQ(prefs.GetInt(keys::Level_Number), 7);
  // Exactly one marker may show, at the index equal to the selected level.
  EXPECT_EQ(ShownMarkers(menu.careerGreen), std::vector<int>{7});
  Seconds(menus::menu_briefing::kTextDelay + 0.1);
  const auto career = menus::menu_briefing::CareerText(7);
  EXPECT_EQ(menu.careerBox->text(), std::string(career.text) + std::string(career.appended));

  menu.controller->CallOperation("LevelControlerPark", host::OpArg{host::ArgKind::Int, 12, {}});
  EXPECT_EQ(prefs.GetInt(keys::LevelPark_Number), 12);
  EXPECT_EQ(ShownMarkers(menu.parkingGreen), std::vector<int>{12});
  EXPECT_TRUE(menu.levelTextP->activeSelf());
  Seconds(menus::menu_briefing::kTextDelay + 0.1);
  EXPECT_EQ(menu.parkingBox->text(), menus::menu_briefing::ParkingText(12));

  // Kept for comparison, since the Halloween selection below must leave this text unchanged.
  const std::string parkingText = menu.parkingBox->text();
  menu.controller->CallOperation("LevelControlerHalloween", host::OpArg{host::ArgKind::Int, 5, {}});
  EXPECT_EQ(prefs.GetInt(keys::Level_Number_H), 5);
  EXPECT_EQ(ShownMarkers(menu.halloweenGreen), std::vector<int>{5});
  Seconds(1);
  EXPECT_EQ(menu.parkingBox->text(), parkingText) << "the Halloween levels have no objective";
  // The other screens keep their selection.
  EXPECT_EQ(ShownMarkers(menu.careerGreen), std::vector<int>{7});
  EXPECT_EQ(ShownMarkers(menu.parkingGreen), std::vector<int>{12});
}

TEST_F(Controller, SelectingWithoutTheScreenStillWritesTheLevel) {
  Make(/*withAds=*/false);  // the level selection screens are switched off and never started
  // Saving the level does not depend on the screen: the number is written, and the missing screen
  // is just logged.
  menu.controller->LevelControler(4);
  EXPECT_EQ(prefs.GetInt(keys::Level_Number), 4);
  EXPECT_TRUE(Logged("no career level selection"));
}

// ---------------------------------------------------------------------------- play and load

TEST_F(Controller, PlayOperationsLoadTheirSceneWithTheirEventAndAnInterstitial) {
  struct Case {
    const char* op;
    const char* scene;
    const char* event;
  };
  const std::vector<Case> cases = {{"playLevel", "New City1", "Open_Career_Mode"},
                                   {"playLevelP", "Parking Mode", "Open_Parking_Mode"},
                                   {"FreeMode", "Halloween", "Open_Free_Mode"}};
  for (bool withAds : {true, false}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.op) + (withAds ? " with the ad manager" : " without it"));
      Make(withAds);
      // With adverts the manager has to exist, or the interstitial count below would prove
      // nothing. The run without adverts passes this line either way.
      ASSERT_TRUE(services::AdmobManager::Instance.get() != nullptr || !withAds);
      // The record counts interstitials already shown, so the test compares the difference around
      // the call: 1 with the manager, 0 without.
      const int shownBefore = services->ads().record(runtime::AdSlot::Interstitial).shown;
      ASSERT_TRUE(menu.controller->CallOperation(c.op));
      EXPECT_TRUE(menu.loadingscreen->activeSelf());
      const std::vector<std::string> events = AppEventNames();
      // Other events, such as the one sent at menu start, may be in the list, so only this mode's
      // event is counted.
      EXPECT_EQ(std::count(events.begin(), events.end(), c.event), 1);
      EXPECT_EQ(services->ads().record(runtime::AdSlot::Interstitial).shown - shownBefore,
                withAds ? 1 : 0);
      // The load takes effect on the next frame. The loading screen is checked before it, while
      // the menu's objects still exist.
      Frames(1);
      EXPECT_EQ(LastScene(), c.scene);
    }
  }
}

TEST_F(Controller, LoadbarLoadsAnySceneOfTheGameByName) {
  Make(/*withAds=*/false);
  menu.controller->CallOperation("Loadbar", host::OpArg{host::ArgKind::String, 0, "Parking Mode"});
  EXPECT_TRUE(menu.loadingscreen->activeSelf());
  Frames(1);
  EXPECT_EQ(LastScene(), "Parking Mode");
}

TEST_F(Controller, ASceneTheGameDoesNotHaveLoadsNothing) {
  struct Case {
    const char* op;
    host::OpArg arg;
    int scenes;  // the length of the scene list
    const char* logged;
  };
  // Positions count from 0. In a list of 2 the menu is last, at position 1, so Next asks for
  // position 2, one past the end; StartMission2 asks for 11 where a list of 5 ends at 4.
  const std::vector<Case> cases = {
      {"Loadbar", {host::ArgKind::String, 0, "Free Drive"}, 5, "no scene \"Free Drive\""},
      {"Next", {}, 2, "no scene at position 2"},
      {"StartMission2", {}, 5, "no scene at position 11"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.op);
    Make(/*withAds=*/false, c.scenes);
    // Taken after the menu is up. Three frames then give a wrongly accepted load time to add a
    // scene to the record.
    const std::size_t built = LoadedScenes().size();
    ASSERT_TRUE(menu.controller->CallOperation(c.op, c.arg));
    Frames(3);
    EXPECT_EQ(LoadedScenes().size(), built);
    EXPECT_EQ(host::scenes::ActiveName(), "MainMenu");
    // The request must be refused before the loading screen is switched on, or the player would be
    // left behind it with no scene coming.
    EXPECT_FALSE(menu.loadingscreen->activeSelf());
    EXPECT_EQ(LogCount(c.logged), 1);
  }
}

TEST_F(Controller, NextLoadsTheSceneAfterTheMenu) {
  Make(/*withAds=*/false);
  // The menu is at position 1 of the scene list, so this loads position 2.
  menu.controller->Next();
  Frames(1);
  EXPECT_EQ(LastScene(), "New City1");
}

// ---------------------------------------------------------------------------- small controls

TEST_F(Controller, ClicksSoundOnlyWithSoundOn) {
  struct Case {
    std::optional<int> soundOn;
    bool plays;
  };
  // An unset key counts as sound on, so a fresh install clicks; a stored 0 is what silences it.
  for (const Case& c : std::vector<Case>{{std::nullopt, true}, {1, true}, {0, false}}) {
    SCOPED_TRACE(c.soundOn ? std::to_string(*c.soundOn) : "unset");
    // The unset case comes first, on the fresh store.
    if (c.soundOn) prefs.SetInt(keys::SoundOn, *c.soundOn);
    Make(/*withAds=*/false);
    menu.controller->PlayGame();
    EXPECT_EQ(menu.buttonSound->isPlaying(), c.plays);
    // The page changes in all three cases, so the sound setting affects the click and not the
    // operation.
    EXPECT_FALSE(menu.mainMenuPopup->activeSelf());
    menu.controller->MainMenu();
    EXPECT_TRUE(menu.mainMenuPopup->activeSelf());
  }
}

TEST_F(Controller, ExitAndAddresses) {
  Make(/*withAds=*/false);
  // Asking to quit just opens the popup. The device gets no quit request until yes is called at
  // the end.
  menu.controller->QuitGame();
  EXPECT_TRUE(menu.exitpopup->activeSelf());
  EXPECT_TRUE(Logged("Quit App"));
  menu.controller->cancel();
  EXPECT_FALSE(menu.exitpanel->activeSelf());
  EXPECT_FALSE(services->device().quitRequested());

  menu.controller->RateUs();
  EXPECT_EQ(services->device().openedAddresses(), std::vector<std::string>{rateUs});
  menu.controller->privacy();  // no address set in this scene
  // Still the single address from RateUs: an empty address is logged and nothing is opened.
  EXPECT_EQ(services->device().openedAddresses().size(), 1u);
  EXPECT_TRUE(Logged("privacy has no address"));

  menu.controller->yes();
  EXPECT_TRUE(services->device().quitRequested());
}

TEST_F(Controller, TheCoinAnimationAndNoVideoNoticeCloseTwoSecondsLater) {
  Make(/*withAds=*/false);
  menu.controller->disableobject();
  // The two waits bracket the two seconds: both objects are still on at 1.9 and off at 2.1.
  Seconds(1.9);
  EXPECT_TRUE(menu.coinMove->activeSelf());
  EXPECT_TRUE(menu.videoNotAvailable->activeSelf());
  Seconds(0.2);
  EXPECT_FALSE(menu.coinMove->activeSelf());
  EXPECT_FALSE(menu.videoNotAvailable->activeSelf());
}

TEST_F(Controller, CoinsUpdateWritesEveryBalance) {
  Make(/*withAds=*/false);
  // Changed after the menu has started, so its texts can show 987 only if the call below reads the
  // balance again.
  prefs.SetInt(keys::coinAmount, 987);
  menu.controller->showCoinsUpdate();
  for (host::Text* t : {menu.coinsshow, menu.coinsmode, menu.coinsReward, menu.coinLevelSelection})
    EXPECT_EQ(t->text(), "987") << t->gameObject().name();
}

TEST_F(Controller, TheCanvasRendersThroughTheConfettiCameraAndBack) {
  Make(/*withAds=*/false);
  menu.controller->SwitchToCamera();
  EXPECT_EQ(menu.canvasComponent->mode, host::CanvasMode::Camera);
  // Camera mode needs both the mode and the camera to be set, and switching back has to clear the
  // camera as well as the mode.
  EXPECT_EQ(menu.canvasComponent->worldCamera.get(), menu.confetiCam);
  menu.controller->SwitchToSpaceOverlay();
  EXPECT_EQ(menu.canvasComponent->mode, host::CanvasMode::Overlay);
  EXPECT_EQ(menu.canvasComponent->worldCamera.get(), nullptr);
}

}  // namespace
}  // namespace main_menu_test
