// The autopilot on the parking courses as shipped: it drives courses forwards into their bay and
// backs others into theirs, the narrowest lanes and bays among them, each without touching a
// hurdle, and the level completes. Then the parking driver on the vehicle model alone: the bus
// keeps to the way round a corner tighter than the lanes allow a pure pursuit to cut, and backs
// into a bay a bus's width and a metre wide with its tail inside the bay's lines.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "autoplay/autopilot.h"
#include "autoplay/modes.h"
#include "autoplay/route_driver.h"
#include "game/register_game.h"
#include "host/bindings.h"
#include "host/vehicle.h"
#include "runtime/engine.h"
#include "runtime/prefs/memory_prefs.h"
#include "runtime/world.h"

namespace {

struct ParkCase {
  const char* name;
  int level;
  bool reverses;
};

class ParkingAutopilot : public ::testing::TestWithParam<ParkCase> {};

TEST_P(ParkingAutopilot, ParksInTheBayWithoutTouchingAHurdle) {
  const autoplay::Mode* parking = autoplay::FindMode("parking");
  ASSERT_NE(parking, nullptr);
  game::RegisterGameClasses();
  host::ForgetClassState(host::Classes());
  runtime::EngineOptions o;
  o.contentDir = BUSGAME_SOURCE_CONTENT;
  std::string error;
  std::unique_ptr<runtime::Engine> engine = runtime::Engine::Create(std::move(o), error);
  ASSERT_TRUE(engine) << error;
  engine->world().logEnabled = false;
  engine->Launch();

  autoplay::Autopilot pilot(*engine, *parking);
  // Every level's "reverse" is honoured: the bus rolls backwards on the reversing course only.
  bool backed = false;
  pilot.onFrame = [&](double) {
    if (const host::VehicleController* bus = host::vehicles::FindVehicle())
      backed = backed || bus->throttle < 0;
  };
  const int level = GetParam().level;
  const auto results = pilot.Play(level, level);
  ASSERT_EQ(results.size(), 1u);
  const autoplay::LevelResult& r = results[0];
  EXPECT_TRUE(r.completed) << autoplay::Describe(r);
  EXPECT_GT(r.coinsAfter, r.coinsBefore);
  EXPECT_LT(r.gameSeconds, 90);
  // No hurdle touched: the level-failed screen never came.
  const host::Behaviour* manager = autoplay::InstanceOf(parking->manager);
  ASSERT_NE(manager, nullptr);
  const host::GameObject* failed = autoplay::ObjectField(*manager, parking->failedField);
  ASSERT_NE(failed, nullptr);
  EXPECT_FALSE(failed->activeInHierarchy());
  EXPECT_EQ(backed, GetParam().reverses);
  engine.reset();
  host::ForgetClassState(host::Classes());
}

INSTANTIATE_TEST_SUITE_P(Courses, ParkingAutopilot,
                         ::testing::Values(ParkCase{"forwards", 0, false},
                                           ParkCase{"reversing", 8, true},
                                           ParkCase{"zigzagInANarrowLane", 11, false},
                                           ParkCase{"narrowestBayReversedInto", 19, true}),
                         [](const ::testing::TestParamInfo<ParkCase>& i) {
                           return std::string(i.param.name);
                         });

// ------------------------------------------------------------------ the driver on its own

class OneScene final : public runtime::SceneSource {
 public:
  int Count() const override { return 1; }
  std::string NameAt(int) const override { return "Lot"; }
  void Build(runtime::World&, int) override {}
};

struct Flat {
  float x = 0, z = 0;
};

// The distance from a point to the nearest leg of a way, in the ground plane.
float OffWay(Flat p, const std::vector<host::Vec3>& way) {
  float best = 1e9f;
  for (std::size_t i = 0; i + 1 < way.size(); ++i) {
    const float ax = way[i].x, az = way[i].z;
    const float lx = way[i + 1].x - ax, lz = way[i + 1].z - az;
    const float l2 = lx * lx + lz * lz;
    if (l2 < 1e-9f) continue;
    const float t = std::clamp(((p.x - ax) * lx + (p.z - az) * lz) / l2, 0.0f, 1.0f);
    best = std::min(best, std::hypot(p.x - ax - lx * t, p.z - az - lz * t));
  }
  return best;
}

// A bus of the career's first template (12 m by 2.55 m, turning at 60 degrees a second, its rear
// axle 3 m behind its centre) at a route's start facing along its first leg, driven by the
// parking mode's driver.
class ParkingDriver : public ::testing::Test {
 protected:
  static constexpr float kHalfLength = 6, kHalfWidth = 1.275f;

  void SetUp() override {
    world = std::make_unique<runtime::World>(runtime::WorldConfig{}, std::make_unique<OneScene>(),
                                             prefs);
    world->logSink = nullptr;
    world->LoadNow(0);
  }

  host::VehicleController* Bus(const std::vector<host::Vec3>& route) {
    host::GameObject* bus = world->CreateObject("Bus", nullptr);
    bus->AddComponent<host::RigidBody>();
    bus->AddComponent<host::Collider>()->size = {2.55f, 3.2f, 12};
    auto* v = bus->AddComponent<host::VehicleController>();
    v->maxSpeedKmh = 85;
    v->accelerationKmhPerSecond = 16;
    v->maxSteerDegreesPerSecond = 60;
    v->rearAxleMetres = 3;
    const host::Vec3 d = route[1] - route[0];
    bus->transform().SetPosition(route[0]);
    bus->transform().SetRotation(host::Quat::Euler(0, std::atan2(d.x, d.z) * 180 / 3.14159265f, 0));
    return v;
  }

  // Drives to the end (two minutes at most), calling `frame` with the bus after every step.
  template <typename F>
  bool Drive(autoplay::RouteDriver& driver, F frame) {
    for (int i = 0; i < 60 * 120 && !driver.arrived(); ++i) {
      driver.Drive();
      world->Step(1.0 / 60.0);
      frame();
    }
    return driver.arrived();
  }

  static autoplay::DriverSettings Parking() { return autoplay::FindMode("parking")->driving; }

  runtime::MemoryPrefs prefs;
  std::unique_ptr<runtime::World> world;
};

struct CornerCase {
  const char* name;
  std::vector<host::Vec3> route;
};

class ParkingDriverCorners : public ParkingDriver,
                             public ::testing::WithParamInterface<CornerCase> {};

// Round a right angle with little more than the bus's tightest circle (8 m about its centre):
// a pure pursuit that aims a few metres ahead cuts in and then runs wide by most of a metre,
// which puts the bus's nose over the cones of a 7.5 m lane.
TEST_P(ParkingDriverCorners, KeepsToTheRoundedWayWithinAHandsBreadth) {
  const std::vector<host::Vec3>& route = GetParam().route;
  host::VehicleController* v = Bus(route);
  autoplay::RouteDriver driver(*v, route, Parking());
  const std::vector<host::Vec3> way = driver.points();
  float worst = 0;
  ASSERT_TRUE(Drive(driver, [&] {
    const host::Vec3 p = v->transform().position();
    worst = std::max(worst, OffWay({p.x, p.z}, way));
  }));
  EXPECT_LT(worst, 0.25f);
  // The route's end is where the bus's nose stops.
  const host::Transform& t = v->transform();
  EXPECT_LT(host::Vec3::Distance(t.position() + t.forward() * kHalfLength, route.back()), 0.5f);
}

INSTANTIATE_TEST_SUITE_P(
    Ways, ParkingDriverCorners,
    ::testing::Values(CornerCase{"RightAngleLeft", {{0, 0, 0}, {0, 0, 30}, {-30, 0, 30}}},
                      CornerCase{"RightAngleRight", {{0, 0, 0}, {0, 0, 30}, {30, 0, 30}}},
                      // Two corners 22 m apart: the arcs share the leg between them.
                      CornerCase{"SBend", {{0, 0, 0}, {0, 0, 25}, {22, 0, 25}, {22, 0, 50}}},
                      CornerCase{"Hook", {{0, 0, 0}, {0, 0, 20}, {-25, 0, 20}, {-25, 0, 0}}}),
    [](const ::testing::TestParamInfo<CornerCase>& p) { return std::string(p.param.name); });

// A bay 3.5 m wide (a bus's width and 0.95 m) opening off the left of a lane running north: the
// bus drives past it, stops and backs in. It turns about its rear axle backing up, so its tail
// is what swings: the tail must stay inside the bay's lines from its first metre in, and the
// bus must stand straight in the bay, its tail short of the bay's back.
TEST_F(ParkingDriver, BacksIntoANarrowBayWithItsTailInsideTheLines) {
  const float mouthX = -3.75f, bayZ = 20, bayHalf = 1.75f, bayLength = 13.5f;
  // The lane's end 12 m past the bay; in front of the bay's mouth; the tail 12 m into the bay
  // (the route's end is where the leading end stops), the centre 6 m.
  const std::vector<host::Vec3> route{
      {0, 0, 0}, {0, 0, bayZ + 12}, {mouthX + 1.5f, 0, bayZ}, {mouthX - 12, 0, bayZ}};
  host::VehicleController* v = Bus(route);
  autoplay::RouteDriver driver(*v, route, Parking(), {false, false, true, true});
  float worstTail = 0, deepest = 0;
  bool backed = false;
  ASSERT_TRUE(Drive(driver, [&] {
    backed = backed || v->throttle < 0;
    const host::Transform& t = v->transform();
    const host::Vec3 c = t.position(), f = t.forward();
    for (float side : {-1.0f, 1.0f}) {
      // The corners at the tail.
      const float x = c.x - f.x * kHalfLength + f.z * kHalfWidth * side;
      const float z = c.z - f.z * kHalfLength - f.x * kHalfWidth * side;
      deepest = std::max(deepest, mouthX - x);
      if (x < mouthX - 1) worstTail = std::max(worstTail, std::fabs(z - bayZ));
    }
  }));
  EXPECT_TRUE(backed);
  EXPECT_LT(worstTail, bayHalf);
  EXPECT_LT(deepest, bayLength);
  const host::Transform& t = v->transform();
  // Straight in the bay, facing out of it, near its middle.
  EXPECT_NEAR(t.forward().x, 1, 0.01);
  EXPECT_NEAR(t.position().z, bayZ, 0.3);
  EXPECT_NEAR(t.position().x, mouthX - 6, 0.5);
}

}  // namespace
