// A world of hand-built scenes for the runtime's own tests, and a probe behaviour that records
// every call it receives.
#pragma once

#include <gtest/gtest.h>
#include "tests/support/function_scenes.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "host/behaviour.h"
#include "host/components.h"
#include "host/scene.h"
#include "host/time.h"
#include "runtime/prefs/memory_prefs.h"
#include "runtime/world.h"

namespace testing_world {

// Every call a probe receives, as "name.Call" lines in order.
inline std::vector<std::string>& Journal() {
  static std::vector<std::string> j;
  return j;
}

class Probe : public host::BehaviourOf<Probe> {
 public:
  static constexpr std::string_view kClassName = "Probe";
  static void Bind(host::Binder<Probe>& b) {
    b.Field("counter", &Probe::counter);
    b.Op("Ping", &Probe::Ping);
    b.Op("Pong", &Probe::Pong);
    b.Op("Add", &Probe::Add);
    b.Op("Raise", &Probe::Raise);
  }
  void Awake() override { Note("Awake"); }
  void OnEnable() override { Note("OnEnable"); }
  void Start() override { Note("Start"); }
  void Update() override {
    if (logUpdates) Note("Update");
    if (onUpdate) onUpdate(*this);
  }
  void LateUpdate() override {
    if (logUpdates) Note("LateUpdate");
  }
  void OnDisable() override { Note("OnDisable"); }
  void OnDestroy() override { Note("OnDestroy"); }
  void OnTriggerEnter(host::Collider&) override { Note("OnTriggerEnter"); }
  void OnTriggerStay(host::Collider&) override {
    if (logStays) Note("OnTriggerStay");
  }
  void OnTriggerExit(host::Collider&) override { Note("OnTriggerExit"); }

  void Ping() {
    ++counter;
    Note("Ping");
  }
  void Pong() { Note("Pong"); }
  void Add(int n) { counter += n; }
  // An operation whose body is whatever the hook does when it sees "Raise".
  void Raise() { Note("Raise"); }
  // Records a call, then lets the hook act on it (the hook may raise, as game code can).
  void Note(const std::string& what) {
    Journal().push_back(gameObject().name() + "." + what);
    if (hook) hook(*this, what);
  }

  int counter = 0;
  bool logUpdates = false;
  bool logStays = false;
  std::function<void(Probe&)> onUpdate;
  std::function<void(Probe&, const std::string&)> hook;
};

using test_support::FunctionScenes;

class WorldTest : public ::testing::Test {
 protected:
  void SetUp() override { Journal().clear(); }

  // A world whose scenes are the given builders; the log stays quiet.
  void Make(std::vector<FunctionScenes::Entry> scenes = {{"Empty", nullptr}}) {
    world = std::make_unique<runtime::World>(
        runtime::WorldConfig{}, std::make_unique<FunctionScenes>(std::move(scenes)), prefs);
    world->logSink = nullptr;
  }
  void Frames(int n, double step = 1.0 / 60.0) {
    for (int i = 0; i < n; ++i) world->Step(step);
  }
  // An object with a probe, woken at once.
  Probe* Spawn(const std::string& name, host::GameObject* parent = nullptr) {
    host::GameObject* o = world->CreateObject(name, parent);
    return o->AddComponent<Probe>();
  }
  // An object with a probe that wakes only when asked: set up its hook first to see its wake.
  Probe* Build(const std::string& name, host::GameObject* parent = nullptr) {
    return world->NewObject(name, parent)->AddComponent<Probe>();
  }
  std::vector<std::string> TakeJournal() {
    auto j = Journal();
    Journal().clear();
    return j;
  }

  runtime::MemoryPrefs prefs;
  std::unique_ptr<runtime::World> world;
};

}  // namespace testing_world
