// How a vehicle's inputs change its speed and its heading over one physics step.
#pragma once

#include <algorithm>
#include <cmath>

#include "host/vehicle.h"
#include "runtime/physics/ground_box.h"

namespace runtime::physics {

constexpr float kKmhPerMetreSecond = 3.6f;
// Steering turns at its full rate from this speed on, and proportionally slower below it.
constexpr float kFullSteerKmh = 30;
// Driving backwards (a negative throttle) tops out at this share of the top speed.
constexpr float kReverseShare = 0.25f;
// The handbrake bites harder than the foot brake.
constexpr float kHandbrakeShare = 1.5f;

// The signed speed along the vehicle's forward (negative: rolling backwards) after one step.
// Throttle pulls towards the top speed, a negative throttle backs up slowly, the brakes bring the
// vehicle to rest and hold it there; with no input it coasts (the body's drag slows it).
inline float NextSpeedKmh(const host::VehicleController& v, float kmh, float dt) {
  if (!v.canControl) return kmh;
  auto towardsRest = [&](float rate) {
    float step = std::max(0.0f, rate) * dt;
    kmh = kmh > 0 ? std::max(0.0f, kmh - step) : std::min(0.0f, kmh + step);
  };
  float brake = std::clamp(v.brake, 0.0f, 1.0f);
  if (v.handbrake || brake > 0) {
    float rate = v.brakingKmhPerSecond * brake;
    if (v.handbrake) rate = std::max(rate, v.brakingKmhPerSecond * kHandbrakeShare);
    towardsRest(rate);
    return kmh;
  }
  float throttle = v.engineRunning ? std::clamp(v.throttle, -1.0f, 1.0f) : 0.0f;
  if (throttle > 0) {
    if (kmh < 0)
      towardsRest(v.brakingKmhPerSecond * throttle);
    else if (kmh < v.maxSpeedKmh)
      kmh = std::min(v.maxSpeedKmh, kmh + v.accelerationKmhPerSecond * throttle * dt);
  } else if (throttle < 0) {
    float top = v.maxSpeedKmh * kReverseShare;
    if (kmh > 0)
      towardsRest(v.brakingKmhPerSecond * -throttle);
    else if (kmh > -top)
      kmh = std::max(-top, kmh + v.accelerationKmhPerSecond * throttle * dt);
  }
  return kmh;
}

// The turn rate in degrees per second (positive: to the right) at a signed speed.
inline float YawRate(const host::VehicleController& v, float kmh) {
  if (!v.canControl) return 0;
  float grip = std::min(1.0f, std::fabs(kmh) / kFullSteerKmh);
  float rate = std::clamp(v.steer, -1.0f, 1.0f) * v.maxSteerDegreesPerSecond * grip;
  return kmh < 0 ? -rate : rate;
}

// Backing up, the vehicle turns about a point `axle` metres behind its centre: the centre's
// sideways velocity (m/s) for a turn rate in degrees per second (positive: to the right).
inline Plane2 PivotSideVelocity(Plane2 forward, float yawDegreesPerSecond, float axle) {
  const float w = yawDegreesPerSecond * 3.14159265358979f / 180;
  return {forward.z * axle * w, -forward.x * axle * w};
}

}  // namespace runtime::physics
