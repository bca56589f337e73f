// Registers the bus's trigger handler, whose stop scenes and level end make up the career stops.
#pragma once

#include "host/bindings.h"

namespace career {

void RegisterStopClasses(host::ClassRegistry& classes);

}  // namespace career
