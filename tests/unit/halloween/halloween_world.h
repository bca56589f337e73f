// A hand-built Halloween scene on the shared game world: the Halloween level manager with its
// panels and texts; twenty level objects (each with ten children, child 1 carrying a switched-off
// animator, and an intro "CutScene" where a test asks for one); spawn points; the Halloween bus
// template with its trigger handler, body, announcement source and its cut-scene children (child
// 3 the police check scene); the stopwatch, the fuel gauge, the mini-map, the sound handler, the
// idle fuel attendant. The main menu (build index 1) is an empty scene.
#pragma once

#include <gtest/gtest.h>
#include "tests/support/function_scenes.h"
#include "tests/support/game_world.h"

#include <array>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "actors/decorations.h"
#include "actors/fuel.h"
#include "actors/stopwatch.h"
#include "foundation/prefs_keys.h"
#include "halloween/control_script.h"
#include "halloween/game_play_manager_h.h"
#include "host/components.h"
#include "host/scene.h"
#include "host/vehicle.h"
#include "menus/sound_handler.h"
#include "runtime/physics/physics.h"
#include "runtime/world.h"

namespace halloween_test {

using test_support::FunctionPrefab;

// Tests derive from this and follow one order: set the saved values and withCutScene, call Play,
// then use the accessors, force touches with Enter and move time with Until. The prefabs belong to
// the fixture; the objects made from them belong to the world.
class HalloweenWorld : public test_support::GameWorld {
 protected:
  // Only stores the builders. They run when the manager creates the level object and the bus,
  // which is why a test can still change withCutScene after this.
  void SetUp() override {
    GameWorld::SetUp();
    for (int level = 0; level < 20; ++level) {
      levels_.push_back(std::make_unique<FunctionPrefab>(
          "Level" + std::to_string(level), [this, level](runtime::World& w) {
            host::GameObject* root = w.NewObject("Level" + std::to_string(level), nullptr);
            for (int c = 0; c < 10; ++c) {
              host::GameObject* child = w.NewObject("Part" + std::to_string(c), root);
              // Parts 0, 8 and 9 start hidden so that the railway crossing's switching of them can
              // be seen.
              if (c == 0 || c == 8 || c == 9) child->SetActive(false);
              if (c == 1) child->AddComponent<host::Animator>()->enabled = false;
            }
            // Added after the ten parts, so it does not shift their indices, which the crossing
            // relies on.
            if (withCutScene[static_cast<std::size_t>(level)]) w.NewObject("CutScene", root);
            return root;
          }));
    }
    bus_ = std::make_unique<FunctionPrefab>("HalloweenBus", [](runtime::World& w) {
      host::GameObject* root = w.NewObject("HalloweenBus", nullptr);
      root->SetTag("Player");
      // A starting drag that differs from the 0, 3 and 4 set by the scenes, so an untouched body
      // can be told apart.
      root->AddComponent<host::RigidBody>()->drag = 1;
      root->AddComponent<host::Collider>();
      root->AddComponent<host::VehicleController>();
      auto* handler = root->AddComponent<halloween::ControlScript>();
      handler->Anouncements = root->AddComponent<host::AudioSource>();
      // The order is fixed: tests reach CheckScene as the bus's child 3, and the assignments below
      // pick the others by position.
      const char* children[] = {"PickCScene", "EndCScene", "EndCam", "CheckScene", "Man"};
      std::vector<host::GameObject*> made;
      for (const char* name : children) {
        made.push_back(w.NewObject(name, root));
        made.back()->SetActive(false);
      }
      handler->PickCScene = made[0];
      handler->EndCScene = made[1];
      handler->EndCam = made[2];
      handler->Man = made[4];
      return root;
    });
  }

  // Plays Halloween level `level` from the scene's load; the start calls run in the first frame.
  void Play(int level) {
    // Must be saved before the load, because the manager reads its level from here as it sets
    // itself up.
    prefs.SetInt(keys::Level_Number_H, level);
    // The scene is laid anew on every load, so a test may call Play repeatedly, and restarting the
    // level finds a fresh scene.
    Open({{"Halloween", [this](runtime::World& w) { Lay(w); }},
          {"MainMenu", [](runtime::World& w) { w.NewObject("MenuRoot", nullptr); }}});
    world->SetObserver(&clips);
    Load(0);
    Frames(1);
    // Taken after the first frame, so the manager's delays, such as the 6 s loading screen, are
    // measured from its start.
    started = world->gameTime();
  }

  // Frames until `t` seconds of game time have passed since the manager started.
  void Until(double t) {
    while (world->gameTime() + 1e-9 < started + t) world->Step(kStep);
  }
  // Marks the present as the start of a scene under test.
  void Mark() { started = world->gameTime(); }

  // These accessors look the objects up at each call, so they follow a reload, but they
  // dereference without a check: the scene must be playing, and references kept from before a
  // reload must not be used.
  halloween::GamePlayManager_H& M() { return *halloween::GamePlayManager_H::Instance; }
  halloween::ControlScript& Handler() { return *halloween::ControlScript::instance; }
  host::GameObject& Bus() { return Handler().gameObject(); }
  host::RigidBody& Body() { return *Bus().GetComponent<host::RigidBody>(); }
  // Reads the object's own switch, not its parents'; a null or destroyed object counts as not
  // shown.
  static bool Shown(const host::Ref<host::GameObject>& o) { return o && o->activeSelf(); }
  std::string Box() { return M().Boxtext->text(); }

  // A tagged trigger volume far from the bus (only a forced enter reaches it).
  host::Collider& Volume(const std::string& tag) {
    host::GameObject* o = world->CreateObject(tag, nullptr);
    o->SetTag(tag);
    // Volumes are spaced 10 apart from x 5000, the third at 5020, while the spawn points end at x
    // 190, so none overlaps the bus or another volume.
    o->transform().SetPosition({5000.0f + 10.0f * static_cast<float>(volumes_++), 0, 0});
    auto* box = o->AddComponent<host::Collider>();
    box->isTrigger = true;
    return *box;
  }
  // Calls the trigger path directly, without moving the bus, so a touch happens at an exact
  // moment.
  void Enter(host::Collider& volume) { world->physics().ForceEnter(Bus(), volume); }

  // Indexed by level and read when the level object is built; set it before Play.
  std::array<bool, 20> withCutScene{};
  test_support::ClipLog clips;
  double started = 0;
  // These three point into the loaded scene: null before the first Play, and set again by Lay at
  // each load.
  actors::Fuel* fuel = nullptr;
  actors::MiniMap* miniMap = nullptr;
  host::GameObject* idleAttendant = nullptr;

 private:
  static host::GameObject* Panel(runtime::World& w, const std::string& name, bool shown,
                                 host::GameObject* parent = nullptr) {
    host::GameObject* o = w.NewObject(name, parent);
    o->SetActive(shown);
    return o;
  }
  static host::Text* TextOn(runtime::World& w, const std::string& name,
                            host::GameObject* parent = nullptr) {
    return w.NewObject(name, parent)->AddComponent<host::Text>();
  }
  // Each clip is named after its field, which lets tests look it up in the clip log.
  static host::AudioClip Named(const char* name) { return {name, 1.0}; }

  // Runs at each load of the Halloween scene. Panels the manager should hide start shown, and
  // those it should show start hidden, so that its work is visible to the tests.
  void Lay(runtime::World& w) {
    auto* m =
        w.NewObject("GamePlayManager_H", nullptr)->AddComponent<halloween::GamePlayManager_H>();
    m->controllers = Panel(w, "controllers", false);
    m->Pick_Drop_fader = Panel(w, "Pick_Drop_fader", true);
    // Position in the list is the level number. The manager gets bare pointers, so levels_ must
    // outlive the scene.
    for (auto& l : levels_) m->Missions.push_back(l.get());
    for (int i = 0; i < 20; ++i) {
      host::GameObject* p = w.NewObject("Spawn" + std::to_string(i), nullptr);
      // Gives each level its own pose: spawn 6 lies at x 60, z 5 with a heading of 18 degrees.
      p->transform().SetLocalPosition({static_cast<float>(10 * i), 0, 5});
      p->transform().SetLocalEulerAngles({0, static_cast<float>(3 * i), 0});
      m->SpawnPoints.push_back(p);
    }
    m->HalloweenBus = bus_.get();
    m->SkipCutScene = Panel(w, "SkipCutScene", true);
    m->Engine = Panel(w, "Engine", true);
    m->loadingscreen = Panel(w, "loadingscreen", true);
    m->AdLoadingScreen = Panel(w, "AdLoadingScreen", false);
    m->objective = Panel(w, "objective", false);
    m->TimerObj = Panel(w, "TimerObj", false);
    m->comp = Panel(w, "comp", false);
    // Created first so that compFinal becomes child 1, the one the level's end switches on.
    Panel(w, "compBackdrop", true, m->comp.get());
    Panel(w, "compFinal", false, m->comp.get());
    m->DriveCamera = Panel(w, "DriveCamera", true);
    m->fuelconversation = Panel(w, "fuelconversation", false);
    TextOn(w, "fuelLine", m->fuelconversation.get());
    m->FuelPopup = Panel(w, "FuelPopup", false);
    m->slider = Panel(w, "slider", false);
    m->Thunder = Panel(w, "Thunder", false);
    m->TollTaxBtn = Panel(w, "TollTaxBtn", false);
    m->coin = Panel(w, "coin", false);
    m->Boxtext = TextOn(w, "Boxtext");
    m->coinText = TextOn(w, "coinText");
    m->CoinAmountOnFuel = TextOn(w, "CoinAmountOnFuel");
    m->CoinAmountOnTollTax = TextOn(w, "CoinAmountOnTollTax");
    m->Warning = TextOn(w, "Warning");
    m->coinScore = TextOn(w, "coinScore");

    w.NewObject("Timer", nullptr)->AddComponent<actors::Timer>();
    fuel = w.NewObject("Fuel", nullptr)->AddComponent<actors::Fuel>();
    miniMap = w.NewObject("MiniMap", nullptr)->AddComponent<actors::MiniMap>();
    // No field set here refers to the attendant, though the refuelling hides and shows it, so keep
    // the name as it is.
    idleAttendant = w.NewObject("Fuel men Idle", nullptr);
    auto* sounds = w.NewObject("SoundHandler", nullptr)->AddComponent<menus::SoundHandler>();
    // Pairs of member pointer and name, so one loop fills all the clips.
    for (auto [clip, name] :
         std::initializer_list<std::pair<host::AudioClip menus::SoundHandler::*, const char*>>{
             {&menus::SoundHandler::PleaseFillTank, "PleaseFillTank"},
             {&menus::SoundHandler::HowManyLitters, "HowManyLitters"},
             {&menus::SoundHandler::litter5, "litter5"},
             {&menus::SoundHandler::Pay100, "Pay100"},
             {&menus::SoundHandler::TollTax, "TollTax"},
             {&menus::SoundHandler::CopInspect, "CopInspect"},
             {&menus::SoundHandler::TrainPassing, "TrainPassing"},
             {&menus::SoundHandler::CoinsCollect, "CoinsCollect"}})
      sounds->*clip = Named(name);
  }

  std::vector<std::unique_ptr<FunctionPrefab>> levels_;
  std::unique_ptr<FunctionPrefab> bus_;
  // Counts the volumes over the whole test and is not reset by Play, so positions do not repeat.
  int volumes_ = 0;
};

}  // namespace halloween_test
