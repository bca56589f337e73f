// The cost of one frame of the world, and whether a frame in steady state touches the heap:
//
//   IdleFrame/N        N objects (1,000 and 10,000), each with a behaviour whose per-frame
//                      update does a little work; nothing else happens.
//   SequenceFrame/N    N running timed sequences, half of them resuming every frame, half every
//                      quarter second, on objects that have no update.
//   BusyFrame          a level-like frame: 1000 updating objects, 50 sequences and one that
//                      polls a condition, a delayed call re-armed every frame, finds by name and
//                      tag, and a bus crawling through a trigger volume.
//
// Every benchmark reports "allocs_per_frame": the calls to operator new made by the measured
// frames (after a warm-up that lets every start call run and every buffer reach its size),
// divided by the number of frames. In steady state it is 0.
//
// Each run of a benchmark builds its own world from nothing, and after its measured frames it
// checks that every frame did the work the benchmark is named for (every update ran, the
// sequences resumed, the delayed call came back, the stays were sent); a run that did less fails
// rather than report a figure for a lighter frame.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "bench/counting_new.h"
#include "host/behaviour.h"
#include "host/components.h"
#include "host/scene.h"
#include "runtime/prefs/memory_prefs.h"
#include "runtime/world.h"

namespace {

constexpr double kStep = 1.0 / 60.0;

// --------------------------------------------------------------------------- behaviours

class Spinner : public host::BehaviourOf<Spinner> {
 public:
  static constexpr std::string_view kClassName = "Spinner";
  static void Bind(host::Binder<Spinner>&) {}
  void Update() override {
    ++updates;
    angle += 90.0f * 0.016f;
    if (angle > 360) angle -= 360;
  }
  float angle = 0;
  std::int64_t updates = 0;
};

class Idle : public host::BehaviourOf<Idle> {
 public:
  static constexpr std::string_view kClassName = "Idle";
  static void Bind(host::Binder<Idle>& b) { b.Op("RefreshSpeedometer", &Idle::Refresh); }
  // Re-armed every frame, under a name too long for the short-string buffer.
  void Refresh() {
    ++refreshes;
    Invoke("RefreshSpeedometer", 0);
  }
  void OnTriggerStay(host::Collider&) override { ++stays; }
  std::int64_t steps = 0;
  std::int64_t polls = 0;
  std::int64_t refreshes = 0;
  std::int64_t stays = 0;
};

// A behaviour that looks things up every frame, as the game's managers do.
class Seeker : public host::BehaviourOf<Seeker> {
 public:
  static constexpr std::string_view kClassName = "Seeker";
  static void Bind(host::Binder<Seeker>&) {}
  void Update() override {
    found += host::Find("Object 999") != nullptr;
    found += host::FindWithTag("Player") != nullptr;
  }
  std::int64_t found = 0;
};

host::Sequence EveryFrame(Idle& owner) {
  for (;;) {
    co_await host::NextFrame();
    ++owner.steps;
  }
}

// Polls its condition every frame; it holds every thirtieth time.
host::Sequence Polling(Idle& owner) {
  for (;;) {
    co_await host::WaitUntil([&owner] { return ++owner.polls % 30 == 0; });
    ++owner.steps;
  }
}

host::Sequence EveryQuarter(Idle& owner) {
  for (;;) {
    co_await host::WaitForSeconds(0.25);
    ++owner.steps;
  }
}

class NoScenes final : public runtime::SceneSource {
 public:
  int Count() const override { return 1; }
  std::string NameAt(int) const override { return "Bench"; }
  void Build(runtime::World&, int) override {}
};

// A world of its own for one run of a benchmark: a fresh store, no scene content, the host's
// free functions acting on it.
struct Bench {
  runtime::MemoryPrefs prefs;
  std::unique_ptr<runtime::World> world;
  std::vector<Spinner*> spinners;
  std::vector<Idle*> everyFrame;
  std::vector<Idle*> everyQuarter;
  Bench() {
    world = std::make_unique<runtime::World>(runtime::WorldConfig{}, std::make_unique<NoScenes>(),
                                             prefs);
    world->MakeCurrent();
    world->logSink = nullptr;
    world->LoadNow(0);
  }
  void AddSpinners(int n) {
    for (int i = 0; i < n; ++i)
      spinners.push_back(
          world->CreateObject("Object " + std::to_string(i), nullptr)->AddComponent<Spinner>());
  }
  void AddSequences(int n) {
    for (int i = 0; i < n; ++i) {
      Idle* owner = world->CreateObject("Runner", nullptr)->AddComponent<Idle>();
      const bool eachFrame = i % 2 == 0;
      owner->StartSequence(eachFrame ? EveryFrame(*owner) : EveryQuarter(*owner));
      (eachFrame ? everyFrame : everyQuarter).push_back(owner);
    }
  }
  // How far the counters of the world's behaviours have come: taken before and after the
  // measured frames.
  struct Progress {
    std::int64_t updates = 0;
    std::int64_t frameSteps = 0;
    std::int64_t quarterSteps = 0;
  };
  Progress Now() const {
    Progress p;
    for (const Spinner* s : spinners) p.updates += s->updates;
    for (const Idle* i : everyFrame) p.frameSteps += i->steps;
    for (const Idle* i : everyQuarter) p.quarterSteps += i->steps;
    return p;
  }
  // Fails the run unless every frame since `before` updated every spinner and resumed every
  // per-frame sequence, and the quarter-second ones came round as often as the time allows.
  void Check(benchmark::State& state, const Progress& before, std::int64_t frames) const {
    const Progress after = Now();
    const auto count = [](const auto& v) { return static_cast<std::int64_t>(v.size()); };
    if (after.updates - before.updates != frames * count(spinners)) {
      state.SkipWithError("an update did not run every frame");
    } else if (after.frameSteps - before.frameSteps != frames * count(everyFrame)) {
      state.SkipWithError("a sequence did not resume every frame");
    } else {
      // One resumption per quarter second of game time, give or take one at either end.
      const auto quarters = static_cast<std::int64_t>(static_cast<double>(frames) * kStep / 0.25);
      const std::int64_t steps = after.quarterSteps - before.quarterSteps;
      const std::int64_t n = count(everyQuarter);
      if (steps < (quarters - 1) * n || steps > (quarters + 1) * n)
        state.SkipWithError("a quarter-second sequence fell out of step");
    }
  }
  void Warm() {
    for (int i = 0; i < 120; ++i) world->Step(kStep);
  }
};

// Runs the measured frames, reports the heap calls they made and returns how many there were.
std::int64_t MeasureFrames(benchmark::State& state, runtime::World& world) {
  const std::uint64_t before = bench_support::Allocations();
  std::int64_t frames = 0;
  for (auto _ : state) {
    world.Step(kStep);
    ++frames;
  }
  const std::uint64_t allocs = bench_support::Allocations() - before;
  state.counters["allocs_per_frame"] =
      benchmark::Counter(frames ? static_cast<double>(allocs) / static_cast<double>(frames) : 0);
  state.SetItemsProcessed(frames);
  return frames;
}

void IdleFrame(benchmark::State& state) {
  Bench b;
  b.AddSpinners(static_cast<int>(state.range(0)));
  b.Warm();
  const Bench::Progress before = b.Now();
  const std::int64_t frames = MeasureFrames(state, *b.world);
  b.Check(state, before, frames);
}
BENCHMARK(IdleFrame)->ArgName("objects")->Arg(1000)->Arg(10000);

void SequenceFrame(benchmark::State& state) {
  Bench b;
  b.AddSequences(static_cast<int>(state.range(0)));
  b.Warm();
  const Bench::Progress before = b.Now();
  const std::int64_t frames = MeasureFrames(state, *b.world);
  b.Check(state, before, frames);
}
BENCHMARK(SequenceFrame)->ArgName("sequences")->Arg(50);

void BusyFrame(benchmark::State& state) {
  Bench b;
  b.AddSpinners(1000);
  b.AddSequences(50);
  host::GameObject* player = b.world->CreateObject("Player", nullptr);
  player->SetTag("Player");
  player->AddComponent<Seeker>();
  Idle* hud = player->AddComponent<Idle>();
  hud->Invoke("RefreshSpeedometer", 0);
  hud->StartSequence(Polling(*hud));
  // A bus crawling through a long volume: a stay callback every physics step.
  host::GameObject* bus = b.world->CreateObject("Bus", nullptr);
  bus->AddComponent<host::RigidBody>()->velocity = {0.01f, 0, 0};
  bus->AddComponent<host::Collider>();
  host::GameObject* zone = b.world->CreateObject("Zone", nullptr);
  auto* box = zone->AddComponent<host::Collider>();
  box->isTrigger = true;
  box->size = {1000, 1, 1000};
  Idle* volume = zone->AddComponent<Idle>();
  b.Warm();
  const Bench::Progress before = b.Now();
  const Seeker* seeker = player->GetComponent<Seeker>();
  const std::int64_t found = seeker->found;
  const std::int64_t refreshes = hud->refreshes;
  const std::int64_t stays = volume->stays;
  const std::int64_t polls = hud->polls;
  const std::int64_t frames = MeasureFrames(state, *b.world);
  b.Check(state, before, frames);
  // Every frame: both finds hit, the delayed call came back, the condition was polled and the
  // volume had at least one stay (one a physics step).
  if (seeker->found - found != 2 * frames)
    state.SkipWithError("a find missed");
  else if (hud->refreshes - refreshes != frames)
    state.SkipWithError("the delayed call was not back every frame");
  else if (hud->polls - polls < frames)
    state.SkipWithError("the condition was not polled every frame");
  else if (volume->stays - stays < frames - 1)
    state.SkipWithError("the bus was not in the volume every frame");
}
BENCHMARK(BusyFrame);

}  // namespace

BENCHMARK_MAIN();
