// Hand-built career scenes on the shared game world for the pause and level-end controls: the
// first scene, the main menu and the career level scene, with the level's interface objects,
// the bus, the two clocks and, where a test asks for it, the ad manager.
#pragma once

#include <gtest/gtest.h>
#include "tests/support/ad_manager.h"
#include "tests/support/function_scenes.h"
#include "tests/support/game_world.h"

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "actors/clock.h"
#include "actors/stopwatch.h"
#include "career/game_play_manager.h"
#include "host/behaviour.h"
#include "host/components.h"
#include "host/scene.h"
#include "host/time.h"
#include "host/vehicle.h"
#include "menus/go_to_main_menu.h"
#include "menus/load_next_level.h"
#include "menus/main_canvas.h"
#include "menus/partyy.h"
#include "menus/sound_handler.h"
#include "runtime/services/services.h"
#include "runtime/world.h"
#include "services/admob_manager.h"
#include "services/firebase_manager.h"
#include "services/interstitial_low.h"

namespace nav_test {

inline constexpr double kStep = test_support::GameWorld::kStep;
inline constexpr int kFirstScene = 0;
inline constexpr int kMainMenu = 1;
inline constexpr int kCareerScene = 2;

// Scenes made of build functions, with a record of every scene that came up.
using test_support::FunctionScenes;

// The career level's objects that the controls switch.
struct CareerLevel {
  career::GamePlayManager* manager = nullptr;
  actors::clock* countdown = nullptr;
  actors::Timer* stopwatch = nullptr;
  host::GameObject* loadingscreen = nullptr;
  host::GameObject* driveCamera = nullptr;
  host::GameObject* controllers = nullptr;
  host::GameObject* busCam = nullptr;
  host::RigidBody* bus = nullptr;
  host::AudioSource* music = nullptr;
  // The level-complete object with the celebration on it; child 1 is the popup.
  host::GameObject* comp = nullptr;
  host::GameObject* popup = nullptr;
  menus::Partyy* party = nullptr;
  host::GameObject* offer = nullptr;
  host::GameObject* rewardLoading = nullptr;
  host::Text* rewardText = nullptr;
  menus::LoadNextLevel* controls = nullptr;
  menus::GoToMainMenu* levelEnd = nullptr;
  host::Text* timerTaken = nullptr;
  host::Text* totalReward = nullptr;
};

class NavWorld : public test_support::GameWorld {
 protected:
  // A fresh run that opens on `first`; each scene runs its build function.
  void Make(int first = kCareerScene, runtime::ServiceConfig config = {}) {
    Start({{"Start", [this](runtime::World& w) { Run(buildStart, w); }},
           {"MainMenu", [this](runtime::World& w) { Run(buildMenu, w); }},
           {"New City1", [this](runtime::World& w) { Run(buildLevel, w); }}},
          first, std::move(config));
  }

  // A career level scene, as the level's content would give it. The managers' object stays
  // switched off so that only their fields take part; the tests set their instances.
  void UseCareerLevel() {
    buildLevel = [this](runtime::World& w) { level = BuildCareerLevel(w); };
  }

  CareerLevel BuildCareerLevel(runtime::World& w) {
    CareerLevel l;
    host::GameObject* managers = w.CreateObject("Managers", nullptr);
    managers->SetActive(false);
    l.manager = managers->AddComponent<career::GamePlayManager>();
    l.countdown = managers->AddComponent<actors::clock>();
    l.stopwatch = managers->AddComponent<actors::Timer>();
    career::GamePlayManager::Instance = l.manager;
    actors::clock::_instance = l.countdown;
    actors::Timer::instance = l.stopwatch;

    l.loadingscreen = Hidden(w, "LoadingScreen");
    l.driveCamera = w.CreateObject("DriveCamera", nullptr);
    l.controllers = w.CreateObject("Controllers", nullptr);
    l.busCam = Hidden(w, "BusCam");
    l.manager->loadingscreen = l.loadingscreen;
    l.manager->DriveCamera = l.driveCamera;
    l.manager->controllers = l.controllers;
    l.manager->BusCam = l.busCam;

    host::GameObject* bus = w.CreateObject("Bus", nullptr);
    l.bus = bus->AddComponent<host::RigidBody>();
    bus->AddComponent<host::VehicleController>();

    host::GameObject* sounds = w.CreateObject("Sounds", nullptr);
    l.music = sounds->AddComponent<host::AudioSource>();
    auto* handler = sounds->AddComponent<menus::SoundHandler>();
    handler->BGAudio = l.music;

    host::GameObject* ui = w.CreateObject("Canvas", nullptr);
    l.controls = ui->AddComponent<menus::LoadNextLevel>();
    l.controls->ButtonSound = ui->AddComponent<host::AudioSource>();

    host::GameObject* end = w.CreateObject("LevelEnd", nullptr);
    l.levelEnd = end->AddComponent<menus::GoToMainMenu>();
    l.timerTaken = w.CreateObject("TimerTaken", end)->AddComponent<host::Text>();
    l.totalReward = w.CreateObject("TotalReward", end)->AddComponent<host::Text>();
    l.levelEnd->TimerTaken = l.timerTaken;
    l.levelEnd->TotalReward = l.totalReward;

    // The level-complete object comes up at completion; its celebration wakes then.
    l.comp = Hidden(w, "Comp");
    w.CreateObject("Confetti", l.comp);
    l.popup = w.CreateObject("Popup", l.comp);
    l.popup->SetActive(false);
    l.offer = w.CreateObject("UnlockParkingMode", l.comp);
    l.offer->SetActive(false);
    l.rewardLoading = w.CreateObject("RewardLoading", l.comp);
    l.rewardLoading->SetActive(false);
    l.rewardText = w.CreateObject("RewardText", l.comp)->AddComponent<host::Text>();
    l.party = l.comp->AddComponent<menus::Partyy>();
    l.party->UnlockParkingMode = l.offer;
    l.party->RewardLoading = l.rewardLoading;
    l.party->RewardText = l.rewardText;
    l.manager->comp = l.comp;
    return l;
  }

  // The first scene carries the ad manager, kept for the whole run.
  void UseAdManager() {
    buildStart = [](runtime::World& w) {
      test_support::AddAdManager(*w.CreateObject("AdManager", nullptr));
    };
  }
  // The run starts in the first scene with the ad manager, which has its banners and first
  // interstitial in hand when the career level comes up.
  void MakeWithAds() {
    UseAdManager();
    UseCareerLevel();
    Make(kFirstScene);
    Seconds(6);
    host::scenes::Load(kCareerScene);
    Frames(2);
  }

  bool Visible(runtime::AdSlot slot) {
    for (const auto& b : services->ads().banners())
      if (b.slot == slot && b.visible) return true;
    return false;
  }
  int Shown(runtime::AdSlot slot) { return services->ads().record(slot).shown; }

  std::function<void(runtime::World&)> buildStart;
  std::function<void(runtime::World&)> buildMenu;
  std::function<void(runtime::World&)> buildLevel;
  CareerLevel level;

 private:
  static void Run(const std::function<void(runtime::World&)>& build, runtime::World& w) {
    if (build) build(w);
  }
  static host::GameObject* Hidden(runtime::World& w, const std::string& name) {
    host::GameObject* o = w.CreateObject(name, nullptr);
    o->SetActive(false);
    return o;
  }
};

}  // namespace nav_test
