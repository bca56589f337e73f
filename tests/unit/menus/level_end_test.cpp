// The level-end screen's time reward, the next-level buttons and the career celebration.
#include <string>
#include <vector>

#include "foundation/prefs_keys.h"
#include "host/prefs.h"
#include "nav_world.h"

namespace nav_test {
namespace {

class LevelEnd : public NavWorld {
 protected:
  // The career level is picked here, before any test calls Make() or MakeWithAds() to build the
  // world.
  void SetUp() override {
    NavWorld::SetUp();
    UseCareerLevel();
  }
};

TEST_F(LevelEnd, TimeRewardFollowsTheStopwatchMinute) {
  struct Case {
    int min, sec;
    const char* shown;
    int reward;
  };
  // Only the minute decides the reward: 4000 while it is 0, even at 58 seconds, and 3000 from
  // minute 1 on, with no further drop at 12. Seconds are shown without a leading zero, so 1 and 6
  // give "1 : 6".
  const std::vector<Case> cases = {
      {0, 0, "0 : 0", 4000}, {0, 58, "0 : 58", 4000},   {1, 0, "1 : 0", 3000},
      {1, 6, "1 : 6", 3000}, {12, 30, "12 : 30", 3000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shown);
    // A balance other than zero shows that the reward is added and does not replace what was
    // there: -60 becomes 3940 or 2940.
    prefs.SetInt(keys::coinAmount, -60);
    prefs.SetInt(keys::Min, c.min);
    prefs.SetInt(keys::Sec, c.sec);
    Make();
    ASSERT_TRUE(level.levelEnd->CallOperation("ShowTime"));
    EXPECT_EQ(level.timerTaken->text(), c.shown);
    EXPECT_EQ(level.totalReward->text(), std::to_string(c.reward));
    EXPECT_EQ(prefs.GetInt(keys::coinAmount), -60 + c.reward);
  }
}

TEST_F(LevelEnd, EveryStopPaysAgain) {
  Make();
  level.levelEnd->ShowTime();
  level.levelEnd->ShowTime();
  // No time has been stored, so the minute counts as 0 and each call pays 4000. Nothing remembers
  // that the level was already paid.
  EXPECT_EQ(prefs.GetInt(keys::coinAmount), 8000);
}

TEST_F(LevelEnd, ScreenWithoutTimeDisplayStillPays) {
  Make();
  // With both texts missing the screen has nowhere to write, but the payment must not depend on
  // them: minute 2 still pays 3000.
  level.levelEnd->TimerTaken = nullptr;
  level.levelEnd->TotalReward = nullptr;
  prefs.SetInt(keys::Min, 2);
  level.levelEnd->ShowTime();
  EXPECT_EQ(prefs.GetInt(keys::coinAmount), 3000);
}

TEST_F(LevelEnd, StopwatchStopReachesTheScreen) {
  Make();
  Frames(1);  // the screen starts
  // The minute is set on the stopwatch and not in the stored values, so stop() has to carry it
  // through to the screen for the text and the 3000 coins to come out right.
  level.stopwatch->min = 1;
  level.stopwatch->stop();
  EXPECT_EQ(level.timerTaken->text(), "1 : 0");
  EXPECT_EQ(prefs.GetInt(keys::coinAmount), 3000);
}

TEST_F(LevelEnd, NextCareerLevelWrapsAfterTheLastAndUnlocksParking) {
  struct Case {
    int number, unlock;
    int next;
    int parking;
  };
  // Level numbers run from 0 to 19, so 18 leads to 19, and 19 goes back to 0 and sets Parking. The
  // unlock value is copied to Current_Level as it stands, even at 20.
  const std::vector<Case> cases = {
      {0, 3, 1, 0},
      {5, 7, 6, 0},
      {18, 19, 19, 0},
      {19, 20, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.number);
    prefs.SetInt(keys::Level_Number, c.number);
    prefs.SetInt(keys::Level_Unlock, c.unlock);
    prefs.SetInt(keys::Parking, 0);
    Make();
    // Keeps the pointers of the level being left, because the scene load refills `level`. They are
    // read before the next frame, while those objects still exist.
    const CareerLevel before = level;
    ASSERT_TRUE(level.controls->CallOperation("NextCareerLevel"));
    EXPECT_TRUE(before.loadingscreen->activeSelf());
    EXPECT_EQ(prefs.GetInt(keys::Level_Number), c.next);
    EXPECT_EQ(prefs.GetInt(keys::Current_Level), c.unlock);
    EXPECT_EQ(prefs.GetInt(keys::Parking), c.parking);
    Frames(1);
    // The first entry is the load done by Make(), the second the one asked for by the button,
    // which takes effect in the frame just run.
    EXPECT_EQ(LoadedScenes(), (std::vector<std::string>{"New City1", "New City1"}));
  }
}

TEST_F(LevelEnd, ParkNextLevelWrapsAfterTheLastAndUnlocksFree) {
  struct Case {
    int number, unlock;
    int next;
    int free;
  };
  const std::vector<Case> cases = {{4, 9, 5, 0}, {19, 20, 0, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.number);
    prefs.SetInt(keys::LevelPark_Number, c.number);
    prefs.SetInt(keys::LevelPark_Unlock, c.unlock);
    // FromMainMenu starts at 1 and park at 0, the opposite of what the button must leave, so the
    // checks below cannot pass on old values.
    prefs.SetInt(keys::FromMainMenu, 1);
    prefs.SetInt(keys::park, 0);
    prefs.SetInt(keys::free, 0);
    Make();
    ASSERT_TRUE(level.controls->CallOperation("ParkNextLevel"));
    EXPECT_EQ(prefs.GetInt(keys::LevelPark_Number), c.next);
    EXPECT_EQ(prefs.GetInt(keys::Current_LevelP), c.unlock);
    EXPECT_EQ(prefs.GetInt(keys::free), c.free);
    EXPECT_EQ(prefs.GetInt(keys::FromMainMenu), 0);
    EXPECT_EQ(prefs.GetInt(keys::park), 1);
    Frames(1);
    EXPECT_EQ(LoadedScenes().size(), 2u);
  }
}

TEST_F(LevelEnd, CelebrationOpensThePopupAfterSevenSeconds) {
  struct Case {
    int levelNumber;
    bool offer;
  };
  // Only level number 6 brings the offer; its neighbour 7 and the earlier 3 show that it is an
  // exact match and not a threshold.
  for (const Case& c : {Case{3, false}, Case{6, true}, Case{7, false}}) {
    SCOPED_TRACE(c.levelNumber);
    prefs.SetInt(keys::Level_Number, c.levelNumber);
    MakeWithAds();
    level.music->Play();
    // Counted before the celebration starts, so interstitials shown earlier do not disturb the
    // check for exactly one more.
    const int interstitials = Shown(runtime::AdSlot::Interstitial);

    level.comp->SetActive(true);
    EXPECT_FALSE(level.driveCamera->activeSelf());
    EXPECT_FALSE(level.controllers->activeSelf());
    EXPECT_TRUE(level.busCam->activeSelf());
    EXPECT_FALSE(level.music->isPlaying());
    Frames(1);
    EXPECT_EQ(AppEventNames().back(), "a_CareerlevelComplete");

    // At about six seconds the interstitial is up but the popup is not. One more second passes the
    // seven-second mark and opens it.
    Seconds(6.05);
    EXPECT_EQ(Shown(runtime::AdSlot::Interstitial), interstitials + 1);
    EXPECT_FALSE(level.popup->activeSelf());

    Seconds(1);
    EXPECT_TRUE(level.popup->activeSelf());
    EXPECT_EQ(level.offer->activeSelf(), c.offer);
    // The offer decides which advert goes with the popup: the banner with it, the rectangle
    // without it, never both.
    EXPECT_EQ(Visible(runtime::AdSlot::Banner), c.offer);
    EXPECT_EQ(Visible(runtime::AdSlot::Rect), !c.offer);
  }
}

TEST_F(LevelEnd, ParkingOfferNeedsAWatchedAdvert) {
  prefs.SetInt(keys::Level_Number, 6);
  MakeWithAds();
  level.comp->SetActive(true);
  Seconds(7.1);
  ASSERT_TRUE(level.offer->activeSelf());
  ASSERT_TRUE(services->ads().Close());  // the player closes the celebration's interstitial
  Frames(1);

  // No advert to be had: the overlay comes and goes, the mode stays locked.
  services->ads().SetFill(runtime::AdSlot::Rewarded, false);
  services->ads().SetFill(runtime::AdSlot::RewardedInterstitial, false);
  ASSERT_TRUE(level.party->CallOperation("ClaimParkingMode"));
  EXPECT_TRUE(level.rewardLoading->activeSelf());
  EXPECT_EQ(level.rewardText->text(), "Ad is loading...");
  // Long enough for the five-second loading wait and the second after which the overlay closes.
  Seconds(6.1);
  EXPECT_FALSE(level.rewardLoading->activeSelf());
  EXPECT_FALSE(services->ads().fullScreenOnScreen().has_value());
  EXPECT_EQ(prefs.GetInt(keys::Parking), 0);

  // Later, with an advert: watching it unlocks the mode and opens the menu's mode page.
  services->ads().SetFill(runtime::AdSlot::Rewarded, true);
  level.party->ClaimParkingMode();
  Seconds(5.1);
  ASSERT_EQ(services->ads().fullScreenOnScreen(), runtime::AdSlot::Rewarded);
  ASSERT_TRUE(services->ads().Reward());
  Frames(2);
  EXPECT_EQ(prefs.GetInt(keys::Parking), 1);
  EXPECT_EQ(prefs.GetInt(keys::PlayedLevel), 2);
  // A missing key and a stored 0 could look alike, so the test asks for the key itself and then
  // reads it with a default of 1.
  ASSERT_TRUE(prefs.HasKey(keys::OnBoardParking));
  EXPECT_EQ(prefs.GetInt(keys::OnBoardParking, 1), 0);
  EXPECT_EQ(services::AdmobManager::RewardedAdCompletedHandlerCount(), 0u);
  Frames(1);
  EXPECT_EQ(LoadedScenes().back(), "MainMenu");
}

TEST_F(LevelEnd, ParkingOfferEndsWithTheLevel) {
  prefs.SetInt(keys::Level_Number, 6);
  MakeWithAds();
  services->ads().SetFill(runtime::AdSlot::Rewarded, false);
  services->ads().SetFill(runtime::AdSlot::RewardedInterstitial, false);
  level.comp->SetActive(true);
  Seconds(7.1);
  level.party->ClaimParkingMode();
  Seconds(6.1);
  // The failed attempt has left its handler waiting, which gives the rest of the test something to
  // drop.
  ASSERT_EQ(services::AdmobManager::RewardedAdCompletedHandlerCount(), 1u);

  level.controls->home();
  Frames(1);
  EXPECT_EQ(services::AdmobManager::RewardedAdCompletedHandlerCount(), 0u);
  // Fires the event by hand with the level gone. If the old handler were still reachable it would
  // unlock Parking, so the value must stay 0.
  services::AdmobManager::InvokeRewardedAdCompleted();
  EXPECT_EQ(prefs.GetInt(keys::Parking), 0);
}

}  // namespace
}  // namespace nav_test
