// The parking mode's classes: the level manager and the parking rank.
#pragma once

#include "host/bindings.h"

namespace parking {

void RegisterParkingClasses(host::ClassRegistry& registry);

}  // namespace parking
