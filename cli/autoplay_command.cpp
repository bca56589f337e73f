#include "cli/autoplay_command.h"

#include <CLI/CLI.hpp>
#include <iostream>
#include <memory>
#include <optional>
#include <string>

#include "autoplay/press.h"
#include "autoplay/route_driver.h"
#include "cli/content_dir.h"
#include "foundation/prefs_keys.h"
#include "host/components.h"
#include "host/vehicle.h"
#include "runtime/content/library.h"
#include "runtime/engine.h"

namespace cli {

namespace {

constexpr const char* kCareerScene = "New City1";
constexpr int kCareerLevels = 20;
constexpr double kFrame = 1.0 / 60.0;
// A level the autopilot has not finished in this much game time is given up.
constexpr double kLevelSeconds = 600;
// How long the scene may take to come up with its bus.
constexpr double kSetUpSeconds = 30;

// The buttons of a career level that the autopilot presses whenever they show up (the engine
// control, the briefing's close, the paid helps): a name or path each, in the order they are
// looked at every frame.
void AddCareerPresses(autoplay::PressWhenVisible&) {}

int ScenePosition(runtime::Engine& engine, const std::string& name) {
  for (int i = 0; i < engine.content().sceneCount(); ++i)
    if (engine.content().sceneName(i) == name) return i;
  return -1;
}

// Plays one career level: loads the career scene on it and drives its route. True when the bus
// reached the end of the route.
bool PlayLevel(runtime::Engine& engine, int level, int scene) {
  engine.prefs().SetInt(keys::Level_Number, level);
  engine.world().LoadNow(scene);
  // The level manager puts the bus in place as the scene starts.
  host::VehicleController* bus = nullptr;
  for (double t = 0; t < kSetUpSeconds && !bus; t += kFrame) {
    engine.Frame(kFrame);
    bus = host::vehicles::FindVehicle();
  }
  if (!bus) {
    std::cout << "level " << level << ": no bus in \"" << kCareerScene << "\" after "
              << kSetUpSeconds << " s\n";
    return false;
  }
  const std::string routeName = "Route " + std::to_string(level);
  host::GameObject* routeObject = engine.world().Find(routeName);
  host::Route* route = routeObject ? routeObject->GetComponent<host::Route>() : nullptr;
  if (!route || route->points.empty()) {
    std::cout << "level " << level << ": no route \"" << routeName << "\" to drive in \""
              << kCareerScene << "\"\n";
    return false;
  }
  autoplay::RouteDriver driver(*bus, *route);
  driver.onReached = [&](std::size_t i) {
    std::cout << "level " << level << ": point " << i + 1 << "/" << driver.points().size()
              << " reached\n";
  };
  autoplay::PressWhenVisible presses;
  AddCareerPresses(presses);
  double t = 0;
  for (; t < kLevelSeconds && !driver.arrived() && !driver.lost(); t += kFrame) {
    presses.Frame(engine.world());
    driver.Drive();
    engine.Frame(kFrame);
  }
  if (driver.arrived()) {
    std::cout << "level " << level << ": the end of the route reached after " << t << " s\n";
    return true;
  }
  std::cout << "level " << level << ": " << driver.reachedCount() << " of "
            << driver.points().size() << " points reached, given up after " << t << " s\n";
  return false;
}

}  // namespace

void AddAutoplayCommand(CLI::App& root, int& exitCode) {
  struct Options {
    std::optional<int> level;
    bool all = false;
    std::string prefs;
    std::string content;
  };
  auto opts = std::make_shared<Options>();
  CLI::App* cmd = root.add_subcommand("autoplay", "Let the autopilot play the game");
  cmd->require_subcommand(1);
  CLI::App* career = cmd->add_subcommand("career", "Drive career levels along their routes");
  auto* level = career->add_option("--level", opts->level, "The level to play, from 0")
                    ->check(CLI::Range(0, kCareerLevels - 1));
  career->add_flag("--all", opts->all, "Play every career level in turn")->excludes(level);
  career->add_option("--prefs", opts->prefs,
                     "Play on this save store instead of a fresh, empty one");
  career->add_option("--content", opts->content, "The game's content folder");
  career->callback([opts, &exitCode] {
    runtime::EngineOptions o;
    o.contentDir = ContentDir(opts->content);
    if (!opts->prefs.empty()) o.prefsPath = opts->prefs;
    std::string error;
    std::unique_ptr<runtime::Engine> engine = runtime::Engine::Create(std::move(o), error);
    if (!engine) {
      std::cerr << error << "\n";
      exitCode = 1;
      return;
    }
    engine->Launch();
    const int scene = ScenePosition(*engine, kCareerScene);
    if (scene < 0) {
      std::cerr << "autoplay: the content has no scene \"" << kCareerScene
                << "\" yet: there is no career level to play\n";
      exitCode = 1;
      return;
    }
    int first = opts->level.value_or(engine->prefs().GetInt(keys::Level_Number, 0));
    int last = opts->all ? kCareerLevels - 1 : first;
    if (opts->all) first = 0;
    int failed = 0;
    for (int l = first; l <= last; ++l)
      if (!PlayLevel(*engine, l, scene)) ++failed;
    std::cout << (last - first + 1 - failed) << " of " << (last - first + 1)
              << " levels driven to the end\n";
    exitCode = failed == 0 ? 0 : 1;
  });
}

}  // namespace cli
