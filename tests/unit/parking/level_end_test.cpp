// How a parking level ends: the parking spot completes it (pays, unlocks, reports, the closing
// sequence), a hurdle fails it with its blink, and the countdown running out fails it.
#include <gmock/gmock.h>

#include "parking_world.h"

namespace parking_test {
namespace {

using ::testing::ElementsAre;
using LevelEnd = ParkingWorld;
using host::ProgressionStatus;

// The label is the rank text for the unlock value after completion, not for the level played.
// Replaying level 2 with 5 unlocked reports "P5".
struct CompletionCase {
  const char* name;
  int level;   // the level played, also "Current_LevelP"
  int unlock;  // "LevelPark_Unlock" before
  int coins;   // picked up on the way
  int unlockAfter;
  const char* label;  // reported with the completion
};

class Completion : public ParkingWorld, public ::testing::WithParamInterface<CompletionCase> {};

// The amounts add up as saved coins, a fixed 1000 and one per pickup: with 3 coins the reward is
// 1003 and the saved total goes from 250 to 1253.
TEST_P(Completion, TheSpotPaysUnlocksAndReportsOnce) {
  const CompletionCase& c = GetParam();
  // Saved values go in before Play, because the first frame already runs the start calls that read
  // them.
  prefs.SetInt(keys::LevelPark_Unlock, c.unlock);
  prefs.SetInt(keys::coinAmount, 250);
  Play(c.level);
  // Both clocks are set going by hand, so finding them stopped further down proves that the
  // completion stopped them.
  actors::Timer::instance->playfirst = true;
  actors::clock::_instance->playfirst = true;
  for (int i = 0; i < c.coins; ++i) Enter(Volume("Coins"));
  // Start-up and coin pickups leave events and clips of their own. Clearing both records lets the
  // exact lists below hold the completion alone.
  services->ClearRecords();
  clips.played.clear();

  host::Collider& spot = Spot();
  Enter(spot);
  Enter(spot);  // the bus rolls back in: the spot is already switched off

  const int reward = 1000 + c.coins;
  EXPECT_EQ(prefs.GetInt(keys::coinAmount), 250 + reward);
  EXPECT_EQ(Handler().coinAmount, 250 + reward);
  // The panel shows what this level earned, while the saved amount and the handler hold the
  // running total.
  EXPECT_EQ(M().coinText->text(), std::to_string(reward));
  EXPECT_EQ(prefs.GetInt(keys::LevelPark_Unlock), c.unlockAfter);
  EXPECT_FALSE(spot.enabled);
  EXPECT_TRUE(SuccessMark()->activeSelf());
  EXPECT_TRUE(Shown(M().comp));
  // Child 1 is the popup, which is still hidden at this moment; Closing checks when it appears.
  EXPECT_FALSE(M().comp->child(1)->activeSelf());
  EXPECT_FALSE(Shown(M().DriveCamera));
  EXPECT_FALSE(Shown(M().controllers));
  EXPECT_TRUE(Shown(M().BusCam));
  // The bus template starts with a drag of 1, so 6 can only come from the completion.
  EXPECT_EQ(Bus()->GetComponent<host::RigidBody>()->drag, 6);
  EXPECT_FALSE(actors::Timer::instance->playfirst);
  EXPECT_FALSE(actors::clock::_instance->playfirst);
  EXPECT_THAT(clips.played, ElementsAre("Achieved"));
  EXPECT_THAT(EventLines(),
              ElementsAre(App("b_ParkinglevelComplete", "complete", 1),
                          Progression(ProgressionStatus::Complete, c.label, "CompleteParking"),
                          App("Parking_Level_Complete", "LevelCompleteParking", c.label)));
}

// In the last case the unlock value becomes 20, but the labels end at index 19. No label matches,
// so "P19", found at the start, stays in the report.
INSTANTIATE_TEST_SUITE_P(
    Levels, Completion,
    ::testing::Values(CompletionCase{"FreshPlayerUnlocksTheNext", 0, 0, 3, 1, "P1"},
                      CompletionCase{"ReplayUnlocksNothing", 2, 5, 0, 5, "P5"},
                      CompletionCase{"LastLevelKeepsTheLabelFoundLast", 19, 19, 1, 20, "P19"}),
    [](const auto& tp) { return std::string(tp.param.name); });

struct ClosingCase {
  host::NetworkReachability network;
  bool retryShown;
};

class Closing : public ParkingWorld, public ::testing::WithParamInterface<ClosingCase> {};

TEST_P(Closing, TheBusIsHeldThenThePopupComesWithTheConnectionNotice) {
  Play(4);
  Device().SetReachability(GetParam().network);
  auto* body = Bus()->GetComponent<host::RigidBody>();
  // Until counts from the manager's start, so the moment of entry is added to each delay. The 0.05
  // s margins leave room for time advancing in whole frames.
  const double at = Since();
  Enter(Spot());
  Until(at + 3 - 0.05);
  // For the first three seconds the body is unconstrained; the freeze is a separate, later step.
  EXPECT_EQ(body->constraints, host::Constraints::None);
  Until(at + 3 + 0.05);
  EXPECT_EQ(body->constraints, host::Constraints::FreezeAll);
  Until(at + 7 - 0.05);
  EXPECT_FALSE(M().comp->child(1)->activeSelf());
  Until(at + 7 + 0.05);
  EXPECT_TRUE(M().comp->child(1)->activeSelf());
  EXPECT_EQ(Shown(M().ConnectionRetry), GetParam().retryShown);
}

INSTANTIATE_TEST_SUITE_P(
    Network, Closing,
    ::testing::Values(ClosingCase{host::NetworkReachability::NotReachable, true},
                      ClosingCase{host::NetworkReachability::ViaLocalAreaNetwork, false}));

// The hit acts at once on the bus, cameras, sound and colour, but the Fail panel and the level's
// failure reports wait for the blinking to end.
TEST_F(LevelEnd, AHurdleBlinksRedAndGreyAndFailsTheLevelOnce) {
  prefs.SetInt(keys::LevelPark_Unlock, 3);
  Play(3);
  services->ClearRecords();
  clips.played.clear();
  host::Collider& hurdle = Volume("EnemyH");
  auto* look = hurdle.gameObject().GetComponent<host::Renderer>();
  const double at = Since();
  Enter(hurdle);

  EXPECT_EQ(Handler().ParkingHit.get(), &hurdle.gameObject());
  EXPECT_EQ(Device().vibrations(), 1);
  // The first check reads the material shared by all volumes, the second the renderer's own
  // colour. The blink is then followed on the renderer.
  EXPECT_EQ(hurdleLook.color(), career::TriggerEnter::kHurdleRed);
  EXPECT_EQ(look->color, career::TriggerEnter::kHurdleRed);
  EXPECT_EQ(Bus()->GetComponent<host::RigidBody>()->constraints, host::Constraints::FreezeAll);
  EXPECT_FALSE(mainCamera->GetComponent<host::Camera>()->enabled);
  EXPECT_TRUE(Shown(Handler().ParkingCam));
  EXPECT_FALSE(Shown(M().controllers));
  EXPECT_THAT(clips.played, ElementsAre("HitSound"));
  EXPECT_THAT(EventLines(), ElementsAre(App("c_PakringlevelFail", "complete", 1)));

  // Seven changes, grey first, 0.6 s apart; a second hurdle touched meanwhile changes nothing.
  const host::Color grey = career::TriggerEnter::kHurdleGrey;
  const host::Color red = career::TriggerEnter::kHurdleRed;
  // Changes fall at 0.6, 1.2 and so on up to 4.2 s. The Fail panel follows one more interval
  // later, at 4.8 s.
  const host::Color blink[] = {grey, red, grey, red, grey, red, grey};
  for (int i = 0; i < 7; ++i) {
    Until(at + 0.6 * (i + 1) + 0.05);
    EXPECT_EQ(look->color, blink[i]) << "change " << i;
    EXPECT_FALSE(Shown(M().Fail)) << "change " << i;
    // This second hit comes about 1.85 s in. A restarted blink would break the colour order or
    // delay the panel.
    if (i == 2) Enter(Volume("EnemyH"));
  }
  Until(at + 4.8 - 0.05);
  EXPECT_FALSE(Shown(M().Fail));
  Until(at + 4.8 + 0.05);
  EXPECT_TRUE(Shown(M().Fail));
  EXPECT_EQ(look->color, grey);
  // A sequence started by the second hurdle would end near 6.65 s, so by 12 s a duplicate failure
  // would show in the counts.
  Until(at + 12);
  EXPECT_EQ(CountOf(App("c_PakringlevelFail", "complete", 1)), 1);
  EXPECT_EQ(CountOf(Progression(ProgressionStatus::Fail, "P3", "FailParking")), 1);
  EXPECT_EQ(CountOf(App("Parking_Level_Fail", "LevelFailParking", "P3")), 1);
  EXPECT_EQ(look->color, grey);
}

TEST_F(LevelEnd, TheCountdownRunningOutFailsAParkingLevel) {
  prefs.SetInt(keys::LevelPark_Unlock, 2);
  Play(2);
  auto& countdown = *actors::clock::_instance;
  // The limit is shortened after Play and before startTimer, giving a three-second countdown.
  countdown.Totalmin = 0;
  countdown.totalsec = 3;
  M().startTimer();
  services->ClearRecords();
  Until(Since() + 1);
  EXPECT_FALSE(timeOver->activeSelf());
  // Since is read again here, so this ends about four seconds after the timer started, past the
  // three-second limit.
  Until(Since() + 3);
  EXPECT_TRUE(timeOver->activeSelf());
  EXPECT_FALSE(countdown.playfirst);
  // A timeout sends the two failure reports but not the hurdle's own event.
  EXPECT_THAT(EventLines(), ElementsAre(Progression(ProgressionStatus::Fail, "P2", "FailParking"),
                                        App("Parking_Level_Fail", "LevelFailParking", "P2")));
}

TEST_F(LevelEnd, ACompletedLevelNoLongerTimesOut) {
  Play(2);
  auto& countdown = *actors::clock::_instance;
  countdown.Totalmin = 0;
  countdown.totalsec = 3;
  M().startTimer();
  Enter(Spot());
  // Starting the timer again after completion must not bring the countdown back; five seconds
  // would be enough for it to run out.
  M().startTimer();  // a late tap on the controls
  Until(Since() + 5);
  EXPECT_FALSE(timeOver->activeSelf());
}

}  // namespace
}  // namespace parking_test
