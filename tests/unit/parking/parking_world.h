// A hand-built parking scene on the shared game world: the parking manager with its screens,
// panels, texts, sounds and skies; twenty courses (each with the parking spot and its success
// mark, and a preview "CutScene" where a test asks for one); spawn points; a bus template with
// the trigger handler, its body and its three children (child 2 the bus camera); the countdown,
// the stopwatch, the main camera, the sound settings and optionally the parking rank. A second
// scene holds only another parking rank.
#pragma once

#include <gtest/gtest.h>
#include "tests/support/function_scenes.h"
#include "tests/support/game_world.h"

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "actors/clock.h"
#include "actors/stopwatch.h"
#include "career/trigger_enter.h"
#include "foundation/prefs_keys.h"
#include "host/components.h"
#include "host/scene.h"
#include "host/vehicle.h"
#include "menus/slider_settings.h"
#include "parking/parking_game_play.h"
#include "parking/parking_ranks.h"
#include "runtime/physics/physics.h"
#include "runtime/services/device_sim.h"
#include "runtime/services/services.h"
#include "runtime/world.h"

namespace parking_test {

using test_support::FunctionPrefab;

// A test sets its saved values and course options first, then calls Play, and after that moves
// time with Until and triggers events with Enter. SetUp only prepares templates; the scene itself
// is laid out by Lay once Play opens it.
class ParkingWorld : public test_support::GameWorld {
 protected:
  void SetUp() override {
    GameWorld::SetUp();
    // The builders read withPreview and onCourse when a course is built, not here, so a test can
    // still change both after SetUp and before Play.
    for (int level = 0; level < 20; ++level) {
      courses_.push_back(std::make_unique<FunctionPrefab>(
          "Course" + std::to_string(level), [this, level](runtime::World& w) {
            host::GameObject* root = w.NewObject("Course" + std::to_string(level), nullptr);
            // Child order counts: Spot is child 0 of the course, and the success mark is child 1
            // of the spot, after its lines. Spot() and SuccessMark() find them by these positions.
            host::GameObject* spot = w.NewObject("Spot", root);
            w.NewObject("SpotLines", spot);
            // The mark starts hidden, so seeing it later proves that the completion showed it.
            w.NewObject("SuccessMark", spot)->SetActive(false);
            if (withPreview[static_cast<std::size_t>(level)]) w.NewObject("CutScene", root);
            if (onCourse) onCourse(*root);
            return root;
          }));
    }
    bus_ = std::make_unique<FunctionPrefab>("Bus", [](runtime::World& w) {
      host::GameObject* root = w.NewObject("Bus", nullptr);
      root->SetTag("Player");
      w.NewObject("Body", root);
      w.NewObject("Lights", root);
      // This must stay the third child, since the bus camera is expected at index 2; a new child
      // belongs after it.
      w.NewObject("BusCam", root)->SetActive(false);
      host::GameObject* parkingCam = w.NewObject("ParkingCam", root);
      parkingCam->SetActive(false);
      // The drag starts at 1 so that the 6 set on completion stands out as a change.
      root->AddComponent<host::RigidBody>()->drag = 1;
      root->AddComponent<host::Collider>();
      root->AddComponent<host::VehicleController>();
      auto* handler = root->AddComponent<career::TriggerEnter>();
      handler->Anouncements = root->AddComponent<host::AudioSource>();
      // The handler gets its camera and audio source here, as no scene file fills them in.
      handler->ParkingCam = parkingCam;
      return root;
    });
    environment_ = std::make_unique<FunctionPrefab>(
        "Environment", [](runtime::World& w) { return w.NewObject("Scenery", nullptr); });
  }

  // Plays parking level `level` from the scene's load; the start calls run in the first frame.
  void Play(int level, bool withRank = true, runtime::ServiceConfig config = {}) {
    // The level is saved before the scene loads because the manager takes its level from this
    // value in its start call.
    prefs.SetInt(keys::LevelPark_Number, level);
    // withRank is captured by value, since a builder may run when Play has already returned, for
    // instance when the second scene is loaded later.
    Open({{"Parking Mode", [this, withRank](runtime::World& w) { Lay(w, withRank); }},
          {"MainMenu", [this](runtime::World& w) { AddRank(w, "LaterRank", laterLabels); }}},
         std::move(config));
    // The clip log is attached before loading so that sounds from the very first frame are
    // recorded too.
    world->SetObserver(&clips);
    Load(0);
    Frames(1);
    // Time zero is taken after the frame that ran the start calls. Until and Since both count from
    // it.
    started = world->gameTime();
  }

  // Frames until `t` seconds of game time have passed since the manager started.
  void Until(double t) {
    while (world->gameTime() + 1e-9 < started + t) world->Step(kStep);
  }
  // Shares its origin with Until, so Until(Since() + 3) waits three more seconds of game time.
  double Since() const { return world->gameTime() - started; }

  // Needs a live manager: valid after Play and until the manager is destroyed.
  parking::ParkingGamePlay& M() { return *parking::ParkingGamePlay::Instance; }
  career::TriggerEnter& Handler() { return *career::TriggerEnter::Instance; }
  // Null until the manager has built the bus, which on a level with a preview is after the
  // preview.
  host::GameObject* Bus() { return M().playerPrefab.get(); }
  host::GameObject* Preview() {
    host::GameObject* found = nullptr;
    // The search goes through the objects themselves, so it also finds a preview that is switched
    // off. It skips a destroyed one and returns null if none is left.
    world->ForEachObject([&](host::GameObject& o) {
      if (!found && o.name() == "CutScene" && !o.destroyed()) found = &o;
    });
    return found;
  }
  int Count(const std::string& name) {
    int n = 0;
    world->ForEachObject([&](host::GameObject& o) {
      if (o.name() == name && !o.destroyed()) ++n;
    });
    return n;
  }
  // Reads the object's own switch, not its parents', and counts an empty reference as hidden.
  static bool Shown(const host::Ref<host::GameObject>& o) { return o && o->activeSelf(); }
  std::string Box() { return M().Boxtext->text(); }

  // A tagged trigger volume far from the bus (only a forced enter reaches it), with a look.
  host::Collider& Volume(const std::string& tag) {
    host::GameObject* o = world->CreateObject(tag, nullptr);
    o->SetTag(tag);
    // Volumes stand 10 apart from x = 5000, so the third is at 5020 and none overlaps another.
    o->transform().SetPosition({5000.0f + 10.0f * static_cast<float>(volumes_++), 0, 0});
    // All volumes share one material, so a colour written to it is common to them, while each has
    // a renderer of its own.
    o->AddComponent<host::Renderer>()->material = &hurdleLook;
    auto* box = o->AddComponent<host::Collider>();
    box->isTrigger = true;
    return *box;
  }
  // Bypasses movement and distance, but needs a bus: on a level with a preview, wait until it is
  // built.
  void Enter(host::Collider& volume) { world->physics().ForceEnter(*Bus(), volume); }
  // The parking spot of the course in play.
  host::Collider& Spot() {
    host::GameObject* spot = M().levelPrefab->child(0);
    // The course is built without this tag, so the spot can complete the level only after a test
    // has asked for it.
    spot->SetTag("ParkLevelComplete");
    // A later call returns the same collider and leaves its enabled state alone, so a spot
    // switched off by the completion stays off.
    auto* box = spot->GetComponent<host::Collider>();
    if (!box) {
      box = spot->AddComponent<host::Collider>();
      box->isTrigger = true;
    }
    return *box;
  }
  host::GameObject* SuccessMark() { return M().levelPrefab->child(0)->child(1); }
  runtime::DeviceSim& Device() { return services->device(); }

  // The events of both analytics services, as the expectations spell them.
  static std::string Progression(host::ProgressionStatus status, const std::string& label,
                                 const char* word) {
    // Expected events go through the same Describe as real ones, so the tests don't depend on how
    // a line is formatted.
    runtime::AnalyticsEvent e;
    e.kind = runtime::AnalyticsKind::Progression;
    e.status = status;
    e.labels = {label, word};
    return e.Describe();
  }
  // Text and whole numbers have separate overloads because the parameter keeps its type: App(...,
  // 1) builds a number, App(..., "P3") a text.
  static std::string App(const char* name, const char* parameter, const std::string& label) {
    runtime::AnalyticsEvent e;
    e.kind = runtime::AnalyticsKind::App;
    e.name = name;
    e.parameters.emplace_back(parameter, label);
    return e.Describe();
  }
  static std::string App(const char* name, const char* parameter, int value) {
    runtime::AnalyticsEvent e;
    e.kind = runtime::AnalyticsKind::App;
    e.name = name;
    e.parameters.emplace_back(parameter, value);
    return e.Describe();
  }
  int CountOf(const std::string& line) const {
    int n = 0;
    for (const auto& l : EventLines()) n += l == line ? 1 : 0;
    return n;
  }

  // Indexed by level and all false at first, so a course has no preview unless the test asks for
  // it.
  std::array<bool, 20> withPreview{};
  // Runs on each course as it is built (before it wakes).
  std::function<void(host::GameObject&)> onCourse;
  // The skies are compared by address, so these members are the very objects the manager must put
  // in place.
  host::Material simpleSky{"Simple"};
  host::Material rainSky{"Rain"};
  host::Material hurdleLook{"Hurdle"};
  // Twenty labels, for unlock values 0 to 19. A value of 20, reached by completing the last level,
  // has no entry.
  std::vector<std::string> labels{"P0",  "P1",  "P2",  "P3",  "P4",  "P5",  "P6",
                                  "P7",  "P8",  "P9",  "P10", "P11", "P12", "P13",
                                  "P14", "P15", "P16", "P17", "P18", "P19"};
  // Although written in braces, this makes twenty copies of "Later", because 20 cannot become a
  // string element.
  std::vector<std::string> laterLabels{20, "Later"};
  test_support::ClipLog clips;
  double started = 0;
  // Both pointers are filled in by Lay, so they are null until Play has loaded the scene.
  host::GameObject* mainCamera = nullptr;
  host::GameObject* timeOver = nullptr;

 private:
  static host::GameObject* Panel(runtime::World& w, const std::string& name, bool shown,
                                 host::GameObject* parent = nullptr) {
    host::GameObject* o = w.NewObject(name, parent);
    o->SetActive(shown);
    return o;
  }
  static host::Text* TextOn(runtime::World& w, const std::string& name) {
    return w.NewObject(name, nullptr)->AddComponent<host::Text>();
  }
  static host::AudioSource* Source(runtime::World& w, const std::string& name) {
    return w.NewObject(name, nullptr)->AddComponent<host::AudioSource>();
  }
  // The tests tell clips apart by this name, which is what the clip log lists.
  static host::AudioClip Named(const char* name) { return {name, 1.0}; }

  void AddRank(runtime::World& w, const std::string& name, const std::vector<std::string>& with) {
    host::GameObject* o = w.NewObject(name, nullptr);
    auto* ranks = o->AddComponent<parking::parkingRanks>();
    ranks->rankP = with;
    ranks->rankp = TextOn(w, name + "Text");
  }

  void Lay(runtime::World& w, bool withRank) {
    // The rank object is optional, so a test can play a level with no parking rank in the scene.
    if (withRank) AddRank(w, "ParkingRanks", labels);
    auto* m = w.NewObject("ParkingGamePlay", nullptr)->AddComponent<parking::ParkingGamePlay>();
    // The loading panels and the controls start shown and the result panels hidden, so each change
    // a test expects is a real switch.
    m->loadingscreen = Panel(w, "loadingscreen", true);
    m->ConnectionLoading = Panel(w, "ConnectionLoading", true);
    m->AdLoadingScreen = Panel(w, "AdLoadingScreen", true);
    m->ConnectionRetry = Panel(w, "ConnectionRetry", false);
    m->controllers = Panel(w, "controllers", true);
    m->objective = Panel(w, "objective", false);
    m->Environment = environment_.get();
    // Both entries use the same template: bus numbers 0 and 1 are valid, and the tests tell them
    // apart by number, not by the object built.
    m->buses = {bus_.get(), bus_.get()};
    m->loading_level = TextOn(w, "loading_level");
    m->Boxtext = TextOn(w, "Boxtext");
    for (int i = 0; i < 20; ++i) {
      host::GameObject* p = w.NewObject("Spawn" + std::to_string(i), nullptr);
      // Level n starts at x = 10 * n and z = 5, so a bus at x = 40 shows that spawn point 4 was
      // used.
      p->transform().SetLocalPosition({static_cast<float>(10 * i), 0, 5});
      m->PlayerPosition.push_back(p);
    }
    // Courses are added in level order, so a level's number is also its index here.
    for (auto& c : courses_) m->Missions.push_back(c.get());
    m->Engine = Panel(w, "Engine", false);
    m->Fail = Panel(w, "Fail", false);
    m->comp = Panel(w, "comp", false);
    // The backdrop has to come before the popup: the tests read the popup as child 1 of comp.
    Panel(w, "compBackdrop", true, m->comp.get());
    Panel(w, "compPopup", false, m->comp.get());
    m->coinText = TextOn(w, "coinText");
    m->DriveCamera = Panel(w, "DriveCamera", true);
    m->bgSound = Source(w, "bgSound");
    m->bgSound->clip = Named("Music");
    m->Rain = Panel(w, "RainFx", false);
    m->HitSound = Named("HitSound");
    m->EngineStart = Named("EngineStart");
    m->ButtonSound = Named("ButtonSound");
    m->Achieved = Named("Achieved");
    m->Audio = Source(w, "Audio");
    m->skyboxSimple = &simpleSky;
    m->skyboxRain = &rainSky;
    m->PromoGameA = "https://store.example/a";
    m->PromoGameB = "https://store.example/b";

    mainCamera = w.NewObject("Main Camera", nullptr);
    mainCamera->SetTag("MainCamera");
    mainCamera->AddComponent<host::Camera>();
    w.NewObject("Settings", nullptr)->AddComponent<menus::SliderSettings>();
    w.NewObject("Timer", nullptr)->AddComponent<actors::Timer>();
    auto* countdown = w.NewObject("clock", nullptr)->AddComponent<actors::clock>();
    timeOver = Panel(w, "TimeOver", false);
    // The countdown and the fixture hold the same panel, which lets a test see the timeout
    // directly.
    countdown->TimeOver = timeOver;
  }

  // The fixture owns the templates, and the scene receives plain pointers to them, so they must
  // stay alive while a level is being built.
  std::vector<std::unique_ptr<FunctionPrefab>> courses_;
  std::unique_ptr<FunctionPrefab> bus_;
  std::unique_ptr<FunctionPrefab> environment_;
  // Grows with each volume and is not reset by Play, so positions stay distinct for the whole
  // test.
  int volumes_ = 0;
};

}  // namespace parking_test
