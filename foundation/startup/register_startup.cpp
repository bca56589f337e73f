/*
 * Adds the start-up behaviour classes to the registry the caller passes in; a new start-up
 * behaviour needs its own line here.
 */
#include "foundation/startup/register_startup.h"

#include "foundation/startup/initializer_handler.h"
#include "foundation/startup/loading.h"
#include "foundation/startup/network_check.h"
#include "foundation/startup/splash.h"

namespace foundation {

void RegisterStartupClasses(host::ClassRegistry& registry) {
  registry.Add<splash>();
  registry.Add<InitializerHandler>();
  registry.Add<Loading>();
  registry.Add<NetworkCheck>();
}

}  // namespace foundation
