// Registers the three level selection screens and the level list's scroll with the game's class
// registry.
#pragma once

#include "host/bindings.h"

namespace menus {

void RegisterLevelSelectionClasses(host::ClassRegistry& registry);

}  // namespace menus
