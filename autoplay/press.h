// The autopilot's finger: presses the interface's buttons as a player would, and a per-frame list
// of buttons to press whenever they come into view.
#pragma once

#include <string>
#include <vector>

#include "host/components.h"
#include "runtime/world.h"

namespace autoplay {

// Presses a button that is shown and can be pressed: its bound operations, then the listeners
// added at run time. Returns whether it was pressed.
bool PressButton(runtime::World& world, host::Button& button);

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

}  // namespace autoplay
