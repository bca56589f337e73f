// The cost of one frame of the window game with the 3D view at 1280 x 720: career level 0 in
// play, the autopilot driving the bus along its route, the world drawn with OpenGL into the
// offscreen framebuffer, read back and put under the interface. Run it where a GL 3.3 context can
// be had; without a GPU on Mesa's llvmpipe:
//
//   LIBGL_ALWAYS_SOFTWARE=1 SDL_VIDEODRIVER=x11 xvfb-run -a build/release/bench/scene_3d_bench
//
//   FrontEnd3dFrame  the whole frame (game, interface, 3D picture); "ms_3d" the 3D picture's
//                    share, from the world to the pixels read back
//
// Without a GL context the benchmark is skipped with the reason.
#include <benchmark/benchmark.h>

#include <SDL.h>

#include <memory>
#include <string>

#include "autoplay/autopilot.h"
#include "autoplay/modes.h"
#include "frontend/front_end.h"
#include "game/register_game.h"
#include "runtime/engine.h"

namespace {

constexpr double kStep = 1.0 / 60.0;
constexpr int kLevel = 0;
constexpr int kMeasuredFrames = 300;

struct Level {
  std::unique_ptr<runtime::Engine> engine;
  std::unique_ptr<frontend::FrontEnd> front;
  std::unique_ptr<autoplay::Autopilot> pilot;
  std::string error;

  Level() {
    game::RegisterGameClasses();
    runtime::EngineOptions o;
    o.contentDir = BUSGAME_SOURCE_CONTENT;
    o.logSink = nullptr;
    engine = runtime::Engine::Create(std::move(o), error);
    if (!engine) return;
    SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    frontend::FrontEndOptions fo;
    fo.view = "3d";
    front = frontend::FrontEnd::Create(*engine, fo, error);
    if (!front) return;
    if (!front->scene3d()) {
      error = front->viewLine();
      return;
    }
    front->autoCloseAdverts = 0.1;
    engine->Launch();
    if (!autoplay::StartLevel(*engine, autoplay::Career(), kLevel, error)) return;
    pilot = std::make_unique<autoplay::Autopilot>(*engine, autoplay::Career());
    std::string why;
    if (!pilot->TakeOver(kLevel, why)) {
      error = why;
      return;
    }
    front->onGameFrame = [this](double) { pilot->Hands(); };
    for (int i = 0; i < 60 * 12; ++i) front->Frame(kStep);
  }
  ~Level() {
    front.reset();
    pilot.reset();
    engine.reset();
    if (SDL_WasInit(SDL_INIT_VIDEO)) SDL_Quit();
  }
};

void FrontEnd3dFrame(benchmark::State& state) {
  Level level;
  if (!level.error.empty()) {
    state.SkipWithError(level.error.c_str());
    return;
  }
  const frontend::Scene3D& scene = *level.front->scene3d();
  const long framesBefore = scene.framesDrawn();
  const double secondsBefore = scene.secondsDrawing();
  for (auto _ : state) level.front->Frame(kStep);
  const long drawn = scene.framesDrawn() - framesBefore;
  state.counters["ms_3d"] =
      drawn ? 1000 * (scene.secondsDrawing() - secondsBefore) / static_cast<double>(drawn) : 0;
  state.counters["drawn_3d"] = static_cast<double>(drawn);
}

}  // namespace

BENCHMARK(FrontEnd3dFrame)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(kMeasuredFrames)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);
BENCHMARK_MAIN();
