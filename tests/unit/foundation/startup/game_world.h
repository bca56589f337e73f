// A world of hand-built scenes on the simulated platform, wired frame by frame as a run of the
// game wires them: the services' start of frame, then their main-thread queue before the
// behaviours' update pass.
#pragma once

#include <gtest/gtest.h>
#include "tests/support/function_scenes.h"
#include "tests/support/game_state.h"

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "host/behaviour.h"
#include "host/components.h"
#include "host/scene.h"
#include "host/time.h"
#include "runtime/prefs/memory_prefs.h"
#include "runtime/services/services.h"
#include "runtime/world.h"
#include "services/admob_manager.h"
#include "services/firebase_manager.h"
#include "services/interstitial_low.h"

namespace game_test {

using test_support::FunctionScenes;

class GameWorldTest : public ::testing::Test {
 protected:
  void SetUp() override { ForgetClassWideState(); }
  void TearDown() override {
    ForgetClassWideState();
    world.reset();
    if (runtime::Services::current == services.get()) runtime::Services::current = nullptr;
    services.reset();
  }

  // The single instances outlive a world; a fresh run starts without them.
  static void ForgetClassWideState() { test_support::ForgetGameState(); }

  // A world on fresh services; the scene at position 0 is loaded at once.
  void Make(std::vector<FunctionScenes::Entry> scenes, runtime::ServiceConfig config = {}) {
    world.reset();
    services = std::make_unique<runtime::Services>(std::move(config));
    runtime::Services::current = services.get();
    world = std::make_unique<runtime::World>(
        runtime::WorldConfig{}, std::make_unique<FunctionScenes>(std::move(scenes)), prefs);
    world->logSink = nullptr;
    runtime::Services* s = services.get();
    world->onFrameStart = [s](double step) { s->Update(step); };
    world->onBeforeUpdates = [s] { s->RunMainThreadQueue(); };
    world->LoadNow(0);
  }

  void Frames(int n, double step = 1.0 / 60.0) {
    for (int i = 0; i < n; ++i) world->Step(step);
  }
  // Whole frames until the game time has moved on by `seconds`.
  void Seconds(double seconds, double step = 1.0 / 60.0) {
    Frames(static_cast<int>(seconds / step + 0.5), step);
  }

  std::vector<std::string> AppEventNames() const {
    std::vector<std::string> names;
    for (const auto& e : services->analyticsEvents())
      if (e.isApp()) names.push_back(e.name);
    return names;
  }
  std::vector<std::string> EventLines() const {
    std::vector<std::string> lines;
    for (const auto& e : services->analyticsEvents()) lines.push_back(e.Describe());
    return lines;
  }

  runtime::MemoryPrefs prefs;
  std::unique_ptr<runtime::Services> services;
  std::unique_ptr<runtime::World> world;
};

}  // namespace game_test
