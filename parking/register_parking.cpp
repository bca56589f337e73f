/*
 * Registers the parking mode's two behaviour classes with the registry the caller passes in.
 */
#include "parking/register_parking.h"

#include "parking/parking_game_play.h"
#include "parking/parking_ranks.h"

namespace parking {

void RegisterParkingClasses(host::ClassRegistry& registry) {
  registry.Add<ParkingGamePlay>();
  registry.Add<parkingRanks>();
}

}  // namespace parking
