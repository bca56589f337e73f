/*
 * Adds the free-drive manager class to the host's class registry.
 */
#include "freedrive/register_freedrive.h"

#include "freedrive/free_game_play_manager.h"

namespace freedrive {

void RegisterFreeDriveClasses(host::ClassRegistry& registry) {
  registry.Add<FreeGamePlayManager>();
}

}  // namespace freedrive
