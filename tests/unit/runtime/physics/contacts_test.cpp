// Trigger volumes (enter, stay, leave, and the contacts the scenario runner makes) and solids.
#include <string>
#include <vector>

#include "physics_fixture.h"

namespace physics_test {
namespace {

using host::Vec3;
using Strings = std::vector<std::string>;

// The volume's line comes before the body's, and the tests compare whole lists, so this fixes the
// order of the two calls: Pair("Enter", "Gate", "Bus") is Gate.Enter(Bus), then Bus.Enter(Gate).
Strings Pair(const std::string& what, const std::string& volume, const std::string& body) {
  return {volume + "." + what + "(" + body + ")", body + "." + what + "(" + volume + ")"};
}

Strings Join(std::initializer_list<Strings> parts) {
  Strings out;
  for (const Strings& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

TEST_F(PhysicsTest, DrivingThroughAVolumeEntersOnceStaysEveryStepAndLeavesOnce) {
  Volume("Gate", {0, 0, 0});
  // Half widths of 1 and 0.5 make the boxes overlap from x = -1.5 to 1.5, about thirty steps.
  // Seventy steps end at x = 4, well past the volume.
  Body("Bus", {-3, 0, 0}, {6, 0, 0});  // 0.1 m a step
  Frames(70);

  const std::vector<Call>& calls = Calls();
  ASSERT_GE(calls.size(), 4u);
  // The frames are read from the log, not worked out, so rounding that moves the touch by one step
  // does not matter.
  const std::int64_t entered = calls.front().frame;
  const std::int64_t left = calls.back().frame;
  EXPECT_GT(left - entered, 25);  // three metres of overlap
  std::vector<Call> expected;
  auto add = [&](const std::string& what, std::int64_t frame) {
    for (const std::string& line : Pair(what, "Gate", "Bus")) expected.push_back({line, frame});
  };
  add("Enter", entered);
  // Stays fill only the frames strictly between: neither the entering nor the leaving frame has
  // one.
  for (std::int64_t f = entered + 1; f < left; ++f) add("Stay", f);
  add("Exit", left);
  EXPECT_EQ(calls, expected);

  Calls().clear();
  Frames(30);
  EXPECT_TRUE(Calls().empty());
}

TEST_F(PhysicsTest, AVolumeThatGoesAwayWithTheBusInsideSendsNoLeave) {
  struct Case {
    const char* name;
    std::function<void(host::Collider&)> takeAway, bringBack;  // no way back: nullptr
  };
  const Case cases[] = {
      {"hidden", [](host::Collider& v) { v.gameObject().SetActive(false); },
       [](host::Collider& v) { v.gameObject().SetActive(true); }},
      {"parent hidden", [](host::Collider& v) { v.gameObject().parent()->SetActive(false); },
       [](host::Collider& v) { v.gameObject().parent()->SetActive(true); }},
      {"collider off", [](host::Collider& v) { v.enabled = false; },
       [](host::Collider& v) { v.enabled = true; }},
      {"destroyed", [](host::Collider& v) { runtime::World::current->Destroy(&v.gameObject(), 0); },
       nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Calls().clear();
    host::GameObject* holder = world.CreateObject("Holder", nullptr);
    host::Collider* stop = Volume("Stop", {});
    stop->gameObject().SetParent(holder);
    host::RigidBody* bus = Body("Bus", {});
    Frames(3);
    EXPECT_EQ(Lines(), Join({Pair("Enter", "Stop", "Bus"), Pair("Stay", "Stop", "Bus"),
                             Pair("Stay", "Stop", "Bus")}));

    Calls().clear();
    c.takeAway(*stop);
    Frames(10);
    EXPECT_EQ(Lines(), Strings{});
    // Empty for the destroyed volume, which cannot return. The others must give a fresh Enter, not
    // a Stay: the contact was forgotten while the volume was away.
    if (c.bringBack) {
      c.bringBack(*stop);
      Frames(1);
      EXPECT_EQ(Lines(), Pair("Enter", "Stop", "Bus"));
    }
    // Destroying the holder fits every case, including the one whose stop is already gone.
    world.Destroy(holder, 0);
    world.Destroy(&bus->gameObject(), 0);
    Frames(1);
  }
}

TEST_F(PhysicsTest, DisabledBehavioursAreCalledAndInactiveObjectsAreNot) {
  struct Case {
    const char* name;
    std::function<void(host::GameObject& volume, host::GameObject& bus)> setUp;
    Strings expected;
  };
  // Switches off only the behaviour; the object and its collider stay active.
  auto disable = [](host::GameObject& o) { o.GetComponent<Recorder>()->SetEnabled(false); };
  const Case cases[] = {
      {"disabled behaviours",
       [&](host::GameObject& v, host::GameObject& b) {
         disable(v);
         disable(b);
       },
       Pair("Enter", "Zone", "Bus")},
      {"inactive volume", [](host::GameObject& v, host::GameObject&) { v.SetActive(false); }, {}},
      {"inactive bus", [](host::GameObject&, host::GameObject& b) { b.SetActive(false); }, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Calls().clear();
    host::Collider* zone = Volume("Zone", {});
    host::RigidBody* bus = Body("Bus", {});
    c.setUp(zone->gameObject(), bus->gameObject());
    Frames(1);
    EXPECT_EQ(Lines(), c.expected);
    world.Destroy(&zone->gameObject(), 0);
    world.Destroy(&bus->gameObject(), 0);
    Frames(1);
  }
}

TEST_F(PhysicsTest, AStepReportsEntersThenStaysThenLeavesInBodyThenVolumeOrder) {
  Volume("A", {0, 0, 0});
  Volume("B", {10, 0, 0});
  // Bus is made before Car, and its calls come first below although it stands in the later volume.
  host::RigidBody* bus = Body("Bus", {10, 0, 0});
  host::RigidBody* car = Body("Car", {0, 0, 0});
  Frames(1);
  EXPECT_EQ(Lines(), Join({Pair("Enter", "B", "Bus"), Pair("Enter", "A", "Car")}));

  Calls().clear();
  bus->transform().SetPosition({0, 0, 0});   // into A, out of B
  car->transform().SetPosition({10, 0, 0});  // into B, out of A
  Frames(1);
  // Both enters come before both exits, though the bus's exit from B belongs to the first body:
  // the kind of call outranks the body.
  EXPECT_EQ(Lines(), Join({Pair("Enter", "A", "Bus"), Pair("Enter", "B", "Car"),
                           Pair("Exit", "B", "Bus"), Pair("Exit", "A", "Car")}));

  Calls().clear();
  bus->transform().SetPosition({5, 0, 0});  // a long box across both volumes
  // At x = 5 a 12 m box spans -1 to 11 and so overlaps both A and B. The bus was already in A,
  // which gives a Stay there and an Enter in B, and the Enter comes first although A was made
  // first.
  bus->gameObject().GetComponent<host::Collider>()->size = {12, 1, 1};
  car->transform().SetPosition({30, 0, 0});
  Frames(1);
  EXPECT_EQ(Lines(),
            Join({Pair("Enter", "B", "Bus"), Pair("Stay", "A", "Bus"), Pair("Exit", "B", "Car")}));
}

TEST_F(PhysicsTest, ACallbackThatHidesTheBusStopsTheCallsStillDue) {
  host::Collider* gate = Volume("Gate", {});
  host::RigidBody* bus = Body("Bus", {});
  // Runs inside the gate's own callback, after its line is logged. Hiding the bus there must drop
  // the bus's half of the pair, and the second frame must add nothing.
  gate->gameObject().GetComponent<Recorder>()->react = [&](Recorder&) {
    bus->gameObject().SetActive(false);
  };
  Frames(2);
  EXPECT_EQ(Lines(), Strings{"Gate.Enter(Bus)"});
}

TEST_F(PhysicsTest, TimeScaleZeroSendsNoTriggerCalls) {
  Volume("Gate", {});
  Body("Bus", {});
  world.SetTimeScale(0);
  Frames(30);
  EXPECT_TRUE(Calls().empty());
  world.SetTimeScale(1);
  Frames(1);
  // No contact was recorded during the pause, so the first running step enters instead of staying.
  EXPECT_EQ(Lines(), Pair("Enter", "Gate", "Bus"));
}

TEST_F(PhysicsTest, AForcedContactIsLeftOnlyWhenTheRunnerSaysSo) {
  host::Collider* toll = Volume("Toll", {});
  host::RigidBody* bus = Body("Bus", {50, 0, 0});
  runtime::PhysicsSystem& physics = world.physics();
  host::GameObject& busObject = bus->gameObject();

  // Nothing overlaps with the bus at 50 m; the calls arrive at once, without a step.
  physics.ForceEnter(busObject, *toll);
  EXPECT_EQ(Lines(), Pair("Enter", "Toll", "Bus"));
  Calls().clear();
  Frames(10);
  bus->transform().SetPosition({});  // now truly inside: still no second enter, no stays
  Frames(10);
  EXPECT_EQ(Lines(), Strings{});

  physics.ForceStay(busObject, *toll);
  EXPECT_EQ(Lines(), Pair("Stay", "Toll", "Bus"));
  Calls().clear();
  // Moving away does not end a forced contact; no Exit comes until ForceExit below.
  bus->transform().SetPosition({50, 0, 0});
  Frames(10);
  EXPECT_EQ(Lines(), Strings{});

  physics.ForceExit(busObject, *toll);
  EXPECT_EQ(Lines(), Pair("Exit", "Toll", "Bus"));
  Calls().clear();
  Frames(10);
  EXPECT_EQ(Lines(), Strings{});

  toll->enabled = false;  // a switched-off volume sends nothing
  physics.ForceEnter(busObject, *toll);
  physics.ForceStay(busObject, *toll);
  physics.ForceExit(busObject, *toll);
  EXPECT_EQ(Lines(), Strings{});
}

TEST_F(PhysicsTest, ABusDrivenIntoAWallHitsItOnceAndStopsAtItsFace) {
  Box("Wall", {0, 0, 0}, {1, 1, 10}, false);
  host::RigidBody* bus = Body("Bus", {-3, 0, 0});
  bus->transform().SetRotation(host::Quat::Euler(0, 90, 0));  // facing +x
  auto* vehicle = bus->gameObject().AddComponent<host::VehicleController>();
  vehicle->throttle = 1;
  Frames(180);  // pressing against the wall for a good while
  EXPECT_EQ(Lines(), Pair("Hit", "Wall", "Bus"));
  // The half widths are 0.5 each, so the centres stop 1 m apart.
  EXPECT_NEAR(bus->transform().position().x, -1, 1e-3);
  EXPECT_LT(vehicle->speedKmh(), 1);

  Calls().clear();
  vehicle->throttle = 0;
  // Leaving the wall ends the contact, so driving 2 m back into it, about twenty steps, counts as
  // a new hit.
  bus->transform().SetPosition({-3, 0, 0});
  bus->velocity = {6, 0, 0};
  Frames(60);
  EXPECT_EQ(Lines(), Pair("Hit", "Wall", "Bus"));

  Calls().clear();
  // The bus has already hit the wall, yet the forced call is sent again, at once and without a
  // step.
  world.physics().ForceCollision(bus->gameObject(),
                                 *world.Find("Wall")->GetComponent<host::Collider>());
  EXPECT_EQ(Lines(), Pair("Hit", "Wall", "Bus"));
}

}  // namespace
}  // namespace physics_test
