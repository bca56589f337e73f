// Timed sequences, delayed calls, time scale and scene loads, to the frame.
#include <gmock/gmock.h>

#include <cmath>
#include <utility>

#include "fixture.h"

namespace testing_world {
namespace {

using ::testing::ElementsAre;

// The frame (counted from 1 after the start) in which a wait resumes.
host::Sequence WaitThenNote(Probe& p, double seconds) {
  co_await host::WaitForSeconds(seconds);
  p.Note("resumed@" + std::to_string(host::Time::frameCount()));
}

struct WaitCase {
  double seconds;
  int fps;
  // The smallest whole number of frames that covers the wait, but at least 1: 0.05 s at 30 fps is
  // 1.5 frames and gives 2, while 0 s still waits for the next frame.
  int resumeFrame;  // frames after the one in which it was started
};

class Timing : public WorldTest, public ::testing::WithParamInterface<WaitCase> {};

TEST_P(Timing, WaitResumesInTheFirstFrameAtOrPastItsTime) {
  const WaitCase c = GetParam();
  Make();
  Probe* p = Spawn("P");
  // Lets the object get through its start-up calls first, so that clearing the journal leaves
  // nothing but the wait to be seen.
  Frames(1, 1.0 / c.fps);
  TakeJournal();
  const std::int64_t startFrame = world->frame();
  p->StartSequence(WaitThenNote(*p, c.seconds));
  // Stops one frame short. For a resumeFrame of 1 this runs no frame at all, and the empty journal
  // shows that a zero wait doesn't resume at once.
  Frames(c.resumeFrame - 1, 1.0 / c.fps);
  EXPECT_TRUE(TakeJournal().empty()) << "resumed early";
  Frames(1, 1.0 / c.fps);
  EXPECT_THAT(TakeJournal(),
              ElementsAre("P.resumed@" + std::to_string(startFrame + c.resumeFrame)));
}

TEST_P(Timing, DelayedCallRunsInTheFirstFrameAtOrPastItsTime) {
  const WaitCase c = GetParam();
  Make();
  Probe* p = Spawn("P");
  Frames(1, 1.0 / c.fps);
  std::int64_t ranIn = 0;
  // Keeps the number of the last frame in which Ping ran, so a second, late call would also spoil
  // the comparison below.
  p->hook = [&](Probe&, const std::string& call) {
    if (call == "Ping") ranIn = host::Time::frameCount();
  };
  const std::int64_t startFrame = world->frame();
  p->Invoke("Ping", c.seconds);
  // The five extra frames give a call that wrongly repeats time to show up in the counter.
  Frames(c.resumeFrame + 5, 1.0 / c.fps);
  EXPECT_EQ(ranIn, startFrame + c.resumeFrame);
  EXPECT_EQ(p->counter, 1);
}

// Exact multiples such as 0.5 s at 60 fps (30 frames) sit beside waits that end between frames,
// such as 0.01 s. Steps like 1/60 have no exact binary value, so the exact ones also catch a wait
// that slips by a frame through rounding of the summed time.
INSTANTIATE_TEST_SUITE_P(Waits, Timing,
                         ::testing::Values(WaitCase{0.5, 60, 30}, WaitCase{1.0, 60, 60},
                                           WaitCase{0.0, 60, 1}, WaitCase{0.01, 60, 1},
                                           WaitCase{2.5, 60, 150}, WaitCase{0.5, 30, 15},
                                           WaitCase{0.05, 30, 2}, WaitCase{6.0, 50, 300}));

class Sequences : public WorldTest {};

// The coroutine keeps only a reference to the probe, so the probe must outlive each resumption.
host::Sequence Steps(Probe& p) {
  p.Note("step1");
  co_await host::NextFrame();
  p.Note("step2");
  co_await host::WaitForSeconds(0.5);
  p.Note("step3");
}

TEST_F(Sequences, BodyRunsAtOnceUpToItsFirstWait) {
  Make();
  Probe* p = Spawn("P");
  Frames(1);
  TakeJournal();
  p->StartSequence(Steps(*p));
  EXPECT_THAT(TakeJournal(), ElementsAre("P.step1"));
  Frames(1);
  EXPECT_THAT(TakeJournal(), ElementsAre("P.step2"));
  // The half second counts from the frame that noted step2: 29 frames are too few, and the 30th
  // completes 30 × 1/60 s.
  Frames(29);
  EXPECT_TRUE(TakeJournal().empty());
  Frames(1);
  EXPECT_THAT(TakeJournal(), ElementsAre("P.step3"));
  EXPECT_EQ(world->RunningSequences(*p), 0);
}

TEST_F(Sequences, StopAllStopsOnlyWhatTheOwnerOwns) {
  Make();
  Probe* manager = Spawn("Manager");
  Probe* other = Spawn("Other");
  // The code is the other's, but the manager owns the first run.
  manager->StartSequence(WaitThenNote(*other, 1));
  other->StartSequence(WaitThenNote(*other, 1));
  manager->StopAllSequences();
  Frames(61);
  // Both runs would write under the name "Other", so the count tells them apart: 2 would mean
  // nothing was stopped, 0 that stopping went by the object the code works on instead of the
  // owner.
  EXPECT_EQ(std::count_if(Journal().begin(), Journal().end(),
                          [](auto& l) { return l.starts_with("Other.resumed"); }),
            1);
}

// Stopping the owner from inside the body can't cut off the code that is running; it goes on to
// the next co_await and is not resumed from there.
host::Sequence StopsItself(Probe& p) {
  p.Note("before");
  p.StopAllSequences();
  co_await host::NextFrame();
  p.Note("after");
}

TEST_F(Sequences, ASequenceThatStopsItsOwnerEndsAtItsNextWait) {
  Make();
  Probe* p = Spawn("P");
  p->StartSequence(StopsItself(*p));
  Frames(3);
  EXPECT_EQ(std::count(Journal().begin(), Journal().end(), "P.after"), 0);
  EXPECT_EQ(world->RunningSequences(*p), 0);
}

// Hiding the object, or a parent of it, stops its sequences but not its delayed calls.
class Hiding : public WorldTest, public ::testing::WithParamInterface<bool> {};

TEST_P(Hiding, StopsSequencesButNotDelayedCalls) {
  const bool hideParent = GetParam();
  Make();
  host::GameObject* parent = world->CreateObject("Parent", nullptr);
  Probe* p = Spawn("P", parent);
  host::GameObject* hidden = hideParent ? parent : &p->gameObject();
  p->StartSequence(WaitThenNote(*p, 0.5));
  p->Invoke("Ping", 0.5);
  hidden->SetActive(false);
  // The sequence is gone as soon as SetActive returns, with no frame in between.
  EXPECT_EQ(world->RunningSequences(*p), 0);
  // Showing the object again must not bring the stopped sequence back; the 31 frames below would
  // be enough for its 0.5 s wait.
  hidden->SetActive(true);
  Frames(31);
  auto j = TakeJournal();
  EXPECT_EQ(std::count_if(j.begin(), j.end(), [](auto& l) { return l.starts_with("P.resumed"); }),
            0);
  EXPECT_EQ(p->counter, 1) << "the delayed call survives deactivation";
}

TEST_P(Hiding, LeavesADelayedCallOnAHiddenObjectRunning) {
  const bool hideParent = GetParam();
  Make();
  host::GameObject* parent = world->CreateObject("Parent", nullptr);
  Probe* p = Spawn("P", parent);
  p->Invoke("Ping", 0.5);
  (hideParent ? parent : &p->gameObject())->SetActive(false);
  // The object stays hidden throughout, unlike in the test above, and the call still comes due at
  // frame 30.
  Frames(30);
  EXPECT_EQ(p->counter, 1);
}

// Names the two variants after what is hidden, so a failure reads "Self" or "Parent" instead of an
// index.
INSTANTIATE_TEST_SUITE_P(SelfOrParent, Hiding, ::testing::Bool(),
                         [](const auto& tp) { return tp.param ? "Parent" : "Self"; });

TEST_F(Sequences, DisablingTheBehaviourStopsNeitherSequencesNorDelayedCalls) {
  Make();
  Probe* p = Spawn("P");
  p->StartSequence(WaitThenNote(*p, 0.5));
  p->Invoke("Ping", 0.5);
  // Only the behaviour is switched off while its object stays active, which is what separates this
  // case from hiding.
  p->SetEnabled(false);
  Frames(30);
  EXPECT_EQ(p->counter, 1);
  EXPECT_EQ(std::count_if(Journal().begin(), Journal().end(),
                          [](auto& l) { return l.starts_with("P.resumed"); }),
            1);
}

TEST_F(Sequences, StartingOnAnInactiveObjectDoesNothingAndLogs) {
  Make();
  Probe* p = Spawn("P");
  p->gameObject().SetActive(false);
  // Drops what spawning and hiding wrote, so an empty journal afterwards means that not even step1
  // ran, though a body normally runs at once up to its first wait.
  TakeJournal();
  p->StartSequence(Steps(*p));
  EXPECT_TRUE(TakeJournal().empty());
  EXPECT_FALSE(world->logLines().empty());
}

TEST_F(Sequences, AnObjectMarkedForDestructionRunsASequenceUntilTheFrameEnds) {
  Make();
  Probe* p = Spawn("P");
  Frames(1);
  TakeJournal();
  bool once = true;
  p->onUpdate = [&once](Probe& self) {
    // Lets the hook act in the first update only.
    if (!std::exchange(once, false)) return;
    host::Destroy(&self.gameObject());
    self.StartSequence(Steps(self));
  };
  Frames(3);
  // step1 runs inside the update, after Destroy was called, because the object lives until the end
  // of that frame. The teardown calls follow, and step2 would need a next frame that the owner
  // doesn't reach.
  EXPECT_THAT(TakeJournal(), ElementsAre("P.step1", "P.OnDisable", "P.OnDestroy"));
}

// The target is taken by reference and read only after the wait, so the caller's handle has to
// live until then.
host::Sequence RaisesAfterAWait(Probe& p, host::Ref<host::GameObject>& target) {
  co_await host::NextFrame();
  target->SetActive(false);
  p.Note("unreachable");
  co_await host::NextFrame();
  p.Note("never");
}

TEST_F(Sequences, ASequenceThatRaisesEndsForGood) {
  Make();
  Probe* p = Spawn("P");
  host::Ref<host::GameObject> target = world->CreateObject("T", nullptr);
  host::Destroy(target.get());
  // Destruction completes at the end of a frame; after this one the handle reads as none, and
  // using it in the sequence raises.
  Frames(1);
  TakeJournal();
  p->StartSequence(RaisesAfterAWait(*p, target));
  // The first frame resumes and raises; the others show that the sequence isn't picked up again at
  // its second wait.
  Frames(3);
  EXPECT_TRUE(TakeJournal().empty());
  EXPECT_EQ(world->RunningSequences(*p), 0);
}

TEST_F(Sequences, DestroyedOwnersSequencesAndCallsNeverRunAgain) {
  Make();
  Probe* p = Spawn("P");
  p->StartSequence(WaitThenNote(*p, 0.1));
  p->Invoke("Ping", 0.1);
  host::Destroy(&p->gameObject());
  // 0.1 s is 6 frames, so both would have come due well within these 20.
  Frames(20);
  auto j = TakeJournal();
  EXPECT_EQ(std::count(j.begin(), j.end(), "P.Ping"), 0);
  EXPECT_EQ(std::count_if(j.begin(), j.end(), [](auto& l) { return l.starts_with("P.resumed"); }),
            0);
}

class DelayedCalls : public WorldTest {};

TEST_F(DelayedCalls, CancelByNameCancelsEveryCallOfThatNameAndNothingElse) {
  Make();
  Probe* p = Spawn("P");
  Probe* q = Spawn("Q");
  p->Invoke("Ping", 0.2);
  p->Invoke("Ping", 0.4);
  p->Invoke("Pong", 0.3);
  q->Invoke("Ping", 0.2);
  EXPECT_TRUE(p->IsInvoking("Ping"));
  p->CancelInvoke("Ping");
  EXPECT_FALSE(p->IsInvoking("Ping"));
  Frames(60);
  // Compares the whole journal, start-up calls included, so a cancelled Ping of P would show as an
  // extra line. The order is left open because only the set of calls matters here.
  EXPECT_THAT(TakeJournal(),
              ::testing::UnorderedElementsAre("P.Awake", "P.OnEnable", "Q.Awake", "Q.OnEnable",
                                              "P.Start", "Q.Start", "Q.Ping", "P.Pong"));
}

TEST_F(DelayedCalls, DueCallsRunInTimeOrderBeforeSequences) {
  Make();
  Probe* p = Spawn("P");
  Frames(1);
  TakeJournal();
  // Everything is registered in the reverse of the expected order, and all of it is due within one
  // frame of about 0.0167 s. The result therefore comes from the due times (0.005 before 0.01) and
  // from calls going before sequences, not from the order of registration.
  p->StartSequence(WaitThenNote(*p, 0.0));
  p->Invoke("Pong", 0.01);
  p->Invoke("Ping", 0.005);
  Frames(1);
  auto j = TakeJournal();
  ASSERT_EQ(j.size(), 3u);
  EXPECT_EQ(j[0], "P.Ping");
  EXPECT_EQ(j[1], "P.Pong");
  EXPECT_TRUE(j[2].starts_with("P.resumed"));
}

class TimeScale : public WorldTest {};

TEST_F(TimeScale, ZeroFreezesWaitsAndDelayedCallsAndChangesApplyNextFrame) {
  Make();
  Probe* p = Spawn("P");
  Frames(1);
  TakeJournal();
  p->StartSequence(WaitThenNote(*p, 0.5));
  p->Invoke("Ping", 0.5);
  host::Time::SetTimeScale(0);
  EXPECT_FLOAT_EQ(host::Time::timeScale(), 0);
  EXPECT_NEAR(world->deltaTime(), 1.0 / 60, 1e-6) << "this frame keeps its step";
  // Ten seconds' worth of frames at scale 0 adds nothing to the scaled time, so the half second is
  // still whole afterwards.
  Frames(600);
  EXPECT_TRUE(TakeJournal().empty());
  EXPECT_EQ(p->counter, 0);
  EXPECT_FLOAT_EQ(world->deltaTime(), 0);
  host::Time::SetTimeScale(2);
  // At scale 2 each frame counts 1/30 s, so 15 frames make up the 0.5 s.
  Frames(15);
  EXPECT_EQ(p->counter, 1);
  EXPECT_EQ(TakeJournal().size(), 2u);
}

class SceneLoads : public WorldTest {};

// Has no end of its own: it counts up through Ping every half second for as long as its owner
// keeps it running.
host::Sequence Ticker(Probe& p) {
  for (;;) {
    co_await host::WaitForSeconds(0.5);
    p.Ping();
  }
}

TEST_F(SceneLoads, LoadIsDeferredAndKeptObjectsSurviveWithTheirSequences) {
  int builds = 0;
  Make({{"First",
         [&](runtime::World& w) {
           ++builds;
           host::GameObject* o = w.NewObject("SceneThing", nullptr);
           o->AddComponent<Probe>();
           w.Wake(o);
         }},
        {"Second", [&](runtime::World& w) {
           host::GameObject* o = w.NewObject("Other", nullptr);
           w.Wake(o);
         }}});
  world->LoadNow(0);
  Probe* keeper = Spawn("Keeper");
  world->DontDestroyOnLoad(&keeper->gameObject());
  keeper->StartSequence(Ticker(*keeper));
  keeper->Invoke("Pong", 1.0);
  host::Ref<host::GameObject> sceneThing = host::Find("SceneThing");
  ASSERT_TRUE(sceneThing);

  // Only records the request. The active scene and the handles into it stay valid until the next
  // frame carries out the load.
  host::scenes::Load("Second");
  EXPECT_EQ(host::scenes::ActiveName(), "First");
  EXPECT_TRUE(sceneThing);
  Frames(1);
  EXPECT_EQ(host::scenes::ActiveName(), "Second");
  EXPECT_EQ(host::scenes::ActivePosition(), 1);
  EXPECT_FALSE(sceneThing) << "handles to the old scene read as none";
  EXPECT_NE(host::Find("Keeper"), nullptr);
  Frames(60);
  // 61 frames have passed since the ticker began, the one with the load included, so it has fired
  // at frames 30 and 60. Pong, due at 1 s, doesn't touch this counter.
  EXPECT_EQ(keeper->counter, 2);
  EXPECT_EQ(std::count(Journal().begin(), Journal().end(), "Keeper.Pong"), 1);

  host::scenes::Load(0);
  host::scenes::ReloadActive();  // the last request wins: the active scene, "Second"
  Frames(1);
  EXPECT_EQ(host::scenes::ActiveName(), "Second");
  // Still 1, so the replaced request for scene 0 was never carried out, not even briefly before
  // the reload.
  EXPECT_EQ(builds, 1);
}

TEST_F(SceneLoads, AsyncLoadReportsProgressAndUnknownScenesAreRefused) {
  Make({{"A", nullptr}, {"B", nullptr}, {"C", nullptr}});
  world->LoadNow(0);
  auto replaced = host::scenes::LoadAsync("C");
  auto op = host::scenes::LoadAsync("B");
  EXPECT_FLOAT_EQ(op->progress(), 0);
  EXPECT_FALSE(op->isDone());
  Frames(1);
  EXPECT_TRUE(op->isDone());
  EXPECT_FLOAT_EQ(op->progress(), 1);
  EXPECT_TRUE(replaced->isDone()) << "a load another one replaced is not waited for forever";
  EXPECT_EQ(host::scenes::ActiveName(), "B");
  host::scenes::Load("Nowhere");
  // An unknown name leaves no load waiting, so the active scene stays.
  EXPECT_FALSE(world->loadPending());
}

host::Sequence NoteEachStep(Probe& p) {
  co_await host::NextFrame();
  p.Note("next@" + std::to_string(host::Time::frameCount()));
}

TEST_F(SceneLoads, WaitsStartedWhileTheSceneWakesCountFromThatFrame) {
  Make({{"Menu", nullptr}, {"Level", [](runtime::World& w) {
                              Probe* p = w.NewObject("Intro", nullptr)->AddComponent<Probe>();
                              // Runs while the new scene is being woken, so the waits begin in the
                              // middle of the frame that performs the load.
                              p->hook = [](Probe& self, const std::string& call) {
                                if (call == "OnEnable") {
                                  self.StartSequence(WaitThenNote(self, 0.5));
                                  self.StartSequence(NoteEachStep(self));
                                  self.Invoke("Ping", 1.0);
                                } else if (call == "Ping") {
                                  self.Note("ping@" + std::to_string(host::Time::frameCount()));
                                }
                              };
                            }}});
  world->LoadNow(0);
  Frames(10);
  host::scenes::Load("Level");
  Frames(1);
  const std::int64_t loadFrame = world->frame();
  Frames(70);
  auto j = TakeJournal();
  // Keeps only the three lines with frame numbers; the start-up calls don't matter here.
  std::erase_if(j, [](const std::string& l) {
    return !l.starts_with("Intro.next") && !l.starts_with("Intro.resumed") &&
           !l.starts_with("Intro.ping");
  });
  // The step of the load frame must not count towards the waits: 0.5 s ends a full 30 frames after
  // it and 1 s a full 60. Counting it would bring both forward by one frame.
  EXPECT_THAT(j, ElementsAre("Intro.next@" + std::to_string(loadFrame + 1),
                             "Intro.resumed@" + std::to_string(loadFrame + 30),
                             "Intro.ping@" + std::to_string(loadFrame + 60)));
}

TEST_F(SceneLoads, OnlyRootObjectsAreKept) {
  Make({{"First", nullptr}, {"Second", nullptr}});
  world->LoadNow(0);
  host::GameObject* root = world->CreateObject("Root", nullptr);
  host::Ref<host::GameObject> child = world->CreateObject("Child", root);
  // Refused because the object has a parent, so the child goes with its scene in the load below.
  host::DontDestroyOnLoad(child.get());
  EXPECT_FALSE(world->logLines().empty()) << "the refusal is logged";
  host::scenes::Load(1);
  Frames(1);
  EXPECT_FALSE(child);
  EXPECT_TRUE(world->keptRoots().empty());
}

}  // namespace
}  // namespace testing_world
