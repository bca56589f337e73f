// A hand-built free-drive city on the shared game world: the free-drive manager with its screens,
// texts and controls; three free-drive level objects, each with the nineteen route children
// (selection, destination and pick-up marker per route, the after-drop marker at 18), all hidden;
// three spawn points at different places; a bus template with the trigger handler, its body, the
// boarding and alighting scenes (children 0 and 1), the four alighting figures and the stop-scene
// camera; the mini-map and the main camera.
#pragma once

#include <gtest/gtest.h>
#include "tests/support/function_scenes.h"
#include "tests/support/game_world.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "actors/decorations.h"
#include "career/trigger_enter.h"
#include "foundation/prefs_keys.h"
#include "freedrive/free_game_play_manager.h"
#include "host/components.h"
#include "host/scene.h"
#include "host/vehicle.h"
#include "runtime/physics/physics.h"
#include "runtime/world.h"

namespace freedrive_test {

using test_support::FunctionPrefab;

class FreeDriveWorld : public test_support::GameWorld {
 protected:
  static constexpr int kLevels = 3;
  static constexpr int kRouteChildren = 19;

  void SetUp() override {
    GameWorld::SetUp();
    for (int level = 0; level < kLevels; ++level) {
      levels_.push_back(std::make_unique<FunctionPrefab>(
          "City" + std::to_string(level), [level](runtime::World& w) {
            host::GameObject* root = w.NewObject("City" + std::to_string(level), nullptr);
            for (int i = 0; i < kRouteChildren; ++i)
              w.NewObject("Marker" + std::to_string(i), root)->SetActive(false);
            return root;
          }));
    }
    bus_ = std::make_unique<FunctionPrefab>("Bus", [](runtime::World& w) {
      host::GameObject* root = w.NewObject("Bus", nullptr);
      root->SetTag("Player");
      w.NewObject("BoardingScene", root)->SetActive(false);
      w.NewObject("AlightingScene", root)->SetActive(false);
      auto* handler = root->AddComponent<career::TriggerEnter>();
      handler->passenger = Hidden(w, "Figure0", root);
      handler->passenger1 = Hidden(w, "Figure1", root);
      handler->passenger2 = Hidden(w, "Figure2", root);
      handler->passenger3 = Hidden(w, "Figure3", root);
      handler->Cam = Hidden(w, "StopCam", root);
      root->AddComponent<host::RigidBody>()->drag = 1;
      root->AddComponent<host::Collider>();
      root->AddComponent<host::VehicleController>();
      handler->Anouncements = root->AddComponent<host::AudioSource>();
      return root;
    });
    environment_ = std::make_unique<FunctionPrefab>(
        "Environment", [](runtime::World& w) { return w.NewObject("Scenery", nullptr); });
  }

  // Plays the free-drive scene with level object `level`; the start calls run in the first frame.
  void Play(int level = 0) {
    levelIndex_ = level;
    Open({{"Free Drive", [this](runtime::World& w) { Lay(w); }}, {"MainMenu", nullptr}});
    Load(0);
    Frames(1);
    started = world->gameTime();
  }

  // Frames until `t` seconds of game time have passed since the manager started.
  void Until(double t) {
    while (world->gameTime() + 1e-9 < started + t) world->Step(kStep);
  }
  // Frames for `seconds` of game time from now.
  void For(double seconds) {
    const double end = world->gameTime() + seconds;
    while (world->gameTime() + 1e-9 < end) world->Step(kStep);
  }

  freedrive::FreeGamePlayManager& M() { return *freedrive::FreeGamePlayManager::Instance; }
  career::TriggerEnter& Handler() { return *career::TriggerEnter::Instance; }
  host::GameObject& Bus() { return *M().playerPrefab; }
  host::RigidBody& Body() { return *Bus().GetComponent<host::RigidBody>(); }
  host::GameObject& Marker(int i) { return *M().levelPrefab->child(i); }
  static bool Shown(const host::Ref<host::GameObject>& o) { return o && o->activeSelf(); }

  // A tagged trigger volume far from the bus (only a forced call reaches it).
  host::Collider& Volume(const std::string& tag) {
    host::GameObject* o = world->CreateObject(tag, nullptr);
    o->SetTag(tag);
    o->transform().SetPosition({5000.0f + 10.0f * static_cast<float>(volumes_++), 0, 0});
    auto* box = o->AddComponent<host::Collider>();
    box->isTrigger = true;
    return *box;
  }
  void Enter(host::Collider& volume) { world->physics().ForceEnter(Bus(), volume); }
  void Stay(host::Collider& volume) { world->physics().ForceStay(Bus(), volume); }
  void Exit(host::Collider& volume) { world->physics().ForceExit(Bus(), volume); }
  host::Collider& EnterNew(const std::string& tag) {
    host::Collider& v = Volume(tag);
    Enter(v);
    return v;
  }

  double started = 0;
  // The spawn points' local positions, one per free-drive level object.
  static constexpr std::array<host::Vec3, kLevels> kSpawns = {
      {{10, 0, 5}, {200, 0, -40}, {-300, 0, 90}}};
  host::GameObject* mainCamera = nullptr;
  actors::MiniMap* miniMap = nullptr;

 private:
  static host::GameObject* Hidden(runtime::World& w, const std::string& name,
                                  host::GameObject* parent = nullptr) {
    host::GameObject* o = w.NewObject(name, parent);
    o->SetActive(false);
    return o;
  }
  static host::GameObject* Panel(runtime::World& w, const std::string& name, bool shown) {
    host::GameObject* o = w.NewObject(name, nullptr);
    o->SetActive(shown);
    return o;
  }
  static host::Text* TextOn(runtime::World& w, const std::string& name) {
    return w.NewObject(name, nullptr)->AddComponent<host::Text>();
  }

  void Lay(runtime::World& w) {
    miniMap = w.NewObject("MiniMap", nullptr)->AddComponent<actors::MiniMap>();
    auto* m = w.NewObject("FreeDrive", nullptr)->AddComponent<freedrive::FreeGamePlayManager>();
    m->Level_Index = levelIndex_;
    for (auto& l : levels_) m->Missions.push_back(l.get());
    m->Environment = environment_.get();
    m->buses = {bus_.get(), bus_.get()};
    for (std::size_t i = 0; i < kSpawns.size(); ++i) {
      host::GameObject* p = w.NewObject("Spawn" + std::to_string(i), nullptr);
      p->transform().SetLocalPosition(kSpawns[i]);
      p->transform().SetLocalEulerAngles({0, 30.0f * static_cast<float>(i + 1), 0});
      m->PlayerPosition.push_back(p);
    }
    m->DriveCamera = Panel(w, "DriveCamera", true);
    m->controllers = Panel(w, "controllers", true);
    m->fade = Panel(w, "fade", false);
    m->Engine = Panel(w, "Engine", false);
    m->objective = Panel(w, "objective", false);
    m->Boxtext = TextOn(w, "Boxtext");
    m->loadingscreen = Panel(w, "loadingscreen", true);
    m->loadingbar = TextOn(w, "loadingbar");
    m->SpeedMeter = TextOn(w, "SpeedMeter");
    m->Transport1 = Panel(w, "Transport1", false);
    m->Transport2 = Panel(w, "Transport2", false);
    m->checkpoint = Panel(w, "checkpoint", true);
    m->FcoinScore = TextOn(w, "FcoinScore");
    m->checkpointScore = TextOn(w, "checkpointScore");
    m->ButtonSound = w.NewObject("ButtonSound", nullptr)->AddComponent<host::AudioSource>();
    m->ButtonSound->clip = {"Click", 1.0};
    m->SkipCutScene = Panel(w, "SkipCutScene", true);
    m->CutScene = Panel(w, "CutScene", true);
    m->PromoGameA = "https://store.example/a";
    mainCamera = w.NewObject("Main Camera", nullptr);
    mainCamera->SetTag("MainCamera");
    mainCamera->AddComponent<host::Camera>();
  }

  std::vector<std::unique_ptr<FunctionPrefab>> levels_;
  std::unique_ptr<FunctionPrefab> bus_;
  std::unique_ptr<FunctionPrefab> environment_;
  int levelIndex_ = 0;
  int volumes_ = 0;
};

}  // namespace freedrive_test
