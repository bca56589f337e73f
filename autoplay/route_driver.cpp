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

// Each corner of the route that is driven the same way on both sides, replaced by an arc of the
// radius (or the largest one its legs leave room for) tangent to both legs.
void RoundCorners(std::vector<host::Vec3>& points, std::vector<bool>& backing, float radius,
                  float step) {
  if (radius <= 0 || points.size() < 3) return;
  backing.resize(points.size(), false);
  std::vector<host::Vec3> out{points.front()};
  std::vector<bool> outBacking{backing.front()};
  // How much of each leg is still free: a leg is shared by the arcs at its two ends.
  std::vector<float> used(points.size(), 0);
  for (std::size_t i = 1; i + 1 < points.size(); ++i) {
    const host::Vec3 a = points[i - 1], p = points[i], b = points[i + 1];
    const float inX = p.x - a.x, inZ = p.z - a.z, outX = b.x - p.x, outZ = b.z - p.z;
    const float inL = Length(inX, inZ), outL = Length(outX, outZ);
    const float turn = inL > 1e-4f && outL > 1e-4f ? SignedAngle(inX, inZ, outX, outZ) : 0;
    if (backing[i] || backing[i] != backing[i + 1] || std::fabs(turn) < 0.02f ||
        std::fabs(turn) > kPi - 0.1f) {
      out.push_back(p);
      outBacking.push_back(backing[i]);
      continue;
    }
    // The legs' room: what the arc before left of the leg in; all of the leg out where it ends
    // the route or turns back, else what the next corner's arc leaves of it (at least half).
    const bool outShared = i + 2 < points.size() && backing[i + 1] == backing[i + 2];
    float outRoom = outL;
    if (outShared) {
      const host::Vec3 c = points[i + 2];
      const float nextTurn = std::fabs(SignedAngle(outX, outZ, c.x - b.x, c.z - b.z));
      const float nextWants = nextTurn < kPi - 0.1f ? radius * std::tan(nextTurn / 2) : 0;
      outRoom = std::max(outL * 0.5f, outL - nextWants);
    }
    const float room = std::min(inL - used[i - 1], outRoom);
    const float half = std::fabs(turn) / 2;
    const float tangent = std::min(radius * std::tan(half), std::max(0.0f, room));
    used[i] = tangent;
    const float r = tangent / std::tan(half);
    const float ux = inX / inL, uz = inZ / inL;
    const host::Vec3 start{p.x - ux * tangent, p.y, p.z - uz * tangent};
    // The arc's centre lies beside its start, on the side the route turns to.
    const float side = turn > 0 ? 1.0f : -1.0f;
    const float cx = start.x + uz * r * side, cz = start.z - ux * r * side;
    const int n = std::max(2, static_cast<int>(std::ceil(std::fabs(turn) * r / step)));
    for (int k = 0; k <= n; ++k) {
      const float ang = turn * static_cast<float>(k) / static_cast<float>(n);
      // The start rotated about the centre by `ang` (positive: clockwise seen from above).
      const float sx = start.x - cx, sz = start.z - cz;
      const float c = std::cos(ang), s = std::sin(ang);
      out.push_back({cx + sx * c + sz * s, p.y, cz - sx * s + sz * c});
      outBacking.push_back(backing[i]);
    }
  }
  out.push_back(points.back());
  outBacking.push_back(backing.back());
  points = std::move(out);
  backing = std::move(outBacking);
}

}  // namespace

RouteDriver::RouteDriver(host::VehicleController& vehicle, std::vector<host::Vec3> points,
                         DriverSettings settings, std::vector<bool> backing)
    : vehicle_(&vehicle),
      points_(std::move(points)),
      settings_(settings),
      backing_(std::move(backing)) {
  backing_.resize(points_.size(), false);
  if (settings_.stopByLeadingEnd) PlaceEndByLeadingEnd();
  if (settings_.trackPath && settings_.reverseRadiusMetres > 0) PlaceTurnBacks();
  RoundCorners(points_, backing_, settings_.cornerRadiusMetres, settings_.arcStepMetres);
}

void RouteDriver::PlaceEndByLeadingEnd() {
  const host::VehicleController* v = vehicle_.get();
  const host::Collider* body = v ? v->gameObject().GetComponent<host::Collider>() : nullptr;
  const std::size_t n = points_.size();
  if (!body || n < 2) return;
  // The body's extent ahead of the bus's centre, or behind it where the last leg is backed
  // along.
  const float half = body->size.z / 2;
  const float extent = backing_[n - 1] ? half - body->center.z : half + body->center.z;
  const host::Vec3 a = points_[n - 2], b = points_[n - 1];
  const float lx = b.x - a.x, lz = b.z - a.z, l = Length(lx, lz);
  if (l < 1e-3f || extent <= 0) return;
  // Never back past the leg's start: the last leg would turn round.
  const float back = std::min(extent, l * 0.9f);
  points_[n - 1] = {b.x - lx / l * back, b.y, b.z - lz / l * back};
}

void RouteDriver::PlaceTurnBacks() {
  const host::VehicleController* v = vehicle_.get();
  const float axle = v ? v->rearAxleMetres : 0;
  const float radius = settings_.reverseRadiusMetres;
  for (std::size_t i = 1; i + 1 < points_.size(); ++i) {
    if (backing_[i] || !backing_[i + 1]) continue;
    std::size_t end = i + 1;
    while (end + 1 < points_.size() && backing_[end + 1]) ++end;
    if (end < i + 2) continue;
    // The lane's way (the last leg driven forwards) and the bay's middle line (the last leg
    // backed along).
    const host::Vec3 prev = points_[i - 1], turn = points_[i];
    const float lx0 = turn.x - prev.x, lz0 = turn.z - prev.z, ll = Length(lx0, lz0);
    const host::Vec3 b0 = points_[end - 1], b1 = points_[end];
    const float ux0 = b1.x - b0.x, uz0 = b1.z - b0.z, ul = Length(ux0, uz0);
    if (ll < 1e-3f || ul < 1e-3f) continue;
    const float lx = lx0 / ll, lz = lz0 / ll, ux = ux0 / ul, uz = uz0 / ul;
    // Across the lane, towards the bay.
    const float across = ux * lz - uz * lx;  // > 0: the bay is to the lane's right
    if (std::fabs(across) < 0.3f) continue;
    const float nx = across > 0 ? lz : -lz, nz = across > 0 ? -lx : lx;
    // Where the lane's middle line meets the bay's.
    const float s = -((b1.x - prev.x) * nx + (b1.z - prev.z) * nz) / (ux * nx + uz * nz);
    const float mx = b1.x + ux * s, mz = b1.z + uz * s;
    const float turnAngle = std::fabs(SignedAngle(-lx, -lz, ux, uz));
    const float tangent = radius * std::tan(std::min(turnAngle, 2.5f) / 2);
    const float shift = settings_.laneOffsetMetres;
    // The bus stands with its axle past the arc's start, moved across the lane.
    const float along = std::max((turn.x - mx) * lx + (turn.z - mz) * lz, tangent + 1 + axle);
    const host::Vec3 stand{mx + lx * along + nx * shift, turn.y, mz + lz * along + nz * shift};
    std::vector<host::Vec3> way{stand};
    // The move across over ten metres from the bay's mouth on, once the corner before is
    // behind.
    const float before = (mx - prev.x) * lx + (mz - prev.z) * lz;
    const float from = std::max(-1.0f, settings_.cornerRadiusMetres + 2.5f - before);
    if (shift != 0 && from + 10 < along - 2) {
      way.insert(way.begin(),
                 {mx + lx * (from + 10) + nx * shift, turn.y, mz + lz * (from + 10) + nz * shift});
      way.insert(way.begin(), {mx + lx * from, turn.y, mz + lz * from});
    }
    points_.erase(points_.begin() + static_cast<std::ptrdiff_t>(i));
    points_.insert(points_.begin() + static_cast<std::ptrdiff_t>(i), way.begin(), way.end());
    backing_.insert(backing_.begin() + static_cast<std::ptrdiff_t>(i), way.size() - 1, false);
    i += way.size() - 1;
  }
}

void RouteDriver::MakeTrack(const host::VehicleController& v) {
  track_.clear();
  bend_.clear();
  trackAt_ = 0;
  const host::Transform& t = v.transform();
  const Flat pos = FlatOf(t.position());
  const Flat forward{t.forward().x, t.forward().z};
  const std::size_t end = RunEnd();
  const bool backing = Backing(next_);
  const float axle = v.rearAxleMetres;
  const float radius = settings_.reverseRadiusMetres;
  if (backing && radius > 0 && end >= next_ + 1) {
    // The axle straight back from where it stands, then on an arc into the bay's middle line
    // (moved towards the lane the bus came along), and on along it.
    const Flat from{pos.x - forward.x * axle, pos.z - forward.z * axle};
    const Flat b0 = P(end - 1), b1 = P(end);
    const float ul = std::max(Length(b1.x - b0.x, b1.z - b0.z), 1e-3f);
    const float ux = (b1.x - b0.x) / ul, uz = (b1.z - b0.z) / ul;
    float ex = forward.x - (forward.x * ux + forward.z * uz) * ux;
    float ez = forward.z - (forward.x * ux + forward.z * uz) * uz;
    const float el = std::max(Length(ex, ez), 1e-3f);
    ex = ex / el * settings_.bayOffsetMetres;
    ez = ez / el * settings_.bayOffsetMetres;
    const Flat last{b1.x + ux * axle + ex, b1.z + uz * axle + ez};
    // Where the line backed along meets the bay's.
    const float mx = -forward.x, mz = -forward.z;
    const float den = mx * uz - mz * ux;
    if (std::fabs(den) > 0.1f) {
      const float k = ((last.x - from.x) * uz - (last.z - from.z) * ux) / den;
      std::vector<host::Vec3> way{{from.x, 0, from.z},
                                  {from.x + mx * k, 0, from.z + mz * k},
                                  {last.x + ux * 3, 0, last.z + uz * 3}};
      std::vector<bool> flags(way.size(), false);
      RoundCorners(way, flags, radius, 0.25f);
      for (const host::Vec3& p : way) track_.push_back(FlatOf(p));
    }
  }
  if (track_.empty()) {
    for (std::size_t i = next_ > 0 ? next_ - 1 : 0; i <= end; ++i) track_.push_back(P(i));
    // On a little past the end, so that the bus closing on it still has a way to follow.
    const std::size_t n = track_.size();
    if (n >= 2) {
      const Flat a = track_[n - 2], b = track_[n - 1];
      const float l = std::max(Length(b.x - a.x, b.z - a.z), 1e-3f);
      track_.push_back({b.x + (b.x - a.x) / l * 3, b.z + (b.z - a.z) / l * 3});
    }
  }
  bend_.assign(track_.size(), 0);
  for (std::size_t k = 1; k + 1 < track_.size(); ++k) {
    const Flat a = track_[k - 1], p = track_[k], b = track_[k + 1];
    const float l1 = Length(p.x - a.x, p.z - a.z), l2 = Length(b.x - p.x, b.z - p.z);
    if (l1 < 1e-4f || l2 < 1e-4f) continue;
    bend_[k] = SignedAngle(p.x - a.x, p.z - a.z, b.x - p.x, b.z - p.z) / ((l1 + l2) / 2);
  }
}

float RouteDriver::TrackSteer(Flat at, Flat heading, float fullLockCurvature) {
  if (track_.size() < 2 || fullLockCurvature < 1e-6f) return 0;
  // The nearest place on the legs from the one the bus was on, a few metres on at most.
  float best = 1e30f, bestS = 0;
  std::size_t leg = trackAt_;
  float ahead = 0;
  for (std::size_t k = trackAt_; k + 1 < track_.size() && (ahead < 8 || k < trackAt_ + 2); ++k) {
    const Flat a = track_[k], b = track_[k + 1];
    const float lx = b.x - a.x, lz = b.z - a.z, l = Length(lx, lz);
    if (l < 1e-6f) continue;
    const float s = std::clamp(((at.x - a.x) * lx + (at.z - a.z) * lz) / (l * l), 0.0f, 1.0f);
    const float d = Length(at.x - a.x - lx * s, at.z - a.z - lz * s);
    if (d < best) {
      best = d;
      leg = k;
      bestS = s;
    }
    ahead += l;
  }
  trackAt_ = leg;
  const Flat a = track_[leg], b = track_[leg + 1];
  const float l = std::max(Length(b.x - a.x, b.z - a.z), 1e-6f);
  const float tx = (b.x - a.x) / l, tz = (b.z - a.z) / l;
  // Sideways off the way (positive: to its right) and the heading's angle from it.
  const float side = (at.x - a.x) * tz - (at.z - a.z) * tx;
  const float off = SignedAngle(tx, tz, heading.x, heading.z);
  const float bend = bend_[leg] * (1 - bestS) + bend_[leg + 1] * bestS;
  const float gain = std::max(settings_.trackMetres, 0.5f);
  const float want = bend - 2 / gain * std::sin(std::clamp(off, -1.4f, 1.4f)) -
                     std::clamp(side, -gain, gain) / (gain * gain);
  return want / fullLockCurvature;
}

RouteDriver::RouteDriver(host::VehicleController& vehicle, const host::Route& route,
                         DriverSettings settings)
    : RouteDriver(vehicle, WorldPoints(route), settings) {}

std::size_t RouteDriver::RunEnd() const {
  std::size_t end = next_;
  while (end + 1 < points_.size() && Backing(end + 1) == Backing(next_)) ++end;
  return end;
}

void RouteDriver::Reach(std::size_t i) {
  next_ = i + 1;
  if (onReached) onReached(i);
}

RouteDriver::Flat RouteDriver::AlongRoute(Flat from, float ahead) const {
  Flat at = from;
  for (std::size_t i = next_, end = RunEnd(); i <= end; ++i) {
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

RouteDriver::Flat RouteDriver::AlongRunFrom(Flat at, float ahead, float onward) const {
  const std::size_t end = RunEnd();
  if (next_ == 0 || end == 0) return AlongRoute(at, ahead);
  // The legs next_-1 -> next_ ... end-1 -> end, the last one running on past the end.
  float best = 1e30f;
  std::size_t leg = next_;
  float bestS = 0;
  for (std::size_t k = next_; k <= end; ++k) {
    Flat a = P(k - 1), b = P(k);
    float lx = b.x - a.x, lz = b.z - a.z, l = Length(lx, lz);
    if (l < 1e-6f) continue;
    float s = ((at.x - a.x) * lx + (at.z - a.z) * lz) / l;
    s = std::clamp(s, 0.0f, k == end ? l + onward : l);
    float px = a.x + lx / l * s, pz = a.z + lz / l * s;
    float d = Length(at.x - px, at.z - pz);
    if (d < best) {
      best = d;
      leg = k;
      bestS = s;
    }
  }
  // From the place found, along the legs, then on past the end.
  float left = ahead;
  Flat a = P(leg - 1);
  float s = bestS;
  for (std::size_t k = leg;; ++k) {
    Flat b = P(k);
    float lx = b.x - a.x, lz = b.z - a.z, l = std::max(Length(lx, lz), 1e-6f);
    if (k == end || s + left <= l) {
      float t = s + left;
      return {a.x + lx / l * t, a.z + lz / l * t};
    }
    left -= l - s;
    s = 0;
    a = b;
  }
}

float RouteDriver::SpeedLimitKmh(Flat position) const {
  const float brake = settings_.comfortBrakeMs2;
  const bool backing = Backing(next_);
  float limit = backing ? settings_.reverseKmh : settings_.cruiseKmh;
  const std::size_t end = RunEnd();
  // Distance along the route to each coming point: a corner there wants a slower bus, the last
  // point a standing one.
  float along = 0;
  Flat at = position;
  for (std::size_t i = next_; i <= end; ++i) {
    Flat p = P(i);
    along += Length(p.x - at.x, p.z - at.z);
    at = p;
    float wantKmh;
    if (i == end) {
      wantKmh = 0;
      if (i + 1 == points_.size() && settings_.approachKmh > 0 && along < settings_.approachMetres)
        limit = std::min(limit, settings_.approachKmh);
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

float RouteDriver::PursuitSteer(Flat pos, host::Vec3 f, float ms, bool backing, float fullLock,
                                float& alpha) const {
  // Aim at a point a little ahead along the route (pure pursuit).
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
  alpha = SignedAngle(f.x, f.z, dx, dz);
  float curvature = 2 * std::sin(alpha) / distance;  // 1 / turning radius wanted
  const float lead = settings_.reverseLeadMetres;
  if (backing && lead > 0) {
    // The tail, ahead of the centre in the way it goes, swings sideways as the bus turns: turn
    // so that it heads for the aim.
    const Flat tail{pos.x + f.x * lead, pos.z + f.z * lead};
    aim = AlongRunFrom(tail, lookahead, lead);
    alpha = SignedAngle(f.x, f.z, aim.x - tail.x, aim.z - tail.z);
    curvature = std::tan(std::clamp(alpha, -1.2f, 1.2f)) / lead;
  }
  float steer = fullLock > 1e-6f ? curvature / fullLock : 0;
  // Facing away from the aim (after being placed by a stop scene): full lock towards it.
  if (std::fabs(alpha) > kPi / 2) steer = alpha > 0 ? 1.0f : -1.0f;
  return steer;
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
  const std::size_t last = RunEnd();
  const bool backing = Backing(next_);
  // The speed along the way the bus is going, and the way it moves.
  // The package reports the speed without its sign: the body's motion tells which way it rolls.
  float rolling = v->speedKmh();
  if (const host::RigidBody* body = v->gameObject().GetComponent<host::RigidBody>())
    if (body->velocity.x * t.forward().x + body->velocity.z * t.forward().z < 0) rolling = -rolling;
  const float kmh = backing ? -rolling : rolling;
  const host::Vec3 f = backing ? host::Vec3{-t.forward().x, 0, -t.forward().z} : t.forward();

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
      if (last + 1 < points_.size()) return;  // turning back here
      arrived_ = true;
      if (onArrived) onArrived();
    }
    return;
  }

  const float ms = std::fabs(kmh) / kKmhPerMs;
  // The curvature the vehicle makes at full lock: its top turn rate over its speed, the rate
  // falling with the speed below kFullSteerKmh.
  const float rate = v->maxSteerDegreesPerSecond * kPi / 180;
  const float grip = std::min(1.0f, std::max(std::fabs(kmh), 1.0f) / kFullSteerKmh);
  const float fullLock = rate * grip / std::max(ms, 1.0f / kKmhPerMs);
  float alpha = 0;
  float steer = 0;
  if (settings_.trackPath) {
    if (trackRun_ != last) {
      MakeTrack(*v);
      trackRun_ = last;
    }
    // Backing up, the bus turns about its rear axle: that is the point kept on the way.
    const float axle = backing ? v->rearAxleMetres : 0;
    const Flat at{pos.x + f.x * axle, pos.z + f.z * axle};
    steer = TrackSteer(at, {f.x, f.z}, fullLock);
  } else {
    steer = PursuitSteer(pos, f, ms, backing, fullLock, alpha);
  }
  // Backing up, the wheel turns the bus's tail the other way.
  v->steer = std::clamp(backing ? -steer : steer, -1.0f, 1.0f);

  // Speed: the least of cruise, the coming corners and the stop, and slower while turning hard.
  float target = SpeedLimitKmh(pos);
  if (std::fabs(alpha) > kPi / 2) target = std::min(target, settings_.cornerKmh);
  target = std::max(target, toEnd > settings_.stopMetres ? 3.0f : 0.0f);
  targetKmh_ = target;
  float error = target - kmh;
  if (error > 0) {
    // Backing up is a negative throttle (the reverse pedal), as a player has it.
    const float pedal = std::clamp(error / 4, 0.0f, 1.0f);
    v->throttle = backing ? -pedal : pedal;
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
