// The Halloween mode's classes: the level manager and the bus's trigger handler.
#pragma once

#include "host/bindings.h"

namespace halloween {

void RegisterHalloweenClasses(host::ClassRegistry& registry);

}  // namespace halloween
