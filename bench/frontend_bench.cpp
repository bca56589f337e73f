// The cost of one frame of the window game at 1280 x 720 on SDL's software renderer, without a
// display (SDL's dummy driver): career level 0 with the bus driving down its street.
//
//   GameFrame      the game's frame alone (what every front end pays)
//   FrontEndFrame  both, as the window game plays them: the figure that must stay under 4 ms
//
// Each runs in repetitions and reports the median; "allocs_per_frame" counts the calls to
// operator new of the measured frames (none from the picture; the rare ones come with events:
// a caption, an advert coming or going).
#include <benchmark/benchmark.h>

#include <SDL.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <new>
#include <string>

#include "bench/counting_new.h"
#include "frontend/front_end.h"
#include "game/register_game.h"
#include "host/vehicle.h"
#include "runtime/engine.h"

namespace {

constexpr double kStep = 1.0 / 60.0;

// Career level 0 in the window game, its intro over and the bus under way.
struct Level {
  std::unique_ptr<runtime::Engine> engine;
  std::unique_ptr<frontend::FrontEnd> front;

  Level() {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    game::RegisterGameClasses();
    runtime::EngineOptions o;
    o.contentDir = BUSGAME_SOURCE_CONTENT;
    std::string error;
    engine = runtime::Engine::Create(std::move(o), error);
    if (!engine) std::abort();
    front = frontend::FrontEnd::Create(*engine, {}, error);
    if (!front) std::abort();
    engine->Launch();
    if (!frontend::StartCareerLevel(*engine, 0, error)) std::abort();
    // A player closes the adverts at once: a full-screen one would stand the game still.
    front->autoCloseAdverts = 0.1;
    // Through the loading screen and the intro, then a few seconds of driving.
    for (int i = 0; i < 60 * 15; ++i) front->Frame(kStep);
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = SDLK_UP;
    front->HandleEvent(e);
    for (int i = 0; i < 60 * 3; ++i) front->Frame(kStep);
  }
  ~Level() {
    front.reset();
    engine.reset();
    SDL_Quit();
  }
};

Level& TheLevel() {
  static Level level;
  return level;
}

template <class F>
void Measure(benchmark::State& state, F&& frame) {
  Level& level = TheLevel();
  for (int i = 0; i < 30; ++i) frame(level);
  std::uint64_t before = bench_support::Allocations();
  std::int64_t frames = 0;
  for (auto _ : state) {
    frame(level);
    ++frames;
  }
  // What was on screen: the bus under way, no full-screen advert standing the game still.
  if (host::VehicleController* bus = host::vehicles::ActivePlayerVehicle())
    state.counters["bus_kmh"] = bus->speedKmh();
  state.counters["advert_up"] = level.engine->services().ads().fullScreenOnScreen() ? 1 : 0;
  state.counters["allocs_per_frame"] = static_cast<double>(bench_support::Allocations() - before) /
                                       static_cast<double>(frames ? frames : 1);
}

void GameFrame(benchmark::State& state) {
  Measure(state, [](Level& l) {
    runtime::AdNetworkSim& ads = l.engine->services().ads();
    if (ads.fullScreenOnScreen()) ads.Close();
    l.engine->Frame(kStep);
  });
}

void FrontEndFrame(benchmark::State& state) {
  Measure(state, [](Level& l) { l.front->Frame(kStep); });
}

}  // namespace

BENCHMARK(GameFrame)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(FrontEndFrame)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK_MAIN();
