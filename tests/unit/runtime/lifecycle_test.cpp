// The order in which behaviours are woken, enabled, started, updated, disabled and destroyed.
#include <gmock/gmock.h>

#include "fixture.h"
#include "host/log.h"
#include "runtime/physics/physics.h"

namespace testing_world {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Each test builds a small world, steps it by whole frames and compares the journal that the
// probes share with the exact calls expected, so both the order and the absence of calls are
// checked. Waking and toggling write their lines at once, while starting, updating and destroying
// write theirs inside a frame. Taking the journal also empties it, so an expectation covers only
// what happened since the last take. The two parameterised suites run one body over a table of
// cases, for the end of an object's life and for missing references raised in callbacks.
class Lifecycle : public WorldTest {};

TEST_F(Lifecycle, SceneObjectsWakeOnLoadAndStartBeforeTheirFirstUpdate) {
  Make({{"Level", [](runtime::World& w) {
           host::GameObject* a = w.NewObject("A", nullptr);
           a->AddComponent<Probe>()->logUpdates = true;
           host::GameObject* b = w.NewObject("B", a);
           b->AddComponent<Probe>();
           // Waking the root covers the child too: B has no wake of its own, yet its Awake and
           // OnEnable follow A's.
           w.Wake(a);
         }}});
  world->RequestLoad(0);
  EXPECT_THAT(TakeJournal(), IsEmpty()) << "a load waits for the next frame";
  Frames(1);
  // Each object gets Awake and OnEnable together before the next one wakes, and both Starts wait
  // until the whole tree is awake. B leaves no update lines because its logUpdates stays false.
  EXPECT_THAT(TakeJournal(), ElementsAre("A.Awake", "A.OnEnable", "B.Awake", "B.OnEnable",
                                         "A.Start", "B.Start", "A.Update", "A.LateUpdate"));
  Frames(1);
  EXPECT_THAT(TakeJournal(), ElementsAre("A.Update", "A.LateUpdate"));
}

TEST_F(Lifecycle, ObjectMadeDuringUpdateStartsAfterTheUpdatePassAndUpdatesNextFrame) {
  Make();
  Probe* maker = Spawn("Maker");
  Probe* made = nullptr;
  maker->onUpdate = [&](Probe&) {
    // The hook runs in every update pass, so this guard keeps it to a single spawn.
    if (!made) {
      made = Spawn("Made");
      made->logUpdates = true;
      made->Note("created");
    }
  };
  Frames(1);
  // Spawn wakes the object before it returns, which puts "created" after Made.OnEnable. Start then
  // comes in time for LateUpdate of the same frame, but the update pass has already gone by, so no
  // Made.Update appears.
  EXPECT_THAT(TakeJournal(),
              ElementsAre("Maker.Awake", "Maker.OnEnable", "Maker.Start", "Made.Awake",
                          "Made.OnEnable", "Made.created", "Made.Start", "Made.LateUpdate"));
  Frames(1);
  EXPECT_THAT(TakeJournal(), ElementsAre("Made.Update", "Made.LateUpdate"));
}

TEST_F(Lifecycle, HidingAndShowingRepeatsOnlyEnableAndDisable) {
  Make();
  Probe* p = Spawn("P");
  host::GameObject* child = world->CreateObject("C", &p->gameObject());
  child->AddComponent<Probe>();
  Frames(1);
  // Drops the wake and start lines, so that a repeated Awake or Start would show up below.
  TakeJournal();
  p->gameObject().SetActive(false);
  // Hiding the parent changes only the child's effective state. Its own flag stays on, which is
  // why showing the parent brings the child back without touching it.
  EXPECT_FALSE(child->activeInHierarchy());
  EXPECT_TRUE(child->activeSelf());
  p->gameObject().SetActive(true);
  Frames(1);
  EXPECT_THAT(TakeJournal(), ElementsAre("P.OnDisable", "C.OnDisable", "P.OnEnable", "C.OnEnable"));
}

TEST_F(Lifecycle, AnInactiveObjectWakesOnlyWhenFirstShown) {
  Make();
  host::GameObject* o = world->NewObject("Late", nullptr);
  o->SetActive(false);
  o->AddComponent<Probe>();
  // Waking a hidden object calls nothing. The first SetActive(true) delivers Awake and OnEnable,
  // and Start follows in the next frame.
  world->Wake(o);
  Frames(2);
  EXPECT_THAT(TakeJournal(), IsEmpty());
  o->SetActive(true);
  Frames(1);
  EXPECT_THAT(TakeJournal(), ElementsAre("Late.Awake", "Late.OnEnable", "Late.Start"));
}

TEST_F(Lifecycle, DisabledBehaviourWakesButStartsOnlyOnceEnabled) {
  Make();
  host::GameObject* o = world->NewObject("D", nullptr);
  Probe* p = o->AddComponent<Probe>();
  // Set before the wake: a disabled behaviour on an active object still gets Awake, while OnEnable
  // and Start are held back until it is enabled.
  p->SetEnabled(false);
  world->Wake(o);
  Frames(2);
  EXPECT_THAT(TakeJournal(), ElementsAre("D.Awake"));
  p->SetEnabled(true);
  Frames(1);
  EXPECT_THAT(TakeJournal(), ElementsAre("D.OnEnable", "D.Start"));
  p->SetEnabled(false);
  p->SetEnabled(true);
  // No frame runs between the toggles and this check, so both calls are made inside SetEnabled.
  // Start is not repeated in the frame-less toggle either.
  EXPECT_THAT(TakeJournal(), ElementsAre("D.OnDisable", "D.OnEnable"));
}

TEST_F(Lifecycle, DestroyIsDeferredToTheEndOfTheFrame) {
  Make();
  Probe* victim = Spawn("Victim");
  host::Ref<Probe> handle = victim;
  host::Ref<host::GameObject> objectHandle = &victim->gameObject();
  Probe* killer = Spawn("Killer");
  bool seenAliveAfterDestroy = false;
  killer->onUpdate = [&](Probe&) {
    if (!handle) return;
    host::Destroy(&handle->gameObject());
    // Right after Destroy the handle still tests true while the object already reports
    // destroyed(). Both become final only when the frame ends, as the checks after the step show.
    seenAliveAfterDestroy = static_cast<bool>(handle) && handle->gameObject().destroyed();
  };
  Frames(1);
  EXPECT_TRUE(seenAliveAfterDestroy) << "a destroyed object is usable until the end of the frame";
  EXPECT_FALSE(handle);
  EXPECT_FALSE(objectHandle);
  EXPECT_EQ(handle.get(), nullptr);
  auto j = TakeJournal();
  // Reads from the back because the earlier lines hold the wakes and starts of both probes.
  // Disable has to come directly before destroy.
  EXPECT_EQ(j.back(), "Victim.OnDestroy");
  EXPECT_EQ(j[j.size() - 2], "Victim.OnDisable");
}

TEST_F(Lifecycle, AStaleHandleNeverReachesAnObjectInTheSameSlot) {
  Make();
  Probe* first = Spawn("First");
  host::Ref<Probe> stale = first;
  host::Destroy(&first->gameObject());
  Frames(1);
  Probe* second = Spawn("Second");  // reuses the freed slot
  // Proves the slot really was reused; otherwise the next two checks would not cover the dangerous
  // case. With equal indices, the index alone cannot tell the old object from the new one.
  EXPECT_EQ(second->gameObject().id().index, stale.id().index);
  EXPECT_FALSE(stale);
  EXPECT_THROW(stale->Ping(), host::MissingReference);
}

TEST_F(Lifecycle, DelayedDestroyWaitsItsGameTime) {
  Make();
  Probe* p = Spawn("P");
  host::Ref<Probe> h = p;
  host::Destroy(&p->gameObject(), 0.5);
  // At 1/60 s a frame, 29 frames make about 0.483 s, short of the 0.5 s delay; the 30th reaches it
  // and the object is gone by the end of that frame.
  Frames(29);
  EXPECT_TRUE(h);
  Frames(1);
  EXPECT_FALSE(h);
}

TEST_F(Lifecycle, MissingReferenceEndsOnlyThatCallback) {
  Make();
  Probe* broken = Spawn("Broken");
  host::Ref<host::GameObject> none;
  broken->onUpdate = [&](Probe& self) {
    self.Note("before");
    none->SetActive(false);  // raises
    self.Note("after");
  };
  Probe* fine = Spawn("Fine");
  fine->logUpdates = true;
  Frames(2);
  auto j = TakeJournal();
  // Two frames give two "before" lines: a raise ends the running callback but does not switch the
  // behaviour off, so it is called again next frame.
  EXPECT_EQ(std::count(j.begin(), j.end(), "Broken.before"), 2);
  EXPECT_EQ(std::count(j.begin(), j.end(), "Broken.after"), 0);
  EXPECT_EQ(std::count(j.begin(), j.end(), "Fine.Update"), 2);
  ASSERT_FALSE(world->logLines().empty());
  EXPECT_NE(world->logLines().front().find("missing reference"), std::string::npos);
}

TEST_F(Lifecycle, FindSeesActiveObjectsOnlyAndKeptObjectsAfterTheScene) {
  Make();
  host::GameObject* kept = world->CreateObject("Twin", nullptr);
  kept->SetTag("Service");
  world->DontDestroyOnLoad(kept);
  host::GameObject* scene = world->CreateObject("Twin", nullptr);
  host::GameObject* hidden = world->CreateObject("Hidden", scene);
  hidden->SetTag("Service");
  // The kept twin was created first, so creation order would return it. Objects of the scene are
  // searched before those kept across loads.
  EXPECT_EQ(host::Find("Twin"), scene);
  EXPECT_EQ(host::FindWithTag("Service"), hidden);
  hidden->SetActive(false);
  EXPECT_EQ(host::Find("Hidden"), nullptr);
  // With the scene's tagged object hidden, the same search falls through to the kept one.
  EXPECT_EQ(host::FindWithTag("Service"), kept);
  // A path from the root skips inactive objects just as a plain name does.
  EXPECT_EQ(host::Find("/Twin/Hidden"), nullptr);
  hidden->SetActive(true);
  EXPECT_EQ(host::Find("/Twin/Hidden"), hidden);
}

TEST_F(Lifecycle, ReparentingKeepsTheWorldPose) {
  Make();
  host::GameObject* parent = world->CreateObject("Parent", nullptr);
  parent->transform().SetPosition({10, 0, 5});
  parent->transform().SetEulerAngles({0, 90, 0});
  parent->transform().SetLocalScale({2, 2, 2});
  host::GameObject* child = world->CreateObject("Child", nullptr);
  child->transform().SetPosition({11, 0, 5});
  // Without a second argument the world pose is kept, so the local position, rotation and scale
  // are recomputed against the new parent.
  child->SetParent(parent);
  host::Vec3 p = child->transform().position();
  EXPECT_NEAR(p.x, 11, 1e-4);
  EXPECT_NEAR(p.z, 5, 1e-4);
  // Turned 90 degrees, the parent faces +x: the child, one unit along +x, sits half a unit
  // (the parent is twice as large) straight ahead of it.
  host::Vec3 local = child->transform().localPosition();
  EXPECT_NEAR(local.x, 0, 1e-4);
  EXPECT_NEAR(local.z, 0.5, 1e-4);
  // The child's world scale of 1 divided by the parent's 2 gives 0.5; multiplied back through the
  // parent it is 1 again in the next check.
  EXPECT_NEAR(child->transform().localScale().x, 0.5, 1e-4);
  EXPECT_NEAR(child->transform().lossyScale().x, 1, 1e-4);
  child->SetParent(nullptr);
  EXPECT_NEAR(child->transform().position().x, 11, 1e-4);
  EXPECT_NEAR(child->transform().lossyScale().x, 1, 1e-4);
  // A detached object joins the scene's roots at the end of the list.
  EXPECT_EQ(world->sceneRoots().back(), child);
}

TEST_F(Lifecycle, ReparentingWithoutKeepingTheWorldPoseKeepsTheLocalPose) {
  Make();
  host::GameObject* parent = world->CreateObject("Parent", nullptr);
  parent->transform().SetPosition({10, 0, 5});
  host::GameObject* child = world->CreateObject("Child", nullptr);
  child->transform().SetPosition({1, 0, 2});
  // Passing false keeps the local numbers, so the child moves in the world: 10 + 1 = 11 along x
  // and 5 + 2 = 7 along z.
  child->SetParent(parent, false);
  EXPECT_EQ(child->transform().localPosition(), (host::Vec3{1, 0, 2}));
  EXPECT_NEAR(child->transform().position().x, 11, 1e-4);
  EXPECT_NEAR(child->transform().position().z, 7, 1e-4);
}

// A parent with a probe and a child with a probe, both woken and started; then one frame with
// the case's action at its start.
struct EndCase {
  const char* name;
  // Runs between two frames, once both probes have started and their earlier lines are dropped.
  std::function<void(Probe& parent, Probe& child)> act;
  // The P and C lines expected from the frame after the action. Calls that the action makes at
  // once are not among them.
  std::vector<std::string> journal;
};

class EndOfLife : public WorldTest, public ::testing::WithParamInterface<EndCase> {};

TEST_P(EndOfLife, CallsComeInOrderAndAtTheEndOfTheFrame) {
  Make();
  Probe* parent = Spawn("P");
  Probe* child = Spawn("C", &parent->gameObject());
  // A destroy call still finds the rest of the tree alive.
  host::Ref<Probe> childHandle = child;
  parent->hook = [&](Probe& self, const std::string& call) {
    // Note calls the hook again with the new text. That text is not "OnDestroy", so the nesting
    // stops after one level.
    if (call == "OnDestroy") self.Note(childHandle ? "sees C" : "lost C");
  };
  Frames(1);
  TakeJournal();
  GetParam().act(*parent, *child);
  Probe* updater = Spawn("U");  // notes the end of the update pass
  updater->onUpdate = [](Probe& u) { u.Note("updated"); };
  // Drops the updater's wake and also whatever the action called immediately, such as the
  // OnDisable of a SetActive(false). What remains is what the frame itself delivers.
  TakeJournal();
  Frames(1);
  auto j = TakeJournal();
  // The updater's own Start and "updated" lines are left out, so the cases list only the calls of
  // the parent and child.
  std::erase_if(j, [](const std::string& l) { return l.starts_with("U."); });
  EXPECT_EQ(j, GetParam().journal);
  Frames(1);
  EXPECT_THAT(TakeJournal(), ElementsAre("U.updated")) << "nothing is called twice";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, EndOfLife,
    ::testing::Values(
        EndCase{"DestroyParent",
                [](Probe& p, Probe&) { host::Destroy(&p.gameObject()); },
                {"P.OnDisable", "C.OnDisable", "P.OnDestroy", "P.sees C", "C.OnDestroy"}},
        EndCase{"DestroyChildOnly",
                [](Probe&, Probe& c) { host::Destroy(&c.gameObject()); },
                {"C.OnDisable", "C.OnDestroy"}},
        EndCase{"DestroyHiddenParent",
                [](Probe& p, Probe&) {
                  // Hiding disables both probes at once, before the journal is cleared. At the end
                  // of the frame they are already disabled, so only the OnDestroy calls remain.
                  p.gameObject().SetActive(false);
                  host::Destroy(&p.gameObject());
                },
                {"P.OnDestroy", "P.sees C", "C.OnDestroy"}},
        EndCase{"DestroyedObjectIsStillUsableUntilTheEnd",
                [](Probe& p, Probe&) {
                  host::Destroy(&p.gameObject());
                  // Hiding and showing still work on an object marked for destruction. It ends up
                  // active again, so the end of the frame disables both probes once more before
                  // destroying them.
                  p.gameObject().SetActive(false);
                  p.gameObject().SetActive(true);
                  EXPECT_TRUE(p.gameObject().activeInHierarchy());
                },
                {"P.OnDisable", "C.OnDisable", "P.OnDestroy", "P.sees C", "C.OnDestroy"}},
        EndCase{"DisableThenDestroyTheBehavioursObject",
                [](Probe& p, Probe&) {
                  // Turns off the parent's behaviour but not its object, so the child stays
                  // enabled and is the only one to get OnDisable at the end.
                  p.SetEnabled(false);
                  host::Destroy(&p.gameObject());
                },
                {"C.OnDisable", "P.OnDestroy", "P.sees C", "C.OnDestroy"}}),
    [](const auto& tp) { return std::string(tp.param.name); });

TEST_F(Lifecycle, ANeverShownObjectIsDestroyedWithoutCalls) {
  Make();
  host::GameObject* o = world->NewObject("Hidden", nullptr);
  o->SetActive(false);
  o->AddComponent<Probe>();
  // The object is hidden, so this wake delivers no Awake, and a behaviour that never woke gets no
  // OnDestroy when its object goes.
  world->Wake(o);
  host::Ref<host::GameObject> h = o;
  host::Destroy(o);
  Frames(1);
  EXPECT_FALSE(h);
  EXPECT_THAT(TakeJournal(), IsEmpty());
}

TEST_F(Lifecycle, ASceneWakesAsAWhole) {
  // As the content loader does: the scene is built, nothing wakes it, the load does.
  Make({{"Level", [](runtime::World& w) {
           host::GameObject* a = w.NewObject("A", nullptr);
           a->AddComponent<Probe>()->hook = [](Probe& self, const std::string& call) {
             if (call != "Awake") return;
             // B has not woken yet, but it can already be found, because the load makes the whole
             // scene active before the first Awake.
             host::GameObject* b = host::Find("B");
             self.Note(b ? "found B" : "no B");
             // Enabling a behaviour that has not woken calls nothing on the spot. Its OnEnable
             // arrives right after its own Awake, when the load gets to B.
             if (b) b->GetComponent<Probe>()->SetEnabled(true);
           };
           host::GameObject* b = w.NewObject("B", nullptr);
           b->AddComponent<Probe>()->SetEnabled(false);
         }}});
  world->RequestLoad(0);
  Frames(1);
  EXPECT_THAT(TakeJournal(), ElementsAre("A.Awake", "A.found B", "A.OnEnable", "B.Awake",
                                         "B.OnEnable", "A.Start", "B.Start"));
}

// Records what the front ends would show of objects being shown and hidden.
class ActiveRecorder : public runtime::WorldObserver {
 public:
  // Writes to the same journal as the probes, so the expectations also fix where the notification
  // falls among the calls.
  void OnActiveChanged(const host::GameObject& o, bool active) override {
    Journal().push_back("shown:" + o.name() + (active ? "=on" : "=off"));
  }
};

TEST_F(Lifecycle, AWakeCallThatHidesALaterObjectLeavesItUntouched) {
  ActiveRecorder recorder;
  Make({{"Level", [](runtime::World& w) {
           host::GameObject* a = w.NewObject("A", nullptr);
           a->AddComponent<Probe>()->hook = [](Probe&, const std::string& call) {
             // Runs while the load is still waking A, before B has had its turn.
             if (call == "Awake") host::Find("B")->SetActive(false);
           };
           w.NewObject("B", nullptr)->AddComponent<Probe>();
         }}});
  world->SetObserver(&recorder);
  world->RequestLoad(0);
  Frames(1);
  // B leaves no line at all, not even "shown:B=off", since it was never shown. For A, the
  // notification comes after OnEnable and before Start.
  EXPECT_THAT(TakeJournal(), ElementsAre("A.Awake", "A.OnEnable", "shown:A=on", "A.Start"));
  // B was built last, so it is the last root. host::Find would not return it while it is hidden.
  world->sceneRoots().back()->SetActive(true);
  Frames(1);
  EXPECT_THAT(TakeJournal(), ElementsAre("B.Awake", "B.OnEnable", "shown:B=on", "B.Start"));
  // The world belongs to the fixture and outlives the local recorder, so the pointer must be
  // cleared before the recorder goes out of scope.
  world->SetObserver(nullptr);
}

TEST_F(Lifecycle, EveryObjectOfAShownTreeIsActiveBeforeTheFirstEnableCall) {
  Make();
  Probe* parent = Spawn("P");
  Probe* child = Spawn("C", &parent->gameObject());
  parent->gameObject().SetActive(false);
  // Set only after the hide, so it sees just the enabling below. P.OnEnable already finds C active
  // although C.OnEnable has not run: the tree's state changes first, the calls follow.
  parent->hook = [&](Probe& self, const std::string& call) {
    if (call == "OnEnable")
      self.Note(child->gameObject().activeInHierarchy() ? "C active" : "C inactive");
  };
  TakeJournal();
  parent->gameObject().SetActive(true);
  EXPECT_THAT(TakeJournal(), ElementsAre("P.OnEnable", "P.C active", "C.OnEnable"));
}

// A missing reference raised at each boundary between the runtime and game code: the rest of
// that callback does not run, the error is logged with its place, and the frame goes on.
struct RaiseCase {
  const char* boundary;  // the call whose hook raises
  const char* place;     // what the log line names
  bool viaHandle;        // through an unset handle, else by raising it directly
  // Sets off the boundary after the probe is woken. It is empty for Awake and Start, which the
  // wake and the first frame bring about by themselves.
  std::function<void(Probe&)> provoke;
};

class MissingReferences : public WorldTest, public ::testing::WithParamInterface<RaiseCase> {};

// The first wait puts "Step" in a later frame, where the runtime resumes the sequence. "NextStep"
// would appear only if the sequence were resumed after raising.
host::Sequence RaisingSteps(Probe& p) {
  co_await host::NextFrame();
  p.Note("Step");
  co_await host::NextFrame();
  p.Note("NextStep");
}

TEST_P(MissingReferences, EndOnlyTheCallbackThatRaisedThem) {
  const RaiseCase& c = GetParam();
  Make();
  Probe* fine = Spawn("Fine");
  fine->logUpdates = true;
  // Built but not woken, so the hook is in place in time for the Awake case.
  Probe* broken = Build("Broken");
  broken->hook = [&](Probe& self, const std::string& call) {
    if (call != c.boundary) return;
    if (c.viaHandle) {
      host::Ref<host::Text> unset;
      unset->SetText("never");
    } else {
      host::ThrowMissingReference("AudioSource");
    }
    // Reached only if the raise failed to leave the hook; the count of zero below relies on it.
    self.Note("went on");
  };
  world->Wake(&broken->gameObject());
  c.provoke(*broken);
  // Three frames leave room for the slower cases: the 0.02 s Invoke is not due after one frame of
  // about 0.0167 s but is after two.
  Frames(3);
  auto j = TakeJournal();
  // Note writes its line before it calls the hook, so the raising call itself is recorded, and
  // exactly once.
  EXPECT_EQ(std::count(j.begin(), j.end(), "Broken." + std::string(c.boundary)), 1);
  EXPECT_EQ(std::count(j.begin(), j.end(), "Broken.went on"), 0);
  EXPECT_EQ(std::count(j.begin(), j.end(), "Fine.Update"), 3) << "the frames go on";
  EXPECT_EQ(std::count(j.begin(), j.end(), "Broken.NextStep"), 0) << "a raising sequence ends";
  if (std::string(c.boundary) == "Awake") {
    EXPECT_EQ(std::count(j.begin(), j.end(), "Broken.OnEnable"), 1) << "only the wake call ends";
  }
  bool logged = false;
  // Both texts must stand in the same line, so the error is logged together with the place where
  // it was raised.
  for (const std::string& line : world->logLines())
    logged |= line.find("missing reference") != std::string::npos &&
              line.find(c.place) != std::string::npos;
  EXPECT_TRUE(logged) << "no log line names " << c.place;
}

INSTANTIATE_TEST_SUITE_P(
    Boundaries, MissingReferences,
    ::testing::Values(RaiseCase{"Awake", "Probe.Awake on \"Broken\"", true, [](Probe&) {}},
                      RaiseCase{"Start", "Probe.Start on \"Broken\"", false, [](Probe&) {}},
                      RaiseCase{"OnDisable", "Probe.OnDisable on \"Broken\"", true,
                                [](Probe& p) { p.SetEnabled(false); }},
                      RaiseCase{"Raise", "Probe.Raise", false,
                                [](Probe& p) { p.Invoke("Raise", 0.02); }},
                      RaiseCase{"Step", "sequence of Probe", true,
                                [](Probe& p) { p.StartSequence(RaisingSteps(p)); }},
                      RaiseCase{"OnTriggerEnter", "Probe.OnTriggerEnter on \"Broken\"", false,
                                [](Probe& p) {
                                  auto* volume = p.gameObject().AddComponent<host::Collider>();
                                  volume->isTrigger = true;
                                  host::GameObject* bus = host::CreateObject("Bus");
                                  bus->AddComponent<host::Collider>();
                                  // The table's functions capture nothing and receive only the
                                  // probe, so the world is reached through World::current.
                                  runtime::World::current->physics().ForceEnter(*bus, *volume);
                                }}),
    [](const auto& tp) { return std::string(tp.param.boundary); });

}  // namespace
}  // namespace testing_world
