// The free-drive mode's classes: the free-drive manager.
#pragma once

#include "host/bindings.h"

namespace freedrive {

void RegisterFreeDriveClasses(host::ClassRegistry& registry);

}  // namespace freedrive
