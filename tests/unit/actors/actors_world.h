// A hand-laid career level scene for the world actors: the career manager laid by hand (its
// set-up switched off), the bus with its trigger handler and announcement source, the sound
// handler, the career rank, the level-end screen and the ad manager, on the simulated platform of
// the shared game world. Each test adds the actor it exercises.
#pragma once

#include <gtest/gtest.h>
#include "tests/support/career_level.h"
#include "tests/support/function_scenes.h"
#include "tests/support/game_world.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "actors/clock.h"
#include "actors/decorations.h"
#include "actors/fuel.h"
#include "actors/stopwatch.h"
#include "actors/toll_barrier.h"
#include "actors/walkers.h"
#include "career/game_play_manager.h"
#include "career/rank.h"
#include "career/trigger_enter.h"
#include "host/components.h"
#include "host/scene.h"
#include "host/vehicle.h"
#include "menus/go_to_main_menu.h"
#include "menus/sound_handler.h"
#include "runtime/physics/physics.h"
#include "runtime/services/services.h"
#include "runtime/world.h"
#include "services/admob_manager.h"

namespace actors_test {

using test_support::ClipLog;

class ActorsTest : public test_support::GameWorld {
 protected:
  // Lays the level scene: the common cast, then what the test adds. `level` is the career
  // level the manager plays and the one saved as "Level_Number".
  void Make(int level, std::function<void(runtime::World&)> extra = nullptr) {
    prefs.SetInt("Level_Number", level);
    Open({{"New City1", [this, level, extra](runtime::World& w) {
             Lay(w, level);
             if (extra) extra(w);
           }}});
    world->SetObserver(&clips);
    Load(0);
    world->logEnabled = true;  // the career manager switches the log off when it wakes
    Frames(1);
  }

  static host::GameObject* Object(runtime::World& w, const std::string& name, bool shown,
                                  host::GameObject* parent = nullptr) {
    host::GameObject* o = w.CreateObject(name, parent);
    o->SetActive(shown);
    return o;
  }
  static host::Text* TextObject(runtime::World& w, const std::string& name,
                                host::GameObject* parent = nullptr) {
    return Object(w, name, true, parent)->AddComponent<host::Text>();
  }

  void Lay(runtime::World& w, int level) {
    manager = test_support::LayCareerManager(w, level);
    manager->controllers = Object(w, "controllers", false);
    manager->DriveCamera = Object(w, "DriveCamera", false);
    manager->PaidFuelbutton = Object(w, "PaidFuelbutton", false);
    manager->TollTaxBtn = Object(w, "TollTaxBtn", false);
    manager->comp = Object(w, "comp", false);
    manager->coinText = TextObject(w, "coinText");
    manager->CoinAmountOnTollTax = TextObject(w, "CoinAmountOnTollTax");

    auto* sounds = w.CreateObject("SoundHandler", nullptr)->AddComponent<menus::SoundHandler>();
    sounds->TollTax = {"TollTax", 1.0};

    host::GameObject* ro = w.NewObject("Rank", nullptr);
    ro->AddComponent<career::Rank>()->ranks = {"Rookie", "Driver", "Pro"};
    w.Wake(ro);

    auto* screen = w.CreateObject("LevelEnd", nullptr)->AddComponent<menus::GoToMainMenu>();
    screen->TimerTaken = TextObject(w, "TimerTaken");
    screen->TotalReward = TextObject(w, "TotalReward");

    w.CreateObject("AdmobManager", nullptr)->AddComponent<services::AdmobManager>();

    bus = w.CreateObject("Bus", nullptr);
    bus->SetTag("Player");
    body = bus->AddComponent<host::RigidBody>();
    bus->AddComponent<host::Collider>();
    vehicle = bus->AddComponent<host::VehicleController>();
    host::vehicles::SetActivePlayerVehicle(vehicle);
    auto* announcements = bus->AddComponent<host::AudioSource>();
    handler = bus->AddComponent<career::TriggerEnter>();
    handler->Anouncements = announcements;
    handler->Cam = Object(w, "StopCam", true);
    handler->passenger = Object(w, "passenger", true);
    host::GameObject* stop = Object(w, "StopObject", true);
    handler->anim = stop->AddComponent<host::Animator>();
  }

  // Runs until `seconds` of game time have passed since `from`.
  void RunTo(double from, double seconds) {
    while (world->gameTime() < from + seconds - 1e-6) world->Step(kStep);
  }

  int AppEvents(const std::string& name) const {
    int n = 0;
    for (const auto& e : services->analyticsEvents())
      if (e.isApp() && e.name == name) ++n;
    return n;
  }
  int InterstitialsShown() { return services->ads().record(runtime::AdSlot::Interstitial).shown; }

  ClipLog clips;

  career::GamePlayManager* manager = nullptr;
  career::TriggerEnter* handler = nullptr;
  host::GameObject* bus = nullptr;
  host::RigidBody* body = nullptr;
  host::VehicleController* vehicle = nullptr;
};

}  // namespace actors_test
