// The cost of one frame of the window game at 1280 x 720, presented: career level 0 in play, the
// autopilot driving the bus along its route, the world drawn in 3D with OpenGL straight into the
// window and the interface over it, or the top-down view on SDL's software renderer, in one run.
// The program runs itself again as the figures are meant: on a virtual display (xvfb-run) on two
// cores (taskset -c 0,1) with Mesa's llvmpipe on two threads:
//
//   build/release/bench/scene_3d_bench
//
//   FrontEnd3dFrame  the whole frame (game, interface, 3D picture, shown); "ms_3d" the 3D
//                    picture's share of the CPU's time, from the world to the last GL call;
//                    "tiles_drawn" of "tiles" of the fixed geometry in the last picture;
//                    "fixed_builds" how often the fixed geometry was made in the repetition
//   FrontEnd2dFrame  the same with the top-down view
//
// Without xvfb-run or taskset, or without a GL 3.3 context, the benchmarks are skipped with the
// reason. BUSGAME_BENCH_IN_PLACE=1 runs them where they are started, on the display there is.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <SDL.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "autoplay/autopilot.h"
#include "autoplay/modes.h"
#include "frontend/front_end.h"
#include "game/register_game.h"
#include "runtime/engine.h"

namespace {

constexpr double kStep = 1.0 / 60.0;
constexpr int kLevel = 0;
constexpr int kMeasuredFrames = 300;
constexpr const char* kInPlace = "BUSGAME_BENCH_IN_PLACE";

// Why the benchmarks cannot run here, if they cannot.
std::string g_cannot;

struct Level {
  std::unique_ptr<runtime::Engine> engine;
  std::unique_ptr<frontend::FrontEnd> front;
  std::unique_ptr<autoplay::Autopilot> pilot;
  std::string error;

  explicit Level(const std::string& view) {
    game::RegisterGameClasses();
    runtime::EngineOptions o;
    o.contentDir = BUSGAME_SOURCE_CONTENT;
    o.logSink = nullptr;
    engine = runtime::Engine::Create(std::move(o), error);
    if (!engine) return;
    SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    frontend::FrontEndOptions fo;
    fo.view = view;
    front = frontend::FrontEnd::Create(*engine, fo, error);
    if (!front) return;
    if (view == "3d" && !front->scene3d()) {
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
  if (!g_cannot.empty()) {
    state.SkipWithError(g_cannot.c_str());
    return;
  }
  Level level("3d");
  if (!level.error.empty()) {
    state.SkipWithError(level.error.c_str());
    return;
  }
  const frontend::Scene3D& scene = *level.front->scene3d();
  const long framesBefore = scene.framesDrawn(), buildsBefore = scene.fixedBuilds();
  const double secondsBefore = scene.secondsDrawing();
  for (auto _ : state) level.front->Frame(kStep);
  const long drawn = scene.framesDrawn() - framesBefore;
  state.counters["ms_3d"] =
      drawn ? 1000 * (scene.secondsDrawing() - secondsBefore) / static_cast<double>(drawn) : 0;
  state.counters["drawn_3d"] = static_cast<double>(drawn);
  state.counters["tiles"] = static_cast<double>(scene.tiles());
  state.counters["tiles_drawn"] = static_cast<double>(scene.tilesDrawn());
  state.counters["fixed_builds"] = static_cast<double>(scene.fixedBuilds() - buildsBefore);
}

void FrontEnd2dFrame(benchmark::State& state) {
  if (!g_cannot.empty()) {
    state.SkipWithError(g_cannot.c_str());
    return;
  }
  Level level("2d");
  if (!level.error.empty()) {
    state.SkipWithError(level.error.c_str());
    return;
  }
  for (auto _ : state) level.front->Frame(kStep);
}

bool Have(const char* program) {
  return std::system((std::string("command -v ") + program + " >/dev/null 2>&1").c_str()) == 0;
}

// Runs this program again on a virtual display on two cores; returns only when it cannot.
void RunOnVirtualDisplay(int argc, char** argv) {
  if (!Have("xvfb-run") || !Have("taskset")) {
    g_cannot =
        "not measured here: the 3D frame is measured on a virtual display on two cores, "
        "and this machine has no xvfb-run or no taskset";
    return;
  }
  setenv(kInPlace, "1", 1);
  setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
  setenv("LP_NUM_THREADS", "2", 1);
  setenv("SDL_VIDEODRIVER", "x11", 1);
  std::vector<std::string> args{
      "taskset", "-c", "0,1", "xvfb-run", "-a", "-s", "-screen 0 1280x720x24", "/proc/self/exe"};
  char self[4096];
  const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
  if (n > 0) args.back().assign(self, static_cast<std::size_t>(n));
  for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
  std::vector<char*> raw;
  for (std::string& a : args) raw.push_back(a.data());
  raw.push_back(nullptr);
  execvp(raw[0], raw.data());
  g_cannot = "not measured here: cannot start taskset with xvfb-run";
}

}  // namespace

BENCHMARK(FrontEnd3dFrame)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(kMeasuredFrames)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);
BENCHMARK(FrontEnd2dFrame)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(kMeasuredFrames)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);

int main(int argc, char** argv) {
  const char* inPlace = std::getenv(kInPlace);
  if (!inPlace || std::string(inPlace) != "1") RunOnVirtualDisplay(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
