// The main menu's mode page: its locks, and the free mode, the parking mode and the pack
// unlocked by rewarded adverts watched while the menu stays loaded.
#include <gtest/gtest.h>
#include "tests/unit/menus/main_menu_world.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/prefs_keys.h"
#include "menus/mode_selection.h"
#include "services/admob_manager.h"

namespace main_menu_test {
namespace {

using services::AdmobManager;

// Plays the mode page as a player would: an unlock operation asks for a rewarded advert, a wait
// brings it up, watching it fires the reward handler, and the test then reads the counter text,
// the saved keys and the locks. A table of three unlocks drives the common path, and the other
// tests cover missing adverts, leftover handlers and repeated visits. Saved keys survive a visit
// while the remaining counts start over with the menu, so the order of Make, LeaveMenu and
// OpenMenu decides what a test sees.
struct ModeCase {
  const char* name;
  const char* unlockOp;
  int adverts;
  // A pointer to member, not to an object: the table is static and outlives any one menu, so the
  // test resolves it against the current one with menu.*.
  host::Text* Menu::*counter;
  std::vector<std::string> keysUnlocked;
  std::vector<host::GameObject * Menu::*> locksHidden;
  // Searched for in the event lines. It is separate from unlockOp because the two strings differ
  // for the pack.
  const char* placement;
};

const std::vector<ModeCase>& Modes() {
  static const std::vector<ModeCase> modes = {
      {"free", "UnlockFreeMode", 5, &Menu::freeAd, {"free"}, {&Menu::freeLock}, "UnlockFreeMode"},
      {"parking",
       "UnlockParkingMode",
       3,
       &Menu::parkingAd,
       {"Parking"},
       {&Menu::parkingLock},
       "UnlockParkingMode"},
      {"pack",
       "UnclockPack",
       6,
       &Menu::packAd,
       {"free", "Bus1", "Parking"},
       {&Menu::freeLock, &Menu::parkingLock, &Menu::packLock},
       "UnlockPack"},
  };
  return modes;
}

class ModePage : public MainMenuWorld {
 protected:
  void SetUp() override {
    MainMenuWorld::SetUp();
    // Chosen before any test calls Make, because the scene is built from this layout.
    layout = {false, true, false, true, false, false};
  }

  // The player presses a mode's unlock button; the advert comes up after the wait.
  void Press(const char* op) {
    // A failed ASSERT leaves only this helper, so the calling test goes on to its next statement.
    ASSERT_TRUE(menu.modes->CallOperation(op));
    Seconds(menus::kRewardedLoadWait + 0.1);
  }
  void UnlockWithAdvert(const char* op) {
    Press(op);
    ASSERT_TRUE(menu.overlay->activeSelf()) << "the overlay waits for the reward";
    Watch();
  }
  // The spaces on both sides make the placement match as a whole word, so a longer name that
  // merely contains it is not counted.
  int AdvertEvents(const std::string& placement) const {
    const std::vector<std::string> lines = EventLines();
    return static_cast<int>(std::count_if(lines.begin(), lines.end(), [&](const std::string& l) {
      return l.find(" " + placement + " ") != std::string::npos;
    }));
  }
};

TEST_F(ModePage, StartShowsTheLocksOfTheLockedModes) {
  struct Case {
    int free, parking;
    bool freeLock, parkingLock, packLock;
  };
  // The pack lock goes away only when both keys are set: with free 1 and Parking 0 the free lock
  // is hidden but the pack lock still shows.
  const std::vector<Case> cases = {{0, 0, true, true, true},
                                   {1, 0, false, true, true},
                                   {0, 1, true, false, true},
                                   {1, 1, false, false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE("free " + std::to_string(c.free) + ", Parking " + std::to_string(c.parking));
    prefs.SetInt(keys::free, c.free);
    prefs.SetInt(keys::Parking, c.parking);
    Make();
    EXPECT_EQ(menus::ModeSelection::ins.get(), menu.modes);
    EXPECT_EQ(menu.freeLock->activeSelf(), c.freeLock);
    EXPECT_EQ(menu.parkingLock->activeSelf(), c.parkingLock);
    EXPECT_EQ(menu.packLock->activeSelf(), c.packLock);
  }
}

TEST_F(ModePage, EachModeUnlocksAfterItsAdvertsCountingDown) {
  for (const ModeCase& m : Modes()) {
    SCOPED_TRACE(m.name);
    // The rows share keys, so each starts from a locked state. Without the reset, the pack row
    // would find "free" already at 1 from the first row and fail its check for 0 after the first
    // advert.
    prefs.SetInt(keys::free, 0);
    prefs.SetInt(keys::Parking, 0);
    prefs.SetInt(keys::BusOwned(1), 0);
    Make();
    host::Text* counter = menu.*m.counter;
    for (int watched = 1; watched <= m.adverts; ++watched) {
      SCOPED_TRACE("advert " + std::to_string(watched));
      UnlockWithAdvert(m.unlockOp);
      EXPECT_TRUE(menu.granted->activeSelf()) << "the ad manager shows the notice";
      // For parking, with 3 adverts, the text reads "2", "1" and then "0"; the keys and locks
      // change together at "0".
      EXPECT_EQ(counter->text(), std::to_string(m.adverts - watched));
      const bool done = watched == m.adverts;
      for (const std::string& key : m.keysUnlocked) EXPECT_EQ(prefs.GetInt(key), done ? 1 : 0);
      for (auto lock : m.locksHidden) EXPECT_EQ((menu.*lock)->activeSelf(), !done);
      // The event marks the completed unlock, not each advert, so it is absent until the last one.
      EXPECT_EQ(AdvertEvents(m.placement), done ? 1 : 0);
      EXPECT_FALSE(menu.overlay->activeSelf());
      EXPECT_EQ(menu.message->text(), "Reward Granted");
      // A handler serves one reward. If it stayed registered, the next advert would count twice.
      EXPECT_EQ(AdmobManager::RewardedAdCompletedHandlerCount(), 0u);
    }
    // A further advert on the same button: the count goes below zero, the mode stays open.
    UnlockWithAdvert(m.unlockOp);
    EXPECT_EQ(counter->text(), "-1");
    for (const std::string& key : m.keysUnlocked) EXPECT_EQ(prefs.GetInt(key), 1);
    for (auto lock : m.locksHidden) EXPECT_FALSE((menu.*lock)->activeSelf());
    EXPECT_EQ(AdvertEvents(m.placement), 1);
  }
}

TEST_F(ModePage, OnlyTheButtonPressedCounts) {
  Make();
  UnlockWithAdvert("UnlockParkingMode");
  EXPECT_EQ(menu.modes->parkLeft(), 2);
  EXPECT_EQ(menu.modes->freeLeft(), 5);
  EXPECT_EQ(menu.modes->packLeft(), 6);
  // A counter's text is written when its own advert counts, so the untouched ones are still empty
  // instead of showing 5 and 6.
  EXPECT_EQ(menu.freeAd->text(), "");
  EXPECT_EQ(menu.packAd->text(), "");
}

TEST_F(ModePage, TheCountsStartAgainOnEveryVisit) {
  Make();
  UnlockWithAdvert("UnlockParkingMode");
  UnlockWithAdvert("UnlockParkingMode");
  EXPECT_EQ(menu.parkingAd->text(), "1");
  LeaveMenu();
  OpenMenu();
  // Two adverts had brought the count from 3 to 1, yet the new visit begins at 3 again. Parking
  // therefore needs all three adverts within one visit, and the saved key stays 0 here.
  EXPECT_EQ(menu.modes->parkLeft(), 3);
  UnlockWithAdvert("UnlockParkingMode");
  EXPECT_EQ(menu.parkingAd->text(), "2");
  EXPECT_EQ(prefs.GetInt(keys::Parking), 0);
  EXPECT_TRUE(menu.parkingLock->activeSelf());
}

TEST_F(ModePage, WithoutAnAdvertNothingIsGrantedUntilOneCompletesLater) {
  Make();
  NoAdverts();
  Press("UnlockParkingMode");
  EXPECT_TRUE(menu.overlay->activeSelf());
  EXPECT_EQ(menu.message->text(), "Ad not available");
  Seconds(menus::kOverlayCloseWait + 0.1);
  EXPECT_FALSE(menu.overlay->activeSelf());
  EXPECT_EQ(menu.modes->parkLeft(), 3);
  EXPECT_EQ(AdmobManager::RewardedAdCompletedHandlerCount(), 1u) << "the handler stays";

  // Another page of the menu shows an advert later; it still counts here.
  Adverts();
  // The handler left by the failed press takes this reward, moving the count from 3 to 2, and is
  // then removed.
  AdvertWatchedElsewhere();
  EXPECT_EQ(menu.modes->parkLeft(), 2);
  EXPECT_EQ(menu.parkingAd->text(), "2");
  EXPECT_EQ(AdmobManager::RewardedAdCompletedHandlerCount(), 0u);
}

TEST_F(ModePage, AHandlerLeftBehindByALeftMenuIsDroppedNotCalled) {
  Make();
  NoAdverts();
  Press("UnlockFreeMode");
  Seconds(menus::kOverlayCloseWait + 0.1);
  ASSERT_EQ(AdmobManager::RewardedAdCompletedHandlerCount(), 1u);

  LeaveMenu();  // the menu's objects are gone, the ad manager stays
  Adverts();
  AdvertWatchedElsewhere();
  EXPECT_EQ(AdmobManager::RewardedAdCompletedHandlerCount(), 0u);
  // The first message shows that the manager noticed the missing owner; the absence of the second,
  // with the key still 0, shows that the handler's code did not run.
  EXPECT_TRUE(Logged("reward handlers of destroyed objects were dropped"));
  EXPECT_FALSE(Logged("a reward handler ended"));
  EXPECT_EQ(prefs.GetInt(keys::free), 0);

  // Back in the menu the count starts afresh and the next advert counts once.
  OpenMenu();
  UnlockWithAdvert("UnlockFreeMode");
  // One advert takes 5 to 4; a leftover handler counting as well would give 3.
  EXPECT_EQ(menu.modes->freeLeft(), 4);
}

TEST_F(ModePage, UnlockingBothModesInOneVisitKeepsThePackLockUntilTheNextVisit) {
  Make();
  for (int i = 0; i < menus::ModeSelection::kFreeAdverts; ++i) UnlockWithAdvert("UnlockFreeMode");
  for (int i = 0; i < menus::ModeSelection::kParkingAdverts; ++i)
    UnlockWithAdvert("UnlockParkingMode");
  ASSERT_EQ(prefs.GetInt(keys::free), 1);
  ASSERT_EQ(prefs.GetInt(keys::Parking), 1);
  EXPECT_FALSE(menu.freeLock->activeSelf());
  EXPECT_FALSE(menu.parkingLock->activeSelf());
  // The single unlocks hide their own locks and leave the pack's alone. The pack lock is worked
  // out from the two saved keys when the menu starts, which is why it goes away after the reload
  // below.
  EXPECT_TRUE(menu.packLock->activeSelf());
  EXPECT_EQ(prefs.GetInt(keys::BusOwned(1)), 0) << "bus 1 comes with the pack only";

  LeaveMenu();
  OpenMenu();
  EXPECT_FALSE(menu.packLock->activeSelf());
}

}  // namespace
}  // namespace main_menu_test
