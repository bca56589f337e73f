// Adds the advert and analytics behaviours to the game's class registry.
#pragma once

#include "host/bindings.h"

namespace services {

void RegisterAdClasses(host::ClassRegistry& registry);

}  // namespace services
