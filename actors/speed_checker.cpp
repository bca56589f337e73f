#include "actors/speed_checker.h"

namespace actors {

void SpeedChecker::Bind(host::Binder<SpeedChecker>& b) {
  b.Field("text", &SpeedChecker::text);
  b.Field("ani", &SpeedChecker::ani);
}

void SpeedChecker::Start() {
  ani = text ? text->gameObject().GetComponent<host::Animator>() : nullptr;
  car = host::vehicles::ActivePlayerVehicle();
}

void SpeedChecker::Update() {
  // The level manager may spawn the bus after this object has started: take it once it is there.
  if (!car) car = host::vehicles::ActivePlayerVehicle();
  // Without a player bus there is nothing to warn about.
  host::VehicleController* bus = car.get();
  if (!bus) return;
  const bool over = bus->speedKmh() >= kSpeedLimit;
  text.checked()->color = over ? host::Color::Red() : host::Color::White();
  ani.checked()->enabled = over;
}

}  // namespace actors
