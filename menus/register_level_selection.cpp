/*
 * Adds the three screens and then the scroll class, which lives in a nested namespace, to the
 * caller's registry.
 */
#include "menus/register_level_selection.h"

#include "menus/level_selection.h"
#include "menus/scroll_snap/scroll_snap.h"

namespace menus {

void RegisterLevelSelectionClasses(host::ClassRegistry& registry) {
  registry.Add<LevelSelection>();
  registry.Add<LevelSelectionParking>();
  registry.Add<LevelSelectionHalloween>();
  registry.Add<scroll_snap::ScrollSnap>();
}

}  // namespace menus
