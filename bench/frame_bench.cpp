// The cost of one frame of the world, and whether a frame in steady state touches the heap:
//
//   IdleFrame/N        N objects, each with a behaviour whose per-frame update does a little
//                      work; nothing else happens.
//   SequenceFrame/N    N running timed sequences, half of them resuming every frame, half every
//                      quarter second, on objects that have no update.
//   BusyFrame          a level-like frame: 1000 updating objects, 50 sequences and one that
//                      polls a condition, a delayed call re-armed every frame, finds by name and
//                      tag, and a bus crawling through a trigger volume.
//
// Every benchmark reports "allocs_per_frame": the calls to operator new made by the measured
// frames (after a warm-up that lets every start call run and every buffer reach its size),
// divided by the number of frames. In steady state it is 0.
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
    angle += 90.0f * 0.016f;
    if (angle > 360) angle -= 360;
  }
  float angle = 0;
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
  int steps = 0;
  int polls = 0;
  int refreshes = 0;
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
  int found = 0;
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

struct Bench {
  runtime::MemoryPrefs prefs;
  std::unique_ptr<runtime::World> world;
  Bench() {
    world = std::make_unique<runtime::World>(runtime::WorldConfig{}, std::make_unique<NoScenes>(),
                                             prefs);
    world->logSink = nullptr;
    world->LoadNow(0);
  }
  void AddSpinners(int n) {
    for (int i = 0; i < n; ++i)
      world->CreateObject("Object " + std::to_string(i), nullptr)->AddComponent<Spinner>();
  }
  void AddSequences(int n) {
    for (int i = 0; i < n; ++i) {
      Idle* owner = world->CreateObject("Runner", nullptr)->AddComponent<Idle>();
      owner->StartSequence(i % 2 == 0 ? EveryFrame(*owner) : EveryQuarter(*owner));
    }
  }
  void Warm() {
    for (int i = 0; i < 120; ++i) world->Step(kStep);
  }
};

// Runs the measured frames and reports the heap calls they made.
void MeasureFrames(benchmark::State& state, runtime::World& world) {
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
}

void IdleFrame(benchmark::State& state) {
  Bench b;
  b.AddSpinners(static_cast<int>(state.range(0)));
  b.Warm();
  MeasureFrames(state, *b.world);
}
BENCHMARK(IdleFrame)->ArgName("objects")->Arg(1000);

void SequenceFrame(benchmark::State& state) {
  Bench b;
  b.AddSequences(static_cast<int>(state.range(0)));
  b.Warm();
  MeasureFrames(state, *b.world);
  if (b.world->RunningSequences(*b.world->behaviours().front()) != 1)
    state.SkipWithError("a sequence stopped");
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
  zone->AddComponent<Idle>();
  b.Warm();
  MeasureFrames(state, *b.world);
}
BENCHMARK(BusyFrame);

}  // namespace

BENCHMARK_MAIN();
