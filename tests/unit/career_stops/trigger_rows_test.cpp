// The bus's trigger handler: what each tagged volume does the moment the bus drives into it.
#include <gmock/gmock.h>

#include "stops_world.h"

namespace career_stops_test {
namespace {

using ::testing::ElementsAre;

// Checks the handler's rows for cameras, traffic, checkpoints, coins, failure and puncture, plus
// two cases where little should happen: an unknown tag and an absent manager. Each test builds its
// world with Make and enters volumes by tag, and the outcome is read from the manager, the bus
// body, the audio and the prefs. The camera tests also step game time, measured from a t0 taken
// before the first entry, because their panels hide themselves later.
struct CameraCase {
  const char* name;
  float speed;
  const char* shown;
  bool warning;
};

class SpeedCamera : public StopsTest, public ::testing::WithParamInterface<CameraCase> {};

TEST_P(SpeedCamera, ShowsTheRoundedSpeedAndWarnsFromSeventy) {
  Make(11);
  vehicle->OverrideSpeed(GetParam().speed);
  // Read before the entry, so the 1 s and 2 s marks below are measured from the camera and not
  // from the start of the world.
  double t0 = world->gameTime();
  host::Collider& camera = EnterNew("Camera");

  EXPECT_EQ(manager->SpeedCamera->text(), GetParam().shown);
  EXPECT_TRUE(Shown(manager->SpeedCamera));
  EXPECT_EQ(Shown(manager->OverSpeedC), GetParam().warning);
  EXPECT_TRUE(Shown(manager->Snap));
  EXPECT_FALSE(camera.gameObject().activeSelf());

  RunTo(t0, 1);
  EXPECT_FALSE(Shown(manager->Snap));
  EXPECT_TRUE(Shown(manager->SpeedCamera));
  RunTo(t0, 2);
  EXPECT_FALSE(Shown(manager->SpeedCamera));
  EXPECT_FALSE(Shown(manager->OverSpeedC));
}

// 69.9 is the telling row: it is displayed as 70 but stays under the limit, so the comparison must
// use the unrounded speed.
INSTANTIATE_TEST_SUITE_P(Speeds, SpeedCamera,
                         ::testing::Values(CameraCase{"Exactly70", 70.0f, "70", true},
                                           CameraCase{"Just69_9", 69.9f, "70", false},
                                           CameraCase{"HalfGoesToEvenDown", 46.5f, "46", false},
                                           CameraCase{"HalfGoesToEvenUp", 71.5f, "72", true}),
                         [](const auto& tp) { return std::string(tp.param.name); });

// Two cameras within 2 s: the first one's hide also cancels the second's, so the reading goes
// 2 s after the first camera.
TEST_F(StopsTest, TheFirstCamerasHideCancelsTheSecond) {
  Make(11);
  vehicle->OverrideSpeed(50);
  double t0 = world->gameTime();
  EnterNew("Camera");
  RunTo(t0, 1);
  // Entered at 1 s, so its own hide would fall at 3 s; the reading is nevertheless expected gone
  // at 2 s.
  EnterNew("Camera");
  RunTo(t0, 2);
  EXPECT_FALSE(Shown(manager->SpeedCamera));
  EXPECT_FALSE(handler->IsInvoking("destroy"));
}

TEST_F(StopsTest, TrafficAtThirtyReplaysTheHeldClipAndFasterCrashes) {
  Make(19);
  announcements->clip = Named("ArrivingSoon");
  vehicle->OverrideSpeed(30);
  EnterNew("Traffic");
  EXPECT_EQ(announcements->clip.name, "ArrivingSoon");
  EXPECT_TRUE(announcements->isPlaying());

  // Just above the limit: 30 itself still counts as slow, 30.5 as a crash.
  vehicle->OverrideSpeed(30.5f);
  for (int i = 0; i < 20; ++i) {
    EnterNew("Traffic");
    EXPECT_THAT(announcements->clip.name, ::testing::AnyOf("Crash0", "Crash1"));
  }
}

TEST_F(StopsTest, CheckpointsCountPastTheTenShown) {
  Make(8);
  // A new volume for each pass, since an entered one is switched off and would not count again.
  for (int i = 0; i < 9; ++i) EnterNew("Checkpointx");
  host::Collider& tenth = EnterNew("Checkpointx");
  EXPECT_EQ(manager->checkpointScore->text(), "10/10");
  EXPECT_FALSE(tenth.enabled);
  Enter(tenth);  // switched off: passing it again counts nothing
  EXPECT_EQ(handler->checkpointcount, 10);
  EnterNew("Checkpointx");
  EXPECT_EQ(manager->checkpointScore->text(), "11/10");
}

TEST_F(StopsTest, CareerCoinsCountOnTheDisplayOnly) {
  prefs.SetInt("coinAmount", 500);
  Make(7);
  host::Ref<host::GameObject> coin = &EnterNew("Coins").gameObject();
  EnterNew("Coins");
  EXPECT_EQ(manager->coinScore->text(), "2");
  EXPECT_EQ(prefs.GetInt("coinAmount"), 500);
  EXPECT_THAT(clips.played, ElementsAre("CoinsCollect", "CoinsCollect"));
  Frames(1);
  // A Ref turns false once its object is destroyed, so this is valid after the frame has removed
  // the coin.
  EXPECT_FALSE(coin);  // picked up: gone at the end of the frame
}

TEST_F(StopsTest, TrafficFailureShowsTheFailPanelAndHoldsTheBus) {
  Make(19);
  EnterNew("transport");
  EXPECT_TRUE(Shown(manager->Fail));
  EXPECT_EQ(body->constraints, host::Constraints::FreezePosition);
}

TEST_F(StopsTest, APunctureBrakesAndOffersTheRepairWithTheBalance) {
  prefs.SetInt("coinAmount", 30);
  Make(16);
  EnterNew("puncture");
  EXPECT_EQ(body->drag, 5);
  EXPECT_TRUE(Shown(manager->Pbutton));
  EXPECT_EQ(manager->CoinAmountOnPuncture->text(), "30");
  EXPECT_FALSE(Shown(manager->controllers));
}

TEST_F(StopsTest, AnUnknownTagIsIgnored) {
  Make(0);
  host::Collider& v = EnterNew("Lamppost");
  EXPECT_TRUE(v.gameObject().activeSelf());
  EXPECT_TRUE(Shown(manager->controllers));
  EXPECT_EQ(body->drag, 0);
}

// Without a career manager a career row ends with a log line; the game goes on.
TEST_F(StopsTest, ACareerRowWithoutTheManagerEndsQuietly) {
  Make(0);
  // Must follow Make, or building the world could put the manager back.
  career::GamePlayManager::Instance = nullptr;
  world->ClearLog();
  EnterNew("PickCut");
  Frames(30);
  EXPECT_FALSE(world->logLines().empty());
  // The bus must not stay frozen by a row that could not finish.
  EXPECT_EQ(body->constraints, host::Constraints::None);
}

}  // namespace
}  // namespace career_stops_test
