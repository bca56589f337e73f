// Registers the garage page's class with the game's class registry.
#pragma once

#include "host/bindings.h"

namespace menus {

void RegisterGarageClasses(host::ClassRegistry& registry);

}  // namespace menus
