// Scene decorations: blinking, the coin flight, the mission display, the decal snap and the
// mini-map.
#include <string>
#include <vector>

#include "actors/decorations.h"
#include "tests/unit/actors/actors_world.h"

namespace actors_test {
namespace {

using DecorationsTest = ActorsTest;

// Delay test in fixed 0.3 s steps. The lamp is sampled after each step, so the frame that toggles
// it already records the new state.
TEST_F(DecorationsTest, BlinkTogglesEveryDelayAndDropsTheExcess) {
  actors::ObjectActivation* blink = nullptr;
  host::GameObject* lamp = nullptr;
  Make(3, [&](runtime::World& w) {
    blink = w.CreateObject("Blink", nullptr)->AddComponent<actors::ObjectActivation>();
    lamp = Object(w, "Lamp", true);
    blink->objectToActivate = lamp;
  });
  // 0.3 s frames: the toggle comes in the frame that reaches 2.1 s; the 0.1 s over is dropped,
  // so the next one needs seven more frames, not six.
  std::vector<bool> shown;
  for (int i = 0; i < 14; ++i) {
    world->Step(0.3);
    shown.push_back(lamp->activeSelf());
  }
  // Seven frames make one phase: 7 x 0.3 = 2.1 s, so the lamp goes off at index 6 and comes back
  // on at index 13.
  const std::vector<bool> expected{true,  true,  true,  true,  true,  true,  false,
                                   false, false, false, false, false, false, true};
  EXPECT_EQ(shown, expected);
}

TEST_F(DecorationsTest, CoinFlightRestartsWhenShownAgain) {
  actors::MoveCoin* coin = nullptr;
  Make(3, [&](runtime::World& w) {
    host::GameObject* from = Object(w, "From", true);
    from->transform().SetPosition({0, 0, 0});
    host::GameObject* to = Object(w, "To", true);
    to->transform().SetPosition({600, 300, 7});
    // Created inactive so that the flight begins with the SetActive call below, once both end
    // points are assigned.
    host::GameObject* o = Object(w, "Coin", false);
    coin = o->AddComponent<actors::MoveCoin>();
    coin->Starting = from;
    coin->target = to;
  });
  coin->gameObject().SetActive(true);
  EXPECT_TRUE(coin->RewardGranted);
  // The path is about 671 units long (600 across, 300 up). At 300 units per second the coin is
  // still under way after 1 s and arrives after about 2.24 s, so the 3 s run below covers a whole
  // flight.
  RunTo(world->gameTime(), 1);
  const host::Vec3 mid = coin->transform().position();
  EXPECT_NEAR(host::Vec3::Distance(mid, {0, 0, 0}), 300, 6);
  // Hiding the coin in mid-flight and showing it again must put it back at Starting, not resume
  // from where it was.
  coin->gameObject().SetActive(false);
  coin->gameObject().SetActive(true);
  EXPECT_EQ(coin->transform().position(), (host::Vec3{0, 0, 0}));
  RunTo(world->gameTime(), 3);
  EXPECT_FALSE(coin->RewardGranted);
  // The target lies at z 7 but the coin ends at z 0: the flight does not take over the target's
  // depth.
  EXPECT_EQ(coin->transform().position(), (host::Vec3{600, 300, 0}));
}

TEST_F(DecorationsTest, MissionDisplaySwitchesOnlyTheHalvesItHas) {
  // Index of the half left null; -1 leaves both in place.
  for (int empty : {-1, 0, 1}) {
    SCOPED_TRACE(empty);
    // A fresh world for each pass. The framework's own SetUp and TearDown calls around the test
    // body keep the pairs balanced.
    TearDown();
    SetUp();
    actors::MissionHandler* mission = nullptr;
    std::vector<host::GameObject*> parts;
    Make(3, [&](runtime::World& w) {
      mission = w.CreateObject("Mission", nullptr)->AddComponent<actors::MissionHandler>();
      parts = {Object(w, "first", false), Object(w, "second", true)};
      mission->Parts = {parts[0], parts[1]};
      if (empty >= 0) mission->Parts[static_cast<std::size_t>(empty)] = nullptr;
    });
    EXPECT_EQ(actors::MissionHandler::instance.get(), mission);
    // The display has already switched once by the time Make returns: the first half goes on and
    // the second goes off. A half missing from Parts keeps the state it was created with.
    EXPECT_EQ(parts[0]->activeSelf(), empty != 0);
    EXPECT_EQ(parts[1]->activeSelf(), empty == 1);
    // Puts both halves into a known state, so that ShowParts has to flip them back; a half that is
    // null in Parts stays as set here.
    parts[0]->SetActive(true);
    parts[1]->SetActive(false);
    mission->ShowParts();
    EXPECT_EQ(parts[0]->activeSelf(), empty == 0);
    EXPECT_EQ(parts[1]->activeSelf(), empty != 1);
  }
}

// The decal's snap by the distance of the wall in front of it.
struct SnapCase {
  // Both values are distances along z from the decal's start at z 2000; endsAt 0 means that it
  // stays put.
  float wallAt;
  float endsAt;
};

TEST_F(DecorationsTest, DecalSnapsShortOfANearSurfaceOnly) {
  for (const SnapCase& c : std::vector<SnapCase>{{6, 5.95f}, {10, 0}, {14, 0}}) {
    SCOPED_TRACE(c.wallAt);
    TearDown();
    SetUp();
    actors::decal_shift* decal = nullptr;
    Make(3, [&](runtime::World& w) {
      host::GameObject* wall = Object(w, "Wall", true);
      // The extra 0.5 moves the wall's centre back so that its near face is at wallAt. A wall at 6
      // stops the decal 0.05 short, at 5.95; one at exactly 10 is already too far.
      wall->transform().SetPosition({0, 0, 2000 + c.wallAt + 0.5f});
      wall->AddComponent<host::Collider>();
      host::GameObject* o = Object(w, "Decal", true);
      o->transform().SetPosition({0, 0, 2000});
      decal = o->AddComponent<actors::decal_shift>();
    });
    decal->PressHereToMove = true;
    Frames(1);
    // The flag works as a one-shot button: the next frame clears it even when no wall is near
    // enough to move the decal.
    EXPECT_FALSE(decal->PressHereToMove);
    EXPECT_NEAR(decal->transform().position().z, 2000 + c.endsAt, 1e-3);
  }
}

TEST_F(DecorationsTest, MiniMapFollowsAndTurnsWithTheBus) {
  actors::MiniMap* map = nullptr;
  Make(3, [&](runtime::World& w) {
    host::GameObject* o = Object(w, "MiniMap", true);
    o->transform().SetPosition({0, 80, 0});
    map = o->AddComponent<actors::MiniMap>();
  });
  Frames(1);  // no bus yet: nothing moves
  EXPECT_EQ(map->transform().position(), (host::Vec3{0, 80, 0}));
  actors::MiniMap::Instance->Player = bus;
  bus->transform().SetPosition({12, 1, -30});
  bus->transform().SetEulerAngles({0, 45, 0});
  Frames(1);
  // x and z come from the bus, while the map keeps its own height of 80 and ignores the bus's y of
  // 1.
  EXPECT_EQ(map->transform().position(), (host::Vec3{12, 80, -30}));
  // Looking straight down, with the top of the map pointing where the bus heads.
  const host::Vec3 look = map->transform().forward();
  const host::Vec3 top = map->transform().up();
  const host::Vec3 heading = bus->transform().forward();
  EXPECT_NEAR(look.y, -1, 1e-4);
  EXPECT_NEAR(top.x, heading.x, 1e-4);
  EXPECT_NEAR(top.z, heading.z, 1e-4);
}

}  // namespace
}  // namespace actors_test
