// The stop scenes as the player lives them: the fuel dialogue's timeline, the bus's poses at the
// pick-up and drop-off stops, and how each level's pick-up ends.
#include <gmock/gmock.h>

#include <cmath>

#include "career/stop_scenes.h"
#include "stops_world.h"

namespace career_stops_test {
namespace {

using host::Constraints;

// The fuel dialogue: 0.5 + 0.5 + 2 + 4 + 2 + 1 = 10 s from the trigger to the release.
TEST_F(StopsTest, TheFuelDialogueHoldsTheBusTenSeconds) {
  Make(15);
  vehicle->OverrideSpeed(20);
  // Taken before the trigger is entered, so every time in the table counts from the entry itself.
  double t0 = world->gameTime();
  host::Collider& pump = EnterNew("fuel");
  EXPECT_FALSE(pump.gameObject().activeSelf());
  EXPECT_FALSE(Shown(manager->controllers));
  EXPECT_EQ(body->drag, 5);

  // What must hold at one moment after the trigger. The line keeps its last text once the panel is
  // hidden, so text and panel are checked separately.
  struct Moment {
    double at;
    Constraints hold;
    bool panel;
    const char* line;
    bool popup;
  };
  // The times are the running totals of the waits: 0.5, 1.0, 3.0, 7.0, 9.0 and 10.0. The rows at
  // 0.45 and 9.95 sit just inside the edges, to catch a freeze or a release that comes early.
  const Moment timeline[] = {
      {0.45, Constraints::None, false, "", false},
      {0.5, Constraints::FreezeAll, false, "", false},
      {1.0, Constraints::FreezeAll, true, "    Hi! Please fill the tank.", false},
      {3.0, Constraints::FreezeAll, true, "   Sure Sir! How many liter?", false},
      {7.0, Constraints::FreezeAll, true, "   Five liter", false},
      {9.0, Constraints::FreezeAll, false, "   Five liter", true},
      {9.95, Constraints::FreezeAll, false, "   Five liter", true},
      {10.0, Constraints::None, false, "   Five liter", true},
  };
  for (const Moment& m : timeline) {
    // Each row runs on from the one before, so the table must stay in rising order; a time already
    // passed would step nothing and check a later state.
    RunTo(t0, m.at);
    SCOPED_TRACE(m.at);
    EXPECT_EQ(body->constraints, m.hold);
    EXPECT_EQ(Shown(manager->fuelconversation), m.panel);
    EXPECT_EQ(dialogue->text(), m.line);
    EXPECT_EQ(Shown(manager->FuelPopup), m.popup);
  }
  EXPECT_EQ(body->drag, 0);
  EXPECT_THAT(clips.played,
              ::testing::ElementsAre("PleaseFillTank", "HowManyLitters", "litter5", "Pay100"));
}

// With placed false the stop must leave the bus where it was, and position is ignored. The yaw is
// checked in either case.
struct PoseCase {
  const char* name;
  const char* tag;
  int level;
  int bus;
  bool placed;
  host::Vec3 position;
  float yaw;
};

class StopPose : public StopsTest, public ::testing::WithParamInterface<PoseCase> {};

TEST_P(StopPose, TheStopPlacesTheBusForItsLevelAndBus) {
  const PoseCase& c = GetParam();
  prefs.SetInt("SelectedBus", c.bus);
  Make(c.level);
  const host::Vec3 before{12, 0, 34};
  bus->transform().SetPosition(before);
  // A starting turn that differs from the turns set by the stops; level 7, which changes nothing,
  // must still show 45.
  bus->transform().SetEulerAngles({0, 45, 0});
  double t0 = world->gameTime();
  EnterNew(c.tag);
  RunTo(t0, 0.2);

  host::Vec3 want = c.placed ? c.position : before;
  host::Vec3 at = bus->transform().position();
  EXPECT_NEAR(at.x, want.x, 1e-3);
  EXPECT_NEAR(at.y, want.y, 1e-3);
  EXPECT_NEAR(at.z, want.z, 1e-3);
  // Compares angles around the circle. Adding 720 keeps the value positive before fmod: a yaw of
  // 220.4 against a wanted -139.6 gives 1080, which leaves 0. A tiny shortfall would leave nearly
  // 360, so the next line takes the shorter way round.
  float turn = std::fmod(bus->transform().rotation().Yaw() - c.yaw + 720.0f, 360.0f);
  EXPECT_NEAR(std::min(turn, 360.0f - turn), 0, 1e-2);
  EXPECT_EQ(body->constraints, Constraints::FreezeAll);
}

// The selected bus matters as well as the level: at the level 0 pick-up bus 1 stands at height
// 651.95 and bus 0 at 651.85, and at its drop-off the x and z differ too.
INSTANTIATE_TEST_SUITE_P(
    Stops, StopPose,
    ::testing::Values(
        PoseCase{"PickUpLevel0Bus1", "PickCut", 0, 1, true, {492.16f, 651.95f, 683.02f}, -55.71f},
        PoseCase{"PickUpLevel0Bus0", "PickCut", 0, 0, true, {492.16f, 651.85f, 683.02f}, -55.71f},
        PoseCase{"PickUpLevel4Bus1", "PickCut", 4, 1, true, {-154.89f, 651.83f, 400.68f}, 133},
        PoseCase{"PickUpLevel10TurnsOnly", "PickCut", 10, 1, false, {}, 90},
        PoseCase{"PickUpLevel7Unchanged", "PickCut", 7, 1, false, {}, 45},
        PoseCase{"DropOffLevel0Bus1", "DropCut", 0, 1, true, {273.91f, 652.01f, 665.25f}, -139.6f},
        PoseCase{"DropOffLevel0Bus3", "DropCut", 0, 3, true, {272.88f, 651.76f, 664.23f}, -139.6f},
        PoseCase{"DropOffLevel2Bus1", "DropCut", 2, 1, true, {248.84f, 651.94f, -364.42f}, 90},
        PoseCase{"DropOffLevel18TurnsOnly", "DropCut", 18, 0, false, {}, -85}),
    [](const auto& tp) { return std::string(tp.param.name); });

// The pick-up scene, 11.5 s after the trigger: how each kind of level has gone on.
struct EndingCase {
  const char* name;
  int level;
  bool sceneShown;
  Constraints hold;
  bool controls;
  bool completed;
};

// Plays the same pick-up in each kind of level and compares only how it ends.
class PickUpEnding : public StopsTest, public ::testing::WithParamInterface<EndingCase> {};

TEST_P(PickUpEnding, ThePickUpEndsAsItsLevelSays) {
  const EndingCase& c = GetParam();
  Make(c.level);
  double t0 = world->gameTime();
  EnterNew("PickCut");
  // Just before the scene ends, when the levels still agree: the pick-up camera is on and one
  // announcement has played. They part only after this point.
  RunTo(t0, 10.65);
  EXPECT_TRUE(BusChildShown(0));
  EXPECT_THAT(clips.played, ::testing::ElementsAre("DepartureTime"));
  RunTo(t0, 11.5);
  EXPECT_EQ(BusChildShown(0), c.sceneShown);
  EXPECT_EQ(body->constraints, c.hold);
  EXPECT_EQ(Shown(manager->controllers), c.controls);
  EXPECT_EQ(Shown(manager->comp), c.completed);
}

// Level 8 shows the completion while the bus is still frozen and the scene camera still on; level
// 13 lets the bus go but keeps the controls hidden, because the refuel offer is up.
INSTANTIATE_TEST_SUITE_P(
    Levels, PickUpEnding,
    ::testing::Values(
        // the boarding walker finishes the scene: still shown, the bus still frozen
        EndingCase{"Level1WaitsForTheWalker", 1, true, Constraints::FreezeAll, false, false},
        EndingCase{"Level0DrivesOn", 0, false, Constraints::None, true, false},
        EndingCase{"Level8Completes", 8, true, Constraints::FreezeAll, true, true},
        EndingCase{"Level13RunsShortOfFuel", 13, false, Constraints::None, false, false}),
    [](const auto& tp) { return std::string(tp.param.name); });

TEST_F(StopsTest, TheLowFuelPickUpOffersThePaidRefuel) {
  prefs.SetInt("coinAmount", 140);
  Make(13);
  double t0 = world->gameTime();
  EnterNew("PickCut");
  RunTo(t0, 10.7);
  // The pick-up itself sets the gauge to 20; nothing in the test lowers it.
  EXPECT_EQ(fuel->currentvalue, 20);
  EXPECT_TRUE(Shown(manager->PaidFuelbutton));
  EXPECT_EQ(manager->CoinsAmountOnFuel2->text(), "140");
  EXPECT_EQ(body->drag, 0);
}

// The drop-off: ten seconds of the drop-off scene, then the after-drop view and completion.
TEST_F(StopsTest, TheDropOffCompletesTheLevelAfterItsScene) {
  Make(3);
  double t0 = world->gameTime();
  EnterNew("DropCut");
  // The two checks at 10.65 and 10.7 bracket the moment when the view changes, so a completion
  // that comes early fails as well as one that comes late.
  RunTo(t0, 10.65);
  EXPECT_TRUE(BusChildShown(1));
  EXPECT_FALSE(Shown(manager->comp));
  RunTo(t0, 10.7);
  EXPECT_FALSE(BusChildShown(1));
  EXPECT_TRUE(BusChildShown(2));
  EXPECT_TRUE(Shown(manager->comp));
  // No balance was stored beforehand, so the 1000 is the completion reward alone, paid once.
  EXPECT_EQ(prefs.GetInt("coinAmount"), 1000);
}

TEST_F(StopsTest, TheCheckpointSceneOpensTheGateAndCountsOneOfOne) {
  Make(6);
  host::Collider& gate = Volume("Checking");
  // Added before the bus enters, since the scene opens the gate by changing this animator's state.
  auto* gateAnimator = gate.gameObject().AddComponent<host::Animator>();
  double t0 = world->gameTime();
  Enter(gate);
  // Switched off on entry, which keeps the gate from starting the scene a second time.
  EXPECT_FALSE(gate.enabled);
  // Only the position is held here, unlike the fuel and pick-up stops, which freeze the rotation
  // too.
  EXPECT_EQ(body->constraints, Constraints::FreezePosition);
  EXPECT_TRUE(Shown(manager->fadeCS));
  EXPECT_TRUE(BusChildShown(3));
  // The scene must still be running at 21.45 and be over at 21.5, with one inspection clip played
  // in between.
  RunTo(t0, 21.45);
  EXPECT_THAT(clips.played, ::testing::ElementsAre("CopInspect"));
  EXPECT_TRUE(BusChildShown(3));
  RunTo(t0, 21.5);
  EXPECT_FALSE(BusChildShown(3));
  EXPECT_EQ(gateAnimator->state(), "Open GAte");
  EXPECT_EQ(manager->checkpointScore->text(), "1/1");
  EXPECT_EQ(body->constraints, Constraints::None);
  EXPECT_TRUE(Shown(manager->controllers));
}

// The paid refill runs on the career manager: attendant at work, the filling bar, then the tank
// in use and the controls back.
TEST_F(StopsTest, ThePaidRefillFillsTheTankAndHandsTheBusBack) {
  prefs.SetInt("coinAmount", 40);
  Make(15);
  handler->Man = Object(*world, "Man", false);
  // Starts shown while Man starts hidden: the two swap when the work begins and swap back when it
  // ends.
  host::GameObject* idle = Object(*world, "Fuel men Idle", true);
  // This line and the next three lay by hand the state in which the fuel dialogue leaves the
  // player, with the bus held as well, so the refill can be tested without the ten seconds before
  // it.
  manager->FuelPopup->SetActive(true);
  manager->controllers->SetActive(false);
  body->constraints = Constraints::FreezeAll;
  fuel->currentvalue = 35;
  double t0 = world->gameTime();
  manager->StartFuelFilling();
  // The price of 100 is taken at once and without a balance check: 40 - 100 = -60.
  EXPECT_EQ(prefs.GetInt("coinAmount"), -60);
  EXPECT_FALSE(Shown(manager->FuelPopup));

  RunTo(t0, 0.1);
  // The gauge is full almost at once, while isfuelincrese turns true only when the filling bar is
  // done, at about 5.6 s.
  EXPECT_EQ(fuel->currentvalue, 100);
  EXPECT_TRUE(Shown(manager->fade));
  EXPECT_TRUE(Shown(handler->Man));
  EXPECT_FALSE(idle->activeSelf());
  RunTo(t0, 1.1);
  EXPECT_FALSE(Shown(manager->fade));
  EXPECT_TRUE(Shown(manager->slider));
  RunTo(t0, 5.55);
  EXPECT_FALSE(manager->isfuelincrese);
  RunTo(t0, 5.6);
  EXPECT_TRUE(manager->isfuelincrese);
  EXPECT_FALSE(Shown(manager->slider));
  EXPECT_FALSE(Shown(handler->Man));
  EXPECT_TRUE(idle->activeSelf());
  EXPECT_TRUE(Shown(manager->controllers));
  EXPECT_EQ(body->constraints, Constraints::None);
}

// The refill belongs to the manager, so it goes on safely when the bus has gone.
TEST_F(StopsTest, ARefillWhoseBusHasGoneEndsQuietly) {
  Make(15);
  handler->Man = Object(*world, "Man", false);
  double t0 = world->gameTime();
  manager->StartFuelFilling();
  // Destroying the bus takes its body and trigger handler with it, in the middle of the refill.
  host::Destroy(bus);
  // Six seconds go past the 5.6 at which a refill normally ends. The flag staying false shows that
  // the final step was not carried out.
  RunTo(t0, 6);
  EXPECT_FALSE(manager->isfuelincrese);
}

}  // namespace
}  // namespace career_stops_test
