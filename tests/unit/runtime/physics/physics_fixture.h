// A world with no content for the physics tests, boxes and bodies made by hand, and a recorder
// behaviour that writes down every physics callback it receives with the frame it came in.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "host/behaviour.h"
#include "host/components.h"
#include "host/vehicle.h"
#include "runtime/physics/physics.h"
#include "runtime/prefs/memory_prefs.h"
#include "runtime/world.h"

namespace physics_test {

struct Call {
  std::string line;  // "Gate.Enter(Bus)": who was called, with what, about whom
  std::int64_t frame;
  friend bool operator==(const Call&, const Call&) = default;
};

inline std::vector<Call>& Calls() {
  static std::vector<Call> calls;
  return calls;
}

inline std::vector<std::string> Lines() {
  std::vector<std::string> out;
  for (const Call& c : Calls()) out.push_back(c.line);
  return out;
}

class Recorder : public host::BehaviourOf<Recorder> {
 public:
  static constexpr std::string_view kClassName = "Recorder";
  static void Bind(host::Binder<Recorder>&) {}

  void OnTriggerEnter(host::Collider& other) override { Note("Enter", other); }
  void OnTriggerStay(host::Collider& other) override { Note("Stay", other); }
  void OnTriggerExit(host::Collider& other) override { Note("Exit", other); }
  void OnCollisionEnter(host::Collider& other) override { Note("Hit", other); }

  // Runs after each note (a callback that changes the scene).
  std::function<void(Recorder&)> react;

 private:
  void Note(const char* what, host::Collider& other) {
    Calls().push_back({gameObject().name() + "." + what + "(" + other.gameObject().name() + ")",
                       runtime::World::current->frame()});
    if (react) react(*this);
  }
};

class OneEmptyScene final : public runtime::SceneSource {
 public:
  int Count() const override { return 1; }
  std::string NameAt(int) const override { return "Test"; }
  void Build(runtime::World&, int) override {}
};

class PhysicsTest : public ::testing::Test {
 protected:
  static constexpr double kStep = 1.0 / 60.0;

  PhysicsTest() : world(runtime::WorldConfig{}, std::make_unique<OneEmptyScene>(), prefs) {
    world.logSink = nullptr;
    Calls().clear();
  }

  // An object at a pose with a rigid body (no drag) and, unless told otherwise, a 1 x 1 x 1
  // solid box and a recorder.
  host::RigidBody* Body(const std::string& name, host::Vec3 at, host::Vec3 velocity = {},
                        bool withBox = true) {
    host::GameObject* o = world.CreateObject(name, nullptr);
    o->transform().SetPosition(at);
    auto* rb = o->AddComponent<host::RigidBody>();
    rb->velocity = velocity;
    rb->angularDrag = 0;
    if (withBox) {
      o->AddComponent<host::Collider>();
      o->AddComponent<Recorder>();
    }
    return rb;
  }

  // A box collider with a recorder on an object of its own.
  host::Collider* Box(const std::string& name, host::Vec3 at, host::Vec3 size, bool trigger) {
    host::GameObject* o = world.CreateObject(name, nullptr);
    o->transform().SetPosition(at);
    auto* c = o->AddComponent<host::Collider>();
    c->size = size;
    c->isTrigger = trigger;
    o->AddComponent<Recorder>();
    return c;
  }
  host::Collider* Volume(const std::string& name, host::Vec3 at, host::Vec3 size = {2, 2, 2}) {
    return Box(name, at, size, true);
  }

  void Frames(int n) {
    for (int i = 0; i < n; ++i) world.Step(kStep);
  }

  runtime::MemoryPrefs prefs;
  runtime::World world;
};

}  // namespace physics_test
