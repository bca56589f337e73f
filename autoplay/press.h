// The autopilot's finger: a per-frame list of buttons to press whenever they come into view (a
// press is runtime::PressButton, as a player's).
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "host/components.h"
#include "host/ref.h"
#include "runtime/world.h"

namespace autoplay {

// Buttons to press when they show up: each is pressed once each time it comes into view.
class PressWhenVisible {
 public:
  // A button object's name or path ("Canvas/Engine").
  void Add(std::string button);
  // Looks at every button of the list; call once a frame.
  void Frame(runtime::World& world);
  // How many presses were made so far.
  int presses() const { return presses_; }

 private:
  struct Entry {
    std::string button;
    bool shown = false;  // pressed while it is in view; pressed again once it has been hidden
  };
  std::vector<Entry> entries_;
  int presses_ = 0;
};

// Whether a press of the button runs the operation (by its name, whatever the class).
bool Calls(const host::Button& button, std::string_view operation);

// Buttons found by the operation they run, among all the world's objects each frame (so a scene
// loaded meanwhile is searched as well): each is pressed once each time it comes into view.
class PressCalling {
 public:
  explicit PressCalling(std::vector<std::string_view> operations)
      : operations_(std::move(operations)) {}
  // Looks at every button of the world; call once a frame.
  void Frame(runtime::World& world);
  int presses() const { return presses_; }

 private:
  std::vector<std::string_view> operations_;
  std::vector<host::Ref<host::Button>> inView_;  // pressed, and not hidden since
  int presses_ = 0;
};

}  // namespace autoplay
