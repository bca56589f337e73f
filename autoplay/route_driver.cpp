#include "autoplay/route_driver.h"

#include <algorithm>
#include <cmath>

#include "host/log.h"
#include "host/object.h"

namespace autoplay {

namespace {

constexpr float kPi = 3.14159265358979f;
constexpr float kKmhPerMs = 3.6f;
// Below this speed the vehicle model turns at a rate proportional to the speed.
constexpr float kFullSteerKmh = 30;
// How far beside a leg the bus may be and still count a point it drove past as reached.
constexpr float kPassedSideMetres = 12;

float Length(float x, float z) {
  return std::sqrt(x * x + z * z);
}

// The angle from one direction to another in the ground plane, in radians: positive turns right
// (clockwise seen from above, the way a positive yaw turns).
float SignedAngle(float fromX, float fromZ, float toX, float toZ) {
  float a = std::atan2(toX, toZ) - std::atan2(fromX, fromZ);
  while (a > kPi) a -= 2 * kPi;
  while (a < -kPi) a += 2 * kPi;
  return a;
}

std::vector<host::Vec3> WorldPoints(const host::Route& route) {
  std::vector<host::Vec3> out;
  out.reserve(route.points.size());
  for (std::size_t i = 0; i < route.points.size(); ++i) out.push_back(route.WorldPoint(i));
  return out;
}

}  // namespace

RouteDriver::RouteDriver(host::VehicleController& vehicle, std::vector<host::Vec3> points,
                         DriverSettings settings)
    : vehicle_(&vehicle), points_(std::move(points)), settings_(settings) {}

RouteDriver::RouteDriver(host::VehicleController& vehicle, const host::Route& route,
                         DriverSettings settings)
    : RouteDriver(vehicle, WorldPoints(route), settings) {}

void RouteDriver::Reach(std::size_t i) {
  next_ = i + 1;
  if (onReached) onReached(i);
}

RouteDriver::Flat RouteDriver::AlongRoute(Flat from, float ahead) const {
  Flat at = from;
  for (std::size_t i = next_; i < points_.size(); ++i) {
    Flat p = P(i);
    float d = Length(p.x - at.x, p.z - at.z);
    if (d >= ahead && d > 1e-6f) {
      float t = ahead / d;
      return {at.x + (p.x - at.x) * t, at.z + (p.z - at.z) * t};
    }
    ahead -= d;
    at = p;
  }
  return at;
}

float RouteDriver::SpeedLimitKmh(Flat position) const {
  const float brake = settings_.comfortBrakeMs2;
  float limit = settings_.cruiseKmh;
  // Distance along the route to each coming point: a corner there wants a slower bus, the last
  // point a standing one.
  float along = 0;
  Flat at = position;
  for (std::size_t i = next_; i < points_.size(); ++i) {
    Flat p = P(i);
    along += Length(p.x - at.x, p.z - at.z);
    at = p;
    float wantKmh;
    if (i + 1 == points_.size()) {
      wantKmh = 0;
    } else if (i == 0) {
      continue;
    } else {
      Flat a = P(i - 1), b = P(i + 1);
      float turn = std::fabs(SignedAngle(p.x - a.x, p.z - a.z, b.x - p.x, b.z - p.z));
      float share = std::min(1.0f, turn / (kPi / 2));
      wantKmh = settings_.cruiseKmh - (settings_.cruiseKmh - settings_.cornerKmh) * share;
      if (turn > kPi / 2) wantKmh = settings_.cornerKmh * (kPi - turn) / (kPi / 2) + 4;
    }
    float want = wantKmh / kKmhPerMs;
    float allowed = std::sqrt(want * want + 2 * brake * along) * kKmhPerMs;
    limit = std::min(limit, allowed);
    if (along > 150) break;
  }
  return limit;
}

void RouteDriver::Drive() {
  if (arrived_ || lost_) return;
  host::VehicleController* v = vehicle_.get();
  if (!v) {
    lost_ = true;
    host::Log("autoplay: the vehicle is gone; the drive ends");
    return;
  }
  if (points_.empty()) {
    arrived_ = true;
    if (onArrived) onArrived();
    return;
  }
  const host::Transform& t = v->transform();
  const Flat pos = FlatOf(t.position());
  const host::Vec3 f = t.forward();
  const float kmh = v->speedKmh();
  const std::size_t last = points_.size() - 1;

  // Points reached: near enough, or driven past along their leg.
  while (next_ < last) {
    Flat p = P(next_);
    float dx = pos.x - p.x, dz = pos.z - p.z;
    bool reached = Length(dx, dz) < settings_.reachMetres;
    if (!reached && next_ > 0) {
      Flat a = P(next_ - 1);
      float lx = p.x - a.x, lz = p.z - a.z, l = Length(lx, lz);
      if (l > 1e-6f) {
        float past = (dx * lx + dz * lz) / l;
        float side = std::fabs(dx * lz - dz * lx) / l;
        reached = past > 0 && side < kPassedSideMetres;
      }
    }
    if (!reached) break;
    Reach(next_);
  }

  // The last point: close in slowly, then stand on the brake.
  Flat end = P(last);
  float toEnd = Length(end.x - pos.x, end.z - pos.z);
  bool pastEnd = false;
  if (last > 0 && next_ == last) {
    Flat a = P(last - 1);
    float lx = end.x - a.x, lz = end.z - a.z, l = Length(lx, lz);
    if (l > 1e-6f) pastEnd = ((pos.x - end.x) * lx + (pos.z - end.z) * lz) / l > 0;
  }
  if (next_ == last && (toEnd < settings_.stopMetres || pastEnd || last == 0)) {
    v->throttle = 0;
    v->brake = 1;
    v->steer = 0;
    targetKmh_ = 0;
    if (std::fabs(kmh) < 0.05f) {
      Reach(last);
      arrived_ = true;
      if (onArrived) onArrived();
    }
    return;
  }

  // Steering: aim at a point a little ahead along the route (pure pursuit).
  const float ms = std::fabs(kmh) / kKmhPerMs;
  float lookahead = std::clamp(ms * settings_.lookaheadSeconds, settings_.minLookaheadMetres,
                               settings_.maxLookaheadMetres);
  // Start from the bus's place on its current leg, so that it follows the leg, not the chord.
  Flat from = pos;
  if (next_ > 0) {
    Flat a = P(next_ - 1), b = P(next_);
    float lx = b.x - a.x, lz = b.z - a.z, l2 = lx * lx + lz * lz;
    if (l2 > 1e-9f) {
      float s = std::clamp(((pos.x - a.x) * lx + (pos.z - a.z) * lz) / l2, 0.0f, 1.0f);
      from = {a.x + lx * s, a.z + lz * s};
    }
  }
  Flat aim = AlongRoute(from, lookahead);
  float dx = aim.x - pos.x, dz = aim.z - pos.z;
  float distance = std::max(0.5f, Length(dx, dz));
  float alpha = SignedAngle(f.x, f.z, dx, dz);
  float curvature = 2 * std::sin(alpha) / distance;  // 1 / turning radius wanted
  // The curvature the vehicle makes at full lock: its top turn rate over its speed, the rate
  // falling with the speed below kFullSteerKmh.
  const float rate = v->maxSteerDegreesPerSecond * kPi / 180;
  const float grip = std::min(1.0f, std::max(std::fabs(kmh), 1.0f) / kFullSteerKmh);
  const float fullLock = rate * grip / std::max(ms, 1.0f / kKmhPerMs);
  float steer = fullLock > 1e-6f ? curvature / fullLock : 0;
  // Facing away from the aim (after being placed by a stop scene): full lock towards it.
  if (std::fabs(alpha) > kPi / 2) steer = alpha > 0 ? 1.0f : -1.0f;
  v->steer = std::clamp(steer, -1.0f, 1.0f);

  // Speed: the least of cruise, the coming corners and the stop, and slower while turning hard.
  float target = SpeedLimitKmh(pos);
  if (std::fabs(alpha) > kPi / 2) target = std::min(target, settings_.cornerKmh);
  target = std::max(target, toEnd > settings_.stopMetres ? 3.0f : 0.0f);
  targetKmh_ = target;
  float error = target - kmh;
  if (error > 0) {
    v->throttle = std::clamp(error / 4, 0.0f, 1.0f);
    v->brake = 0;
  } else if (error < -1.5f) {
    v->throttle = 0;
    v->brake = std::clamp(-error / 10, 0.0f, 1.0f);
  } else {
    v->throttle = 0;
    v->brake = 0;
  }
  v->handbrake = false;
}

}  // namespace autoplay
