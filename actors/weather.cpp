/*
 * Sets the level's sky material at the start, then turns it after each frame's updates, scaled by
 * frame time.
 */
#include "actors/weather.h"

#include "host/components.h"
#include "host/time.h"

namespace actors {

void WeatherController::Bind(host::Binder<WeatherController>& b) {
  b.Field("skybox", &WeatherController::skybox);
  b.Field("rotationSpeed", &WeatherController::rotationSpeed);
}

void WeatherController::Start() {
  host::SetSkyMaterial(skybox);
}

void WeatherController::LateUpdate() {
  // The angle is kept in the material itself, not in a member.
  if (!skybox) return;
  skybox->SetFloat(kRotationProperty,
                   skybox->GetFloat(kRotationProperty) + host::Time::deltaTime() * rotationSpeed);
}

}  // namespace actors
