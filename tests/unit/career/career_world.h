// A hand-built career level scene on the shared game world: the career manager with its panels
// and texts, a bus template with its four stop-scene cameras, one level template per level (each
// with an intro "CutScene" unless a test says otherwise), start points, the fuel gauge, the toll
// barrier and the weather, and optionally a career rank.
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

#include "actors/fuel.h"
#include "actors/toll_barrier.h"
#include "actors/weather.h"
#include "career/game_play_manager.h"
#include "career/rank.h"
#include "foundation/prefs_keys.h"
#include "host/components.h"
#include "host/device.h"
#include "host/scene.h"
#include "host/time.h"
#include "host/vehicle.h"
#include "runtime/services/services.h"
#include "runtime/world.h"
#include "services/admob_manager.h"

namespace career_test {

using test_support::FunctionPrefab;

// Builds a small career scene in code and plays a chosen level in it. SetUp prepares the level and
// bus templates, Play stores the level number and loads the scene, and the scene builder creates
// the manager and points its fields at named panels, texts and templates. Tests then act through
// the manager and look objects up by those same names. The templates, sky materials and rank
// labels belong to the fixture, and the manager is given plain pointers to the templates and
// materials, so they must stay alive while a scene uses them.
class CareerWorld : public test_support::GameWorld {
 protected:
  void SetUp() override {
    GameWorld::SetUp();
    for (int level = 0; level < 20; ++level) {
      levels_.push_back(std::make_unique<FunctionPrefab>(
          "Level" + std::to_string(level), [this, level](runtime::World& w) {
            host::GameObject* root = w.NewObject("Level" + std::to_string(level), nullptr);
            // Read when the template is instantiated, not when it is made, so a test can still set
            // the flag between SetUp and Play.
            if (!noCutScene[static_cast<std::size_t>(level)]) w.NewObject("CutScene", root);
            return root;
          }));
    }
    bus_ = std::make_unique<FunctionPrefab>("Bus", [](runtime::World& w) {
      host::GameObject* root = w.NewObject("Bus", nullptr);
      // The cameras start switched off, so one that is active later was switched on by the code
      // under test.
      for (int i = 0; i < 4; ++i) w.NewObject("Cam" + std::to_string(i), root)->SetActive(false);
      root->AddComponent<host::RigidBody>()->drag = 3;
      root->AddComponent<host::VehicleController>();
      return root;
    });
  }

  // Plays career level `level` from the scene's load; `withRank` adds a rank tracker.
  void Play(int level, bool withRank = false) {
    // Stored before Start, so that the scene finds the level number when it loads.
    prefs.SetInt(keys::Level_Number, level);
    // The second scene holds only a rank tracker, named LaterRank to tell it from the level's own
    // Rank, for tests that move on from the level.
    Start({{"New City1", [this, withRank](runtime::World& w) { BuildLevelScene(w, withRank); }},
           {"MainMenu", [this](runtime::World& w) { BuildRankOnly(w); }}});
    Frames(1);  // the start calls
  }

  // Frames until the game time since the scene loaded reaches `t`.
  void Until(double t) {
    while (world->gameTime() + 1e-9 < t) world->Step(kStep);
  }

  // Valid only once Play has loaded the scene, since it dereferences the manager's static
  // instance.
  career::GamePlayManager& M() { return *career::GamePlayManager::Instance; }
  bool Shown(const char* name) {
    host::GameObject* o = Object(name);
    // Active in the hierarchy, so a hidden parent hides the object too. A missing object also
    // counts as not shown, so the name must match the one used by the scene builder exactly.
    return o && o->activeInHierarchy();
  }
  host::GameObject* Object(const char* name) {
    host::GameObject* found = nullptr;
    world->ForEachObject([&](host::GameObject& o) {
      // Takes the first match and passes over objects already marked destroyed, which the world
      // may still be visiting. The result is null when nothing matches.
      if (!found && o.name() == name && !o.destroyed()) found = &o;
    });
    return found;
  }
  std::string TextOf(const host::Ref<host::Text>& t) { return t ? t->text() : "<none>"; }

  std::vector<const runtime::AnalyticsEvent*> Events() const {
    std::vector<const runtime::AnalyticsEvent*> out;
    // The list points at the services' own records and copies nothing, so fetch it again after
    // more events have been logged.
    for (const auto& e : services->analyticsEvents()) out.push_back(&e);
    return out;
  }

  std::array<bool, 20> noCutScene{};
  // Tests compare the current sky with these two by address, so the manager must be given these
  // very objects, not equal copies.
  host::Material simpleSky{"Simple"};
  host::Material rainSky{"Rain"};
  std::vector<std::string> rankLabels{"R0",  "R1",  "R2",  "R3",  "R4",  "R5",  "R6",
                                      "R7",  "R8",  "R9",  "R10", "R11", "R12", "R13",
                                      "R14", "R15", "R16", "R17", "R18", "R19"};

 private:
  template <class T>
  static T* With(runtime::World& w, const std::string& name, bool active = true) {
    host::GameObject* o = w.NewObject(name, nullptr);
    // The active state is set first, so the component joins an object that is already in that
    // state.
    o->SetActive(active);
    return o->AddComponent<T>();
  }
  static host::GameObject* Panel(runtime::World& w, const std::string& name, bool active) {
    host::GameObject* o = w.NewObject(name, nullptr);
    o->SetActive(active);
    return o;
  }

  void AddRank(runtime::World& w, const std::string& name) {
    auto* rank = With<career::Rank>(w, name);
    rank->ranks = rankLabels;
    // The label's object takes the tracker's name plus "Text", so Rank writes to RankText and
    // LaterRank to LaterRankText.
    rank->rank = With<host::Text>(w, name + "Text");
  }

  void BuildRankOnly(runtime::World& w) { AddRank(w, "LaterRank"); }

  void BuildLevelScene(runtime::World& w, bool withRank) {
    if (withRank) AddRank(w, "Rank");
    host::GameObject* managerObject = w.NewObject("Manager", nullptr);
    auto* m = managerObject->AddComponent<career::GamePlayManager>();
    for (auto& l : levels_) m->Missions.push_back(l.get());
    // Six slots share one template, so any bus choice from 0 to 5 gives the same bus.
    for (int i = 0; i < 6; ++i) m->buses.push_back(bus_.get());
    for (int i = 0; i < 20; ++i) {
      host::GameObject* p = w.NewObject("Start" + std::to_string(i), nullptr);
      // Start points lie 10 m apart along x, so a position tells which was used: start 7 is at
      // (70, 0, 5).
      p->transform().SetLocalPosition({static_cast<float>(10 * i), 0, 5});
      m->PlayerPosition.push_back(p);
    }
    m->loadingscreen = Panel(w, "loadingscreen", true);
    m->loading_level = With<host::Text>(w, "loading_level");
    m->loadingbar = With<host::Text>(w, "loadingbar");
    m->objective = Panel(w, "objective", false);
    m->Boxtext = With<host::Text>(w, "Boxtext");
    m->Information = With<host::Text>(w, "Information");
    m->Info_Box = Panel(w, "Info_Box", false);
    m->InfoYes = Panel(w, "InfoYes", false);
    m->InfoNo = Panel(w, "InfoNo", false);
    m->CLK = Panel(w, "CLK", false);
    m->SkipCutScene = Panel(w, "SkipCutScene", true);
    m->Engine = Panel(w, "Engine", true);
    m->AdLoadingScreen = Panel(w, "AdLoadingScreen", false);
    m->controllers = Panel(w, "controllers", false);
    m->SpeedMeter = With<host::Text>(w, "SpeedMeter");
    m->coinScore = With<host::Text>(w, "coinScore");
    m->Coins = Panel(w, "Coins", true);
    m->checkpoint = Panel(w, "checkpoint", true);
    m->checkpointScore = With<host::Text>(w, "checkpointScore");
    m->LimitUI = Panel(w, "LimitUI", false);
    m->Transport2 = Panel(w, "Transport2", false);
    m->TollTaxBtn = Panel(w, "TollTaxBtn", true);
    m->PaidFuelbutton = Panel(w, "PaidFuelbutton", true);
    m->Pbutton = Panel(w, "Pbutton", true);
    m->Reward = Panel(w, "Reward", true);
    m->Pick_Drop_fader = Panel(w, "Pick_Drop_fader", true);
    m->skyboxSimple = &simpleSky;
    m->skyboxRain = &rainSky;
    m->lightColor = With<host::Light>(w, "Sun");
    m->Rain = Panel(w, "RainFx", false);

    auto* weather = With<actors::WeatherController>(w, "Weather");
    // The weather starts with the same plain sky as the manager, so a change to the rain sky is a
    // real change.
    weather->skybox = &simpleSky;
    With<actors::Fuel>(w, "FuelGauge")->my = With<host::Image>(w, "FuelImage");
    host::GameObject* barrier = w.NewObject("Barrier", nullptr);
    auto* barrierAnim = barrier->AddComponent<host::Animator>();
    // The barrier is handed the animator on its own object, which therefore has to be added first.
    barrier->AddComponent<actors::TollBarrier>()->ani = barrierAnim;
  }

  std::vector<std::unique_ptr<FunctionPrefab>> levels_;
  std::unique_ptr<FunctionPrefab> bus_;
};

}  // namespace career_test
