/*
 * Finds a level's route markers by child index and switches them when passengers board, with each
 * lookup going through one checked accessor.
 */
#include "freedrive/free_routes.h"

#include <string>

#include "host/log.h"

namespace freedrive::routes {

host::GameObject& Marker(host::GameObject& level, int index) {
  host::GameObject* child = level.child(index);
  if (!child) {
    host::Log("free-drive level \"" + level.name() + "\" has no child " + std::to_string(index));
    host::ThrowMissingReference("GameObject");
  }
  return *child;
}

bool Shown(host::GameObject& level, int index) {
  return Marker(level, index).activeSelf();
}

void BoardSelected(host::GameObject& level) {
  for (int route = 0; route < kCount; ++route) {
    // The selection markers are read and left as they are, so a repeated call sets the same
    // states.
    if (!Shown(level, Selection(route))) continue;
    Marker(level, Destination(route)).SetActive(true);
    Marker(level, PickUp(route)).SetActive(false);
  }
}

}  // namespace freedrive::routes
