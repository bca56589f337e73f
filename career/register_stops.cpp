/*
 * Adds TriggerEnter to the class registry that the caller passes in.
 */
#include "career/register_stops.h"

#include "career/trigger_enter.h"

namespace career {

void RegisterStopClasses(host::ClassRegistry& classes) {
  classes.Add<TriggerEnter>();
}

}  // namespace career
