// The main menu's onboarding overlays: marked done and hidden on every visit, the career button
// brought to the parking overlay's place, and the two complete buttons.
#include <gtest/gtest.h>
#include "tests/support/game_world.h"

#include <string>
#include <vector>

#include "foundation/prefs_keys.h"
#include "host/components.h"
#include "host/scene.h"
#include "menus/on_board_tutorial.h"
#include "runtime/controls.h"
#include "runtime/world.h"

namespace {

// Builds a small mode page with its onboarding overlays, lets the tutorial component start on it,
// and checks the saved keys, the visibility of the overlays and the order of the page's children.
// The build function refills one shared record of scene objects on each run, and the tests read
// everything through that record. Start-up already hides the overlays and marks them done, so a
// test of the complete buttons must first undo that.
struct Scene {
  host::GameObject* page = nullptr;
  std::vector<host::GameObject*> careerOverlays;
  host::GameObject* parkingOverlay = nullptr;
  host::Button* careerComplete = nullptr;
  host::Button* parkingComplete = nullptr;
  host::GameObject* careerButton = nullptr;
};

class OnBoarding : public test_support::GameWorld {
 protected:
  void Make() {
    // The run opens directly on scene 1, the menu; the startup scene is there to hold position 0
    // and builds nothing.
    Start({{"Startup", nullptr}, {"MainMenu", [this](runtime::World& w) { Build(w); }}}, 1);
    Frames(2);
  }
  void Build(runtime::World& w) {
    // Build runs once per visit and appends to careerOverlays, so without this reset the list
    // would keep pointers from the previous run.
    scene = Scene{};
    scene.page = w.CreateObject("ModeSelection", nullptr);
    // Drawing order on the page: the career button first, the parking overlay third.
    scene.careerButton = w.CreateObject("CareerButton", scene.page);
    host::GameObject* pack = w.CreateObject("ModePack", scene.page);
    scene.parkingOverlay = w.CreateObject("OnBoardParking", scene.page);
    w.CreateObject("ParkingButton", scene.page);
    for (int i = 0; i < 2; ++i)
      scene.careerOverlays.push_back(w.CreateObject("OnBoardCareer" + std::to_string(i), nullptr));
    scene.careerComplete = w.CreateObject("CareerDone", nullptr)->AddComponent<host::Button>();
    scene.parkingComplete = w.CreateObject("ParkingDone", nullptr)->AddComponent<host::Button>();

    auto* t = w.CreateObject("OnBoard", nullptr)->AddComponent<menus::OnBoardTutorial>();
    t->OnBoardCareer = {scene.careerOverlays.begin(), scene.careerOverlays.end()};
    t->OnBoardCareerComplete = scene.careerComplete;
    t->OnBoardParking = scene.parkingOverlay;
    t->OnBoardParkingComplete = scene.parkingComplete;
    t->CareerButton = scene.careerButton;
    t->ModePack = pack;
    t->ModeSelection = scene.page;
  }
  std::vector<std::string> PageOrder() const {
    std::vector<std::string> names;
    for (host::GameObject* c : scene.page->children()) names.push_back(c->name());
    return names;
  }
  bool AnyCareerOverlayShown() const {
    for (host::GameObject* o : scene.careerOverlays)
      if (o->activeSelf()) return true;
    return false;
  }

  Scene scene;
};

TEST_F(OnBoarding, EveryVisitMarksBothDoneAndHidesTheOverlays) {
  // The parking unlock writes 0 to "OnBoardParking"; the menu overwrites it before it is read.
  prefs.SetInt(keys::OnBoardCareer, 0);
  prefs.SetInt(keys::OnBoardParking, 0);
  for (int visit = 1; visit <= 2; ++visit) {
    SCOPED_TRACE("visit " + std::to_string(visit));
    Make();
    EXPECT_EQ(prefs.GetInt(keys::OnBoardCareer), 1);
    EXPECT_EQ(prefs.GetInt(keys::OnBoardParking), 1);
    EXPECT_FALSE(AnyCareerOverlayShown());
    EXPECT_FALSE(scene.parkingOverlay->activeSelf());
    // Puts the key back to 0 so that the second visit has to write the 1 itself instead of passing
    // on the first visit's value.
    prefs.SetInt(keys::OnBoardParking, 0);
  }
}

TEST_F(OnBoarding, TheCareerButtonTakesTheParkingOverlaysPlace) {
  Make();
  // The button starts at index 0 and the overlay at 2. Taking the button out shifts ModePack to 0
  // and the overlay to 1, so inserting at 2 puts it right after the overlay and before
  // ParkingButton.
  EXPECT_EQ(PageOrder(), (std::vector<std::string>{"ModePack", "OnBoardParking", "CareerButton",
                                                   "ParkingButton"}));
  EXPECT_EQ(scene.careerButton->siblingIndex(), 2);
}

TEST_F(OnBoarding, TheCompleteButtonsCloseTheirOverlays) {
  Make();
  // Shows the overlays and clears the keys again after start-up; otherwise the checks below would
  // hold without a press.
  for (host::GameObject* o : scene.careerOverlays) o->SetActive(true);
  scene.parkingOverlay->SetActive(true);
  prefs.SetInt(keys::OnBoardCareer, 0);
  prefs.SetInt(keys::OnBoardParking, 0);

  // Goes through the button itself. Build attaches no listener, so this also proves that the
  // component connected its own buttons.
  ASSERT_TRUE(runtime::PressButton(*world, *scene.careerComplete));
  EXPECT_EQ(prefs.GetInt(keys::OnBoardCareer), 1);
  EXPECT_FALSE(AnyCareerOverlayShown());
  EXPECT_TRUE(scene.parkingOverlay->activeSelf()) << "each button ends its own onboarding";
  EXPECT_EQ(prefs.GetInt(keys::OnBoardParking), 0);

  ASSERT_TRUE(runtime::PressButton(*world, *scene.parkingComplete));
  EXPECT_EQ(prefs.GetInt(keys::OnBoardParking), 1);
  EXPECT_FALSE(scene.parkingOverlay->activeSelf());
}

}  // namespace
