// Cold start: how long a player waits from the start of the process to the first frame of a
// career level in play.
//
//   ColdStart   each iteration starts this program anew as a child process that loads the
//               content, builds the engine on a fresh store, launches it, loads career level 0
//               ("New City1") and steps frames until the level's manager and its bus are up: the
//               first frame of the level in play. The time runs from just before the process is
//               started to the end of that frame (both read from the same monotonic clock), so
//               loading the program, its static set-up, the content and the scene all count;
//               the child's exit does not.
//
// Counters (each the mean over the iterations):
//   to_main_ms     process start to the child's main
//   engine_ms      the content loaded and the engine built
//   level_ms       the engine launched, the level loaded and stepped until in play
//   frames         the frames stepped until the level was in play
//
// The disk cache is warm after the first iteration: this is a start of the program, not of the
// machine.
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>

#include "autoplay/modes.h"
#include "career/game_play_manager.h"
#include "foundation/prefs_keys.h"
#include "game/register_game.h"
#include "host/vehicle.h"
#include "runtime/content/library.h"
#include "runtime/engine.h"

extern char** environ;

namespace {

constexpr double kFrame = 1.0 / 60.0;
constexpr std::string_view kChildFlag = "--first-frame-child";

std::int64_t NowNs() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// The child: from main to the first frame of career level 0 in play. Writes one line to stdout,
// "<main> <engine built> <first frame> <frames>" (the times in nanoseconds of the monotonic
// clock), or "error <why>".
int FirstFrameChild() {
  const std::int64_t atMain = NowNs();
  game::RegisterGameClasses();
  runtime::EngineOptions o;
  o.contentDir = BUSGAME_SOURCE_CONTENT;
  o.logSink = nullptr;
  std::string error;
  std::unique_ptr<runtime::Engine> engine = runtime::Engine::Create(std::move(o), error);
  if (!engine) {
    std::printf("error %s\n", error.c_str());
    return 1;
  }
  engine->world().logEnabled = false;
  const std::int64_t built = NowNs();
  engine->Launch();
  const int scene = autoplay::SceneOf(*engine, autoplay::Career());
  if (scene < 0) {
    std::printf("error no career scene\n");
    return 1;
  }
  engine->prefs().SetInt(keys::Level_Number, 0);
  engine->world().LoadNow(scene);
  int frames = 0;
  bool inPlay = false;
  while (!inPlay && frames < 30 * 60) {
    engine->Frame(kFrame);
    ++frames;
    inPlay = career::GamePlayManager::Instance && host::vehicles::FindVehicle() != nullptr;
  }
  const std::int64_t firstFrame = NowNs();
  if (!inPlay) {
    std::printf("error the level was not in play after %d frames\n", frames);
    return 1;
  }
  std::printf("%lld %lld %lld %d\n", static_cast<long long>(atMain), static_cast<long long>(built),
              static_cast<long long>(firstFrame), frames);
  std::fflush(stdout);
  return 0;
}

// Starts the child and reads its line; the child's exit is waited for but not timed.
bool RunChild(std::int64_t& started, std::string& line, std::string& error) {
  int fds[2];
  if (pipe(fds) != 0) {
    error = "no pipe";
    return false;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, fds[0]);
  posix_spawn_file_actions_addclose(&actions, fds[1]);
  std::string self = "/proc/self/exe";
  std::string flag(kChildFlag);
  char* argv[] = {self.data(), flag.data(), nullptr};
  pid_t pid = 0;
  started = NowNs();
  const int spawned = posix_spawn(&pid, self.c_str(), &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  close(fds[1]);
  if (spawned != 0) {
    close(fds[0]);
    error = "the program could not be started";
    return false;
  }
  char buffer[256];
  for (ssize_t n; (n = read(fds[0], buffer, sizeof buffer)) > 0;)
    line.append(buffer, static_cast<std::size_t>(n));
  close(fds[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    error = line.empty() ? "the child failed" : line;
    return false;
  }
  return true;
}

void ColdStart(benchmark::State& state) {
  double toMain = 0, engine = 0, level = 0, frames = 0;
  for (auto _ : state) {
    std::int64_t started = 0;
    std::string line, error;
    if (!RunChild(started, line, error)) {
      state.SkipWithError(error.c_str());
      return;
    }
    long long atMain = 0, built = 0, firstFrame = 0;
    int n = 0;
    std::istringstream in(line);
    if (!(in >> atMain >> built >> firstFrame >> n)) {
      state.SkipWithError(("the child said: " + line).c_str());
      return;
    }
    state.SetIterationTime(static_cast<double>(firstFrame - started) * 1e-9);
    toMain += static_cast<double>(atMain - started) * 1e-6;
    engine += static_cast<double>(built - atMain) * 1e-6;
    level += static_cast<double>(firstFrame - built) * 1e-6;
    frames += n;
  }
  using benchmark::Counter;
  state.counters["to_main_ms"] = Counter(toMain, Counter::kAvgIterations);
  state.counters["engine_ms"] = Counter(engine, Counter::kAvgIterations);
  state.counters["level_ms"] = Counter(level, Counter::kAvgIterations);
  state.counters["frames"] = Counter(frames, Counter::kAvgIterations);
}
BENCHMARK(ColdStart)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && argv[1] == kChildFlag) return FirstFrameChild();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
