// The local-notification behaviours, for the game's class registry.
#pragma once

#include "host/bindings.h"

namespace services {

void RegisterNotificationClasses(host::ClassRegistry& registry);

}  // namespace services
