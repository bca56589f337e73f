// The cost of the career as the player meets it:
//
//   CareerFrame/L   one frame of career level L in play: "New City1" loaded on the level, the
//                   briefing skipped, the engine started and the bus driven for a few seconds
//                   along the level's route; then every measured frame drives on (the route
//                   driver steers, the world steps). Reports "allocs_per_frame": the calls to
//                   operator new the measured frames made, divided by their number (0 in steady
//                   state) and "metres": how far the bus got meanwhile (as the crow flies).
//   CareerAll       the whole career, levels 0 to 19 on a fresh store, played by the career
//                   autopilot as `busgame autoplay career --all` plays it: from launch through
//                   the start-up and the menu's pages to the career level list, each level
//                   chosen there by its tile, and at each level's end back to the list through
//                   the level-complete popup's control; content load and engine start
//                   included; the time is wall time. Reports "game_seconds": the time the run
//                   covers (the real duration of every frame the engine played, the start-up's
//                   and the menu's included), and "realtime_multiple": those seconds per second
//                   of wall time.
//
// Every run starts as a fresh process would: a new engine on a fresh store, and the game's
// class-wide state (single instances, the reward event, once-per-run flags) forgotten first.
// The engine is deterministic, so every run of CareerAll covers the same game time; a run that
// does not has met state an earlier run left behind, and fails.
#include <benchmark/benchmark.h>

#include <array>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "autoplay/autopilot.h"
#include "autoplay/modes.h"
#include "autoplay/route_driver.h"
#include "bench/counting_new.h"
#include "career/game_play_manager.h"
#include "foundation/prefs_keys.h"
#include "game/register_game.h"
#include "host/components.h"
#include "host/vehicle.h"
#include "runtime/content/library.h"
#include "runtime/controls.h"
#include "runtime/engine.h"

namespace {

constexpr double kFrame = 1.0 / 60.0;
constexpr int kLevels = 20;

// What a player presses to get a career level going: skip the briefing, start the clock and the
// engine.
constexpr std::array<std::string_view, 3> kStartOperations = {"skipCutScene", "startTimer",
                                                              "StartGamePlay"};

// A new engine on a fresh store, as a new process would build it.
std::unique_ptr<runtime::Engine> MakeEngine(std::string& error) {
  game::RegisterGameClasses();
  host::ForgetClassState(host::Classes());
  runtime::EngineOptions o;
  o.contentDir = BUSGAME_SOURCE_CONTENT;
  o.logSink = nullptr;
  std::unique_ptr<runtime::Engine> engine = runtime::Engine::Create(std::move(o), error);
  if (engine) engine->world().logEnabled = false;
  return engine;
}

int CareerScene(runtime::Engine& engine) {
  return autoplay::SceneOf(engine, autoplay::Career());
}

// A career level loaded and in play, the bus on its way along the route.
struct LevelInPlay {
  std::unique_ptr<runtime::Engine> engine;
  std::unique_ptr<autoplay::RouteDriver> driver;
  host::Ref<host::VehicleController> bus;
  std::vector<host::Ref<host::Button>> buttons;
  std::vector<bool> shown;
  std::string error;

  explicit LevelInPlay(int level) {
    engine = MakeEngine(error);
    if (!engine) return;
    engine->Launch();
    const int scene = CareerScene(*engine);
    if (scene < 0) {
      error = "no career scene";
      return;
    }
    engine->prefs().SetInt(keys::Level_Number, level);
    engine->world().LoadNow(scene);
    for (int i = 0; i < 30 * 60 && !bus; ++i) {
      engine->Frame(kFrame);
      if (career::GamePlayManager::Instance) bus = host::vehicles::FindVehicle();
    }
    if (!bus) {
      error = "no bus in the career scene";
      return;
    }
    const host::Route* route = nullptr;
    if (host::GameObject* lp = career::GamePlayManager::Instance->levelPrefab.get())
      route = lp->GetComponentInChildren<host::Route>(true);
    if (!route || route->points.empty()) {
      error = "no route for the level";
      return;
    }
    driver = std::make_unique<autoplay::RouteDriver>(*bus, *route);
    engine->world().ForEachObject([&](host::GameObject& o) {
      if (auto* b = o.GetComponent<host::Button>())
        for (const host::OperationBinding& op : b->onClick)
          for (std::string_view wanted : kStartOperations)
            if (op.operation == wanted) {
              buttons.emplace_back(b);
              return;
            }
    });
    shown.assign(buttons.size(), false);
    // A few seconds of driving: the engine runs, the bus rolls and the level is under way.
    for (int i = 0; i < 8 * 60; ++i) Frame();
    if (driver->lost() || driver->arrived()) error = "the drive ended before the measurement";
  }

  // What the autopilot does every frame: press what came into view, drive, step the world.
  void Frame() {
    for (std::size_t i = 0; i < buttons.size(); ++i) {
      host::Button* b = buttons[i].get();
      const bool inView = b && b->gameObject().activeInHierarchy() && b->interactable;
      if (inView && !shown[i]) runtime::PressButton(engine->world(), *b);
      shown[i] = inView;
    }
    driver->Drive();
    engine->Frame(kFrame);
  }
};

void CareerFrame(benchmark::State& state) {
  LevelInPlay play(static_cast<int>(state.range(0)));
  if (!play.error.empty()) {
    state.SkipWithError(play.error.c_str());
    return;
  }
  const host::Vec3 from = play.bus->transform().position();
  const std::uint64_t before = bench_support::Allocations();
  std::int64_t frames = 0;
  for (auto _ : state) {
    play.Frame();
    ++frames;
  }
  const std::uint64_t allocs = bench_support::Allocations() - before;
  state.counters["allocs_per_frame"] =
      benchmark::Counter(frames ? static_cast<double>(allocs) / static_cast<double>(frames) : 0);
  state.SetItemsProcessed(frames);
  if (play.driver->lost() || !play.bus) {
    state.SkipWithError("the bus went away while measured");
    return;
  }
  if (play.driver->arrived()) state.SkipWithError("the drive ended while measured");
  // Half a minute of driving takes the bus a good way from where it was.
  const host::Vec3 to = play.bus->transform().position();
  const double dx = static_cast<double>(to.x) - static_cast<double>(from.x);
  const double dz = static_cast<double>(to.z) - static_cast<double>(from.z);
  const double metres = std::sqrt(dx * dx + dz * dz);
  state.counters["metres"] = metres;
  if (metres < 50) state.SkipWithError("the bus did not get on along the route");
}
// The measured frames drive on from where the set-up left the bus; a level's drive lasts a
// minute or more of game time, so the iterations stay within it.
BENCHMARK(CareerFrame)->ArgName("level")->Arg(3)->Arg(11)->Iterations(1800);

// The game time of the first run of CareerAll in this process: every later run covers the same.
double g_firstCareerSeconds = 0;

void CareerAll(benchmark::State& state) {
  double gameSeconds = 0;
  for (auto _ : state) {
    std::string error;
    std::unique_ptr<runtime::Engine> engine = MakeEngine(error);
    if (!engine) {
      state.SkipWithError(error.c_str());
      return;
    }
    engine->Launch();
    autoplay::Autopilot pilot(*engine, autoplay::Career());
    const auto results = pilot.Play(0, kLevels - 1);
    int completed = 0;
    for (const autoplay::LevelResult& r : results) completed += r.completed ? 1 : 0;
    const double covered = engine->world().realTime();
    engine.reset();
    if (completed != kLevels) {
      state.SkipWithError("the autopilot did not complete the career");
      return;
    }
    if (g_firstCareerSeconds == 0) g_firstCareerSeconds = covered;
    if (covered != g_firstCareerSeconds) {
      state.SkipWithError("the career took another game time than the first run: state leaked");
      return;
    }
    gameSeconds += covered;
  }
  state.counters["game_seconds"] =
      benchmark::Counter(gameSeconds, benchmark::Counter::kAvgIterations);
  state.counters["realtime_multiple"] =
      benchmark::Counter(gameSeconds, benchmark::Counter::kIsRate);
}
BENCHMARK(CareerAll)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
