/*
 * Adds both lesson behaviour types to the caller's registry, keeping no state.
 */
#include "menus/register_tutorials.h"

#include "menus/tutorial_level.h"
#include "menus/tutorials.h"

namespace menus {

void RegisterTutorialClasses(host::ClassRegistry& registry) {
  registry.Add<Tutorials>();
  registry.Add<TutorialLevel>();
}

}  // namespace menus
