// Registers the settings panel with the game's class registry.
#pragma once

#include "host/bindings.h"

namespace menus {

void RegisterSettingsClasses(host::ClassRegistry& registry);

}  // namespace menus
