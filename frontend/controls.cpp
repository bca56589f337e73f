#include "frontend/controls.h"

#include <SDL_keyboard.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <sstream>

namespace frontend {

namespace {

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

void Release(HandsState& hands, host::DrivingInput input) {
  switch (input) {
    case host::DrivingInput::Accelerate:
      hands.up = false;
      break;
    case host::DrivingInput::Brake:
      hands.down = false;
      break;
    case host::DrivingInput::SteerLeft:
      hands.left = false;
      break;
    case host::DrivingInput::SteerRight:
      hands.right = false;
      break;
  }
  if (hands.pointerOn == input) hands.pointerOn.reset();
}

DriveInput DriveControls::Update(host::ControllerType type, const HandsState& held, double dt,
                                 float speedKmh) {
  // The pointer on an on-screen control presses it as its key would.
  HandsState hands = held;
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
  // The pedals are the same in every scheme: the brake pedal backs up once the bus stands.
  if (hands.up) in.throttle = 1;
  if (hands.down) {
    if (hands.up || speedKmh > kReverseBelowKmh)
      in.brake = 1;
    else
      in.throttle = -1;
  }
  in.handbrake = hands.handbrake;
  const float step = static_cast<float>(dt);
  const float keys = (hands.right ? 1.0f : 0.0f) - (hands.left ? 1.0f : 0.0f);
  switch (type) {
    case host::ControllerType::TouchButtons:
      steer_ = Towards(steer_, keys, kButtonSteerRate * step);
      break;
    case host::ControllerType::Tilt:
      // The pointer's place across the window is the phone's tilt; the arrows tilt it fully.
      if (keys != 0) {
        steer_ = keys;
      } else if (hands.pointerX >= 0) {
        float off = (hands.pointerX - 0.5f) * 2;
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
      // steadily; let go and it comes back to the middle.
      if (hands.dragging)
        steer_ = std::clamp(steer_ + hands.dragDx * 2, -1.0f, 1.0f);
      else if (keys != 0)
        steer_ = std::clamp(steer_ + keys * kWheelKeyRate * step, -1.0f, 1.0f);
      else
        steer_ = Towards(steer_, 0, kWheelReturnRate * step);
      break;
  }
  in.steer = steer_;
  return in;
}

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
    if (words >> extra) return fail("unexpected \"" + extra + "\"");
    out.push_back(e);
  }
  std::stable_sort(out.begin(), out.end(),
                   [](const ScriptEvent& a, const ScriptEvent& b) { return a.frame < b.frame; });
  return true;
}

}  // namespace frontend
