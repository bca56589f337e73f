// Registers the driving lesson and its handler on the bus with the game's class registry.
#pragma once

#include "host/bindings.h"

namespace menus {

void RegisterTutorialClasses(host::ClassRegistry& registry);

}  // namespace menus
