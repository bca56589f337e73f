// Passenger walkers: the walk itself and what each finish hands back to the level.
#include <string>
#include <vector>

#include "actors/fuel.h"
#include "actors/walkers.h"
#include "tests/unit/actors/actors_world.h"

namespace actors_test {
namespace {

// The free-drive manager as the walkers meet it: by its bound names.
class FreeGamePlayManager : public host::BehaviourOf<FreeGamePlayManager> {
 public:
  static constexpr std::string_view kClassName = "FreeGamePlayManager";
  // The strings are the contract: the walkers reach these members by name, so renaming one here
  // cuts the link without a compile error.
  static void Bind(host::Binder<FreeGamePlayManager>& b) {
    b.Instance("Instance", &Instance);
    b.Field("Level_Index", &FreeGamePlayManager::Level_Index);
    b.Field("DriveCamera", &FreeGamePlayManager::DriveCamera);
    b.Field("controllers", &FreeGamePlayManager::controllers);
    b.Field("levelPrefab", &FreeGamePlayManager::levelPrefab);
  }
  // Static, so it is shared by all tests in the program; Start points it at the newest manager.
  static inline host::Ref<FreeGamePlayManager> Instance;
  int Level_Index = 0;
  host::Ref<host::GameObject> DriveCamera;
  host::Ref<host::GameObject> controllers;
  host::Ref<host::GameObject> levelPrefab;
  void Start() override { Instance = this; }
};

// Builds walkers with waypoints and, where needed, a free-drive level. A test starts a walk, runs
// past its arrival and then checks which cameras, controls, markers and passengers the finish
// switched.
class WalkersTest : public ActorsTest {
 protected:
  // The type is registered in the constructor, ahead of any Make call that creates the manager.
  WalkersTest() { standIns.Add<FreeGamePlayManager>(); }

  // A walker with its waypoints under one parent: each waypoint `step` further along x.
  template <class W>
  W* Walker(runtime::World& w, int waypointCount, float spacing = 4) {
    host::GameObject* stopScene = Object(w, "StopScene", true);
    // The parent is placed away from the origin so that local and world coordinates differ; a walk
    // that mixed the two would not arrive on time.
    stopScene->transform().SetPosition({100, 0, 50});
    host::GameObject* figure = Object(w, "Walker", true, stopScene);
    figure->AddComponent<host::Animator>();
    W* walker = figure->AddComponent<W>();
    for (int i = 0; i < waypointCount; ++i) {
      host::GameObject* p = Object(w, "wp" + std::to_string(i), true, stopScene);
      // With the default spacing the waypoints are at x 4, 8 and 12. A spacing of 0 puts them all
      // on the parent's origin.
      p->transform().SetLocalPosition({spacing * static_cast<float>(i + 1), 0, 0});
      // A yaw of 90 degrees faces along x, the direction of the walk.
      p->transform().SetLocalEulerAngles({0, 90, 0});
      walker->waypoints.push_back(p);
    }
    return walker;
  }

  // The free-drive level: 19 children, the route markers and the marker shown after route 0.
  void FreeDrive(runtime::World& w, int levelIndex) {
    auto* m = w.CreateObject("FreeDrive", nullptr)->AddComponent<FreeGamePlayManager>();
    m->Level_Index = levelIndex;
    m->DriveCamera = Object(w, "FreeDriveCamera", false);
    m->controllers = Object(w, "FreeControllers", false);
    host::GameObject* level = Object(w, "FreeLevel", true);
    // Route r uses three children: 3r marks it as selected, 3r + 1 is its drop marker and 3r + 2
    // its pick-up marker. Child 18 is the marker that follows route 0. All start hidden, so a test
    // switches on just what it needs.
    for (int i = 0; i < 19; ++i) Object(w, "child" + std::to_string(i), false, level);
    m->levelPrefab = level;
    free = m;
  }
  // Needs FreeDrive to have run in the same test, since free is null until then.
  host::GameObject& FreeChild(int i) const { return *free->levelPrefab->child(i); }

  FreeGamePlayManager* free = nullptr;
};

TEST_F(WalkersTest, ArrivesAfterDistanceOverSpeedAndFinishesInThatFrame) {
  actors::pickPassenegers* walker = nullptr;
  Make(2, [&](runtime::World& w) { walker = Walker<actors::pickPassenegers>(w, 1); });
  // Unlike the raw pointer, the Ref turns empty when the walker is destroyed, so it can still be
  // tested after the walk.
  host::Ref<actors::pickPassenegers> alive = walker;
  EXPECT_EQ(actors::pickPassenegers::instance.get(), walker);
  walker->movePassenger();
  const double from = world->gameTime();
  // One waypoint 4 units away at 2 units per second takes 2 s. Two frames before that the walker
  // must still exist.
  RunTo(from, 2.0 - 2 * kStep);
  // Fatal on failure, because the next line dereferences the walker.
  ASSERT_TRUE(alive);
  EXPECT_FALSE(walker->gameObject().destroyed());
  RunTo(from, 2.0 + 1e-3);
  EXPECT_FALSE(alive) << "the walker removes itself in the frame it arrives";
  EXPECT_FALSE(actors::pickPassenegers::instance);
}

TEST_F(WalkersTest, FacesTheWaypointAndAdvancesOneWaypointPerFrame) {
  actors::dropassengers* walker = nullptr;
  Make(2, [&](runtime::World& w) {
    // With no distance to cover, the frame count shows the waypoint logic alone: three waypoints
    // take three frames, even though all are reached at once.
    walker = Walker<actors::dropassengers>(w, 3, 0);  // all three waypoints where it stands
    walker->transform().SetLocalPosition({0, 0, 0});
  });
  walker->movePassenger();
  Frames(1);
  EXPECT_EQ(walker->waypointIndex, 1);
  // The walker takes its heading from the waypoint's yaw.
  EXPECT_NEAR(walker->transform().rotation().Yaw(), 90, 1e-3);
  Frames(1);
  EXPECT_EQ(walker->waypointIndex, 2);
  EXPECT_FALSE(walker->gameObject().destroyed());
  Frames(1);
  EXPECT_TRUE(manager->comp->activeSelf()) << "the third frame ends the walk";
}

// What a career boarding walk hands back, by level.
struct BoardingCase {
  int level;
  // Whether the finish brings up the completion panel, which also switches the handler's animator
  // off.
  bool completes;
  // Whether the driving camera and controls come back; the handler's own camera is then off.
  bool backToDriving;
  bool lowFuel;
};

TEST_F(WalkersTest, CareerBoardingFinishByLevel) {
  // Levels 1 and 8 complete and return to driving, 4, 13 and 19 just return, and level 2 does
  // neither, so its view stays on the stop scene.
  const std::vector<BoardingCase> cases{
      {1, true, true, false},
      {8, true, true, false},
      {4, false, true, false},
      {19, false, true, false},
      {2, false, false, false},
      // the fuel level's walk hands the view back; the pick-up scene makes the refuel offer
      {13, false, true, false},
  };
  for (const BoardingCase& c : cases) {
    SCOPED_TRACE("level " + std::to_string(c.level));
    TearDown();
    SetUp();
    actors::pickPassenegers* walker = nullptr;
    actors::Fuel* fuel = nullptr;
    Make(c.level, [&](runtime::World& w) {
      // Half a unit at 2 units per second is a quarter of a second, so the 30 frames below cover
      // the walk and its finish.
      walker = Walker<actors::pickPassenegers>(w, 1, 0.5f);
      fuel = w.CreateObject("Fuel", nullptr)->AddComponent<actors::Fuel>();
    });
    host::Ref<actors::pickPassenegers> alive = walker;
    // Read per case because the starting tank depends on the level: 50 on level 1 and 100 on the
    // others here.
    const float fuelBefore = fuel->currentvalue;
    walker->movePassenger();
    Frames(30);
    EXPECT_FALSE(alive);
    EXPECT_EQ(manager->comp->activeSelf(), c.completes);
    EXPECT_EQ(handler->anim->enabled, !c.completes);
    EXPECT_EQ(manager->DriveCamera->activeSelf(), c.backToDriving);
    EXPECT_EQ(manager->controllers->activeSelf(), c.backToDriving);
    EXPECT_EQ(handler->Cam->activeSelf(), !c.backToDriving);
    EXPECT_EQ(manager->PaidFuelbutton->activeSelf(), c.lowFuel);
    EXPECT_FLOAT_EQ(fuel->currentvalue, c.lowFuel ? 20.0f : fuelBefore);
  }
}

TEST_F(WalkersTest, BoardingWithBothFlagsWalksOnlyTheCareerWalk) {
  actors::pickPassenegers* walker = nullptr;
  Make(4, [&](runtime::World& w) {
    walker = Walker<actors::pickPassenegers>(w, 1, 0.5f);
    FreeDrive(w, 0);
    // Selects route 0, so a free-drive finish would show its drop marker, child 1. The marker
    // staying hidden proves that this finish did not run.
    FreeChild(0).SetActive(true);
  });
  walker->start = true;
  walker->Fstart = true;
  Frames(30);
  EXPECT_TRUE(manager->DriveCamera->activeSelf());
  EXPECT_FALSE(free->DriveCamera->activeSelf());
  EXPECT_FALSE(FreeChild(1).activeSelf());
}

TEST_F(WalkersTest, CareerAlightingHidesThePassengerAndCompletes) {
  actors::dropassengers* walker = nullptr;
  // Two waypoints, at 0.5 and 1 unit, make a walk of about half a second.
  Make(6, [&](runtime::World& w) { walker = Walker<actors::dropassengers>(w, 2, 0.5f); });
  walker->movePassenger();
  Frames(60);
  EXPECT_FALSE(handler->passenger->activeSelf());
  EXPECT_TRUE(manager->comp->activeSelf());
  // The completion pays 1000 coins into a store that had none.
  EXPECT_EQ(prefs.GetInt("coinAmount"), 1000);
}

TEST_F(WalkersTest, FreeDriveBoardingSwitchesTheMarkersOfEverySelectedRoute) {
  actors::pickPassenegers* walker = nullptr;
  Make(0, [&](runtime::World& w) {
    walker = Walker<actors::pickPassenegers>(w, 1, 0.5f);
    FreeDrive(w, 0);
    // Routes 1 and 3 use children 3 to 5 and 9 to 11. Boarding must show drop markers 4 and 10 and
    // hide pick-up markers 5 and 11.
    for (int route : {1, 3}) {
      FreeChild(3 * route).SetActive(true);      // selected
      FreeChild(3 * route + 2).SetActive(true);  // pick-up marker
    }
    // Its pick-up marker is on but child 0 is off, so route 0 must be passed over: child 2 stays
    // on and child 1 stays off.
    FreeChild(2).SetActive(true);  // route 0's pick-up marker, route not selected
  });
  walker->FmovePassengers();
  Frames(30);
  EXPECT_TRUE(free->DriveCamera->activeSelf());
  EXPECT_TRUE(free->controllers->activeSelf());
  EXPECT_FALSE(handler->Cam->activeSelf());
  EXPECT_FALSE(handler->anim->enabled);
  for (int route : {1, 3}) {
    EXPECT_TRUE(FreeChild(3 * route + 1).activeSelf()) << "route " << route;
    EXPECT_FALSE(FreeChild(3 * route + 2).activeSelf()) << "route " << route;
  }
  EXPECT_FALSE(FreeChild(1).activeSelf());
  EXPECT_TRUE(FreeChild(2).activeSelf());
}

TEST_F(WalkersTest, FreeDriveAlightingPerRoute) {
  for (int route = 0; route < 4; ++route) {
    SCOPED_TRACE("route " + std::to_string(route));
    TearDown();
    SetUp();
    actors::dropassengers* walker = nullptr;
    Make(0, [&](runtime::World& w) {
      walker = Walker<actors::dropassengers>(w, 1, 0.5f);
      FreeDrive(w, 0);
      handler->passenger1 = Object(w, "passenger1", true);
      handler->passenger2 = Object(w, "passenger2", true);
      handler->passenger3 = Object(w, "passenger3", true);
      // The route's drop marker (1, 4, 7 or 10), which the finish has to hide.
      FreeChild(3 * route + 1).SetActive(true);
    });
    const std::vector<host::Ref<host::GameObject>> figures{
        handler->passenger, handler->passenger1, handler->passenger2, handler->passenger3};
    // Figures and start methods are both indexed by route, so the two lists must keep the same
    // order.
    const std::vector<void (actors::dropassengers::*)()> starts{
        &actors::dropassengers::FmovePassenger, &actors::dropassengers::FmovePassenger1,
        &actors::dropassengers::FmovePassenger2, &actors::dropassengers::FmovePassenger3};
    (walker->*starts[static_cast<std::size_t>(route)])();
    Frames(30);
    // Exactly one figure disappears, the one that belongs to the route.
    for (int k = 0; k < 4; ++k)
      EXPECT_EQ(figures[static_cast<std::size_t>(k)]->activeSelf(), k != route);
    EXPECT_FALSE(FreeChild(3 * route + 1).activeSelf());
    EXPECT_EQ(FreeChild(18).activeSelf(), route == 0);
    EXPECT_TRUE(free->DriveCamera->activeSelf());
    EXPECT_FALSE(handler->Cam->activeSelf());
    EXPECT_FALSE(manager->comp->activeSelf()) << "a free-drive drop completes nothing";
  }
}

TEST_F(WalkersTest, OtherFreeDriveLevelsOnlyRemoveTheWalker) {
  actors::pickPassenegers* boarding = nullptr;
  actors::dropassengers* alighting = nullptr;
  Make(0, [&](runtime::World& w) {
    boarding = Walker<actors::pickPassenegers>(w, 1, 0.5f);
    alighting = Walker<actors::dropassengers>(w, 1, 0.5f);
    // Level index 2 instead of the 0 used by the other free-drive tests.
    FreeDrive(w, 2);
    // Route 0 is set up as if in use: at index 0 the alighting finish would hide child 1 and show
    // child 18, so both are checked as unchanged.
    FreeChild(0).SetActive(true);
    FreeChild(1).SetActive(true);
  });
  host::Ref<actors::pickPassenegers> b = boarding;
  host::Ref<actors::dropassengers> a = alighting;
  boarding->FmovePassengers();
  alighting->FmovePassenger();
  Frames(30);
  EXPECT_FALSE(b);
  EXPECT_FALSE(a);
  // The passenger is still hidden on these levels, but the view and the markers are not touched.
  EXPECT_FALSE(handler->passenger->activeSelf());
  EXPECT_TRUE(handler->Cam->activeSelf());
  EXPECT_TRUE(handler->anim->enabled);
  EXPECT_FALSE(free->DriveCamera->activeSelf());
  EXPECT_TRUE(FreeChild(1).activeSelf());
  EXPECT_FALSE(FreeChild(18).activeSelf());
}

TEST_F(WalkersTest, PauseStopsTheWalk) {
  actors::pickPassenegers* walker = nullptr;
  Make(2, [&](runtime::World& w) { walker = Walker<actors::pickPassenegers>(w, 1); });
  walker->movePassenger();
  Frames(30);
  // Taken partway through the 4-unit walk, so a walker that ignored the pause would have moved on
  // or finished.
  const host::Vec3 at = walker->transform().localPosition();
  world->SetTimeScale(0);
  Frames(120);
  EXPECT_EQ(walker->transform().localPosition(), at);
  EXPECT_FALSE(walker->gameObject().destroyed());
}

TEST_F(WalkersTest, WalkerWithoutWaypointsStopsWithALogLine) {
  actors::pickPassenegers* walker = nullptr;
  Make(2, [&](runtime::World& w) { walker = Walker<actors::pickPassenegers>(w, 0); });
  walker->movePassenger();
  Frames(3);
  // An empty list clears the start flag and leaves the walker in place, without running a finish
  // that would remove it.
  EXPECT_FALSE(walker->start);
  EXPECT_FALSE(walker->gameObject().destroyed());
  EXPECT_TRUE(Logged("has no waypoint"));
}

}  // namespace
}  // namespace actors_test
