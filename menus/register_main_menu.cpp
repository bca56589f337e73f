/*
 * Adds three classes to the caller's registry, the controller first, and keeps nothing itself.
 */
#include "menus/register_main_menu.h"

#include "menus/mode_selection.h"
#include "menus/on_board_tutorial.h"
#include "menus/pop_up_menus.h"

namespace menus {

void RegisterMainMenuClasses(host::ClassRegistry& registry) {
  registry.Add<PopUpMenus>();
  registry.Add<ModeSelection>();
  registry.Add<OnBoardTutorial>();
}

}  // namespace menus
