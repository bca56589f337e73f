// The start-up behaviours, for the game's class registry.
#pragma once

#include "host/bindings.h"

namespace foundation {

void RegisterStartupClasses(host::ClassRegistry& registry);

}  // namespace foundation
