// The keyboard and mouse as the bus's controls, under each on-screen controller, and key scripts.
#include "frontend/controls.h"
#include "frontend/front_end.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace frontend {
namespace {

using host::ControllerType;

// One row holds the same hands at a constant speed for `frames` updates, then compares the last
// result. `expected` lists throttle, brake and steer, then a flag that the loop below does not
// compare.
struct DriveCase {
  const char* what;
  ControllerType type;
  HandsState hands;
  // Decides what the down key means: at 30 it brakes (brake 1), at 0 it backs the bus up (throttle
  // -1, brake 0).
  float speedKmh;
  int frames;  // of 1/60 s with the same hands
  DriveInput expected;
};

TEST(DriveControls, EachControllerTurnsHandsIntoPedalsAndSteering) {
  HandsState up{.up = true};
  HandsState down{.down = true};
  HandsState right{.right = true};
  HandsState left{.left = true};
  HandsState pointerRight{.pointerX = 1};
  // Slightly off centre on purpose: a pointer near the middle must still read as level, not as a
  // small steer.
  HandsState pointerMiddle{.pointerX = 0.52f};
  HandsState drag{.dragging = true, .dragDx = 0.25f};
  // Button steering builds up by 0.05 a frame: 5 frames left give -0.25, 20 frames right reach the
  // full 1. Arrows turn the wheel half as fast, 20 frames giving 0.5. A wheel drag counts double,
  // so 0.25 of the window gives 0.5 in a single frame.
  const std::vector<DriveCase> cases{
      {"throttle", ControllerType::TouchButtons, up, 0, 1, {1, 0, 0, false}},
      {"brake while moving", ControllerType::TouchButtons, down, 30, 1, {0, 1, 0, false}},
      {"brake pedal backs up once stopped",
       ControllerType::TouchButtons,
       down,
       0,
       1,
       {-1, 0, 0, false}},
      {"buttons steer in a fifth of a second",
       ControllerType::TouchButtons,
       right,
       10,
       20,
       {0, 0, 1, false}},
      {"buttons steer gradually", ControllerType::TouchButtons, left, 10, 5, {0, 0, -0.25f, false}},
      {"tilt: pointer at the right edge",
       ControllerType::Tilt,
       pointerRight,
       10,
       1,
       {0, 0, 1, false}},
      {"tilt: middle is level", ControllerType::Tilt, pointerMiddle, 10, 1, {0, 0, 0, false}},
      {"tilt: arrows tilt fully", ControllerType::Tilt, left, 10, 1, {0, 0, -1, false}},
      {"wheel: dragging a quarter window",
       ControllerType::SteeringWheel,
       drag,
       10,
       1,
       {0, 0, 0.5f, false}},
      {"wheel: arrows turn it steadily",
       ControllerType::SteeringWheel,
       right,
       10,
       20,
       {0, 0, 0.5f, false}},
  };
  for (const DriveCase& c : cases) {
    // Steering carries over from one update to the next, so each row needs its own controls or it
    // would start from the previous row's angle.
    DriveControls controls;
    DriveInput in;
    for (int i = 0; i < c.frames; ++i) in = controls.Update(c.type, c.hands, 1.0 / 60, c.speedKmh);
    EXPECT_FLOAT_EQ(in.throttle, c.expected.throttle) << c.what;
    EXPECT_FLOAT_EQ(in.brake, c.expected.brake) << c.what;
    // Steer may be the sum of many 1/60 s steps, so it gets a tolerance that the pedals do not
    // need.
    EXPECT_NEAR(in.steer, c.expected.steer, 1e-4) << c.what;
  }
}

TEST(DriveControls, LetGoTheWheelAndItComesBackToTheMiddle) {
  DriveControls controls;
  controls.Update(ControllerType::SteeringWheel, {.dragging = true, .dragDx = 0.5f}, 1.0 / 60, 20);
  EXPECT_FLOAT_EQ(controls.steer(), 1);
  DriveInput in;
  // The wheel returns at 2 per second: 15 frames are 0.25 s, which takes it from 1 to 0.5.
  for (int i = 0; i < 15; ++i)
    in = controls.Update(ControllerType::SteeringWheel, {}, 1.0 / 60, 20);
  EXPECT_NEAR(in.steer, 0.5f, 1e-4);
  // Another 15 frames would be enough to reach 0; running 30 shows that it stops there and does
  // not swing past to the other side.
  for (int i = 0; i < 30; ++i)
    in = controls.Update(ControllerType::SteeringWheel, {}, 1.0 / 60, 20);
  EXPECT_FLOAT_EQ(in.steer, 0);
}

TEST(KeyScript, ReadsEventsInFrameOrder) {
  // The script is out of order on purpose: frames 120, 60, 300, 90 must come back as 60, 90, 120,
  // 300. It also mixes in a comment line, a trailing comment, leading spaces and a blank line,
  // none of which yields an event.
  std::vector<ScriptEvent> events;
  std::string error;
  ASSERT_TRUE(
      ParseKeyScript("# drive off\n120 down Up\n  60 tap 1 # the engine\n\n"
                     "300 up Up\n90 click 640.5 360\n",
                     events, error))
      << error;
  // Fatal on a mismatch, because the checks below index up to events[3].
  ASSERT_EQ(events.size(), 4u);
  EXPECT_EQ(events[0].frame, 60);
  EXPECT_EQ(events[0].kind, ScriptEvent::Kind::Tap);
  EXPECT_EQ(events[0].key, SDLK_1);
  EXPECT_EQ(events[1].kind, ScriptEvent::Kind::Click);
  EXPECT_FLOAT_EQ(events[1].x, 640.5f);
  EXPECT_EQ(events[2].key, SDLK_UP);
  EXPECT_EQ(events[3].kind, ScriptEvent::Kind::Up);
}

// Each text must fail with exactly this message. Lines count from 1, and the first row puts a good
// line ahead of the bad one to prove that the number follows the faulty line.
TEST(KeyScript, RefusesABadLineAndSaysWhich) {
  const std::vector<std::pair<const char*, const char*>> cases{
      {"10 down Up\nten down Up\n", "line 2: \"ten\" is not a frame number"},
      {"10 press Up\n", "line 1: \"press\" is not down, up, tap or click"},
      {"10 down NoSuchKey\n", "line 1: \"NoSuchKey\" is not a key"},
      {"10 click 5\n", "line 1: click needs X and Y"},
      {"10 tap\n", "line 1: tap needs a key"},
      {"10 up Up Down\n", "line 1: unexpected \"Down\""},
      {"-5 up Up\n", "line 1: \"-5\" is not a frame number"},
  };
  for (const auto& [text, message] : cases) {
    std::vector<ScriptEvent> events;
    std::string error;
    EXPECT_FALSE(ParseKeyScript(text, events, error)) << text;
    EXPECT_EQ(error, message) << text;
  }
}

// A space goes before a capital that follows a small letter and before a run of digits, which
// stays whole. In a run of capitals the last one starts the next word, so ATMCard splits before
// the C. Underscores become spaces, and letter case is kept.
TEST(Captions, ClipNamesReadAsWords) {
  const std::vector<std::pair<const char*, const char*>> cases{
      {"PleaseFillTank", "Please Fill Tank"},
      {"Pay100", "Pay 100"},
      {"ArrivingSoon", "Arriving Soon"},
      {"ATMCard", "ATM Card"},
      {"Horn", "Horn"},
      {"traffic_hit_2", "traffic hit 2"},
      {"Already spaced", "Already spaced"},
  };
  for (const auto& [name, caption] : cases) EXPECT_EQ(CaptionOf(name), caption) << name;
}

}  // namespace
}  // namespace frontend
