/*
 * Turns keys, gamepad, pointer and scripts into the inputs a bus is driven by. Each
 * DriveControls::Update call takes what the hands hold now and gives throttle, brake and steering
 * for the chosen scheme; the steering in steer_ lives on between calls and moves at rates per
 * second, so dt has to be the time since the last call. Release lets go of one input on keys, pad
 * and pointer at once. ParseKeyScript reads timed key and click events from text and puts them in
 * frame order.
 */
#include "frontend/controls.h"

#include <SDL_keyboard.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <sstream>

namespace frontend {

namespace {

// Moves by at most step and stops at the target: from 0.9 to 1 with a step of 0.25 gives 1. step
// must not be negative.
float Towards(float from, float to, float step) {
  if (from < to) return std::min(to, from + step);
  return std::max(to, from - step);
}

}  // namespace

std::optional<host::DrivingInput> DrivingInputOfKey(SDL_Keycode key) {
  switch (key) {
    case SDLK_UP:
    case SDLK_w:
      return host::DrivingInput::Accelerate;
    case SDLK_DOWN:
    case SDLK_s:
      return host::DrivingInput::Brake;
    case SDLK_LEFT:
    case SDLK_a:
      return host::DrivingInput::SteerLeft;
    case SDLK_RIGHT:
    case SDLK_d:
      return host::DrivingInput::SteerRight;
    default:
      return std::nullopt;
  }
}

float PadAxis(int raw) {
  // The raw axis reaches -32768, a little past -1, hence the clamp.
  const float v = std::clamp(static_cast<float>(raw) / 32767.0f, -1.0f, 1.0f);
  if (std::fabs(v) <= kPadDeadZone) return 0;
  // Subtracting the dead zone makes the output start from 0 at its edge, and the division
  // stretches what is left back to 1 at full deflection.
  return std::copysign((std::fabs(v) - kPadDeadZone) / (1 - kPadDeadZone), v);
}

SDL_Keycode KeyOfPadButton(SDL_GameControllerButton button) {
  switch (button) {
    case SDL_CONTROLLER_BUTTON_DPAD_UP:
      return SDLK_UP;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
      return SDLK_DOWN;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
      return SDLK_LEFT;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
      return SDLK_RIGHT;
    case SDL_CONTROLLER_BUTTON_LEFTSHOULDER:
      return SDLK_PAGEUP;
    case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER:
      return SDLK_PAGEDOWN;
    case SDL_CONTROLLER_BUTTON_START:
      return SDLK_ESCAPE;
    case SDL_CONTROLLER_BUTTON_RIGHTSTICK:
      return SDLK_m;
    default:
      return SDLK_UNKNOWN;
  }
}

namespace {

constexpr std::array<SDL_GameControllerButton, kPadSlots> kSlotButtons{
    SDL_CONTROLLER_BUTTON_A, SDL_CONTROLLER_BUTTON_X, SDL_CONTROLLER_BUTTON_Y,
    SDL_CONTROLLER_BUTTON_BACK, SDL_CONTROLLER_BUTTON_LEFTSTICK};
// Same order as kSlotButtons: the slot number indexes both.
constexpr std::array<std::string_view, kPadSlots> kSlotNames{"A", "X", "Y", "Back", "L3"};

}  // namespace

int PadSlotOf(SDL_GameControllerButton button) {
  for (std::size_t i = 0; i < kSlotButtons.size(); ++i)
    if (kSlotButtons[i] == button) return static_cast<int>(i);
  return -1;
}

std::string_view PadSlotName(std::size_t slot) {
  return slot < kSlotNames.size() ? kSlotNames[slot] : std::string_view{};
}

void Release(HandsState& hands, host::DrivingInput input) {
  switch (input) {
    case host::DrivingInput::Accelerate:
      hands.up = false;
      hands.padThrottle = 0;
      break;
    case host::DrivingInput::Brake:
      hands.down = false;
      hands.padBrake = 0;
      break;
    case host::DrivingInput::SteerLeft:
      hands.left = false;
      // Left is negative, so this drops a push to the left and keeps one to the right: -0.6
      // becomes 0, 0.6 stays.
      hands.padSteer = std::max(0.0f, hands.padSteer);
      break;
    case host::DrivingInput::SteerRight:
      hands.right = false;
      hands.padSteer = std::min(0.0f, hands.padSteer);
      break;
  }
  if (hands.pointerOn == input) hands.pointerOn.reset();
}

DriveInput DriveControls::Update(host::ControllerType type, const HandsState& held, double dt,
                                 float speedKmh) {
  // The pointer on an on-screen control presses it as its key would.
  HandsState hands = held;
  // hands is a copy, so a pointer press leaves the caller's key flags as they were.
  if (hands.pointerOn) {
    switch (*hands.pointerOn) {
      case host::DrivingInput::Accelerate:
        hands.up = true;
        break;
      case host::DrivingInput::Brake:
        hands.down = true;
        break;
      case host::DrivingInput::SteerLeft:
        hands.left = true;
        break;
      case host::DrivingInput::SteerRight:
        hands.right = true;
        break;
    }
  }
  DriveInput in;
  // The pedals are the same in every scheme: the brake pedal backs up once the bus stands. A
  // key presses a pedal fully, a trigger as far as it is pulled.
  const float throttle = hands.up ? 1 : hands.padThrottle;
  const float brake = hands.down ? 1 : hands.padBrake;
  in.throttle = throttle;
  if (brake > 0) {
    // With throttle held or the bus rolling forward the pedal brakes; otherwise a brake of 0.4
    // becomes a throttle of -0.4, which is reverse.
    if (throttle > 0 || speedKmh > kReverseBelowKmh)
      in.brake = brake;
    else
      in.throttle = -brake;
  }
  in.handbrake = hands.handbrake;
  const float step = static_cast<float>(dt);
  // Left and right together cancel out.
  float keys = (hands.right ? 1.0f : 0.0f) - (hands.left ? 1.0f : 0.0f);
  // The stick: the steering buttons only know pressed or not; tilt and the wheel follow it.
  const float stick = hands.padSteer;
  if (keys == 0 && type == host::ControllerType::TouchButtons && std::fabs(stick) >= kPadPressAt)
    keys = std::copysign(1.0f, stick);
  switch (type) {
    case host::ControllerType::TouchButtons:
      steer_ = Towards(steer_, keys, kButtonSteerRate * step);
      break;
    case host::ControllerType::Tilt:
      // The pointer's place across the window is the phone's tilt; the arrows tilt it fully.
      if (keys != 0) {
        steer_ = keys;
      } else if (stick != 0) {
        steer_ = stick;
      } else if (hands.pointerX >= 0) {
        float off = (hands.pointerX - 0.5f) * 2;
        // Doubled because off spans -1 to 1 while pointerX spans 0 to 1. If dead were 0.2, an off
        // of 0.6 would steer (0.6 - 0.2) / 0.8 = 0.5, and just outside the zone the steering
        // starts from 0.
        float dead = kTiltDeadZone * 2;
        steer_ = std::fabs(off) <= dead
                     ? 0
                     : std::clamp((off - std::copysign(dead, off)) / (1 - dead), -1.0f, 1.0f);
      } else {
        steer_ = 0;
      }
      break;
    case host::ControllerType::SteeringWheel:
      // Dragging turns the wheel (half the window's width is a full turn); the arrows turn it
      // steadily; the stick holds it where it points; let go and it comes back to the middle.
      if (hands.dragging)
        steer_ = std::clamp(steer_ + hands.dragDx * 2, -1.0f, 1.0f);
      else if (keys != 0)
        steer_ = std::clamp(steer_ + keys * kWheelKeyRate * step, -1.0f, 1.0f);
      else if (stick != 0)
        steer_ = stick;
      else
        steer_ = Towards(steer_, 0, kWheelReturnRate * step);
      break;
  }
  in.steer = steer_;
  return in;
}

// One event per line: a frame, a verb, then a key or X and Y. The first bad line ends the parse
// with its number in error; events from the lines before it are then already in out, unsorted.
bool ParseKeyScript(std::string_view text, std::vector<ScriptEvent>& out, std::string& error) {
  std::istringstream lines{std::string(text)};
  std::string line;
  int number = 0;
  auto fail = [&](const std::string& what) {
    error = "line " + std::to_string(number) + ": " + what;
    return false;
  };
  while (std::getline(lines, line)) {
    ++number;
    if (auto hash = line.find('#'); hash != std::string::npos) line.erase(hash);
    std::istringstream words(line);
    std::string frameText, verb;
    if (!(words >> frameText)) continue;
    ScriptEvent e;
    auto [end, ec] =
        std::from_chars(frameText.data(), frameText.data() + frameText.size(), e.frame);
    // The whole word has to be the number: "12x" stops short of its end and is refused, as is "-3"
    // for being negative.
    if (ec != std::errc{} || end != frameText.data() + frameText.size() || e.frame < 0)
      return fail("\"" + frameText + "\" is not a frame number");
    if (!(words >> verb)) return fail("down, up, tap or click is missing");
    if (verb == "click") {
      if (!(words >> e.x >> e.y)) return fail("click needs X and Y");
      e.kind = ScriptEvent::Kind::Click;
    } else {
      if (verb == "down")
        e.kind = ScriptEvent::Kind::Down;
      else if (verb == "up")
        e.kind = ScriptEvent::Kind::Up;
      else if (verb == "tap")
        e.kind = ScriptEvent::Kind::Tap;
      else
        return fail("\"" + verb + "\" is not down, up, tap or click");
      std::string key;
      if (!(words >> key)) return fail(verb + " needs a key");
      e.key = SDL_GetKeyFromName(key.c_str());
      if (e.key == SDLK_UNKNOWN) return fail("\"" + key + "\" is not a key");
    }
    std::string extra;
    // Key names are single words here: "Left Shift" reads as the key Left and fails on "Shift".
    if (words >> extra) return fail("unexpected \"" + extra + "\"");
    out.push_back(e);
  }
  // A stable sort keeps events of the same frame in the order of their lines, such as a down
  // before its up.
  std::stable_sort(out.begin(), out.end(),
                   [](const ScriptEvent& a, const ScriptEvent& b) { return a.frame < b.frame; });
  return true;
}

}  // namespace frontend
