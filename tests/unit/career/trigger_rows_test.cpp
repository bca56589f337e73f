// The bus's trigger handler: what each tagged volume does the moment the bus drives into it.
#include <gmock/gmock.h>

#include "stops_world.h"

namespace career_stops_test {
namespace {

using ::testing::ElementsAre;

// Enters tagged volumes one at a time and reads what that leaves on the manager's panels, the bus
// body, the played clips and the prefs. Tests that drive the handler call Make first, set a speed
// or a clip if they need one, enter a volume by its tag, then check at once or after stepping
// time. Timed checks count from a t0 read before the entry. The camera and instant rows are
// tables, each run through a single parameterized body. The binding test at the end needs no world
// and only looks names up.
struct CameraCase {
  const char* name;
  float speed;
  const char* shown;
  bool warning;
};

class SpeedCamera : public StopsTest, public ::testing::WithParamInterface<CameraCase> {};

// The Snap panel has the shorter life: it is gone at 1 s while the reading stays, and the reading
// and its warning go by 2 s.
TEST_P(SpeedCamera, ShowsTheRoundedSpeedAndWarnsFromSeventy) {
  Make(11);
  vehicle->OverrideSpeed(GetParam().speed);
  double t0 = world->gameTime();
  host::Collider& camera = EnterNew("Camera");

  EXPECT_EQ(manager->SpeedCamera->text(), GetParam().shown);
  EXPECT_TRUE(Shown(manager->SpeedCamera));
  // The warning follows the raw speed, not the text: 69.9 reads "70" and still must not warn.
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

// Ties go to the even number: 46.5 shows 46 and 71.5 shows 72. Both are exact in a float, so they
// are real ties. The names spell 69.9 with an underscore because googletest accepts no dot in a
// parameter name.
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
  EnterNew("Camera");
  RunTo(t0, 2);
  EXPECT_FALSE(Shown(manager->SpeedCamera));
  // The second camera was entered at 1 s, so a hide of its own would still be pending here, due at
  // 3 s.
  EXPECT_FALSE(handler->IsInvoking("destroy"));
}

TEST_F(StopsTest, TrafficAtThirtyReplaysTheHeldClipAndFasterCrashes) {
  Make(19);
  // Set before the entry, so that finding the same clip playing afterwards shows it was replayed
  // and not replaced.
  announcements->clip = Named("ArrivingSoon");
  vehicle->OverrideSpeed(30);
  EnterNew("Traffic");
  EXPECT_EQ(announcements->clip.name, "ArrivingSoon");
  EXPECT_TRUE(announcements->isPlaying());

  vehicle->OverrideSpeed(30.5f);
  // Either crash clip is accepted on each pass, so the test does not depend on which one is
  // picked; twenty passes give a wrong clip more chances to show. It does not prove that both come
  // up.
  for (int i = 0; i < 20; ++i) {
    EnterNew("Traffic");
    EXPECT_THAT(announcements->clip.name, ::testing::AnyOf("Crash0", "Crash1"));
  }
}

TEST_F(StopsTest, CheckpointsCountPastTheTenShown) {
  Make(8);
  for (int i = 0; i < 9; ++i) EnterNew("Checkpointx");
  // Kept by reference so that the same volume can be entered a second time below.
  host::Collider& tenth = EnterNew("Checkpointx");
  EXPECT_EQ(manager->checkpointScore->text(), "10/10");
  EXPECT_FALSE(tenth.enabled);
  Enter(tenth);  // switched off: passing it again counts nothing
  EXPECT_EQ(handler->checkpointcount, 10);
  // A fresh volume still counts, so the 10 in the text is a fixed label and not a cap.
  EnterNew("Checkpointx");
  EXPECT_EQ(manager->checkpointScore->text(), "11/10");
}

TEST_F(StopsTest, CareerCoinsCountOnTheDisplayOnly) {
  prefs.SetInt("coinAmount", 500);
  Make(7);
  // Held through a Ref because the object is destroyed in the frame below: the Ref then tests
  // false, where a plain pointer would dangle.
  host::Ref<host::GameObject> coin = &EnterNew("Coins").gameObject();
  EnterNew("Coins");
  EXPECT_EQ(manager->coinScore->text(), "2");
  // Two coins bring the display to 2, while the saved balance keeps its 500.
  EXPECT_EQ(prefs.GetInt("coinAmount"), 500);
  EXPECT_THAT(clips.played, ElementsAre("CoinsCollect", "CoinsCollect"));
  Frames(1);
  EXPECT_FALSE(coin);  // picked up: gone at the end of the frame
}

TEST_F(StopsTest, TrafficFailureShowsTheFailPanelAndHoldsTheBus) {
  Make(19);
  EnterNew("transport");
  EXPECT_TRUE(Shown(manager->Fail));
  EXPECT_EQ(body->constraints, host::Constraints::FreezePosition);
}

TEST_F(StopsTest, APunctureBrakesAndOffersTheRepairWithTheBalance) {
  // Stored before the world is built, so the balance is in place however early it is read.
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
  // Cleared after Make, so that building the world cannot set it again before the entry.
  career::GamePlayManager::Instance = nullptr;
  // Emptied here so that the check below sees only lines logged from the entry on.
  world->ClearLog();
  EnterNew("PickCut");
  // Thirty frames give delayed steps time to run and freeze the bus if the row had gone on.
  Frames(30);
  EXPECT_FALSE(world->logLines().empty());
  EXPECT_EQ(body->constraints, host::Constraints::None);
}

// Rows that act at once: the volume goes, a panel comes, the bus is braked or placed.
struct InstantCase {
  const char* name;
  const char* tag;
  // A pointer to member, since the table names the field before any manager exists; the test
  // applies it to the manager that Make provides. Null means the row has no panel to check.
  host::Ref<host::GameObject> career::GamePlayManager::*shown;
  bool volumeHidden;
  float drag;
};

class InstantRow : public StopsTest, public ::testing::WithParamInterface<InstantCase> {};

TEST_P(InstantRow, ShowsItsPanelAndTakesItsVolume) {
  const InstantCase& c = GetParam();
  Make(12);
  host::Collider& v = EnterNew(c.tag);
  EXPECT_EQ(!v.gameObject().activeSelf(), c.volumeHidden);
  // Applying a null member pointer is undefined behaviour, so rows without a panel skip the check.
  if (c.shown) {
    EXPECT_TRUE(Shown(manager->*c.shown));
  }
  EXPECT_EQ(body->drag, c.drag);
}

// Train and Tour keep their volumes; Train still brakes with drag 4, while Tour expects no change
// in anything checked here. A drag of 0 is checked too: it says the row must not brake.
INSTANTIATE_TEST_SUITE_P(
    Rows, InstantRow,
    ::testing::Values(InstantCase{"Click", "Click", &career::GamePlayManager::Snap, true, 0},
                      InstantCase{"Stop", "Stop", nullptr, true, 0},
                      InstantCase{"Water", "Water", &career::GamePlayManager::Waterdrop, true, 0},
                      InstantCase{"PickCut", "PickCut", nullptr, true, 4},
                      InstantCase{"DropCut", "DropCut", nullptr, true, 5},
                      InstantCase{"Train", "train", nullptr, false, 4},
                      InstantCase{"Tour", "tour", nullptr, false, 0}),
    [](const auto& tp) { return std::string(tp.param.name); });

TEST_F(StopsTest, TheRailwayWarningShowsForTwoSeconds) {
  Make(2);
  double t0 = world->gameTime();
  host::Collider& box = EnterNew("TrackBox");
  EXPECT_FALSE(box.gameObject().activeSelf());
  EXPECT_TRUE(Shown(manager->TrainTrack));
  RunTo(t0, 2);
  EXPECT_FALSE(Shown(manager->TrainTrack));
}

TEST_F(StopsTest, TheBusWashPlacesTheBusAndCompletesAfterFiveSeconds) {
  Make(12);
  // The test never hands this object to the handler, which has to find it in the world, so it must
  // exist before the bus enters the water.
  host::GameObject* wash = world->CreateObject("Wash", nullptr);
  wash->SetTag("wash");
  auto* brushes = wash->AddComponent<host::Animator>();
  // Off at first, so that finding it enabled proves the entry switched it on.
  brushes->enabled = false;
  double t0 = world->gameTime();
  EnterNew("Water");
  EXPECT_EQ(bus->transform().position(), (host::Vec3{-617, 652, 591}));
  EXPECT_TRUE(brushes->enabled);
  RunTo(t0, 0.1);
  EXPECT_EQ(body->constraints, host::Constraints::FreezePosition);
  EXPECT_FALSE(Shown(manager->controllers));
  // The five seconds start at the hold, 0.1 s after the entry: 0.1 + 5 = 5.1, so at 5.05 the panel
  // must still be hidden.
  RunTo(t0, 5.05);
  EXPECT_FALSE(Shown(manager->comp));
  RunTo(t0, 5.1);
  EXPECT_TRUE(Shown(manager->comp));
}

TEST_F(StopsTest, TheMinorAccidentWarningShowsForThreeSeconds) {
  Make(19);
  double t0 = world->gameTime();
  EnterNew("Hit");
  RunTo(t0, 0.2);
  EXPECT_TRUE(Shown(manager->MinorAccident));
  // Shown by 0.2 s and kept for 3 s, the warning is due to go at 3.2; the check at 3.15 catches a
  // hide that counts from the entry instead.
  RunTo(t0, 3.15);
  EXPECT_TRUE(Shown(manager->MinorAccident));
  RunTo(t0, 3.2);
  EXPECT_FALSE(Shown(manager->MinorAccident));
}

// The scene and the scenario runner reach only bound names.
TEST(TriggerEnterBinding, BindsEveryNamedFieldAndOperation) {
  const host::ClassInfo& info = host::ClassInfoOf<career::TriggerEnter>();
  EXPECT_EQ(info.instanceName, "Instance");
  // Names are matched as strings, so the spelling here, odd or not, must equal the bound one;
  // renaming a binding fails with the missing name printed.
  for (const char* field :
       {"Anouncements", "coinsCount", "FcoinsCount", "checkpointcount", "coinAmount", "stopBus",
        "passenger", "passenger1", "passenger2", "passenger3", "Man", "FuelMan", "anim", "Cam",
        "ParkingCam", "ParkingHit"})
    EXPECT_NE(info.FindField(field), nullptr) << field;
  for (const char* op : {"resetsnap",
                         "destroy",
                         "destroyy",
                         "destroy3",
                         "busFreeze",
                         "busFreeze1",
                         "Resetrigidbody",
                         "ResetBdy",
                         "Cont",
                         "cont1",
                         "Reset",
                         "movePassenger",
                         "PickCutScene",
                         "EndCutScene",
                         "FuelConversation",
                         "CheckCutScene",
                         "Tour",
                         "OpenGate",
                         "freeze1",
                         "ETrainn",
                         "STrainn",
                         "UserText",
                         "hold",
                         "setRotation",
                         "Hit",
                         "Fill",
                         "CompLevel",
                         "LvlComp1",
                         "ParkingLevelFail"})
    EXPECT_NE(info.FindOp(op), nullptr) << op;
}

}  // namespace
}  // namespace career_stops_test
