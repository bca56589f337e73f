// The cost of one frame of the window game at 1280 x 720 on SDL's software renderer, without a
// display (SDL's dummy driver): career level 0 in play, the autopilot driving the bus along the
// level's route.
//
//   GameFrame      the game's frame alone (what every front end pays)
//   FrontEndFrame  both, as the window game plays them: the figure that must stay under 4 ms
//
// Each repetition sets up its own fresh level (the start-up scene, the career scene on level 0,
// the intro pressed through and a few seconds of driving) and measures a fixed number of frames
// that the drive along the route outlasts. Each runs in repetitions and reports the median;
// "allocs_per_frame" counts the calls to operator new of the measured frames (none from the
// picture; the rare ones come with events: a caption, an advert coming or going); "on_route"
// tells that the bus was still driving its route when the measurement ended.
#include <benchmark/benchmark.h>

#include <SDL.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "autoplay/autopilot.h"
#include "autoplay/modes.h"
#include "bench/counting_new.h"
#include "frontend/front_end.h"
#include "game/register_game.h"
#include "host/vehicle.h"
#include "runtime/engine.h"

namespace {

constexpr double kStep = 1.0 / 60.0;
constexpr int kLevel = 0;
// Frames measured per repetition: 20 s of game time, well inside level 0's drive.
constexpr int kMeasuredFrames = 1200;
constexpr int kWarmUpFrames = 30;

// Career level 0 just set up, its intro over and the bus under way along its route; with the
// window game's front end watching when `window`.
struct Level {
  std::unique_ptr<runtime::Engine> engine;
  std::unique_ptr<frontend::FrontEnd> front;
  std::unique_ptr<autoplay::Autopilot> pilot;
  std::string error;

  explicit Level(bool window) {
    game::RegisterGameClasses();
    runtime::EngineOptions o;
    o.contentDir = BUSGAME_SOURCE_CONTENT;
    o.logSink = nullptr;
    engine = runtime::Engine::Create(std::move(o), error);
    if (!engine) return;
    if (window) {
      setenv("SDL_VIDEODRIVER", "dummy", 1);
      SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
      front = frontend::FrontEnd::Create(*engine, {}, error);
      if (!front) return;
      // A player closes the adverts at once: a full-screen one would stand the game still.
      front->autoCloseAdverts = 0.1;
    }
    engine->Launch();
    if (!autoplay::StartLevel(*engine, autoplay::Career(), kLevel, error)) return;
    pilot = std::make_unique<autoplay::Autopilot>(*engine, autoplay::Career());
    std::string why;
    if (!pilot->TakeOver(kLevel, why)) {
      error = why;
      return;
    }
    // The autopilot's hands on the controls and the wheel in every frame the front end plays.
    if (front) front->onGameFrame = [this](double) { pilot->Hands(); };
    // The loading panel, the intro pressed through, then a few seconds of driving.
    for (int i = 0; i < 60 * 12; ++i) Frame();
    if (!OnRoute()) error = "the drive ended before the measurement";
  }
  ~Level() {
    front.reset();
    pilot.reset();
    engine.reset();
    if (SDL_WasInit(SDL_INIT_VIDEO)) SDL_Quit();
  }

  // One frame as it is measured.
  void Frame() {
    if (front) {
      front->Frame(kStep);
      return;
    }
    runtime::AdNetworkSim& ads = engine->services().ads();
    if (ads.fullScreenOnScreen()) ads.Close();
    pilot->Hands();
    engine->Frame(kStep);
  }
  bool OnRoute() const {
    const autoplay::RouteDriver* d = pilot ? pilot->driver() : nullptr;
    return d && !d->arrived() && !d->lost();
  }
};

void Measure(benchmark::State& state, bool window) {
  Level level(window);
  if (!level.error.empty()) {
    state.SkipWithError(level.error.c_str());
    return;
  }
  for (int i = 0; i < kWarmUpFrames; ++i) level.Frame();
  const std::uint64_t before = bench_support::Allocations();
  std::int64_t frames = 0;
  for (auto _ : state) {
    level.Frame();
    ++frames;
  }
  state.counters["allocs_per_frame"] = static_cast<double>(bench_support::Allocations() - before) /
                                       static_cast<double>(frames ? frames : 1);
  // What was on screen: the bus under way on its route, no full-screen advert standing the game
  // still.
  if (host::VehicleController* bus = host::vehicles::ActivePlayerVehicle())
    state.counters["bus_kmh"] = bus->speedKmh();
  state.counters["on_route"] = level.OnRoute() ? 1 : 0;
  state.counters["advert_up"] = level.engine->services().ads().fullScreenOnScreen() ? 1 : 0;
  if (level.front) state.counters["stop_scene"] = level.front->worldView().inStopScene() ? 1 : 0;
}

void GameFrame(benchmark::State& state) {
  Measure(state, false);
}

void FrontEndFrame(benchmark::State& state) {
  Measure(state, true);
}

}  // namespace

BENCHMARK(GameFrame)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(kMeasuredFrames)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(FrontEndFrame)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(kMeasuredFrames)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK_MAIN();
