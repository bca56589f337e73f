// The Halloween bus's trigger handler: the hazard warning, the collectables, the boarding and
// alighting scenes, the fuel stop and the refuelling, the railway crossing, the police check and
// the level completion.
#include <gmock/gmock.h>

#include <algorithm>
#include <string>

#include "halloween_world.h"

namespace halloween_test {
namespace {

using Handler = HalloweenWorld;

// Offsets that bracket a due time: an effect due at 5 s is checked as absent at 4.95 s and as
// present at 5.05 s.
constexpr double kBefore = -0.05;
constexpr double kAfter = 0.05;

// Plays `level` until the bus's handler runs, and marks the present as the scene's start.
class Scene : public HalloweenWorld {
 protected:
  // The extra frame after Play runs the handler's own start, which the tests need before they
  // touch a volume. Mark then makes Until count from here and no longer from the level's load.
  void Drive(int level) {
    Play(level);
    Frames(1);
    ASSERT_NE(halloween::ControlScript::instance.get(), nullptr);
    Mark();
  }
  // Counts exact matches in the clip log that Play attaches to the world. The names are the ones
  // the fixture gives the sound handler's clips, so a renamed clip there counts as zero here.
  int Played(const std::string& clip) const {
    return static_cast<int>(std::count(clips.played.begin(), clips.played.end(), clip));
  }
};

// The fixture never sets the handler's rigidbody, so a match means its start found the bus's own
// body.
TEST_F(Scene, TheStartLooksTheBodyUp) {
  Drive(0);
  EXPECT_EQ(Handler().rigidbody.get(), &Body());
}

// Each touch runs its own five-second countdown: touches at 0 s and 3 s empty the line at 5 s and
// 8 s. The second neither restarts nor cancels the first.
TEST_F(Scene, EachHazardTouchEmptiesTheWarningFiveSecondsLater) {
  Drive(3);
  const std::string warning = "AVOID ALERTING DAZORO BY HITTING!";
  Enter(Volume("EnemyH"));
  EXPECT_EQ(M().Warning->text(), warning);
  Until(3);
  Enter(Volume("EnemyH"));
  Until(5 + kBefore);
  EXPECT_EQ(M().Warning->text(), warning);
  Until(5 + kAfter);
  EXPECT_EQ(M().Warning->text(), "");
  // The second touch's sequence still runs: it empties the line at 8 s.
  M().Warning->SetText("later");
  // The line is already empty after 5 s, so a marker text is needed to see the second countdown
  // act at 8 s.
  Until(8 + kBefore);
  EXPECT_EQ(M().Warning->text(), "later");
  Until(8 + kAfter);
  EXPECT_EQ(M().Warning->text(), "");
  EXPECT_EQ(Body().constraints, host::Constraints::None);
}

// While driving, the handler's coinAmount is a pickup count that starts from zero: three pumpkins
// make it 3, and the 250 saved coins stay as they were.
TEST_F(Scene, CollectablesCountOnTheCounterAndNotInTheSavedCoins) {
  prefs.SetInt(keys::coinAmount, 250);
  Drive(7);
  for (int n = 1; n <= 3; ++n) {
    host::Collider& pumpkin = Volume("Coins");
    // Taken before the touch, because the object is gone one frame later. The reference then tests
    // false, and the collider itself must not be used any more.
    host::Ref<host::GameObject> object = &pumpkin.gameObject();
    Enter(pumpkin);
    EXPECT_EQ(M().coinScore->text(), std::to_string(n));
    Frames(1);
    EXPECT_FALSE(object);
  }
  EXPECT_EQ(Handler().coinAmount, 3);
  EXPECT_EQ(prefs.GetInt(keys::coinAmount), 250);
  EXPECT_EQ(Played("CoinsCollect"), 3);
}

// The scene runs in steps from the touch: controls off and drag 4 at once, fade and frozen bus at
// 0.2 s, fade gone at 0.7 s, level completed ten seconds after that.
TEST_F(Scene, AlightingInLevelZeroCompletesTheLevelTenPointSevenSecondsLater) {
  prefs.SetInt(keys::coinAmount, 5);
  prefs.SetInt(keys::Level_Unlock_H, 0);
  Drive(0);
  // Starts the stopwatch and shows the controls, so the later checks that both are off see a real
  // change.
  M().EngineStart();
  M().controllers->SetActive(true);
  host::Collider& stop = Volume("DropCut");
  Enter(stop);
  EXPECT_FALSE(Shown(M().controllers));
  EXPECT_FALSE(stop.gameObject().activeSelf());
  EXPECT_FLOAT_EQ(Body().drag, 4);

  Until(0.2 + kAfter);
  EXPECT_TRUE(Shown(M().Pick_Drop_fader));
  EXPECT_TRUE(Shown(Handler().EndCScene));
  EXPECT_EQ(Body().constraints, host::Constraints::FreezeAll);
  const host::Vec3 at = Bus().transform().position();
  // Level 0 spawns the bus at x 0, z 5, so these coordinates show that the scene moved it.
  EXPECT_NEAR(at.x, 272.88, 1e-3);
  EXPECT_NEAR(at.z, 664.23, 1e-3);
  // Angles read back between 0 and 360, so a heading of -139.6 appears as 220.4.
  EXPECT_NEAR(Bus().transform().eulerAngles().y, 360 - 139.6, 1e-2);
  Until(0.7 + kAfter);
  EXPECT_FALSE(Shown(M().Pick_Drop_fader));

  Until(10.7 + kBefore);
  EXPECT_FALSE(Shown(M().comp));
  EXPECT_EQ(prefs.GetInt(keys::coinAmount), 5);
  Until(10.7 + kAfter);
  EXPECT_FALSE(Shown(Handler().EndCScene));
  EXPECT_TRUE(Shown(M().comp));
  EXPECT_TRUE(Shown(Handler().EndCam));
  EXPECT_FALSE(Shown(M().DriveCamera));
  EXPECT_EQ(M().coinText->text(), "1000");
  EXPECT_EQ(prefs.GetInt(keys::coinAmount), 1005);
  // Completion adds the 1000 reward to the 5 saved coins, and the handler's field now holds that
  // saved total instead of a pickup count.
  EXPECT_EQ(Handler().coinAmount, 1005);
  EXPECT_EQ(prefs.GetInt(keys::Level_Unlock_H), 1);
  EXPECT_FLOAT_EQ(Body().drag, 3);
  EXPECT_FALSE(actors::Timer::instance->playfirst);
}

struct UnlockCase {
  int level;
  int unlockBefore;
  int unlockAfter;
};

class Unlock : public Scene, public ::testing::WithParamInterface<UnlockCase> {};

// Completing a level raises the saved unlock value only when the two are equal: level 5 with 5
// saved gives 6, while level 2 with 5 saved leaves 5. The reward of 1000 is paid either way.
TEST_P(Unlock, OnlyTheHighestUnlockedLevelUnlocksTheNext) {
  const UnlockCase c = GetParam();
  prefs.SetInt(keys::coinAmount, 10);
  prefs.SetInt(keys::Level_Unlock_H, c.unlockBefore);
  Drive(c.level);
  Enter(Volume("LevelComplete"));
  EXPECT_EQ(prefs.GetInt(keys::coinAmount), 1010);
  EXPECT_EQ(prefs.GetInt(keys::Level_Unlock_H), c.unlockAfter);
  // A second completion pays again.
  Handler().CompLevel();
  EXPECT_EQ(prefs.GetInt(keys::coinAmount), 2010);
}

INSTANTIATE_TEST_SUITE_P(Levels, Unlock,
                         ::testing::Values(UnlockCase{2, 5, 5}, UnlockCase{5, 5, 6}));

// The stop has two halves. The touch freezes the bus and plays the talk up to the popup at 9 s;
// the rest waits for FuelFill, whose steps are timed from that call.
TEST_F(Scene, TheFuelStopHoldsTheBusUntilTheRefuellingWhichFillsTheTank) {
  prefs.SetInt(keys::coinAmount, 70);
  Drive(1);
  // A part-filled tank, so that both holding the level and filling it to 100 can be seen.
  fuel->currentvalue = 37;
  Enter(Volume("fuel"));
  EXPECT_EQ(M().CoinAmountOnFuel->text(), "70");
  EXPECT_EQ(Body().constraints, host::Constraints::FreezeAll);
  EXPECT_TRUE(Shown(M().Pick_Drop_fader));
  // The panel has a single text, and the talk rewrites it line by line, so one reference serves
  // all the checks.
  host::Text& line = *M().fuelconversation->GetComponentInChildren<host::Text>(true);

  Until(1 + kAfter);
  const host::Vec3 at = Bus().transform().position();
  EXPECT_NEAR(at.x, 405.93, 1e-3);
  EXPECT_NEAR(at.z, 562.73, 1e-3);
  EXPECT_FALSE(Shown(M().Pick_Drop_fader));
  EXPECT_TRUE(Shown(M().fuelconversation));
  EXPECT_EQ(line.text(), "    Hi! Please fill the tank.");
  Until(3 + kAfter);
  EXPECT_EQ(line.text(), "   Sure Sir! How many liter?");
  Until(7 + kAfter);
  EXPECT_EQ(line.text(), "   Five liter");
  Until(9 + kAfter);
  EXPECT_FALSE(Shown(M().fuelconversation));
  EXPECT_TRUE(Shown(M().FuelPopup));
  // Long after the popup opened nothing has moved on: the bus is still frozen and the tank
  // unchanged, so the wait has no time limit within these 40 s.
  Until(40);
  EXPECT_EQ(Body().constraints, host::Constraints::FreezeAll);
  EXPECT_FLOAT_EQ(fuel->currentvalue, 37);

  // From here the times count from the player's choice to refuel.
  Mark();
  M().FuelFill();
  EXPECT_FALSE(Shown(M().FuelPopup));
  Until(0.1 + kAfter);
  EXPECT_FLOAT_EQ(fuel->currentvalue, 100);
  EXPECT_TRUE(Shown(Handler().Man));
  // The attendant at the pump and the one on the bus swap places during the filling, and swap back
  // when it ends at 5.6 s.
  EXPECT_FALSE(idleAttendant->activeSelf());
  Until(1.1 + kAfter);
  EXPECT_TRUE(Shown(M().slider));
  Until(5.6 + kBefore);
  EXPECT_EQ(Body().constraints, host::Constraints::FreezeAll);
  Until(5.6 + kAfter);
  EXPECT_FALSE(Shown(M().slider));
  EXPECT_EQ(Body().constraints, host::Constraints::None);
  EXPECT_FALSE(Shown(Handler().Man));
  EXPECT_TRUE(idleAttendant->activeSelf());
  EXPECT_TRUE(Shown(M().controllers));
  // No coins are taken for the fuel.
  EXPECT_EQ(prefs.GetInt(keys::coinAmount), 70);
}

// The refuelling runs on the manager, whichever control starts it: starting the engine or
// skipping the intro ends it before the tank is filled.
struct RefuelStopCase {
  // Plain function pointers suffice because the lambdas in the table capture nothing. The start
  // takes both objects, since FuelFill belongs to the manager and Fill to the handler.
  const char* name;
  void (*start)(halloween::GamePlayManager_H&, halloween::ControlScript&);
  void (*stop)(halloween::GamePlayManager_H&);
};

// Becomes part of the test's name, so each row needs a unique name of letters, digits or
// underscores.
std::string RefuelStopName(const ::testing::TestParamInfo<RefuelStopCase>& p) {
  return p.param.name;
}

class RefuelStop : public Scene, public ::testing::WithParamInterface<RefuelStopCase> {};

// The tank would be filled 0.1 s after the start. Stopping at 0.05 s comes before that, and by 8
// s, past the normal end at 5.6 s, none of the sequence's effects may have appeared.
TEST_P(RefuelStop, TheManagersStopsEndARefuelling) {
  const RefuelStopCase c = GetParam();
  Drive(1);
  Until(6 + 0.1);  // the briefing is being typed
  Mark();
  fuel->currentvalue = 37;
  c.start(M(), Handler());
  EXPECT_FALSE(Shown(M().FuelPopup));
  Until(0.05);
  c.stop(M());
  Until(8);
  EXPECT_FLOAT_EQ(fuel->currentvalue, 37);
  EXPECT_FALSE(Shown(M().slider));
  EXPECT_FALSE(Shown(M().Pick_Drop_fader));
  EXPECT_FALSE(Shown(Handler().Man));
}

INSTANTIATE_TEST_SUITE_P(
    Starts, RefuelStop,
    ::testing::Values(RefuelStopCase{"FuelFillThenEngineStart",
                                     [](halloween::GamePlayManager_H& m,
                                        halloween::ControlScript&) { m.FuelFill(); },
                                     [](halloween::GamePlayManager_H& m) { m.EngineStart(); }},
                      RefuelStopCase{"FillThenEngineStart",
                                     [](halloween::GamePlayManager_H&,
                                        halloween::ControlScript& h) { h.Fill(); },
                                     [](halloween::GamePlayManager_H& m) { m.EngineStart(); }},
                      RefuelStopCase{"FuelFillThenSkip",
                                     [](halloween::GamePlayManager_H& m,
                                        halloween::ControlScript&) { m.FuelFill(); },
                                     [](halloween::GamePlayManager_H& m) { m.skipCutScene(); }}),
    RefuelStopName);

// When placed is false the bus must stay where it was, and x and z are ignored.
struct BoardingCase {
  int level;
  bool closes;
  bool placed;
  float x, z;
};

class Boarding : public Scene, public ::testing::WithParamInterface<BoardingCase> {};

// In a level that closes, the fade returns at 10.7 s and the bus is freed with drag 0 at 11.2 s.
// Elsewhere the scene stays up, with the bus frozen and drag still 4.
TEST_P(Boarding, TheBoardingSceneClosesOnlyInItsLevels) {
  const BoardingCase c = GetParam();
  Drive(c.level);
  // Read before the touch, as the expected place for the rows that do not move the bus.
  const host::Vec3 start = Bus().transform().position();
  Enter(Volume("PickCut"));
  EXPECT_FLOAT_EQ(Body().drag, 4);
  Until(0.2 + kAfter);
  EXPECT_TRUE(Shown(Handler().PickCScene));
  EXPECT_EQ(Body().constraints, host::Constraints::FreezeAll);
  const host::Vec3 at = Bus().transform().position();
  EXPECT_NEAR(at.x, c.placed ? c.x : start.x, 1e-3);
  EXPECT_NEAR(at.z, c.placed ? c.z : start.z, 1e-3);
  Until(10.7 + kAfter);
  EXPECT_EQ(Shown(M().Pick_Drop_fader), c.closes);
  EXPECT_EQ(Shown(Handler().PickCScene), !c.closes);
  Until(11.2 + kAfter);
  EXPECT_FALSE(Shown(M().Pick_Drop_fader));
  EXPECT_EQ(Shown(Handler().PickCScene), !c.closes);
  EXPECT_EQ(Body().constraints, c.closes ? host::Constraints::None : host::Constraints::FreezeAll);
  EXPECT_FLOAT_EQ(Body().drag, c.closes ? 0 : 4);
  EXPECT_EQ(Shown(M().controllers), c.closes);
}

INSTANTIATE_TEST_SUITE_P(Levels, Boarding,
                         ::testing::Values(BoardingCase{2, true, true, -58.54f, -637.24f},
                                           BoardingCase{1, false, false, 0, 0},
                                           BoardingCase{7, false, false, 0, 0}));

// The crossing works on the level object's children by index: 0 and 8 go on at the touch, and at
// 7.5 s child 9 replaces 8 while child 1's animator starts.
TEST_F(Scene, TheRailwayCrossingLetsTheSecondTrainRunAfterSevenAndAHalfSeconds) {
  Drive(2);
  M().controllers->SetActive(true);
  Enter(Volume("train"));
  host::GameObject& level = *M().levelPrefab;
  EXPECT_TRUE(level.child(0)->activeSelf());
  EXPECT_TRUE(level.child(8)->activeSelf());
  EXPECT_FALSE(Shown(M().controllers));
  EXPECT_FLOAT_EQ(Body().drag, 4);
  EXPECT_EQ(Played("TrainPassing"), 1);
  Until(7.5 + kBefore);
  // The fixture builds this animator switched off, so only the crossing can have turned it on
  // later.
  EXPECT_FALSE(level.child(1)->GetComponent<host::Animator>()->enabled);
  Until(7.5 + kAfter);
  EXPECT_TRUE(level.child(1)->GetComponent<host::Animator>()->enabled);
  EXPECT_FALSE(level.child(8)->activeSelf());
  EXPECT_TRUE(level.child(9)->activeSelf());
  EXPECT_TRUE(Handler().Anouncements->clip.name.empty());
  EXPECT_FLOAT_EQ(Body().drag, 0);
  EXPECT_TRUE(Shown(M().controllers));
}

TEST_F(Scene, ThePoliceCheckOpensTheGateAfterTheInspection) {
  Drive(6);
  host::Collider& check = Volume("Checking");
  // The gate's animator sits on the check volume itself; its state is read at the end to see the
  // gate open.
  host::Animator* gate = check.gameObject().AddComponent<host::Animator>();
  Enter(check);
  EXPECT_FALSE(check.enabled);
  // Only the position is held here, unlike the other scenes, which use FreezeAll.
  EXPECT_EQ(Body().constraints, host::Constraints::FreezePosition);
  EXPECT_NEAR(Bus().transform().localPosition().x, 564.1, 1e-3);
  // Child 3 is CheckScene, reached by its place in the fixture's creation order and not through a
  // handler field.
  EXPECT_TRUE(Bus().child(3)->activeSelf());
  EXPECT_FALSE(Shown(M().Pick_Drop_fader));
  Until(5.5 + kAfter);
  EXPECT_EQ(Played("CopInspect"), 1);
  Until(21.5 + kBefore);
  EXPECT_TRUE(Bus().child(3)->activeSelf());
  Until(21.5 + kAfter);
  EXPECT_FALSE(Bus().child(3)->activeSelf());
  EXPECT_EQ(gate->state(), "Open GAte");
  EXPECT_EQ(Body().constraints, host::Constraints::None);
  EXPECT_TRUE(Shown(M().controllers));
}

// The first matching row acts alone: a "Stop" volume only goes.
TEST_F(Scene, AStopVolumeOnlyGoes) {
  Drive(0);
  host::Collider& stop = Volume("Stop");
  Enter(stop);
  EXPECT_FALSE(stop.gameObject().activeSelf());
  // Drag 1 is the bus template's own value, so the touch did not brake the bus.
  EXPECT_FLOAT_EQ(Body().drag, 1);
  // Twelve seconds outlast the 10.7 s an alighting scene takes to complete the level.
  Until(12);
  EXPECT_FALSE(Shown(M().comp));
}

}  // namespace
}  // namespace halloween_test
