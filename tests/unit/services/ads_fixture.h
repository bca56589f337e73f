// The shared game world with no scene loaded, for the ad manager and the secondary interstitial
// on one kept object, and stand-ins for the menu and level classes whose objects the ad manager
// switches.
#pragma once

#include <gtest/gtest.h>
#include "tests/support/ad_manager.h"
#include "tests/support/function_scenes.h"
#include "tests/support/game_world.h"

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "host/behaviour.h"
#include "host/ref.h"
#include "host/scene.h"
#include "host/time.h"
#include "runtime/services/services.h"
#include "runtime/world.h"
#include "services/admob_manager.h"
#include "services/firebase_manager.h"
#include "services/interstitial_low.h"

namespace ads_test {

inline constexpr double kStep = test_support::GameWorld::kStep;

using test_support::FunctionScenes;

// Stand-ins for the main menu's controller and a level manager: only what the ad manager
// touches, bound under the real classes' names.
class MenuStandIn : public host::BehaviourOf<MenuStandIn> {
 public:
  static constexpr std::string_view kClassName = "PopUpMenus";
  static void Bind(host::Binder<MenuStandIn>& b) {
    b.Field("AdLoadingScreen", &MenuStandIn::AdLoadingScreen);
    b.Instance("instance", &instance);
  }
  void Start() override { instance = this; }
  static inline host::Ref<MenuStandIn> instance;
  host::Ref<host::GameObject> AdLoadingScreen;
};

class LevelManagerStandIn : public host::BehaviourOf<LevelManagerStandIn> {
 public:
  static constexpr std::string_view kClassName = "GamePlayManager";
  static void Bind(host::Binder<LevelManagerStandIn>& b) {
    b.Field("AdLoadingScreen", &LevelManagerStandIn::AdLoadingScreen);
    b.Instance("Instance", &Instance);
  }
  void Awake() override { Instance = this; }
  static inline host::Ref<LevelManagerStandIn> Instance;
  host::Ref<host::GameObject> AdLoadingScreen;
};

class ModeSelectionStandIn : public host::BehaviourOf<ModeSelectionStandIn> {
 public:
  static constexpr std::string_view kClassName = "ModeSelection";
  static void Bind(host::Binder<ModeSelectionStandIn>& b) {
    b.Field("Granted", &ModeSelectionStandIn::Granted);
    b.Instance("ins", &ins);
  }
  void Start() override { ins = this; }
  static inline host::Ref<ModeSelectionStandIn> ins;
  host::Ref<host::GameObject> Granted;
};

// Ad unit ids as a scene would give them; the secondary interstitial's id needs its own entry
// in the simulated network's table, the others find their slot by their kind.
inline runtime::ServiceConfig Config() {
  runtime::ServiceConfig config;
  config.ads.unitSlots["unit-interstitial2"] = runtime::AdSlot::Interstitial2;
  return config;
}

class AdsWorld : public test_support::GameWorld {
 protected:
  AdsWorld() {
    standIns.Add<MenuStandIn>();
    standIns.Add<LevelManagerStandIn>();
    standIns.Add<ModeSelectionStandIn>();
  }

  // A fresh platform and world, no scene loaded: the tests build straight into it.
  void Make(runtime::ServiceConfig config = Config()) {
    Start({{"Start", nullptr}}, kNoScene, std::move(config));
  }

  // The object the start-up scene carries: the ad manager with the secondary interstitial.
  services::AdmobManager* SpawnAdManager() {
    host::GameObject* o = world->CreateObject("AdManager", nullptr);
    services::AdmobManager* m = test_support::AddAdManager(*o);
    auto* low = o->AddComponent<services::InterstitialLow>();
    low->interstitialID_All = "unit-interstitial2";
    return m;
  }
  services::InterstitialLow* Low() { return services::InterstitialLow::Ins.get(); }

  template <class T>
  T* Spawn(const std::string& name, bool active = true) {
    host::GameObject* o = world->CreateObject(name, nullptr);
    if (!active) o->SetActive(false);
    return o->AddComponent<T>();
  }
  host::GameObject* Object(const std::string& name) { return world->CreateObject(name, nullptr); }

  void RunFor(double seconds) { Frames(static_cast<int>(std::lround(seconds / kStep))); }
  // Frames until the condition holds (at most `limit` seconds); whether it came.
  bool RunUntil(const std::function<bool()>& condition, double limit = 60) {
    for (int i = 0; i < static_cast<int>(limit / kStep); ++i) {
      if (condition()) return true;
      world->Step(kStep);
    }
    return condition();
  }

  runtime::Services& platform() { return *services; }
  runtime::AdNetworkSim& network() { return services->ads(); }

  // Every analytics event so far, as the scenario expectations spell them.
  std::vector<std::string> Events() const { return EventLines(); }
  // The events sent since the last call.
  std::vector<std::string> NewEvents() {
    const auto& all = services->analyticsEvents();
    std::vector<std::string> out;
    for (std::size_t i = seen_; i < all.size(); ++i) out.push_back(all[i].Describe());
    seen_ = all.size();
    return out;
  }
  void ForgetEvents() { seen_ = services->analyticsEvents().size(); }

 private:
  std::size_t seen_ = 0;
};

// How the scenario expectations spell the advert events.
inline std::string AdEvent(const std::string& type, const std::string& placement) {
  return "game ad " + type + " " + placement + " action=show network=\"admob\"";
}
inline std::string Interstitial(const std::string& placement) {
  return AdEvent("interstitial", placement);
}

}  // namespace ads_test
