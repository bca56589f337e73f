/*
 * Hands both Halloween behaviour classes to the caller's registry; nothing here registers itself
 * at start-up.
 */
#include "halloween/register_halloween.h"

#include "halloween/control_script.h"
#include "halloween/game_play_manager_h.h"

namespace halloween {

void RegisterHalloweenClasses(host::ClassRegistry& registry) {
  registry.Add<GamePlayManager_H>();
  registry.Add<ControlScript>();
}

}  // namespace halloween
