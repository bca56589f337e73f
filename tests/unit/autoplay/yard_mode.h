// A small game mode that is not the career: the yard. Its manager holds the bus until the
// player presses Begin, shows its Done panel once the bus has passed the finish line (and pays
// into the store) or its Failed panel once the time is up, and publishes its driving camera, its
// on-screen controls and its overview camera to the host. The content is written to a temporary
// folder; the autopilot and the front end see it only through the host and the mode's row.
#pragma once

#include <unistd.h>

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>

#include "autoplay/modes.h"
#include "host/behaviour.h"
#include "host/bindings.h"
#include "host/driving.h"
#include "host/prefs.h"
#include "host/time.h"
#include "host/vehicle.h"
#include "runtime/engine.h"

namespace yard {

class YardMaster : public host::BehaviourOf<YardMaster> {
 public:
  static constexpr std::string_view kClassName = "YardMaster";
  static inline host::Ref<YardMaster> Instance;
  static void Bind(host::Binder<YardMaster>& b) {
    b.Instance("Instance", &Instance);
    b.Field("Failed", &YardMaster::Failed);
    b.Field("Done", &YardMaster::Done);
    b.Field("Course", &YardMaster::Course);
    b.Field("Controls", &YardMaster::Controls);
    b.Field("DriveCam", &YardMaster::DriveCam);
    b.Field("Overview", &YardMaster::Overview);
    b.Field("failAfter", &YardMaster::failAfter);
    b.Field("finishZ", &YardMaster::finishZ);
    b.Op("Begin", &YardMaster::Begin);
    b.Op("Next", &YardMaster::Next);
  }

  host::Ref<host::GameObject> Failed, Done, Course, Controls, DriveCam, Overview;
  float failAfter = 0;
  float finishZ = 60;

  void Awake() override {
    Instance = this;
    host::driving::Publish(*this, DriveCam.get(), Controls.get());
    if (Overview) host::driving::MarkOverviewCamera(*Overview);
    host::vehicles::SetMobileController(true);
  }
  void Start() override {
    if (host::VehicleController* bus = host::vehicles::FindVehicle()) {
      bus->canControl = false;
      host::vehicles::SetActivePlayerVehicle(bus);
    }
  }
  void Update() override {
    host::VehicleController* bus = host::vehicles::FindVehicle();
    if (!bus || Done->activeSelf() || Failed->activeSelf()) return;
    if (bus->transform().position().z > finishZ) {
      Done->SetActive(true);
      host::Prefs().SetInt("YardCoins", host::Prefs().GetInt("YardCoins") + 10);
      host::Prefs().SetInt("YardUnlock", 1);
    } else if (failAfter > 0 && host::Time::time() > failAfter) {
      Failed->SetActive(true);
    }
  }
  void OnDestroy() override {
    if (Instance.get() == this) Instance.reset();
    host::driving::Withdraw(*this);
  }
  void Begin() {
    if (host::VehicleController* bus = host::vehicles::FindVehicle()) bus->canControl = true;
  }
  void Next() {}
};

inline constexpr std::array<std::string_view, 1> kPresses{"Begin"};

// The yard's row, as the mode table would hold it.
inline autoplay::Mode Row() {
  autoplay::Mode m;
  m.name = "yard";
  m.scene = "Yard";
  m.levels = 1;
  m.levelKey = "YardLevel";
  m.coinsKey = "YardCoins";
  m.unlockKey = "YardUnlock";
  m.minutesKey = "YardMin";
  m.secondsKey = "YardSec";
  m.manager = YardMaster::kClassName;
  m.failedField = "Failed";
  m.completedField = "Done";
  m.routeField = "Course";
  m.routePrefix = "Lane ";
  m.presses = kPresses;
  m.nextLevel = "Next";
  return m;
}

// The yard's content in a folder of its own; `failAfter` seconds for the Failed panel (0: never).
inline std::filesystem::path WriteContent(const std::string& name, float failAfter = 0) {
  const std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                    ("busgame-yard-" + name + "-" + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir / "scenes");
  std::ofstream(dir / "game.json") << R"({"scenes": [
    {"name": "Gate", "file": "scenes/gate.json"},
    {"name": "Yard", "file": "scenes/yard.json"}]})";
  std::ofstream(dir / "scenes/gate.json") << R"({"objects": [{"name": "Sign"}]})";
  std::ofstream(dir / "scenes/yard.json") << R"({"objects": [
    {"name": "Master", "components": [{"type": "YardMaster", "Failed": "Canvas/Failed",
      "Done": "Canvas/Done", "Course": "Course", "Controls": "Canvas/Controls",
      "DriveCam": "Cameras/Drive", "Overview": "Cameras/Overview", "finishZ": 60,
      "failAfter": )" << failAfter << R"(}]},
    {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
      {"name": "Begin", "components": [{"type": "Button", "rect": {"x": 0, "y": 0, "w": 100, "h": 40},
        "onClick": [{"target": "Master", "component": "YardMaster", "operation": "Begin"}]}]},
      {"name": "Controls"},
      {"name": "Failed", "active": false},
      {"name": "Done", "active": false}]},
    {"name": "Cameras", "children": [
      {"name": "Drive", "components": [{"type": "Camera"}]},
      {"name": "Overview", "position": [0, 300, 0], "components": [{"type": "Camera", "depth": 1}]},
      {"name": "Stop", "active": false, "position": [30, 2, 30], "components": [{"type": "Camera"}]}]},
    {"name": "Course", "children": [{"name": "Path", "components": [
      {"type": "Route", "points": [[0, 0, 5], [0, 0, 40], [0, 0, 80]]}]}]},
    {"name": "Lane 0", "components": [{"type": "Route", "points": [[0, 0, 5], [0, 0, 80]]}]},
    {"name": "Ground", "components": [{"type": "Renderer", "shape": "road", "size": [10, 0.1, 200]}]},
    {"name": "Bus", "components": [{"type": "VehicleController"}, {"type": "RigidBody"},
      {"type": "Collider", "size": [2.5, 3, 11]}]}
  ]})";
  return dir;
}

inline std::unique_ptr<runtime::Engine> MakeEngine(const std::filesystem::path& content) {
  host::Classes().Add<YardMaster>();
  runtime::EngineOptions o;
  o.contentDir = content;
  o.logSink = nullptr;
  std::string error;
  std::unique_ptr<runtime::Engine> engine = runtime::Engine::Create(std::move(o), error);
  EXPECT_TRUE(engine) << error;
  if (engine) engine->world().logEnabled = false;
  return engine;
}

}  // namespace yard
