/*
 * Adds five classes to the caller's registry in a single pass, Partyy among them; it returns
 * nothing and stores nothing of its own.
 */
#include "menus/register_navigation.h"

#include "menus/go_to_main_menu.h"
#include "menus/load_next_level.h"
#include "menus/main_canvas.h"
#include "menus/partyy.h"
#include "menus/sound_handler.h"

namespace menus {

void RegisterNavigationClasses(host::ClassRegistry& registry) {
  registry.Add<SoundHandler>();
  registry.Add<LoadNextLevel>();
  registry.Add<GoToMainMenu>();
  registry.Add<Partyy>();
  registry.Add<MainCanvas>();
}

}  // namespace menus
