/*
 * Adds the world actors' behaviour classes to the registry it is given, one by one and by type. A
 * new actor needs both its header included above and its own Add line in the list, because Add
 * takes the class as a template argument.
 */
#include "actors/register_actors.h"

#include "actors/clock.h"
#include "actors/decorations.h"
#include "actors/fuel.h"
#include "actors/gates.h"
#include "actors/speed_checker.h"
#include "actors/stopwatch.h"
#include "actors/toll_barrier.h"
#include "actors/walkers.h"
#include "actors/weather.h"

namespace actors {

void RegisterActorClasses(host::ClassRegistry& registry) {
  registry.Add<pickPassenegers>();
  registry.Add<dropassengers>();
  registry.Add<Fuel>();
  registry.Add<TollBarrier>();
  registry.Add<ParkingGate>();
  registry.Add<clock>();
  registry.Add<Timer>();
  registry.Add<SpeedChecker>();
  registry.Add<WeatherController>();
  registry.Add<MiniMap>();
  registry.Add<MissionHandler>();
  registry.Add<MoveCoin>();
  registry.Add<ObjectRotator>();
  registry.Add<ObjectActivation>();
  registry.Add<AudioAnimationController>();
  registry.Add<CheeringAnimation>();
  registry.Add<decal_shift>();
}

}  // namespace actors
