// A gamepad as the player's hands: its sticks and triggers as the bus's steering and pedals under
// each on-screen controller, and a pad plugged in through SDL's virtual joystick driving the
// first level's lesson, pressing its buttons and naming them on the badges.
#include <SDL.h>

#include <cmath>
#include <string>
#include <vector>

#include "actors/clock.h"
#include "frontend/controls.h"
#include "menus/tutorials.h"
#include "tests/unit/frontend/front_end_fixture.h"

namespace frontend_test {
namespace {

using frontend::DriveControls;
using frontend::DriveInput;
using frontend::HandsState;
using host::ControllerType;

TEST(PadAxis, TakesOutTheDeadZoneAndSpreadsTheRest) {
  struct Case {
    int raw;
    float expected;
  };
  const std::vector<Case> cases{{0, 0},       {4000, 0},     {-4000, 0},     {32767, 1},
                                {-32768, -1}, {18841, 0.5f}, {-18841, -0.5f}};
  for (const Case& c : cases)
    EXPECT_NEAR(frontend::PadAxis(c.raw), c.expected, 1e-3f) << "raw " << c.raw;
}

TEST(PadDriving, SticksAndTriggersUnderEachController) {
  struct Case {
    const char* what;
    ControllerType type;
    HandsState hands;
    float speedKmh;
    int frames;
    DriveInput expected;
  };
  const std::vector<Case> cases{
      {"a trigger half pulled is half throttle",
       ControllerType::TouchButtons,
       {.padThrottle = 0.5f},
       10,
       1,
       {0.5f, 0, 0, false}},
      {"the brake trigger brakes as far as pulled",
       ControllerType::TouchButtons,
       {.padBrake = 0.7f},
       30,
       1,
       {0, 0.7f, 0, false}},
      {"the brake trigger backs a standing bus up",
       ControllerType::TouchButtons,
       {.padBrake = 0.7f},
       0,
       1,
       {-0.7f, 0, 0, false}},
      {"a key presses its pedal fully over a trigger",
       ControllerType::TouchButtons,
       {.up = true, .padThrottle = 0.2f},
       10,
       1,
       {1, 0, 0, false}},
      {"steering buttons: a small push presses none",
       ControllerType::TouchButtons,
       {.padSteer = 0.3f},
       10,
       20,
       {0, 0, 0, false}},
      {"steering buttons: a far push holds one",
       ControllerType::TouchButtons,
       {.padSteer = -0.8f},
       10,
       20,
       {0, 0, -1, false}},
      {"tilt follows the stick",
       ControllerType::Tilt,
       {.padSteer = 0.4f},
       10,
       1,
       {0, 0, 0.4f, false}},
      {"the wheel stands where the stick points",
       ControllerType::SteeringWheel,
       {.padSteer = -0.6f},
       10,
       1,
       {0, 0, -0.6f, false}},
  };
  for (const Case& c : cases) {
    DriveControls controls;
    DriveInput in;
    for (int i = 0; i < c.frames; ++i) in = controls.Update(c.type, c.hands, 1.0 / 60, c.speedKmh);
    EXPECT_NEAR(in.throttle, c.expected.throttle, 1e-4f) << c.what;
    EXPECT_NEAR(in.brake, c.expected.brake, 1e-4f) << c.what;
    EXPECT_NEAR(in.steer, c.expected.steer, 1e-4f) << c.what;
  }
}

TEST(PadDriving, LettingGoOfAnInputLetsGoOfItsStickSideAndTrigger) {
  HandsState h{.padSteer = -0.9f, .padThrottle = 0.8f, .padBrake = 0.4f};
  frontend::Release(h, host::DrivingInput::SteerRight);
  EXPECT_EQ(h.padSteer, -0.9f) << "letting go of the right let go of the left";
  frontend::Release(h, host::DrivingInput::SteerLeft);
  frontend::Release(h, host::DrivingInput::Accelerate);
  EXPECT_EQ(h.padSteer, 0);
  EXPECT_EQ(h.padThrottle, 0);
  EXPECT_EQ(h.padBrake, 0.4f);
}

// A controller plugged in while the window plays: SDL's virtual joystick, mapped as a game
// controller, its axes and buttons in SDL's own order.
class PadLesson : public FrontEndTest {
 protected:
  void SetUp() override {
    FrontEndTest::SetUp();
    // The dummy driver's window never has the focus: SDL keeps a pad's input from an unfocused
    // window unless told.
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER), 0) << SDL_GetError();
    StartCareerLevel(0);
    ASSERT_TRUE(PlayUntil([&] { return Spot(kEngine) != nullptr; }, 40))
        << "the engine control never came up";
    device_ = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                        SDL_CONTROLLER_BUTTON_MAX, 0);
    ASSERT_GE(device_, 0) << SDL_GetError();
    ASSERT_TRUE(SDL_IsGameController(device_));
    stick_ = SDL_JoystickOpen(device_);
    ASSERT_NE(stick_, nullptr) << SDL_GetError();
    Frames(1);
    ASSERT_EQ(front().padsOpen(), 1u) << "the plugged-in pad was not opened";
    // Triggers at rest.
    SetAxis(SDL_CONTROLLER_AXIS_TRIGGERLEFT, 0);
    SetAxis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 0);
    Frames(1);
  }
  void TearDown() override {
    Unplug();
    FrontEndTest::TearDown();
  }
  void Unplug() {
    if (!stick_) return;
    SDL_JoystickClose(stick_);
    stick_ = nullptr;
    SDL_JoystickDetachVirtual(device_);
  }

  // Sets an axis so that the controller reads `value` (-1..1; a trigger 0..1).
  void SetAxis(SDL_GameControllerAxis axis, float value) {
    const bool trigger =
        axis == SDL_CONTROLLER_AXIS_TRIGGERLEFT || axis == SDL_CONTROLLER_AXIS_TRIGGERRIGHT;
    // A virtual trigger spans the whole axis: its rest is the bottom.
    const float raw = trigger ? -32768.0f + value * 65535.0f : value * 32767.0f;
    SDL_JoystickSetVirtualAxis(stick_, axis, static_cast<Sint16>(std::lround(raw)));
  }
  void Press(SDL_GameControllerButton b) {
    SDL_JoystickSetVirtualButton(stick_, b, 1);
    Frames(1);
    SDL_JoystickSetVirtualButton(stick_, b, 0);
    Frames(1);
  }
  std::string BadgeText(const frontend::ButtonSpot& s) {
    for (const frontend::DrawCmd& d : picture())
      if (d.label == "key" && d.object == s.button->gameObject().id() &&
          d.kind == frontend::DrawKind::Text)
        return d.text;
    return "";
  }

  static constexpr const char* kEngine = "Canvas/HUD/Engine";
  int device_ = -1;
  SDL_Joystick* stick_ = nullptr;
};

TEST_F(PadLesson, AStartsTheEngineAndTheBadgesNameThePadUntilAKeyIsPressed) {
  ASSERT_NE(Spot(kEngine), nullptr);
  const std::string key = SDL_GetKeyName(Spot(kEngine)->key);
  EXPECT_EQ(BadgeText(*Spot(kEngine)), key) << "the keyboard's badge before the pad is used";
  // A stick resting inside its dead zone is no use of the pad.
  SetAxis(SDL_CONTROLLER_AXIS_LEFTX, 0.05f);
  Frames(1);
  EXPECT_FALSE(front().padUsedLast());
  // A button names the pad's buttons on the badges; the engine start is its A, whatever its key.
  SDL_JoystickSetVirtualButton(stick_, SDL_CONTROLLER_BUTTON_BACK, 1);
  Frames(1);
  EXPECT_TRUE(front().padUsedLast());
  EXPECT_EQ(BadgeText(*Spot(kEngine)), "A");
  EXPECT_EQ(Spot(kEngine)->padSlot, 0);
  SDL_JoystickSetVirtualButton(stick_, SDL_CONTROLLER_BUTTON_BACK, 0);
  Frames(1);
  // A key switches them back.
  Tap(SDLK_BACKSLASH);
  Frames(1);
  EXPECT_FALSE(front().padUsedLast());
  EXPECT_EQ(BadgeText(*Spot(kEngine)), key);

  Press(SDL_CONTROLLER_BUTTON_A);
  EXPECT_EQ(Spot(kEngine), nullptr) << "A did not start the engine";
  ASSERT_TRUE(menus::Tutorials::Instance);
  EXPECT_EQ(menus::Tutorials::Instance->count(), 0);
}

TEST_F(PadLesson, TheStickClicksATaughtControlAndTheTriggersDriveAsFarAsPulled) {
  Press(SDL_CONTROLLER_BUTTON_A);
  ASSERT_TRUE(menus::Tutorials::Instance);
  menus::Tutorials& lesson = *menus::Tutorials::Instance;
  ASSERT_EQ(lesson.count(), 0);
  // The lesson has switched the left steering off: pushing the stick left clicks it once.
  SetAxis(SDL_CONTROLLER_AXIS_LEFTX, -1);
  Frames(10);
  EXPECT_EQ(lesson.count(), 1);
  EXPECT_EQ(front().lastInput().steer, 0) << "a control the lesson switched off steered";
  SetAxis(SDL_CONTROLLER_AXIS_LEFTX, 0);
  Frames(1);

  // The pedal is not taught yet: the trigger drives, as far as it is pulled.
  SetAxis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 0.5f);
  Frames(1);
  EXPECT_GT(front().lastInput().throttle, 0.3f);
  EXPECT_LT(front().lastInput().throttle, 0.6f);

  // Pulled out with the trigger held: the pedal is let go.
  Unplug();
  Frames(1);
  EXPECT_EQ(front().padsOpen(), 0u);
  EXPECT_EQ(front().lastInput().throttle, 0);
}

TEST_F(PadLesson, TheDpadDrivesAsTheArrowsDo) {
  Press(SDL_CONTROLLER_BUTTON_A);
  ASSERT_TRUE(menus::Tutorials::Instance);
  SDL_JoystickSetVirtualButton(stick_, SDL_CONTROLLER_BUTTON_DPAD_UP, 1);
  Frames(1);
  EXPECT_EQ(front().lastInput().throttle, 1);
  SDL_JoystickSetVirtualButton(stick_, SDL_CONTROLLER_BUTTON_DPAD_UP, 0);
  Frames(1);
  EXPECT_EQ(front().lastInput().throttle, 0);
}

// B is the way back: the pause, then the advert's close, then the resume, as Escape goes.
TEST_F(PadLesson, BPausesClosesTheAdvertAndResumes) {
  Press(SDL_CONTROLLER_BUTTON_A);
  ASSERT_EQ(Spot(kEngine), nullptr);
  Press(SDL_CONTROLLER_BUTTON_B);
  ASSERT_TRUE(PlayUntil([&] { return picture().Find("full-screen advert") != nullptr; }, 5))
      << "B did not pause";
  Press(SDL_CONTROLLER_BUTTON_B);
  Frames(1);
  EXPECT_EQ(picture().Find("full-screen advert"), nullptr) << "B did not close the advert";
  EXPECT_FALSE(actors::clock::_instance->playfirst) << "closing the advert resumed the game";
  Press(SDL_CONTROLLER_BUTTON_START);
  EXPECT_TRUE(actors::clock::_instance->playfirst) << "Start did not resume";
}

}  // namespace
}  // namespace frontend_test
