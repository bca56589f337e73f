// The autopilot on the career's row of the mode table, for the callers that play the career.
#pragma once

#include <string_view>

#include "autoplay/autopilot.h"
#include "autoplay/modes.h"

namespace autoplay {

class CareerAutopilot : public Autopilot {
 public:
  // The career's scene, as its row names it.
  static inline const std::string_view kCareerScene = Career().scene;

  explicit CareerAutopilot(runtime::Engine& engine) : Autopilot(engine, Career()) {}
};

}  // namespace autoplay
