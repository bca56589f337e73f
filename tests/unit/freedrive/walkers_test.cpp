// The passenger walkers of the city's stops, met through the free-drive manager: the boarding
// walk switches every chosen route, an alighting walk ends its own route.
#include <gmock/gmock.h>

#include <string>

#include "actors/walkers.h"
#include "free_drive_world.h"

namespace freedrive_test {
namespace {

// Tests call Play first, then StopScenePlays to put the driving view away, then build a walker and
// start it. What the walk restores, or leaves alone, is read from the handler, the markers and
// stopAnimator.
class Walkers : public FreeDriveWorld {
 protected:
  // A walker one unit from its only waypoint, both under one stop object.
  template <class W>
  W* Walker() {
    host::GameObject* stop = world->CreateObject("StopScene", nullptr);
    host::GameObject* figure = world->CreateObject("Walker", stop);
    W* walker = figure->AddComponent<W>();
    host::GameObject* waypoint = world->CreateObject("Waypoint", stop);
    waypoint->transform().SetLocalPosition({1, 0, 0});
    walker->waypoints.push_back(waypoint);
    return walker;
  }
  // The driving view is away while the stop scene plays.
  void StopScenePlays() {
    M().DriveCamera->SetActive(false);
    M().controllers->SetActive(false);
    Handler().Cam->SetActive(true);
    // The handler gets an animator of the test's own. The pointer is kept because the end of a
    // walk is judged by whether this animator is still enabled.
    stopAnimator = world->CreateObject("StopObject", nullptr)->AddComponent<host::Animator>();
    Handler().anim = stopAnimator;
  }
  // The Ref turns false once the figure is destroyed, which a raw pointer could not show. The wait
  // is capped at 120 frames. A failed ASSERT leaves only this helper, so the calling test goes on.
  void WalkUntilGone(host::GameObject* figure) {
    host::Ref<host::GameObject> walker = figure;
    for (int i = 0; i < 120 && walker; ++i) Frames(1);
    ASSERT_FALSE(walker) << "the walker is still there";
  }
  bool DrivingViewBack() {
    return Shown(M().DriveCamera) && Shown(M().controllers) && !Shown(Handler().Cam);
  }

  host::Animator* stopAnimator = nullptr;
};

TEST_F(Walkers, OneBoardingWalkSwitchesBothChosenRoutes) {
  Play(0);
  StopScenePlays();
  for (int route = 0; route < 4; ++route) Marker(3 * route + 2).SetActive(true);
  // Children 0 and 9 select routes 0 and 3, so 1 and 10 must come on and 2 and 11 go off.
  Marker(0).SetActive(true);
  Marker(9).SetActive(true);
  auto* walker = Walker<actors::pickPassenegers>();
  walker->FmovePassengers();
  WalkUntilGone(&walker->gameObject());
  EXPECT_TRUE(DrivingViewBack());
  EXPECT_FALSE(stopAnimator->enabled);
  for (int route = 0; route < 4; ++route) {
    const bool chosen = route == 0 || route == 3;
    EXPECT_EQ(Marker(3 * route + 1).activeSelf(), chosen) << "route " << route;
    EXPECT_EQ(Marker(3 * route + 2).activeSelf(), !chosen) << "route " << route;
  }
}

class Alighting : public Walkers, public ::testing::WithParamInterface<int> {};

TEST_P(Alighting, EndsItsOwnRoute) {
  const int route = GetParam();
  Play(0);
  StopScenePlays();
  host::GameObject* figures[] = {Handler().passenger.get(), Handler().passenger1.get(),
                                 Handler().passenger2.get(), Handler().passenger3.get()};
  // All four figures and destination markers start shown, so the loop below catches a walk that
  // ends another route as well as its own.
  for (host::GameObject* f : figures) f->SetActive(true);
  for (int r = 0; r < 4; ++r) Marker(3 * r + 1).SetActive(true);
  auto* walker = Walker<actors::dropassengers>();
  // Indexed by route; route 0's operation has no digit. The ASSERT stops the test if no operation
  // has that name, instead of waiting for a walk that never began.
  const char* start[] = {"FmovePassenger", "FmovePassenger1", "FmovePassenger2", "FmovePassenger3"};
  ASSERT_TRUE(walker->CallOperation(start[route]));
  WalkUntilGone(&walker->gameObject());
  EXPECT_TRUE(DrivingViewBack());
  for (int r = 0; r < 4; ++r) {
    EXPECT_EQ(figures[r]->activeSelf(), r != route) << "route " << r;
    EXPECT_EQ(Marker(3 * r + 1).activeSelf(), r != route) << "route " << r;
  }
  // The after-drop marker comes on only when route 0's walk ends; the other three leave it hidden.
  EXPECT_EQ(Marker(18).activeSelf(), route == 0);
}

INSTANTIATE_TEST_SUITE_P(Routes, Alighting, ::testing::Values(0, 1, 2, 3));

TEST_F(Walkers, InAnotherLevelObjectTheWalksOnlyEndThemselves) {
  Play(2);
  StopScenePlays();
  Marker(0).SetActive(true);
  Marker(1).SetActive(true);
  Handler().passenger->SetActive(true);
  auto* boarding = Walker<actors::pickPassenegers>();
  auto* alighting = Walker<actors::dropassengers>();
  // Both figures are taken before the walks start, because the walker components are gone with
  // their objects afterwards.
  host::GameObject* boardingFigure = &boarding->gameObject();
  host::Ref<host::GameObject> alightingFigure = &alighting->gameObject();
  boarding->FmovePassengers();
  alighting->FmovePassenger();
  WalkUntilGone(boardingFigure);
  EXPECT_FALSE(alightingFigure);  // both walked the same way in the same frames
  // The alighting walk hides its figure in this level too; the view, the animator and the markers
  // are what it leaves alone.
  EXPECT_FALSE(Shown(Handler().passenger));
  // The three parts are checked one by one, since a false DrivingViewBack would already be
  // satisfied by a single one not restored.
  EXPECT_FALSE(Shown(M().DriveCamera));
  EXPECT_FALSE(Shown(M().controllers));
  EXPECT_TRUE(Shown(Handler().Cam));
  EXPECT_TRUE(stopAnimator->enabled);
  EXPECT_TRUE(Marker(1).activeSelf());
  EXPECT_FALSE(Marker(18).activeSelf());
}

}  // namespace
}  // namespace freedrive_test
