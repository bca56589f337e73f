// The loading bar's text, shared by the level managers: a scene load waits to activate at a
// progress of 0.9, so the bar is full there.
#pragma once

#include <cmath>
#include <string>

namespace loading {

// The progress over 0.9, limited to 0..1, as a whole percent followed by "%".
inline std::string BarText(float progress) {
  float full = progress / 0.9f;
  full = full < 0 ? 0 : (full > 1 ? 1 : full);
  return std::to_string(static_cast<int>(std::lround(full * 100))) + "%";
}

}  // namespace loading
