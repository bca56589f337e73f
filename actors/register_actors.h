// The world actors' behaviour classes.
#pragma once

#include "host/bindings.h"

namespace actors {

void RegisterActorClasses(host::ClassRegistry& registry);

}  // namespace actors
