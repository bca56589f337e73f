// The player's hands: the keyboard and the mouse turned into the bus's throttle, brake and
// steering, through whichever on-screen controller the game has chosen (touch buttons, tilt,
// steering wheel), and the key scripts that play a player's presses at given frames.
#pragma once

#include <SDL_gamecontroller.h>
#include <SDL_keycode.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/vehicle.h"

namespace frontend {

// What the driving keys and the mouse are doing now.
struct HandsState {
  bool up = false, down = false, left = false, right = false, handbrake = false;
  // The pointer across the window, 0 (left edge) to 1 (right edge); below 0: not in the window.
  float pointerX = -1;
  // The left button is held (dragging the steering wheel), and how far the pointer moved
  // across since the last frame, as a share of the window's width.
  bool dragging = false;
  float dragDx = 0;
  // The on-screen driving control the pointer holds down, if any.
  std::optional<host::DrivingInput> pointerOn = std::nullopt;
  // A gamepad's analogue hands: the left stick across (-1 left .. 1 right) and the right and
  // left triggers (0 .. 1), their dead zones already taken out.
  float padSteer = 0, padThrottle = 0, padBrake = 0;
};

// A gamepad's raw axis (SDL's -32768 .. 32767, a trigger 0 .. 32767) as -1 .. 1, the dead zone
// around rest giving 0 and the rest spread over the whole range.
inline constexpr float kPadDeadZone = 0.15f;
float PadAxis(int raw);
// How far a stick or a trigger goes before it counts as pressing an on-screen control (the
// steering buttons, a control the lesson has switched off).
inline constexpr float kPadPressAt = 0.5f;

// The keyboard key a gamepad button stands for: the d-pad the arrows, the shoulder buttons the
// list paging keys, Start the pause key, the right stick pressed the map key (M). SDLK_UNKNOWN: a
// button of its own (below).
SDL_Keycode KeyOfPadButton(SDL_GameControllerButton button);
// The gamepad buttons that press the interface's buttons, in the order the buttons on screen
// get them (the first goes to the engine start when one is shown), and their names on the
// badges. B is the way back (PadSlotOf gives -1 for it and for the keys' stand-ins).
inline constexpr std::size_t kPadSlots = 5;
int PadSlotOf(SDL_GameControllerButton button);
std::string_view PadSlotName(std::size_t slot);

// The driving input a driving key gives (the arrows and W, A, S, D), if any.
std::optional<host::DrivingInput> DrivingInputOfKey(SDL_Keycode key);
// Lets go of one input, whether a key or the pointer gives it.
void Release(HandsState& hands, host::DrivingInput input);

struct DriveInput {
  float throttle = 0, brake = 0, steer = 0;
  bool handbrake = false;
  friend bool operator==(const DriveInput&, const DriveInput&) = default;
};

class DriveControls {
 public:
  // How fast the steering follows the buttons, and how fast the wheel turns and returns, in
  // full turns (-1..1) per second.
  static constexpr float kButtonSteerRate = 3;
  static constexpr float kWheelKeyRate = 1.5f;
  static constexpr float kWheelReturnRate = 2;
  // Below this speed the brake pedal backs up.
  static constexpr float kReverseBelowKmh = 1;
  // Tilt: the middle of the window is level; this share of it around the middle steers nothing.
  static constexpr float kTiltDeadZone = 0.05f;

  // The inputs for one frame of `dt` real seconds.
  DriveInput Update(host::ControllerType type, const HandsState& hands, double dt, float speedKmh);
  float steer() const { return steer_; }
  void Reset() { steer_ = 0; }

 private:
  float steer_ = 0;
};

// A scripted press: at the start of frame `frame` (counted from 0), a key goes down or up, is
// tapped (down, and up one frame later), or the mouse clicks at a point of the 1280 x 720
// reference canvas.
struct ScriptEvent {
  enum class Kind { Down, Up, Tap, Click };
  long frame = 0;
  Kind kind = Kind::Down;
  SDL_Keycode key = SDLK_UNKNOWN;
  float x = 0, y = 0;
};

// Reads a key script: one event per line, `FRAME down|up|tap KEY` or `FRAME click X Y`, key
// names as SDL spells them ("Up", "W", "Escape", "F12", "1"), `#` starts a comment. Returns
// false with the line and what is wrong in `error`.
bool ParseKeyScript(std::string_view text, std::vector<ScriptEvent>& out, std::string& error);

}  // namespace frontend
