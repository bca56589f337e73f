// Registers the main menu's controller, its mode page and its onboarding with the game's class
// registry.
#pragma once

#include "host/bindings.h"

namespace menus {

void RegisterMainMenuClasses(host::ClassRegistry& registry);

}  // namespace menus
