// Registers the daily reward's classes (its calendar popup, the main menu's prize calendar and
// the link between that calendar and the coin balance) with the game's class registry.
#pragma once

#include "host/bindings.h"

namespace menus {

void RegisterDailyRewardClasses(host::ClassRegistry& registry);

}  // namespace menus
