// The autopilot's driver on the runtime's vehicle model: the bus follows a route around its
// corners at a bus's speeds, passes the trigger volumes on the way and stops at the end.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "autoplay/route_driver.h"
#include "host/behaviour.h"
#include "host/components.h"
#include "host/vehicle.h"
#include "runtime/prefs/memory_prefs.h"
#include "runtime/world.h"

namespace {

// Drives a bus along hand-written routes on the vehicle model and checks its path, its speed and
// where it stops. The fixture loads a world with one empty scene, and the tests put the bus on the
// route's first point, let the driver set the controls and then step the world by a sixtieth of a
// second. Trigger volumes on a route carry a probe that writes to one journal shared by the whole
// program, so the fixture empties it before each test. Separate tests cover stopping by the end of
// the body that leads and a bus destroyed under way.
std::vector<std::string>& Journal() {
  static std::vector<std::string> j;
  return j;
}

// Sits on a trigger volume and notes the bus coming and going.
class VolumeProbe : public host::BehaviourOf<VolumeProbe> {
 public:
  static constexpr std::string_view kClassName = "VolumeProbe";
  static void Bind(host::Binder<VolumeProbe>&) {}
  void OnTriggerEnter(host::Collider&) override {
    Journal().push_back(gameObject().name() + " enter");
  }
  void OnTriggerExit(host::Collider&) override {
    Journal().push_back(gameObject().name() + " exit");
  }
};

// Build adds nothing, so after LoadNow(0) the world holds only what a test creates in it.
class OneScene final : public runtime::SceneSource {
 public:
  int Count() const override { return 1; }
  std::string NameAt(int) const override { return "Road"; }
  void Build(runtime::World&, int) override {}
};

struct Volume {
  std::string name;
  host::Vec3 center;
  host::Vec3 size;
};

struct RouteCase {
  std::string name;
  std::vector<host::Vec3> points;
  std::vector<Volume> volumes;
  std::vector<std::string> journal;
};

// The distance from a point to the nearest leg of the route, in the ground plane.
float OffRoute(host::Vec3 p, const std::vector<host::Vec3>& route) {
  float best = 1e9f;
  for (std::size_t i = 0; i + 1 < route.size(); ++i) {
    float ax = route[i].x, az = route[i].z;
    float lx = route[i + 1].x - ax, lz = route[i + 1].z - az;
    // t is the nearest point's share of the way along the leg, and the clamp keeps that point on
    // the leg, so beyond an end the distance is to the end itself. Consecutive points must differ,
    // because the leg's squared length is the divisor. On the L route the point (10, 0, 100) is 10
    // m from the first leg and 20 m from the second, which gives 10.
    float t = std::clamp(((p.x - ax) * lx + (p.z - az) * lz) / (lx * lx + lz * lz), 0.0f, 1.0f);
    best = std::min(best, std::hypot(p.x - ax - lx * t, p.z - az - lz * t));
  }
  return best;
}

class DriverWorld : public ::testing::Test {
 protected:
  void SetUp() override {
    Journal().clear();
    world = std::make_unique<runtime::World>(runtime::WorldConfig{}, std::make_unique<OneScene>(),
                                             prefs);
    world->logSink = nullptr;
    world->LoadNow(0);
  }

  // A bus at the start of the route facing along its first leg.
  host::VehicleController* Bus(const std::vector<host::Vec3>& route) {
    host::GameObject* bus = world->CreateObject("Bus", nullptr);
    bus->AddComponent<host::RigidBody>();
    auto* body = bus->AddComponent<host::Collider>();
    body->size = {2.5f, 3, 11};
    auto* v = bus->AddComponent<host::VehicleController>();
    host::Vec3 d = route[1] - route[0];
    bus->transform().SetPosition(route[0]);
    // Yaw is counted from +z towards +x, hence atan2(x, z): a first leg along +z gives 0 degrees
    // and one along +x gives 90. The route needs at least two points.
    bus->transform().SetRotation(host::Quat::Euler(0, std::atan2(d.x, d.z) * 180 / 3.14159265f, 0));
    return v;
  }

  void Volumes(const std::vector<Volume>& volumes) {
    for (const Volume& vol : volumes) {
      host::GameObject* o = world->CreateObject(vol.name, nullptr);
      o->transform().SetPosition(vol.center);
      auto* c = o->AddComponent<host::Collider>();
      c->size = vol.size;
      // A trigger reports the overlap without blocking, so the bus can drive through. The probe
      // takes the object's name, so volume A yields "A enter" and "A exit".
      c->isTrigger = true;
      o->AddComponent<VolumeProbe>();
    }
  }

  // Declared before the world that is built with it, so it is destroyed after it.
  runtime::MemoryPrefs prefs;
  std::unique_ptr<runtime::World> world;
};

class RouteDriverTest : public DriverWorld, public ::testing::WithParamInterface<RouteCase> {};

TEST_P(RouteDriverTest, FollowsTheRouteThroughItsVolumesAndStopsAtTheEnd) {
  const RouteCase& c = GetParam();
  host::VehicleController* v = Bus(c.points);
  Volumes(c.volumes);
  autoplay::RouteDriver driver(*v, c.points);
  std::vector<std::size_t> reached;
  driver.onReached = [&](std::size_t i) { reached.push_back(i); };
  float topKmh = 0, worstOff = 0;
  // At most 7200 steps, two minutes of game time, so a driver that never arrives fails the
  // assertion below instead of hanging the test. Drive comes before Step so that each step moves
  // the bus on controls set for where it now stands.
  for (int frame = 0; frame < 60 * 120 && !driver.arrived(); ++frame) {
    driver.Drive();
    world->Step(1.0 / 60.0);
    topKmh = std::max(topKmh, v->speedKmh());
    worstOff = std::max(worstOff, OffRoute(v->transform().position(), c.points));
  }
  ASSERT_TRUE(driver.arrived());
  std::vector<std::size_t> all(c.points.size());
  for (std::size_t i = 0; i < all.size(); ++i) all[i] = i;
  // The start counts as a point too: all indices from 0 must be reported, once each and in order.
  EXPECT_EQ(reached, all);
  // An exit needs the tail clear of the volume. On the L the bus stops near x = 90 with its tail
  // near 84.5, well past B's far side at 52.
  EXPECT_EQ(Journal(), c.journal);
  // Without settings of its own the driver stops the bus by its centre: if the front of this 11 m
  // body stopped on the end, the centre would be 5.5 m short and fail here.
  EXPECT_LT(host::Vec3::Distance(v->transform().position(), c.points.back()), 2.0f);
  EXPECT_FLOAT_EQ(v->speedKmh(), 0);
  EXPECT_GE(topKmh, 30);
  EXPECT_LE(topKmh, 60);
  // A bus cuts its corners a little, never by a lane and a half.
  EXPECT_LT(worstOff, 5.0f);
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, RouteDriverTest,
    ::testing::Values(RouteCase{"L",
                                {{0, 0, 0}, {0, 0, 120}, {90, 0, 120}},
                                {{"A", {0, 0, 60}, {12, 3, 4}}, {"B", {50, 0, 120}, {4, 3, 12}}},
                                {"A enter", "A exit", "B enter", "B exit"}},
                      RouteCase{"U",
                                {{0, 0, 0}, {0, 0, 100}, {40, 0, 100}, {40, 0, 0}},
                                {{"A", {0, 0, 50}, {12, 3, 4}},
                                 {"B", {20, 0, 100}, {4, 3, 12}},
                                 {"C", {40, 0, 40}, {12, 3, 4}}},
                                {"A enter", "A exit", "B enter", "B exit", "C enter", "C exit"}},
                      RouteCase{"LeftThenRight",
                                {{0, 0, 0}, {0, 0, 80}, {-60, 0, 80}, {-60, 0, 160}},
                                {{"A", {-30, 0, 80}, {4, 3, 12}}},
                                {"A enter", "A exit"}}),
    [](const ::testing::TestParamInfo<RouteCase>& p) { return p.param.name; });

using RouteDriverEndTest = DriverWorld;

// Stopping by the leading end: buses of different lengths, their bodies not always centred on
// them, end with their front (driving forwards) or their rear (backing up) on the route's end.
struct LeadingEndCase {
  std::string name;
  float length;
  float centerZ;  // the body's collider, this far ahead of the bus's centre
  bool backing;   // the last leg is backed along
};

class LeadingEndTest : public DriverWorld, public ::testing::WithParamInterface<LeadingEndCase> {};

TEST_P(LeadingEndTest, TheBusStopsWithItsLeadingEndOnTheRoutesEnd) {
  const LeadingEndCase& c = GetParam();
  // The backing route runs on to z = 40 and returns to 22 without a turn, so the bus faces +z
  // throughout and its rear leads on the last leg.
  const std::vector<host::Vec3> route =
      c.backing ? std::vector<host::Vec3>{{0, 0, 0}, {0, 0, 40}, {0, 0, 22}}
                : std::vector<host::Vec3>{{0, 0, 0}, {0, 0, 40}};
  host::VehicleController* v = Bus(route);
  host::Collider* body = v->gameObject().GetComponent<host::Collider>();
  // The body gets its shape before the driver is built, so the driver cannot measure the fixture's
  // 11 m box instead.
  body->size.z = c.length;
  body->center.z = c.centerZ;
  autoplay::DriverSettings settings;
  settings.cruiseKmh = 20;
  settings.cornerKmh = 8;
  settings.comfortBrakeMs2 = 1.5f;
  settings.stopMetres = 0.15f;
  settings.approachKmh = 6;
  settings.stopByLeadingEnd = true;
  // One flag for each route point, about the leg that ends there. Only the last may be set, so the
  // first 40 m are driven forwards.
  std::vector<bool> backing(route.size(), false);
  if (c.backing) backing.back() = true;
  autoplay::RouteDriver driver(*v, route, settings, backing);
  for (int frame = 0; frame < 60 * 120 && !driver.arrived(); ++frame) {
    driver.Drive();
    world->Step(1.0 / 60.0);
  }
  ASSERT_TRUE(driver.arrived());
  const host::Transform& t = v->transform();
  // Signed distance from the bus's centre to its leading end, along its forward direction. An 11 m
  // body centred 0.75 m ahead gives 0.75 + 5.5 = 6.25 forwards, so the centre stops near z =
  // 33.75; backing gives 0.75 - 5.5 = -4.75, so it stops near 26.75.
  const float ahead = c.backing ? c.centerZ - c.length / 2 : c.centerZ + c.length / 2;
  const host::Vec3 lead = t.position() + t.forward() * ahead;
  EXPECT_NEAR(lead.z, route.back().z, 0.3f);
  EXPECT_NEAR(lead.x, 0, 0.1f);
}

INSTANTIATE_TEST_SUITE_P(Buses, LeadingEndTest,
                         ::testing::Values(LeadingEndCase{"ShortForwards", 10, 0, false},
                                           LeadingEndCase{"LongForwards", 12.5f, 0, false},
                                           LeadingEndCase{"OffCentreForwards", 11, 0.75f, false},
                                           LeadingEndCase{"ShortBacking", 10, 0, true},
                                           LeadingEndCase{"LongBacking", 12.5f, 0, true},
                                           LeadingEndCase{"OffCentreBacking", 11, 0.75f, true}),
                         [](const ::testing::TestParamInfo<LeadingEndCase>& p) {
                           return p.param.name;
                         });

TEST_F(RouteDriverEndTest, ABusThatIsGoneEndsTheDriveWithoutACrash) {
  std::vector<host::Vec3> route{{0, 0, 0}, {0, 0, 100}};
  host::VehicleController* v = Bus(route);
  autoplay::RouteDriver driver(*v, route);
  driver.Drive();
  world->Step(1.0 / 60.0);
  world->Destroy(&v->gameObject(), 0);
  // This step carries out the destruction. The test must not use v after it, and the next Drive
  // has to notice the loss by itself.
  world->Step(1.0 / 60.0);
  driver.Drive();
  EXPECT_TRUE(driver.lost());
  EXPECT_FALSE(driver.arrived());
}

}  // namespace
