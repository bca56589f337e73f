// The on-screen driving controls in the window during the first level's driving lesson: a
// control whose driving the lesson has switched off answers its key and its click as a button
// (the lesson moves on) and gives no driving; the others drive, by key or held under the pointer.
#include "host/vehicle.h"
#include "menus/tutorials.h"
#include "tests/unit/frontend/front_end_fixture.h"

namespace frontend_test {
namespace {

constexpr const char* kEngine = "Canvas/HUD/Engine";
constexpr const char* kControls = "Canvas/HUD/Controllers/";

class DrivingLesson : public FrontEndTest {
 protected:
  void SetUp() override {
    FrontEndTest::SetUp();
    StartCareerLevel(0);
    ASSERT_TRUE(PlayUntil([&] { return Spot(kEngine) != nullptr; }, 40))
        << "the engine control never came up";
    ClickOn(*Spot(kEngine));
    Frames(1);
    ASSERT_TRUE(menus::Tutorials::Instance);
    ASSERT_EQ(Lesson().count(), 0);
  }
  menus::Tutorials& Lesson() { return *menus::Tutorials::Instance; }
  const host::DrivingControl& Control(const char* name) {
    return *world().Find(std::string(kControls) + name)->GetComponent<host::DrivingControl>();
  }
  void Pointer(const frontend::ButtonSpot& s, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = static_cast<int>(s.box.x + s.box.w / 2);
    e.button.y = static_cast<int>(s.box.y + s.box.h / 2);
    front().HandleEvent(e);
  }
};

TEST_F(DrivingLesson, ASwitchedOffControlsKeyClicksItAndDrivesNothing) {
  ASSERT_FALSE(Control("SteerLeft").enabled);
  Key(SDLK_LEFT, true);
  Frames(20);
  EXPECT_EQ(front().lastInput().steer, 0) << "a control the lesson switched off steered";
  EXPECT_EQ(Lesson().count(), 1);
  Key(SDLK_LEFT, false);

  // The pedal is not taught yet: its key drives.
  Key(SDLK_UP, true);
  Frames(1);
  EXPECT_EQ(front().lastInput().throttle, 1);
  Key(SDLK_UP, false);

  // Held down while the lesson switches it off, a key lets go of its input (the brake pedal
  // backs the standing bus up).
  Key(SDLK_DOWN, true);
  Frames(1);
  EXPECT_EQ(front().lastInput().throttle, -1) << "the standing bus does not back up";
  Tap(SDLK_RIGHT);  // the right arrow is taught now: the brake comes up
  Frames(1);
  ASSERT_EQ(Lesson().count(), 2);
  ASSERT_FALSE(Control("Brake").enabled);
  EXPECT_EQ(front().lastInput().brake, 0);
  EXPECT_EQ(front().lastInput().throttle, 0);
  Key(SDLK_DOWN, false);
}

TEST_F(DrivingLesson, APointerHoldsADrivingControlAndClicksASwitchedOffOne) {
  const frontend::ButtonSpot* pedal = Spot(std::string(kControls) + "Accelerate");
  ASSERT_NE(pedal, nullptr);
  EXPECT_EQ(pedal->key, SDLK_UNKNOWN) << "a driving control took a button key";
  Pointer(*pedal, true);
  Frames(2);
  EXPECT_EQ(front().lastInput().throttle, 1);
  EXPECT_EQ(Lesson().count(), 0) << "a driving control's hold moved the lesson on";
  Pointer(*pedal, false);
  Frames(1);
  EXPECT_EQ(front().lastInput().throttle, 0);

  const frontend::ButtonSpot* left = Spot(std::string(kControls) + "SteerLeft");
  ASSERT_NE(left, nullptr);
  ClickOn(*left);
  Frames(1);
  EXPECT_EQ(Lesson().count(), 1);
  EXPECT_EQ(front().lastInput().steer, 0);
}

TEST_F(DrivingLesson, EveryControlDrivesAgainOnceTheLessonIsOver) {
  for (SDL_Keycode key : {SDLK_LEFT, SDLK_RIGHT, SDLK_DOWN, SDLK_UP}) {
    Tap(key);
    Frames(1);
  }
  ASSERT_FALSE(Lesson().Tutorialz->activeSelf()) << "the lesson did not end";
  Key(SDLK_LEFT, true);
  Frames(20);
  EXPECT_LT(front().lastInput().steer, 0);
  Key(SDLK_LEFT, false);
}

}  // namespace
}  // namespace frontend_test
