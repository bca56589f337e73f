// The career manager's classes: the level manager and the career rank.
#pragma once

#include "host/bindings.h"

namespace career {

void RegisterManagerClasses(host::ClassRegistry& registry);

}  // namespace career
