// The splash scene's timer: keeps the screen awake for the rest of the run and moves on to the
// scene at build position 1 after 6 seconds.
#pragma once

#include <string_view>

#include "host/behaviour.h"

namespace foundation {

class splash : public host::BehaviourOf<splash> {
 public:
  static constexpr std::string_view kClassName = "splash";
  static void Bind(host::Binder<splash>& b) { b.Op("Splash", &splash::Splash); }

  void Start() override;
  // Loads the scene at build position 1.
  void Splash();
};

}  // namespace foundation
