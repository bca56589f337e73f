// The career autopilot: plays career levels as a player would. It presses what a player presses
// (skip, the engine, the paid helps, the refuel, the next-level button), drives the bus along the
// level's route with the vehicle model so that the real trigger volumes fire, and reports how
// each level ended.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "autoplay/route_driver.h"
#include "host/components.h"
#include "host/ref.h"
#include "runtime/engine.h"

namespace autoplay {

struct LevelResult {
  int level = 0;
  bool completed = false;
  std::string why;  // for a level that was not completed
  int minutes = 0;  // the stopwatch as the level end stored it
  int seconds = 0;
  int coinsBefore = 0;
  int coinsAfter = 0;
  int unlockBefore = 0;
  int unlockAfter = 0;
  double gameSeconds = 0;  // from the level's load to its end screen
};

// One line: "level 3: completed, stopwatch 1:06, coins 1000 -> 6000, unlock 3 -> 4 (95.3 s)".
std::string Describe(const LevelResult& r);

class CareerAutopilot {
 public:
  static constexpr const char* kCareerScene = "New City1";
  static constexpr double kFrame = 1.0 / 60.0;

  explicit CareerAutopilot(runtime::Engine& engine) : engine_(engine) {}

  // Plays levels first..last in a row on the engine's store: the first through a scene load,
  // each next one through the level-complete popup's next-level button, as a player does.
  // Reports every level as it ends; stops at the first level that is not completed.
  std::vector<LevelResult> Play(int first, int last,
                                const std::function<void(const LevelResult&)>& report = {});

  // Game time a level may take before the autopilot gives up.
  double levelLimitSeconds = 900;

 private:
  struct Press {
    host::Ref<host::Button> button;
    bool inView = false;  // pressed while in view; pressed again once hidden and shown again
  };

  bool StartLevel(int level, LevelResult& r);
  LevelResult PlayOne(int level, bool last);
  void CollectButtons(bool includeNext);
  void PressVisible();
  void Frame();
  const host::Route* FindRoute(int level) const;

  runtime::Engine& engine_;
  std::vector<Press> presses_;
  std::unique_ptr<RouteDriver> driver_;
};

}  // namespace autoplay
