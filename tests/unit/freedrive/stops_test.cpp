// The bus in the free-drive city: coins, checkpoints, the route boxes, the docking at a stop and
// the boarding and alighting scenes that carry a route's passengers.
#include <gmock/gmock.h>

#include <cmath>
#include <set>
#include <string>

#include "actors/gates.h"
#include "free_drive_world.h"
#include "host/prefs.h"

namespace freedrive_test {
namespace {

using host::Constraints;
using Stops = FreeDriveWorld;

constexpr float kSpawnYaw = 30;  // the first spawn point's heading

float Yaw(host::GameObject& o) {
  return o.transform().eulerAngles().y;
}
// Angles equal modulo a full turn match. A reading of 286 against -74 gives 360 + 540 = 900, which
// fmod reduces to 180 and the last step to 0. The added 540 keeps the dividend positive for
// differences above -540, since fmod keeps the dividend's sign.
bool SameAngle(float a, float b) {
  return std::fabs(std::fmod(a - b + 540.0f, 360.0f) - 180.0f) < 0.01f;
}

// Two totals move together here: the stored wallet goes from 10 to 11 to 12, while the score label
// counts only the coins met in this drive, "1" and then "2".
TEST_F(Stops, ACoinPaysAtOnce) {
  prefs.SetInt(keys::coinAmount, 10);
  Play(0);
  Handler().Anouncements->clip = {"Coin", 0.5};
  host::Collider& coin = EnterNew("FCoins");
  EXPECT_EQ(prefs.GetInt(keys::coinAmount), 11);
  EXPECT_EQ(Handler().coinAmount, 11);
  EXPECT_EQ(Handler().FcoinsCount, 1);
  EXPECT_EQ(M().FcoinScore->text(), "1");
  EXPECT_TRUE(Handler().Anouncements->isPlaying());
  EXPECT_EQ(Handler().Anouncements->clip.name, "Coin");
  EXPECT_TRUE(coin.gameObject().destroyed());
  EnterNew("FCoins");
  EXPECT_EQ(prefs.GetInt(keys::coinAmount), 12);
  EXPECT_EQ(M().FcoinScore->text(), "2");
  EXPECT_EQ(Handler().coinsCount, 0);  // the career and parking coin count stays
}

TEST_F(Stops, CheckpointsCountAndTheGatedOneOpensItsGate) {
  Play(0);
  host::Collider& plain = EnterNew("FCheckpointx");
  // The collider is switched off but its object is not checked for destruction, unlike the coin. A
  // disabled collider cannot count the same checkpoint twice.
  EXPECT_FALSE(plain.enabled);
  EXPECT_EQ(M().checkpointScore->text(), "1");

  // Volume only makes the collider, where EnterNew also drives the bus in. The animator and the
  // gate must be attached before the bus enters, so the two steps are split.
  host::Collider& gated = Volume("FCheckpointz");
  auto* animator = gated.gameObject().AddComponent<host::Animator>();
  gated.gameObject().AddComponent<actors::ParkingGate>();
  Frames(1);  // the gate finds its animator as it starts
  Enter(gated);
  EXPECT_TRUE(animator->HasTrigger("open"));
  EXPECT_FALSE(gated.enabled);
  EXPECT_EQ(Handler().checkpointcount, 2);
  EXPECT_EQ(M().checkpointScore->text(), "2");
}

// The parameter is a route index from 0 to 3. The box names count from 1 and each route owns three
// consecutive markers, so route 2 is "P3Box" with its selection marker at child 6.
class RouteBox : public FreeDriveWorld, public ::testing::WithParamInterface<int> {};

TEST_P(RouteBox, ShowsItsSelectionMarkerWhileTheBusStaysInside) {
  const int route = GetParam();
  Play(0);
  host::Collider& box = Volume("P" + std::to_string(route + 1) + "Box");
  Stay(box);
  // Every child is checked, not just the expected one, so a box that also lights a marker of
  // another route, or a destination marker of its own, fails.
  for (int child = 0; child < kRouteChildren; ++child)
    EXPECT_EQ(Marker(child).activeSelf(), child == 3 * route) << "child " << child;
  Exit(box);
  EXPECT_FALSE(Marker(3 * route).activeSelf());
}

INSTANTIATE_TEST_SUITE_P(Routes, RouteBox, ::testing::Values(0, 1, 2, 3));

struct TurnCase {
  const char* name;
  std::set<int> routes;  // selection markers (FPickCut) or destination markers (FDropCut) shown
  // Expected heading in degrees. It may be negative, because SameAngle compares it with the bus's
  // reading modulo 360.
  float yaw;
};

class BoardingTurn : public FreeDriveWorld, public ::testing::WithParamInterface<TurnCase> {};

// The markers are switched on directly instead of through the route boxes, so a case can show any
// set of routes. The scene object checked at the end is the bus's child 0, while alighting uses
// child 1.
TEST_P(BoardingTurn, TheLastShownSelectionMarkerTurnsTheBus) {
  Play(0);
  for (int route : GetParam().routes) Marker(3 * route).SetActive(true);
  host::Collider& volume = EnterNew("FPickCut");
  EXPECT_TRUE(SameAngle(Yaw(Bus()), GetParam().yaw)) << Yaw(Bus());
  EXPECT_FALSE(volume.gameObject().activeSelf());
  EXPECT_FALSE(Shown(M().controllers));
  EXPECT_EQ(Body().constraints, Constraints::FreezePosition);
  EXPECT_TRUE(Bus().child(0)->activeSelf());
}

// The two pairs settle which route wins: 1 with 3 gives route 3's heading of 0, and 0 with 1 gives
// route 1's -90. With no marker shown the bus keeps its spawn heading, which differs from every
// route's heading.
INSTANTIATE_TEST_SUITE_P(Selections, BoardingTurn,
                         ::testing::Values(TurnCase{"Route0", {0}, -74},
                                           TurnCase{"Route1", {1}, -90},
                                           TurnCase{"Route2", {2}, 90}, TurnCase{"Route3", {3}, 0},
                                           TurnCase{"Routes1And3", {1, 3}, 0},
                                           TurnCase{"Routes0And1", {0, 1}, -90},
                                           TurnCase{"None", {}, kSpawnYaw}),
                         [](const auto& tp) { return std::string(tp.param.name); });

class AlightingTurn : public FreeDriveWorld, public ::testing::WithParamInterface<TurnCase> {};

// Same checks as for boarding, but the heading now depends on the destination markers, at 3 *
// route + 1: children 1, 4, 7 and 10.
TEST_P(AlightingTurn, TheRouteRidingAlongTurnsTheBus) {
  Play(0);
  for (int route : GetParam().routes) Marker(3 * route + 1).SetActive(true);
  host::Collider& volume = EnterNew("FDropCut");
  EXPECT_TRUE(SameAngle(Yaw(Bus()), GetParam().yaw)) << Yaw(Bus());
  EXPECT_FALSE(volume.gameObject().activeSelf());
  EXPECT_FALSE(Shown(M().controllers));
  EXPECT_EQ(Body().constraints, Constraints::FreezePosition);
  EXPECT_TRUE(Bus().child(1)->activeSelf());
}

// Routes 1 and 2 alone turn the bus opposite ways, so showing both tells which one decides: the
// result is -90, route 2's heading.
INSTANTIATE_TEST_SUITE_P(Destinations, AlightingTurn,
                         ::testing::Values(TurnCase{"Route0", {0}, -90},
                                           TurnCase{"Route2", {2}, -90},
                                           TurnCase{"Route1", {1}, 90}, TurnCase{"Route3", {3}, 90},
                                           TurnCase{"Routes1And2", {1, 2}, -90},
                                           TurnCase{"None", {}, kSpawnYaw}),
                         [](const auto& tp) { return std::string(tp.param.name); });

// Two routes chosen in the pick-up area board together at the end of one boarding scene.
TEST_F(Stops, OneBoardingSwitchesEveryChosenRoute) {
  Play(0);
  host::Collider& box1 = Volume("P1Box");
  host::Collider& box3 = Volume("P3Box");
  // The third marker of every route (children 2, 5, 8 and 11) starts shown, so the final loop can
  // tell the routes that boarded from those left alone.
  for (int route = 0; route < 4; ++route) Marker(3 * route + 2).SetActive(true);
  // Neither box is left again before the scene starts. Exit would hide the selection marker, and
  // the route would no longer count as chosen.
  Stay(box1);
  Stay(box3);
  EnterNew("FPickCut");
  // The clock is read after the bus has entered. The two loops then bracket the end of the scene
  // between 14.45 and 14.52 seconds, and the destination marker must still be hidden at the first
  // of them.
  const double t0 = world->gameTime();
  while (world->gameTime() < t0 + 14.45) world->Step(kStep);
  EXPECT_TRUE(Bus().child(0)->activeSelf());
  EXPECT_FALSE(Marker(1).activeSelf());
  while (world->gameTime() < t0 + 14.52) world->Step(kStep);
  EXPECT_FALSE(Bus().child(0)->activeSelf());
  EXPECT_TRUE(Shown(M().controllers));
  EXPECT_EQ(Body().constraints, Constraints::None);
  // Routes 0 and 2 swap their third marker for the destination marker: 1 and 7 come on, 2 and 8 go
  // off. Routes 1 and 3 keep 5 and 11 shown and 4 and 10 hidden.
  for (int route = 0; route < 4; ++route) {
    const bool chosen = route == 0 || route == 2;
    EXPECT_EQ(Marker(3 * route + 1).activeSelf(), chosen) << "route " << route;
    EXPECT_EQ(Marker(3 * route + 2).activeSelf(), !chosen) << "route " << route;
  }
}

// Fifteen seconds is past the point where level 0 ends the scene, yet here the bus stays frozen,
// the controls stay hidden and the markers do not switch.
TEST_F(Stops, BoardingInAnotherLevelObjectLeavesTheSceneUp) {
  Play(1);
  Marker(0).SetActive(true);
  Marker(2).SetActive(true);
  EnterNew("FPickCut");
  For(15);
  EXPECT_TRUE(Bus().child(0)->activeSelf());
  EXPECT_FALSE(Shown(M().controllers));
  EXPECT_EQ(Body().constraints, Constraints::FreezePosition);
  EXPECT_FALSE(Marker(1).activeSelf());
  EXPECT_TRUE(Marker(2).activeSelf());
}

// The alighting scene hands the bus back, shows the after-drop marker and hides the first
// destination marker shown.
TEST_F(Stops, AnAlightingSceneSwitchesTheMarkersBack) {
  Play(0);
  // Children 4 and 10 are the destination markers of routes 1 and 3. Only the lower one is hidden
  // at the end, so route 3 still counts as riding along.
  Marker(4).SetActive(true);
  Marker(10).SetActive(true);
  EnterNew("FDropCut");
  const double t0 = world->gameTime();
  while (world->gameTime() < t0 + 10.4) world->Step(kStep);
  EXPECT_TRUE(Bus().child(1)->activeSelf());
  EXPECT_FALSE(Marker(18).activeSelf());
  while (world->gameTime() < t0 + 10.47) world->Step(kStep);
  EXPECT_FALSE(Bus().child(1)->activeSelf());
  EXPECT_TRUE(Shown(M().controllers));
  EXPECT_EQ(Body().constraints, Constraints::None);
  EXPECT_TRUE(Marker(18).activeSelf());
  EXPECT_FALSE(Marker(4).activeSelf());
  EXPECT_TRUE(Marker(10).activeSelf());
}

// The level goes to Play and the bus to the SelectedBus preference, which is stored before Play
// starts the scene.
struct DockCase {
  const char* name;
  int level;
  int bus;
};
class Dock : public FreeDriveWorld, public ::testing::WithParamInterface<DockCase> {};

// The bus docks at a stop, is held, let go and held again, then a boarding scene releases it.
TEST_P(Dock, TheBusDocksAndABoardingSceneReleasesIt) {
  prefs.SetInt(keys::SelectedBus, GetParam().bus);
  Play(GetParam().level);
  // A scale other than 1 makes a reset visible: bus 0 is back at 1.0 once it leaves the stop,
  // while bus 1 keeps 1.2.
  Bus().transform().SetLocalScale({1.2f, 1.2f, 1.2f});
  host::Collider& stop = Volume("FBusStop2");
  Enter(stop);
  const double t0 = world->gameTime();
  // On contact only the rotation is frozen. The position is frozen later, in the step that also
  // takes the bus off the stop object.
  EXPECT_EQ(Body().constraints, Constraints::FreezeRotation);
  EXPECT_EQ(Handler().stopBus.get(), &stop.gameObject());
  EXPECT_EQ(Bus().parent(), &stop.gameObject());
  const host::Vec3 local = Bus().transform().localPosition();
  EXPECT_FLOAT_EQ(local.x, 0);
  EXPECT_FLOAT_EQ(local.y, 0.25f);
  EXPECT_FLOAT_EQ(local.z, 0);
  EXPECT_TRUE(Shown(M().fade));
  EXPECT_FALSE(Shown(M().controllers));
  EXPECT_EQ(Shown(Handler().passenger), GetParam().level == 0);
  EXPECT_FALSE(stop.enabled);

  // Steps to t seconds after docking, so calls must come in rising order. The small slack absorbs
  // rounding in the summed step times, which could otherwise run one step too many.
  auto at = [&](double t) {
    while (world->gameTime() + 1e-9 < t0 + t) world->Step(kStep);
  };
  at(0.15);
  EXPECT_EQ(Body().constraints, Constraints::FreezeRotation);
  at(0.22);
  EXPECT_EQ(Body().constraints, Constraints::FreezePosition);
  EXPECT_EQ(Bus().parent(), nullptr);
  EXPECT_FLOAT_EQ(Bus().transform().localScale().x, GetParam().bus == 0 ? 1.0f : 1.2f);
  at(1.22);
  EXPECT_EQ(Body().constraints, Constraints::None);
  at(2.22);
  EXPECT_EQ(Body().constraints, Constraints::FreezePosition);

  // The boarding scene takes the bus over and gives it back.
  Marker(0).SetActive(true);
  EnterNew("FPickCut");
  For(14.6);
  // 14.6 seconds is just past the end of boarding. In level 1 that end does not hand the bus back,
  // so the hold remains.
  EXPECT_EQ(Body().constraints,
            GetParam().level == 0 ? Constraints::None : Constraints::FreezePosition);
  EXPECT_EQ(Shown(M().controllers), GetParam().level == 0);
}

INSTANTIATE_TEST_SUITE_P(Buses, Dock,
                         ::testing::Values(DockCase{"CityBus0", 0, 0}, DockCase{"CityBus1", 0, 1},
                                           DockCase{"OtherLevelBus0", 1, 0}),
                         [](const auto& tp) { return std::string(tp.param.name); });

TEST_F(Stops, AtADropPointTheFiguresOfTheRidingRoutesStepOut) {
  Play(0);
  // Children 1 and 10 mark routes 0 and 3 as riding, so passenger and passenger3 must appear while
  // the two figures between them stay hidden.
  Marker(1).SetActive(true);
  Marker(10).SetActive(true);
  // The bus gets a parent first, so that the null parent checked below proves it was detached.
  host::GameObject* stopParent = world->CreateObject("StopParent", nullptr);
  Bus().SetParent(stopParent);
  host::Collider& drop = EnterNew("FNdrop");
  const double t0 = world->gameTime();
  EXPECT_TRUE(Shown(Handler().passenger));
  EXPECT_FALSE(Shown(Handler().passenger1));
  EXPECT_FALSE(Shown(Handler().passenger2));
  EXPECT_TRUE(Shown(Handler().passenger3));
  EXPECT_FALSE(drop.enabled);
  // The hold starts in the same step: the fade is shown and goes at once.
  EXPECT_FALSE(Shown(M().fade));
  EXPECT_FALSE(Shown(M().controllers));
  EXPECT_EQ(Bus().parent(), nullptr);
  auto at = [&](double t) {
    while (world->gameTime() + 1e-9 < t0 + t) world->Step(kStep);
  };
  at(0.12);
  EXPECT_EQ(Body().constraints, Constraints::FreezePosition);
  // The hold lasts about seven seconds: still frozen at 7.05, free by 7.12.
  at(7.05);
  EXPECT_EQ(Body().constraints, Constraints::FreezePosition);
  at(7.12);
  EXPECT_EQ(Body().constraints, Constraints::None);
}

TEST_F(Stops, APickAndDropPointShowsTheStopCameraForEightSeconds) {
  Play(0);
  // The fade is switched on beforehand, so finding it hidden shows that entering the volume
  // removed it.
  M().fade->SetActive(true);
  EnterNew("FpickNdrop");
  const double t0 = world->gameTime();
  EXPECT_FALSE(Shown(M().controllers));
  EXPECT_FALSE(Shown(M().DriveCamera));
  EXPECT_TRUE(Shown(Handler().Cam));
  EXPECT_FALSE(Shown(M().fade));
  EXPECT_EQ(Body().constraints, Constraints::FreezePosition);
  while (world->gameTime() < t0 + 7.95) world->Step(kStep);
  EXPECT_EQ(Body().constraints, Constraints::FreezePosition);
  while (world->gameTime() < t0 + 8.02) world->Step(kStep);
  EXPECT_EQ(Body().constraints, Constraints::None);
}

}  // namespace
}  // namespace freedrive_test
