// Colliders that stand still for a while and then change, colliders far larger than the bus, and
// world reads through deep trees: the physics keeps the boxes of standing colliders from step to
// step and passes over shapes too far apart to touch, and neither may cost a contact.
#include <functional>
#include <string>
#include <vector>

#include "physics_fixture.h"
#include "runtime/physics/ground_box.h"

namespace physics_test {
namespace {

using host::GameObject;
using host::Quat;
using host::Vec3;

bool Has(const std::string& line) {
  for (const Call& c : Calls())
    if (c.line == line) return true;
  return false;
}

TEST_F(PhysicsTest, AStandingVolumeThatComesToCoverTheBusIsEnteredAtTheNextStep) {
  struct Case {
    const char* name;
    // The volume "Gate" hangs under "Holder" at (10, 0, 0), 1 m wide and 30 m long (local z),
    // beside the bus at the origin; the change brings it over the bus.
    std::function<void(GameObject& holder, host::Collider& gate)> change;
  };
  const Case cases[] = {
      {"holder moved", [](GameObject& h, host::Collider&) { h.transform().SetPosition({}); }},
      {"holder turned",
       [](GameObject& h, host::Collider&) {
         h.transform().SetEulerAngles({0, 90, 0});
       }},
      {"holder scaled",
       [](GameObject& h, host::Collider&) {
         h.transform().SetLocalScale({30, 1, 1});
       }},
      {"gate moved",
       [](GameObject&, host::Collider& g) {
         g.transform().SetLocalPosition({-10, 0, 0});
       }},
      {"gate grown",
       [](GameObject&, host::Collider& g) {
         g.size = {30, 2, 2};
       }},
      {"gate centre shifted",
       [](GameObject&, host::Collider& g) {
         g.center = {-10, 0, 0};
       }},
      {"gate put under another parent",
       [](GameObject&, host::Collider& g) {
         g.gameObject().SetParent(runtime::World::current->Find("Near"), false);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (const char* name : {"Bus", "Holder", "Near"})
      if (GameObject* o = world.Find(name)) world.Destroy(o, 0);
    Frames(1);
    Calls().clear();
    Body("Bus", {});
    world.CreateObject("Near", nullptr);
    GameObject* holder = world.CreateObject("Holder", nullptr);
    holder->transform().SetPosition({10, 0, 0});
    host::Collider* gate = Volume("Gate", {}, {1, 2, 30});
    gate->gameObject().SetParent(holder, false);
    Frames(5);
    ASSERT_TRUE(Calls().empty());

    c.change(*holder, *gate);
    Frames(1);
    EXPECT_TRUE(Has("Gate.Enter(Bus)"));
    EXPECT_TRUE(Has("Bus.Enter(Gate)"));
  }
}

TEST_F(PhysicsTest, AShapeFarLongerThanTheBusMeetsItAtItsFarEnd) {
  struct Case {
    const char* name;
    Vec3 at;
    Vec3 size;
    float yaw;
    bool trigger;
    const char* expected;
  };
  // Each centre lies about 100 m from the bus; the shape's end reaches a metre past it.
  const Case cases[] = {
      {"volume along x", {100, 0, 0}, {202, 2, 2}, 0, true, "Bus.Enter(Road)"},
      {"volume along a diagonal",
       {70.7107f, 0, 70.7107f},
       {1, 2, 202},
       45,
       true,
       "Bus.Enter(Road)"},
      {"wall along z", {0, 0, -100}, {2, 2, 202}, 0, false, "Bus.Hit(Road)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (const char* name : {"Bus", "Road"})
      if (GameObject* o = world.Find(name)) world.Destroy(o, 0);
    Frames(1);
    Calls().clear();
    host::Collider* road = Box("Road", c.at, c.size, c.trigger);
    road->transform().SetEulerAngles({0, c.yaw, 0});
    Body("Bus", {});
    Frames(1);
    EXPECT_TRUE(Has(c.expected));
  }
}

// The world reads as the parent-by-parent definition gives them, bit for bit.
Vec3 ReadPosition(const GameObject& o);
Quat ReadRotation(const GameObject& o) {
  const Quat own = o.transform().localRotation();
  return o.parent() ? ReadRotation(*o.parent()) * own : own;
}
Vec3 ReadScale(const GameObject& o) {
  const Vec3 own = o.transform().localScale();
  return o.parent() ? Vec3::Scale(ReadScale(*o.parent()), own) : own;
}
Vec3 ReadPoint(const GameObject& o, Vec3 local) {
  return ReadRotation(o) * Vec3::Scale(ReadScale(o), local) + ReadPosition(o);
}
Vec3 ReadPosition(const GameObject& o) {
  const Vec3 own = o.transform().localPosition();
  return o.parent() ? ReadPoint(*o.parent(), own) : own;
}

void ExpectSameBits(Vec3 a, Vec3 b) {
  EXPECT_EQ(a.x, b.x);
  EXPECT_EQ(a.y, b.y);
  EXPECT_EQ(a.z, b.z);
}

TEST_F(PhysicsTest, ReadsThroughADeepTurnedAndScaledTreeAreTheParentByParentValues) {
  GameObject* parent = nullptr;
  std::vector<GameObject*> chain;
  for (int depth = 0; depth < 40; ++depth) {
    GameObject* o = world.CreateObject("Level " + std::to_string(depth), parent);
    o->transform().SetLocalPosition({0.37f * depth, 0.1f, 1.3f - 0.21f * depth});
    o->transform().SetLocalRotation(Quat::Euler(0, 17.0f + 11.0f * depth, 0));
    o->transform().SetLocalScale({1.01f, 1, 0.99f});
    chain.push_back(o);
    parent = o;
  }
  host::Collider* leaf = chain.back()->AddComponent<host::Collider>();
  leaf->center = {0.3f, 0, -0.7f};
  for (std::size_t depth : {0u, 1u, 5u, 30u, 31u, 32u, 33u, 39u}) {
    SCOPED_TRACE(depth);
    const GameObject& o = *chain[depth];
    ExpectSameBits(o.transform().position(), ReadPosition(o));
    ExpectSameBits(o.transform().TransformPoint({1, 2, 3}), ReadPoint(o, {1, 2, 3}));
  }
  // The physics meets the deepest collider where the transform puts it.
  const runtime::physics::GroundBox box = runtime::physics::BoxOf(*leaf);
  const Vec3 centre = ReadPoint(*chain.back(), leaf->center);
  EXPECT_EQ(box.center.x, centre.x);
  EXPECT_EQ(box.center.z, centre.z);
  leaf->isTrigger = true;
  chain.back()->AddComponent<Recorder>();
  Body("Bus", centre);
  Frames(1);
  EXPECT_TRUE(Has("Bus.Enter(Level 39)"));
}

}  // namespace
}  // namespace physics_test
