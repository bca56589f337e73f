// The 3D view's builder on a few objects laid out in a test world: the traffic's cars have
// wheels and windows, a bus's wheels roll as it goes and its front ones turn with the steering,
// people swing their legs only while they walk, the rain falls only while its look shows, a
// lightning's flash lights the sky, the things of the city map that never move are its fixed
// part.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "frontend/scene_3d_builder.h"
#include "frontend/world_view.h"
#include "host/components.h"
#include "host/vehicle.h"
#include "tests/support/game_world.h"

namespace frontend_test {
namespace {

using frontend::view3d::Builder;
using frontend::view3d::Colour;
using frontend::view3d::Motion;
using frontend::view3d::Pass;
using frontend::view3d::Vertex;

constexpr Colour kBody{0.2f, 0.4f, 0.8f, 1};

struct Frame {
  std::vector<Vertex> solid, blended, dome;
  bool raining = false;
  float flash = 0;
};

bool Same(const Vertex& a, const Vertex& b) {
  for (int i = 0; i < 3; ++i)
    if (std::fabs(a.p[i] - b.p[i]) > 1e-4f) return false;
  return true;
}

bool IsTyre(const Vertex& v) {
  return std::fabs(v.c[0] - frontend::view3d::kTyre.r) < 1e-3f &&
         std::fabs(v.c[1] - frontend::view3d::kTyre.g) < 1e-3f &&
         std::fabs(v.c[2] - frontend::view3d::kTyre.b) < 1e-3f;
}

class View3dBuilder : public test_support::GameWorld {
 protected:
  void SetUp() override {
    GameWorld::SetUp();
    Start({{"Empty", [](runtime::World&) {}}});
  }

  host::GameObject* Thing(const char* shape, host::Vec3 size, host::Vec3 at = {}) {
    host::GameObject* o = world->NewObject(shape, nullptr);
    auto* r = o->AddComponent<host::Renderer>();
    r->shape = shape;
    r->size = size;
    o->transform().SetPosition(at);
    world->Wake(o);
    return o;
  }
  host::GameObject* Bus() {
    host::GameObject* o = Thing("bus", {2.6f, 3, 12});
    vehicle = o->AddComponent<host::VehicleController>();
    return o;
  }

  // One frame of the moving part at this game time, the sky round a fixed eye.
  Frame Build(double time, Pass pass = Pass::Moving) {
    Frame f;
    Builder b(f.solid, f.blended, night);
    b.time = time;
    b.motion = &motion;
    b.dome = &f.dome;
    for (host::GameObject* root : world->sceneRoots())
      frontend::view3d::Walk(*root, b, kBody, pass);
    if (pass != Pass::Fixed) b.Sky({0, 5, 0}, {0.5f, 0.7f, 0.9f, 1});
    f.raining = b.raining();
    f.flash = b.flash();
    return f;
  }

  // The solid vertices moved back by `offset` (GL's frame), for comparing a thing with itself
  // after it moved.
  static std::vector<Vertex> Relative(const std::vector<Vertex>& v, host::Vec3 offset) {
    std::vector<Vertex> out = v;
    for (Vertex& x : out) {
      x.p[0] -= offset.x;
      x.p[1] -= offset.y;
      x.p[2] += offset.z;
    }
    return out;
  }
  static bool AllSame(const std::vector<Vertex>& a, const std::vector<Vertex>& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
      if (!Same(a[i], b[i])) return false;
    return true;
  }
  // The tyre vertices ahead of or behind a thing's middle (in the game's z).
  static std::vector<Vertex> Tyres(const std::vector<Vertex>& v, bool ahead) {
    std::vector<Vertex> out;
    for (const Vertex& x : v)
      if (IsTyre(x) && (-x.p[2] > 0) == ahead) out.push_back(x);
    return out;
  }

  static float Highest(const std::vector<Vertex>& v) {
    float y = -1e9f;
    for (const Vertex& x : v) y = std::max(y, x.p[1]);
    return y;
  }

  Motion motion;
  host::VehicleController* vehicle = nullptr;
  bool night = false;
};

TEST_F(View3dBuilder, ACarHasItsBodyCabinWindowsAndFourWheelsWhicheverWayItLies) {
  struct Case {
    host::Vec3 size;
  };
  for (const Case& c : {Case{{1.9f, 1.5f, 4.6f}}, Case{{4.6f, 1.5f, 1.9f}}}) {
    host::GameObject* car = Thing("car", c.size);
    car->GetComponent<host::Renderer>()->color = {0.6f, 0.2f, 0.2f, 1};
    Frame f = Build(0);
    float lowest = 1e9f, highest = -1e9f;
    float alongX = 0, alongZ = 0;
    int tyres = 0, glass = 0;
    for (const Vertex& v : f.solid) {
      lowest = std::min(lowest, v.p[1]);
      highest = std::max(highest, v.p[1]);
      if (IsTyre(v)) {
        ++tyres;
        alongX = std::max(alongX, std::fabs(v.p[0]));
        alongZ = std::max(alongZ, std::fabs(v.p[2]));
        EXPECT_LT(v.p[1], 0.75f) << "a wheel up in the body";
      }
      if (v.c[2] > v.c[0] + 0.1f && v.c[0] < 0.2f) ++glass;
    }
    EXPECT_GT(tyres, 4 * 8 * 3) << "not four round wheels";
    EXPECT_GT(glass, 0) << "no windows";
    EXPECT_NEAR(lowest, 0, 0.01f);
    EXPECT_NEAR(highest, 1.5f, 0.05f);
    // The wheels stand along the car's length.
    EXPECT_EQ(alongZ > alongX, c.size.z > c.size.x);
    EXPECT_GT(f.solid.size() / 3, 12u * 6) << "no more than a box";
    car->SetActive(false);
  }
}

TEST_F(View3dBuilder, AWalkersLegsSwingWhileTheyWalkAndRestWhileTheyStand) {
  host::GameObject* walker = Thing("person", {0.6f, 1.75f, 0.4f});
  const std::vector<Vertex> first = Build(0).solid;
  // Standing: the same figure a moment later.
  EXPECT_TRUE(AllSame(first, Build(0.1).solid));
  // Walking half a metre: the figure is another, not only moved.
  walker->transform().SetPosition({0, 0, 0.5f});
  const std::vector<Vertex> walking = Relative(Build(0.5).solid, {0, 0, 0.5f});
  EXPECT_FALSE(AllSame(first, walking));
  walker->transform().SetPosition({0, 0, 0.9f});
  const std::vector<Vertex> on = Relative(Build(0.9).solid, {0, 0, 0.9f});
  EXPECT_FALSE(AllSame(walking, on));
  // Stopped there, it stands as it first stood.
  Build(1.5);
  EXPECT_TRUE(AllSame(first, Relative(Build(2.0).solid, {0, 0, 0.9f})));
}

TEST_F(View3dBuilder, TheFrontWheelsTurnWithTheSteeringTheRearOnesDoNot) {
  Bus();
  const Frame straight = Build(0);
  for (float steer : {1.0f, -1.0f}) {
    vehicle->steer = steer;
    const Frame turned = Build(0);
    EXPECT_FALSE(AllSame(Tyres(straight.solid, true), Tyres(turned.solid, true))) << steer;
    EXPECT_TRUE(AllSame(Tyres(straight.solid, false), Tyres(turned.solid, false))) << steer;
  }
  vehicle->steer = 1;
  const Frame right = Build(0);
  vehicle->steer = -1;
  EXPECT_FALSE(AllSame(Tyres(right.solid, true), Tyres(Build(0).solid, true)));
}

TEST_F(View3dBuilder, TheWheelsRollAsTheBusGoesAndStandStillWithIt) {
  host::GameObject* bus = Bus();
  const std::vector<Vertex> first = Tyres(Build(0).solid, false);
  EXPECT_TRUE(AllSame(first, Tyres(Build(0.5).solid, false)));
  bus->transform().SetPosition({0, 0, 1.2f});
  const std::vector<Vertex> rolled = Tyres(Relative(Build(1).solid, {0, 0, 1.2f}), false);
  EXPECT_FALSE(AllSame(first, rolled));
  // Back where it was, backwards: the wheels as they were.
  bus->transform().SetPosition({0, 0, 0});
  EXPECT_TRUE(AllSame(first, Tyres(Build(1.5).solid, false)));
}

TEST_F(View3dBuilder, RainFallsOnlyWhileItsLookShows) {
  host::GameObject* rain = Thing("rain", {1, 1, 1});
  rain->GetComponent<host::Renderer>()->color = {0.67f, 0.72f, 0.77f, 1};
  rain->SetActive(false);
  const Frame dry = Build(0);
  EXPECT_FALSE(dry.raining);
  rain->SetActive(true);
  const Frame wet = Build(0.2);
  EXPECT_TRUE(wet.raining);
  // Hundreds of streaks round the eye, and no box for the rain's look.
  EXPECT_GT(wet.blended.size(), dry.blended.size() + 6 * 300);
  EXPECT_EQ(wet.solid.size(), dry.solid.size());
  // They fall: a moment later they stand elsewhere.
  const Frame later = Build(0.25);
  ASSERT_EQ(later.blended.size(), wet.blended.size());
  EXPECT_FALSE(AllSame(later.blended, wet.blended));
}

TEST_F(View3dBuilder, ALightningsFlashLightsTheSkyAndTheScene) {
  host::GameObject* thunder = world->NewObject("Thunder", nullptr);
  auto* light = thunder->AddComponent<host::Light>();
  light->color = {0.87f, 0.9f, 1, 1};
  light->intensity = 2;
  auto* animation = thunder->AddComponent<host::SimpleAnimation>();
  animation->clips.push_back({"Strike", 3.0, true, {}, ""});
  world->Wake(thunder);
  ASSERT_TRUE(animation->Play("Strike"));
  // The sky's own colour (its clouds and stars left out, which are blended over it).
  auto brightness = [](const std::vector<Vertex>& v) {
    double sum = 0;
    int n = 0;
    for (const Vertex& x : v)
      if (x.c[3] >= 1) sum += x.c[0] + x.c[1] + x.c[2], ++n;
    return n ? sum / n : 0;
  };
  Seconds(0.2);  // between its two flashes
  const Frame dark = Build(world->gameTime());
  EXPECT_EQ(dark.flash, 0);
  Seconds(0.2);  // into the second
  const Frame lit = Build(world->gameTime());
  EXPECT_GT(lit.flash, 0.3f);
  EXPECT_GT(brightness(lit.dome), brightness(dark.dome) + 0.2);
  EXPECT_GT(lit.blended.size(), dark.blended.size()) << "the scene is not lit";
}

TEST_F(View3dBuilder, TheSkysCloudsTurnWithItsRotationAndItsStarsShowAtNight) {
  host::Material sky{"Sky"};
  host::SetSkyMaterial(&sky);
  struct Restore {
    ~Restore() { host::SetSkyMaterial(nullptr); }
  } restore;
  auto overhead = [](const std::vector<Vertex>& dome) {
    float y = -1e9f, lightness = 0;
    for (const Vertex& v : dome)
      if (v.c[3] >= 1 && v.p[1] > y) y = v.p[1], lightness = v.c[0] + v.c[1] + v.c[2];
    return lightness;
  };
  const Frame day = Build(0);
  sky.SetFloat("_Rotation", 40);
  const Frame turned = Build(0);
  ASSERT_EQ(day.dome.size(), turned.dome.size());
  EXPECT_FALSE(AllSame(day.dome, turned.dome)) << "the clouds did not turn";
  // The sky's own colours stay as they were.
  std::size_t same = 0;
  for (std::size_t i = 0; i < day.dome.size(); ++i) same += Same(day.dome[i], turned.dome[i]);
  EXPECT_GT(same, day.dome.size() / 4);
  night = true;
  const Frame dark = Build(0);
  EXPECT_GT(dark.dome.size(), day.dome.size() + 6 * 100) << "no stars";
  EXPECT_LT(overhead(dark.dome), overhead(day.dome));
}

TEST_F(View3dBuilder, AShelterStandsAtAStopAndPumpsAtTheFuelBesideTheirVolumes) {
  struct Case {
    const char* tag;
    bool props;
  };
  for (const Case& c : {Case{"PickCut", true}, Case{"DropCut", true}, Case{"fuel", true},
                        Case{"Stop", false}, Case{"Arriving", false}}) {
    host::GameObject* o = world->NewObject(c.tag, nullptr);
    o->SetTag(c.tag);
    auto* volume = o->AddComponent<host::Collider>();
    volume->isTrigger = true;
    volume->size = {16, 4, 6};
    volume->center = {0, 2, 0};
    world->Wake(o);
    const Frame f = Build(0);
    // Solid things stand only off the volume's long side, on the pavement.
    EXPECT_EQ(!f.solid.empty(), c.props) << c.tag;
    for (const Vertex& v : f.solid) EXPECT_GT(v.p[0], 8) << c.tag;
    o->SetActive(false);
  }
}

TEST_F(View3dBuilder, ABarLiftsAsItsAnimatorOpensIt) {
  struct Case {
    const char* shape;
    const char* opening;
    const char* open;
  };
  for (const Case& c : {Case{"gate", "Opening", "Open"}, Case{"barrier", "Lifting", "Up"}}) {
    host::GameObject* o = Thing(c.shape, {12, 1.2f, 0.4f});
    auto* a = o->AddComponent<host::Animator>();
    a->states = {{"Closed", 1, true, {}, ""},
                 {c.opening, 1.5, false, {}, c.open},
                 {c.open, 1, true, {}, ""}};
    a->Play("Closed");
    const float shut = Highest(Build(world->gameTime()).solid);
    EXPECT_LT(shut, 1.6f) << c.shape;
    a->Play(c.opening);
    Seconds(0.75);
    const float half = Highest(Build(world->gameTime()).solid);
    Seconds(2.25);
    ASSERT_EQ(a->state(), c.open);
    const float open = Highest(Build(world->gameTime()).solid);
    EXPECT_GT(half, shut + 3) << c.shape;
    EXPECT_GT(open, half + 2) << c.shape;
    o->SetActive(false);
  }
}

// Both views read a bar's lift from its animator: a bar that stays open (a looping "Open", whose
// time wraps round every cycle) stays all the way open, and a crossing barrier whose animator
// starts by lifting it lifts from its entry state.
TEST_F(View3dBuilder, AnOpenBarStaysOpenAndACrossingLiftsFromItsEntryState) {
  host::GameObject* toll = Thing("barrier", {8, 1.2f, 0.3f});
  auto* a = toll->AddComponent<host::Animator>();
  a->states = {{"Closed", 1, true, {}, ""}, {"Open", 1, true, {}, ""}};
  a->Play("Closed");
  EXPECT_EQ(frontend::WorldView::GateOpenness(a), 0);
  a->Play("Open");
  for (double wait : {0.5, 0.9, 1.3}) {
    Seconds(wait);
    EXPECT_EQ(frontend::WorldView::GateOpenness(a), 1)
        << "into the open state by " << a->stateTime();
  }
  host::GameObject* crossing = Thing("barrier", {8, 1.2f, 0.3f});
  auto* c = crossing->AddComponent<host::Animator>();
  c->states = {{"Lifting", 2, false, {}, "Up"}, {"Up", 1, true, {}, ""}};
  c->Play("Lifting");
  Seconds(1);
  EXPECT_NEAR(frontend::WorldView::GateOpenness(c), 0.5f, 0.05f);
  Seconds(1.5);
  ASSERT_EQ(c->state(), "Up");
  EXPECT_EQ(frontend::WorldView::GateOpenness(c), 1);
}

TEST_F(View3dBuilder, AtNightABusLightsTheRoadAheadOfIt) {
  host::GameObject* bus = Bus();
  host::GameObject* lamps = world->NewObject("Headlights", bus);
  lamps->AddComponent<host::Light>()->color = {1, 1, 0.9f, 1};
  lamps->transform().SetLocalPosition({0, 1, 6});
  world->Wake(lamps);
  const std::size_t day = Build(0).blended.size();
  night = true;
  const Frame dark = Build(0);
  ASSERT_GT(dark.blended.size(), day);
  // The light lies on the road ahead of the bus, not behind it.
  for (std::size_t i = day; i < dark.blended.size(); ++i) {
    EXPECT_GT(-dark.blended[i].p[2], 5.9f);
    EXPECT_LT(dark.blended[i].p[1], 0.2f);
  }
}

TEST_F(View3dBuilder, TheMapsTreesAreFixedItsPeopleAndCarsAreNot) {
  Thing("tree", {3, 7, 3});
  Thing("car", {1.9f, 1.5f, 4.6f}, {10, 0, 0});
  Thing("person", {0.6f, 1.75f, 0.4f}, {-10, 0, 0});
  const Frame fixed = Build(0, Pass::Fixed);
  ASSERT_FALSE(fixed.solid.empty());
  float highest = 0;
  for (const Vertex& v : fixed.solid) {
    EXPECT_LT(std::fabs(v.p[0]), 2) << "something else than the tree is fixed";
    highest = std::max(highest, v.p[1]);
  }
  EXPECT_NEAR(highest, 7, 0.05f);
  for (const Vertex& v : Build(0).solid) EXPECT_GT(std::fabs(v.p[0]), 2) << "the tree moves";
}

}  // namespace
}  // namespace frontend_test
