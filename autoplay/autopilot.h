// The autopilot: plays a mode's levels as a player would. It presses what a player presses (the
// controls of the mode's row: skip, the engine, the paid helps, the refuel, the next-level
// button), drives the bus along the level's route with the vehicle model so that the real trigger
// volumes fire, and reports how each level ended. What it knows of the mode comes from its row of
// the mode table; the game it sees only through the host.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "autoplay/modes.h"
#include "autoplay/route_driver.h"
#include "host/bindings.h"
#include "host/components.h"
#include "host/ref.h"
#include "host/vehicle.h"
#include "runtime/engine.h"

namespace autoplay {

// How a level was started.
enum class Entry : std::uint8_t {
  Menu,    // through the menu: the level's tile pressed, then the list's play control
  Direct,  // the store's level set and the mode's scene loaded
};

struct LevelResult {
  int level = 0;
  Entry entry = Entry::Direct;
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

// A route of a mode played route by route (Mode::routesInRow), as it went: the game time of the
// run (from the scene's load) when its passengers boarded (its marker showed) and alighted (the
// marker went again), -1 when they did not.
struct RouteResult {
  int route = 0;
  bool carried = false;  // boarded, alighted, and the bus at the route's end
  std::string why;       // for a route whose passengers were not carried
  double boardedAt = -1;
  double alightedAt = -1;
  double endedAt = 0;
};

// The run of a scene's routes in a row.
struct RoutesRun {
  Entry entry = Entry::Direct;
  std::vector<RouteResult> routes;
  std::string ending;  // why the run ended: all routes played, a route not carried, out of time
  // The row's counters as the manager's texts show them at the end, by field.
  std::vector<std::pair<std::string, std::string>> counters;
  int coinsBefore = 0;
  int coinsAfter = 0;
  double gameSeconds = 0;
  int carried() const;
};

// One line: "route 1: boarded at 95.3 s, alighted at 160.2 s, at its end at 168.0 s of game time".
std::string Describe(const RouteResult& r);
// The run's last line: "4 of 4 routes carried (all routes played) in 610.3 s of game time;
// FcoinScore 24, checkpointScore 4; coins 0 -> 24; entered through the menu".
std::string Describe(const RoutesRun& run, int routes);

class Autopilot {
 public:
  static constexpr double kFrame = 1.0 / 60.0;

  Autopilot(runtime::Engine& engine, const Mode& mode) : engine_(engine), mode_(mode) {}

  // Plays levels first..last in a row on the engine's store, as a player does. Through the menu
  // (`throughMenu`, and a row with a menu): from launch, the start-up answered, the menu's pages
  // to the mode's level list, the level's tile and the list's play control; at each level's end
  // the level-end control back to the level list, and the next level's tile there. A level the
  // menu does not offer (still locked, or no menu in the content) is started directly: the
  // store's level set and the scene loaded. Without the menu: the first level through a scene
  // load, each next one through the level-end's next-level button. Reports every level as it
  // ends; stops at the first level that is not completed.
  std::vector<LevelResult> Play(int first, int last,
                                const std::function<void(const LevelResult&)>& report = {});

  // A mode of routes in a row (Mode::routesInRow): its scene entered once (through the menu, as
  // Play does, else loaded), then its routes 0 to levels - 1 driven one after the other from
  // where the one before ended, until each is carried. The run ends after the last route, at the
  // first route not carried (the bus at its end without it, or the scene gone) or once
  // `levelLimitSeconds` of game time have gone in all. Reports every route as it ends.
  RoutesRun PlayRoutes(const std::function<void(const RouteResult&)>& report = {});

  // Takes over the level in play (the mode's scene loaded on `level`): plays frames until its
  // manager and bus are there, then sets the drive along the level's route. False, with the
  // reason, when it cannot.
  bool TakeOver(int level, std::string& why);
  // What the autopilot's hands do in a frame: press the controls that came into view, drive
  // (while the mode's driving controls are on screen).
  void Hands();
  // The drive along the route, once taken over.
  const RouteDriver* driver() const { return driver_.get(); }

  // Called before every frame the autopilot plays, with its step (the demonstration draws the
  // world there as the frame before left it).
  std::function<void(double)> onFrame;
  // Game time a level may take before the autopilot gives up.
  double levelLimitSeconds = 900;
  // Whether levels start through the menu (when the row has one).
  bool throughMenu = true;

 private:
  struct Press {
    host::Ref<host::Button> button;
    bool inView = false;  // pressed while in view; pressed again once hidden and shown again
  };

  bool Join(int level, LevelResult* r, std::string& why);
  LevelResult PlayOne(int level, bool last, Entry entry);
  // Starts the level through the menu when it offers it, else directly.
  Entry Start(int level);
  bool ByMenu() const { return throughMenu && !mode_.menuScene.empty(); }
  // The operation of the level-end control that goes on to the next level.
  std::string_view GoOn() const { return ByMenu() ? mode_.backToLevels : mode_.nextLevel; }
  void CollectButtons(bool includeNext);
  void Step(LevelResult* r);
  bool Shown(const host::FieldInfo* field) const;
  const host::Route* FindRoute(int level) const;
  // Sets the drive along the route; false when the level has none.
  bool DriveRoute(int level);

  runtime::Engine& engine_;
  const Mode& mode_;
  std::vector<Press> presses_;
  std::unique_ptr<RouteDriver> driver_;
  // The level's manager and its fields of the level's end.
  host::Ref<host::Behaviour> manager_;
  const host::FieldInfo* failed_ = nullptr;
  const host::FieldInfo* completed_ = nullptr;
  const host::FieldInfo* controls_ = nullptr;
  host::Ref<host::VehicleController> bus_;
};

}  // namespace autoplay
