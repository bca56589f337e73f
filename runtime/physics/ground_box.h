// Box colliders as the physics sees them: oriented rectangles in the ground plane (x, z), with the
// separating-axis overlap test and the ray test. Heights play no part.
#pragma once

#include <algorithm>
#include <cmath>
#include <limits>

#include "host/components.h"
#include "host/math.h"
#include "host/object.h"

namespace runtime::physics {

struct Plane2 {
  float x = 0, z = 0;
  friend Plane2 operator+(Plane2 a, Plane2 b) { return {a.x + b.x, a.z + b.z}; }
  friend Plane2 operator-(Plane2 a, Plane2 b) { return {a.x - b.x, a.z - b.z}; }
  friend Plane2 operator*(Plane2 a, float s) { return {a.x * s, a.z * s}; }
  static float Dot(Plane2 a, Plane2 b) { return a.x * b.x + a.z * b.z; }
  float Length() const { return std::sqrt(x * x + z * z); }
};

// An oriented rectangle: centre, unit axes (the object's right and forward in the plane) and half
// extents along them.
struct GroundBox {
  Plane2 center;
  Plane2 right{1, 0};
  Plane2 forward{0, 1};
  float halfRight = 0.5f;
  float halfForward = 0.5f;
};

// The unit forward direction of a rotation in the plane (its yaw). A rotation that points its
// forward straight up or down falls back on its right axis.
inline Plane2 PlaneForward(host::Quat rotation) {
  host::Vec3 f = rotation * host::Vec3{0, 0, 1};
  Plane2 p{f.x, f.z};
  float l = p.Length();
  if (l > 1e-6f) return p * (1.0f / l);
  host::Vec3 r = rotation * host::Vec3{1, 0, 0};
  Plane2 q{r.x, r.z};
  l = q.Length();
  if (l < 1e-6f) return {0, 1};
  q = q * (1.0f / l);
  return {-q.z, q.x};
}

// The rectangle a collider covers, from its object's world position, rotation and lossy scale.
inline GroundBox BoxAt(const host::Collider& c, host::Vec3 position, host::Quat rotation,
                       host::Vec3 scale) {
  host::Vec3 center = rotation * host::Vec3::Scale(scale, c.center) + position;
  GroundBox b;
  b.center = {center.x, center.z};
  b.forward = PlaneForward(rotation);
  b.right = {b.forward.z, -b.forward.x};
  b.halfRight = std::fabs(c.size.x * scale.x) * 0.5f;
  b.halfForward = std::fabs(c.size.z * scale.z) * 0.5f;
  return b;
}

// The rectangle a collider covers: centre and size in its object's local frame, scaled by the
// object's lossy scale and turned by its world yaw.
inline GroundBox BoxOf(const host::Collider& c) {
  const host::Transform& t = c.transform();
  host::Vec3 center = t.TransformPoint(c.center);
  host::Vec3 scale = t.lossyScale();
  GroundBox b;
  b.center = {center.x, center.z};
  b.forward = PlaneForward(t.rotation());
  b.right = {b.forward.z, -b.forward.x};
  b.halfRight = std::fabs(c.size.x * scale.x) * 0.5f;
  b.halfForward = std::fabs(c.size.z * scale.z) * 0.5f;
  return b;
}

inline float Radius(const GroundBox& b, Plane2 axis) {
  return b.halfRight * std::fabs(Plane2::Dot(axis, b.right)) +
         b.halfForward * std::fabs(Plane2::Dot(axis, b.forward));
}

// How deep two rectangles overlap along their shallowest separating axis: positive when they
// overlap, zero when they touch, negative (the gap) when they are apart. `normal` is that axis,
// pointing from a towards b.
inline float Penetration(const GroundBox& a, const GroundBox& b, Plane2* normal = nullptr) {
  const Plane2 axes[4] = {a.right, a.forward, b.right, b.forward};
  const Plane2 d = b.center - a.center;
  float best = std::numeric_limits<float>::infinity();
  Plane2 bestAxis = axes[0];
  for (const Plane2& axis : axes) {
    float along = Plane2::Dot(d, axis);
    float depth = Radius(a, axis) + Radius(b, axis) - std::fabs(along);
    if (depth < best) {
      best = depth;
      bestAxis = along < 0 ? axis * -1.0f : axis;
    }
  }
  if (normal) *normal = bestAxis;
  return best;
}

inline bool Overlaps(const GroundBox& a, const GroundBox& b) {
  return Penetration(a, b) > 0;
}

// Where a ray from origin along the unit direction enters the rectangle: the distance, or a
// negative value when it misses. A ray that starts inside the rectangle does not meet it.
inline float RayEnter(const GroundBox& b, Plane2 origin, Plane2 direction) {
  Plane2 rel = origin - b.center;
  const Plane2 axes[2] = {b.right, b.forward};
  const float halves[2] = {b.halfRight, b.halfForward};
  float enter = -std::numeric_limits<float>::infinity();
  float leave = std::numeric_limits<float>::infinity();
  bool inside = true;
  for (int k = 0; k < 2; ++k) {
    float o = Plane2::Dot(rel, axes[k]);
    float d = Plane2::Dot(direction, axes[k]);
    float h = halves[k];
    if (std::fabs(o) > h) inside = false;
    if (std::fabs(d) < 1e-9f) {
      if (std::fabs(o) > h) return -1;
      continue;
    }
    float t1 = (-h - o) / d;
    float t2 = (h - o) / d;
    enter = std::max(enter, std::min(t1, t2));
    leave = std::min(leave, std::max(t1, t2));
  }
  if (inside || enter > leave || enter < 0) return -1;
  return enter;
}

}  // namespace runtime::physics
