// A world of hand-built scenes on the simulated platform, with the ad manager and the secondary
// interstitial on one kept object, and stand-ins for the menu and level classes whose objects the
// ad manager switches.
#pragma once

#include <gtest/gtest.h>
#include "tests/support/function_scenes.h"
#include "tests/support/game_state.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "host/behaviour.h"
#include "host/ref.h"
#include "host/scene.h"
#include "host/time.h"
#include "runtime/prefs/memory_prefs.h"
#include "runtime/services/services.h"
#include "runtime/world.h"
#include "services/admob_manager.h"
#include "services/firebase_manager.h"
#include "services/interstitial_low.h"

namespace ads_test {

inline constexpr double kStep = 1.0 / 60.0;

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

class AdsWorld : public ::testing::Test {
 protected:
  void SetUp() override { ForgetClassWideState(); }
  void TearDown() override {
    world_.reset();
    services_.reset();
    ForgetClassWideState();
  }

  // A fresh platform and world; the log is kept but not printed.
  void Make(runtime::ServiceConfig config = Config()) {
    services_ = std::make_unique<runtime::Services>(std::move(config));
    runtime::Services::current = services_.get();
    world_ = std::make_unique<runtime::World>(
        runtime::WorldConfig{},
        std::make_unique<FunctionScenes>(std::vector<FunctionScenes::Entry>{{"Start", nullptr}}),
        prefs_);
    world_->logSink = nullptr;
    runtime::Services* s = services_.get();
    world_->onFrameStart = [s](double step) { s->Update(step); };
    world_->onBeforeUpdates = [s] { s->RunMainThreadQueue(); };
  }

  // The object the start-up scene carries: the ad manager with the secondary interstitial.
  services::AdmobManager* SpawnAdManager() {
    host::GameObject* o = world_->CreateObject("AdManager", nullptr);
    auto* m = o->AddComponent<services::AdmobManager>();
    m->interstitialID_All = "unit-interstitial";
    m->bannerID = "unit-banner";
    m->rectBannerID = "unit-rect";
    m->rewardedAdID = "unit-rewarded";
    m->rewardedInterAdID = "unit-rewardedinterstitial";
    m->rectBannerPosition = "BottomLeft";
    auto* low = o->AddComponent<services::InterstitialLow>();
    low->interstitialID_All = "unit-interstitial2";
    return m;
  }
  services::InterstitialLow* Low() { return services::InterstitialLow::Ins.get(); }

  template <class T>
  T* Spawn(const std::string& name, bool active = true) {
    host::GameObject* o = world_->CreateObject(name, nullptr);
    if (!active) o->SetActive(false);
    return o->AddComponent<T>();
  }
  host::GameObject* Object(const std::string& name) { return world_->CreateObject(name, nullptr); }

  void Frames(int n, double step = kStep) {
    for (int i = 0; i < n; ++i) world_->Step(step);
  }
  void RunFor(double seconds) { Frames(static_cast<int>(seconds / kStep + 0.5)); }
  // Frames until the condition holds (at most `limit` seconds); whether it came.
  bool RunUntil(const std::function<bool()>& condition, double limit = 60) {
    for (int i = 0; i < static_cast<int>(limit / kStep); ++i) {
      if (condition()) return true;
      world_->Step(kStep);
    }
    return condition();
  }

  runtime::Services& platform() { return *services_; }
  runtime::AdNetworkSim& network() { return services_->ads(); }
  runtime::World& world() { return *world_; }

  // Every analytics event so far, as the scenario expectations spell them.
  std::vector<std::string> Events() const {
    std::vector<std::string> out;
    for (const auto& e : services_->analyticsEvents()) out.push_back(e.Describe());
    return out;
  }
  // The events sent since the last call.
  std::vector<std::string> NewEvents() {
    const auto& all = services_->analyticsEvents();
    std::vector<std::string> out;
    for (std::size_t i = seen_; i < all.size(); ++i) out.push_back(all[i].Describe());
    seen_ = all.size();
    return out;
  }
  void ForgetEvents() { seen_ = services_->analyticsEvents().size(); }

 private:
  // Class-wide handles outlive a world; a new world must not see the last one's objects.
  static void ForgetClassWideState() {
    test_support::ForgetGameState();
    MenuStandIn::instance = nullptr;
    LevelManagerStandIn::Instance = nullptr;
    ModeSelectionStandIn::ins = nullptr;
  }

  runtime::MemoryPrefs prefs_;
  std::unique_ptr<runtime::Services> services_;
  std::unique_ptr<runtime::World> world_;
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
