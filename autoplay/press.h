// The autopilot's finger: a per-frame list of buttons to press whenever they come into view (a
// press is runtime::PressButton, as a player's).
#pragma once

#include <string>
#include <vector>

#include "host/components.h"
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

}  // namespace autoplay
