// Registers the pause, level-end and sound classes with the game's class registry.
#pragma once

#include "host/bindings.h"

namespace menus {

void RegisterNavigationClasses(host::ClassRegistry& registry);

}  // namespace menus
