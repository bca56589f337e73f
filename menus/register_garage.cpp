/*
 * Adds one class, BusSelectionNew, to the registry the caller passes in.
 */
#include "menus/register_garage.h"

#include "menus/bus_selection_new.h"

namespace menus {

void RegisterGarageClasses(host::ClassRegistry& registry) {
  registry.Add<BusSelectionNew>();
}

}  // namespace menus
