// The order in which behaviours are woken, enabled, started, updated, disabled and destroyed.
#include <gmock/gmock.h>

#include "fixture.h"
#include "host/log.h"

namespace testing_world {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

class Lifecycle : public WorldTest {};

TEST_F(Lifecycle, SceneObjectsWakeOnLoadAndStartBeforeTheirFirstUpdate) {
  Make({{"Level", [](runtime::World& w) {
           host::GameObject* a = w.NewObject("A", nullptr);
           a->AddComponent<Probe>()->logUpdates = true;
           host::GameObject* b = w.NewObject("B", a);
           b->AddComponent<Probe>();
           w.Wake(a);
         }}});
  world->RequestLoad(0);
  EXPECT_THAT(TakeJournal(), IsEmpty()) << "a load waits for the next frame";
  Frames(1);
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
    if (!made) {
      made = Spawn("Made");
      made->logUpdates = true;
      made->Note("created");
    }
  };
  Frames(1);
  EXPECT_THAT(TakeJournal(), ElementsAre("Maker.Awake", "Maker.OnEnable", "Maker.Start",
                                         "Made.Awake", "Made.OnEnable", "Made.created",
                                         "Made.Start", "Made.LateUpdate"));
  Frames(1);
  EXPECT_THAT(TakeJournal(), ElementsAre("Made.Update", "Made.LateUpdate"));
}

TEST_F(Lifecycle, HidingAndShowingRepeatsOnlyEnableAndDisable) {
  Make();
  Probe* p = Spawn("P");
  host::GameObject* child = world->CreateObject("C", &p->gameObject());
  child->AddComponent<Probe>();
  Frames(1);
  TakeJournal();
  p->gameObject().SetActive(false);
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
  p->SetEnabled(false);
  world->Wake(o);
  Frames(2);
  EXPECT_THAT(TakeJournal(), ElementsAre("D.Awake"));
  p->SetEnabled(true);
  Frames(1);
  EXPECT_THAT(TakeJournal(), ElementsAre("D.OnEnable", "D.Start"));
  p->SetEnabled(false);
  p->SetEnabled(true);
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
    seenAliveAfterDestroy = static_cast<bool>(handle) && handle->gameObject().destroyed();
  };
  Frames(1);
  EXPECT_TRUE(seenAliveAfterDestroy) << "a destroyed object is usable until the end of the frame";
  EXPECT_FALSE(handle);
  EXPECT_FALSE(objectHandle);
  EXPECT_EQ(handle.get(), nullptr);
  auto j = TakeJournal();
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
  EXPECT_EQ(second->gameObject().id().index, stale.id().index);
  EXPECT_FALSE(stale);
  EXPECT_THROW(stale->Ping(), host::MissingReference);
}

TEST_F(Lifecycle, DelayedDestroyWaitsItsGameTime) {
  Make();
  Probe* p = Spawn("P");
  host::Ref<Probe> h = p;
  host::Destroy(&p->gameObject(), 0.5);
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
  EXPECT_EQ(host::Find("Twin"), scene);
  EXPECT_EQ(host::FindWithTag("Service"), hidden);
  hidden->SetActive(false);
  EXPECT_EQ(host::Find("Hidden"), nullptr);
  EXPECT_EQ(host::FindWithTag("Service"), kept);
  EXPECT_EQ(host::Find("/Twin/Hidden"), nullptr);
  hidden->SetActive(true);
  EXPECT_EQ(host::Find("/Twin/Hidden"), hidden);
}

TEST_F(Lifecycle, ReparentingKeepsTheWorldPose) {
  Make();
  host::GameObject* parent = world->CreateObject("Parent", nullptr);
  parent->transform().SetPosition({10, 0, 5});
  parent->transform().SetEulerAngles({0, 90, 0});
  host::GameObject* child = world->CreateObject("Child", nullptr);
  child->transform().SetPosition({11, 0, 5});
  child->SetParent(parent);
  host::Vec3 p = child->transform().position();
  EXPECT_NEAR(p.x, 11, 1e-4);
  EXPECT_NEAR(p.z, 5, 1e-4);
  host::Vec3 local = child->transform().localPosition();
  EXPECT_NEAR(local.z, -1, 1e-4) << "a parent turned 90 degrees sees +x as its -z";
  child->SetParent(nullptr);
  EXPECT_NEAR(child->transform().position().x, 11, 1e-4);
  EXPECT_EQ(world->sceneRoots().back(), child);
}

}  // namespace
}  // namespace testing_world
