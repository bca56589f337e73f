// One run of the game for the tests that lay their scenes out in code, set up as `busgame` sets
// up its own: the game's class table and the engine, whose platform services run in the world's
// frame. A test family gives its scene functions and, where it needs to, the services' settings,
// the store and the table of its own stand-in classes. The class-wide state of every class (the
// single instances, the reward event, the once-per-run flags) outlives a world, so it is
// forgotten before each run and after the last, as a fresh start of the program has it.
#pragma once

#include <gtest/gtest.h>
#include "tests/support/function_scenes.h"

#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "game/register_game.h"
#include "host/bindings.h"
#include "runtime/engine.h"
#include "runtime/prefs/memory_prefs.h"
#include "runtime/services/services.h"
#include "runtime/world.h"

namespace test_support {

class GameWorld : public ::testing::Test {
 public:
  static constexpr double kStep = 1.0 / 60.0;
  // No scene is loaded: the test builds straight into the world.
  static constexpr int kNoScene = -1;

 protected:
  void SetUp() override {
    game::RegisterGameClasses();
    ForgetClassState();
  }
  void TearDown() override { End(); }

  // A fresh run (the one before ends first) on services made from `config`, its scene list the
  // given functions; nothing is loaded yet. The log is kept but not printed.
  void Open(std::vector<FunctionScenes::Entry> scenes, runtime::ServiceConfig config = {}) {
    End();
    auto source = std::make_unique<FunctionScenes>(std::move(scenes));
    scenes_ = source.get();
    runtime::EngineOptions options;
    options.contentDir = BUSGAME_TEST_SUPPORT "/content";
    options.scenes = std::move(source);
    options.store = store;
    options.services = std::move(config);
    std::string error;
    engine = runtime::Engine::Create(std::move(options), error);
    if (!engine) throw std::runtime_error("the engine did not start: " + error);
    world = &engine->world();
    services = &engine->services();
  }
  // Loads the scene at `position` at once.
  void Load(int position) {
    world->MakeCurrent();
    world->LoadNow(position);
  }
  // Open, then load `first`.
  void Start(std::vector<FunctionScenes::Entry> scenes, int first = 0,
             runtime::ServiceConfig config = {}) {
    Open(std::move(scenes), std::move(config));
    if (first != kNoScene) Load(first);
  }
  // The run ends: the world and the services go, then the class-wide state.
  void End() {
    world = nullptr;
    services = nullptr;
    scenes_ = nullptr;
    engine.reset();
    ForgetClassState();
  }

  void Frames(int n, double step = kStep) {
    for (int i = 0; i < n; ++i) engine->Frame(step);
  }
  // Whole frames until the game time has moved on by `seconds`.
  void Seconds(double seconds, double step = kStep) {
    Frames(static_cast<int>(seconds / step + 0.5), step);
  }

  // The scenes built in this run, in order.
  const std::vector<std::string>& LoadedScenes() const { return scenes_->loaded; }
  // The names of the game's own analytics events, in order.
  std::vector<std::string> AppEventNames() const {
    std::vector<std::string> names;
    for (const auto& e : services->analyticsEvents())
      if (e.isApp()) names.push_back(e.name);
    return names;
  }
  // Every analytics event, as the scenario expectations spell them.
  std::vector<std::string> EventLines() const {
    std::vector<std::string> lines;
    for (const auto& e : services->analyticsEvents()) lines.push_back(e.Describe());
    return lines;
  }
  // Whether a line of the host log holds `text`.
  bool Logged(const std::string& text) const {
    for (const auto& l : world->logLines())
      if (l.find(text) != std::string::npos) return true;
    return false;
  }

  // The store the family keeps for the whole test: filled before a run, read after it.
  runtime::MemoryPrefs prefs;
  // The store a run plays on; none: the engine's own SQLite store in a fresh folder.
  host::PrefsStore* store = &prefs;
  // The family's stand-in classes, whose class-wide state is forgotten with the game's.
  host::ClassRegistry standIns;

  std::unique_ptr<runtime::Engine> engine;
  runtime::World* world = nullptr;
  runtime::Services* services = nullptr;

 private:
  void ForgetClassState() {
    host::ForgetClassState(host::Classes());
    host::ForgetClassState(standIns);
  }

  FunctionScenes* scenes_ = nullptr;
};

}  // namespace test_support
