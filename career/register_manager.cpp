/*
 * Hands GamePlayManager and Rank to the class registry that the caller passes in.
 */
#include "career/register_manager.h"

#include "career/game_play_manager.h"
#include "career/rank.h"

namespace career {

void RegisterManagerClasses(host::ClassRegistry& registry) {
  registry.Add<GamePlayManager>();
  registry.Add<Rank>();
}

}  // namespace career
