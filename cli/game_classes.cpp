#include "cli/game_classes.h"

#include "host/bindings.h"

namespace cli {

void RegisterGameClasses() {
  static bool done = false;
  if (done) return;
  done = true;
  // Each subsystem adds its classes here as it comes.
  (void)host::Classes();
}

}  // namespace cli
