// The things of the 3D view made of parts: the traffic's cars, the people, the trees and what
// the bus meets on its way.
#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <string>

#include "frontend/scene_3d_builder.h"
#include "frontend/scene_3d_shapes.h"
#include "frontend/world_view.h"
#include "host/vehicle.h"

namespace frontend::view3d {

namespace {

// These are daylight colours. Block, Round and Spire pass what they are given through Tone, while
// the lamps go straight to Quad and so stay bright at night.
constexpr Colour kGlass{0.15f, 0.22f, 0.29f, 1};
constexpr Colour kHub{0.72f, 0.74f, 0.77f, 1};
constexpr Colour kTrousers{0.20f, 0.22f, 0.30f, 1};
constexpr Colour kSkin{0.92f, 0.74f, 0.58f, 1};
constexpr Colour kTrunk{0.42f, 0.30f, 0.18f, 1};
constexpr Colour kPost{0.85f, 0.86f, 0.88f, 1};
constexpr Colour kSteel{0.45f, 0.47f, 0.50f, 1};
constexpr Colour kSleeper{0.36f, 0.27f, 0.20f, 1};
constexpr Colour kLamp{1.0f, 0.95f, 0.75f, 1};
constexpr Colour kTailLamp{0.85f, 0.10f, 0.08f, 1};
constexpr float kPi = 3.14159265f;
// A walker's stride (metres for a whole swing of the legs, per metre of height) and how far the
// legs swing (radians).
constexpr float kStridePerHeight = 0.8f, kLegSwing = 0.5f;
// How far a bar lifts when open.
constexpr float kBarLift = 1.45f;

constexpr glm::mat4 kOne(1);

Colour Shade(Colour c, float f) {
  return {c.r * f, c.g * f, c.b * f, c.a};
}
// For a look's colour that goes to Block, Round or Spire: they never ask for blending, so an alpha
// below 1 has no use there.
Colour Opaque(Colour c) {
  c.a = 1;
  return c;
}
// Moves each channel the fraction f of its way to white and keeps alpha: 0.2 with f 0.5 becomes
// 0.6.
Colour Lighter(Colour c, float f) {
  return {c.r + (1 - c.r) * f, c.g + (1 - c.g) * f, c.b + (1 - c.b) * f, c.a};
}

// The frame of a look whose length runs along its longer side: its length then runs along z.
glm::mat4 AlongLength(host::Vec3 size) {
  // The quarter turn takes local z to the object's x, and local x to its -z. Equal sides stay
  // unturned.
  return size.x > size.z ? glm::rotate(kOne, kPi / 2, {0, 1, 0}) : kOne;
}

// A route marker: a marker look of a square footprint with no volume of its own.
bool IsRouteMarker(const host::Renderer& r) {
  if (r.shape != "stop_marker" && r.shape != "lane" && r.shape != "arrow") return false;
  // Any collider rules it out, enabled or not. A stop_marker or lane refused here gets Thing's
  // flat mark instead, while a refused arrow ends as a plain solid.
  if (r.gameObject().GetComponent<host::Collider>()) return false;
  const float across = std::max(r.size.x, r.size.z);
  // Square means the sides differ by at most a quarter of the longer: 4 by 3 passes (1 against a
  // limit of 1), 4 by 2.9 does not. A look with no footprint is refused.
  return across > 0 && std::fabs(r.size.x - r.size.z) <= 0.25f * across;
}

}  // namespace

// The corners go to GL's frame first and the normals are worked out there, so turns in `local` or
// in the object's transform need no separate normal matrix. Colours are toned here, so callers
// must pass them untoned or the night would darken them twice.
void Builder::Block(const host::Transform& t, const glm::mat4& local, host::Vec3 size, Colour col) {
  const float hx = size.x / 2, hy = size.y / 2, hz = size.z / 2;
  const std::array<glm::vec3, 8> k{At(t, local, {-hx, -hy, -hz}), At(t, local, {hx, -hy, -hz}),
                                   At(t, local, {hx, -hy, hz}),   At(t, local, {-hx, -hy, hz}),
                                   At(t, local, {-hx, hy, -hz}),  At(t, local, {hx, hy, -hz}),
                                   At(t, local, {hx, hy, hz}),    At(t, local, {-hx, hy, hz})};
  const glm::vec3 mid = At(t, local, {0, 0, 0});
  // Corner i + 4 stands above corner i. The faces do not all run the same way round as seen from
  // outside, so the normal is taken from the middle towards each face's centre and not from the
  // order of its corners.
  constexpr std::array<std::array<int, 4>, 6> faces{
      {{0, 1, 2, 3}, {4, 5, 6, 7}, {0, 1, 5, 4}, {3, 2, 6, 7}, {0, 3, 7, 4}, {1, 2, 6, 5}}};
  for (const auto& f : faces) {
    glm::vec3 n = (k[f[0]] + k[f[1]] + k[f[2]] + k[f[3]]) * 0.25f - mid;
    // A box with no thickness has a face centre on its own middle. Up then stands in, since
    // normalizing a zero vector gives NaN.
    n = glm::length(n) > 1e-5f ? glm::normalize(n) : glm::vec3(0, 1, 0);
    Quad(k[f[0]], k[f[1]], k[f[2]], k[f[3]], n, Tone(col));
  }
}

// Each step of i draws one flat strip of the rim, one slice of both end faces and one slice of
// both hubs. The angle runs from local y towards local z, so a turn about local x rolls the whole
// shape.
void Builder::Round(const host::Transform& t, const glm::mat4& local, float radius, float width,
                    int sides, Colour col, Colour cap) {
  const float hw = width / 2;
  const glm::vec3 mid = At(t, local, {0, 0, 0});
  const glm::vec3 left = At(t, local, {-hw, 0, 0}), right = At(t, local, {hw, 0, 0});
  // The tiny offset keeps the axis from being a zero vector when the width is 0.
  const glm::vec3 axis = glm::normalize(right - left + glm::vec3(1e-6f, 0, 0));
  for (int i = 0; i < sides; ++i) {
    const float a0 = 2 * kPi * static_cast<float>(i) / static_cast<float>(sides);
    const float a1 = 2 * kPi * static_cast<float>(i + 1) / static_cast<float>(sides);
    const glm::vec3 p0 = At(t, local, {-hw, radius * std::cos(a0), radius * std::sin(a0)});
    const glm::vec3 p1 = At(t, local, {-hw, radius * std::cos(a1), radius * std::sin(a1)});
    const glm::vec3 q0 = At(t, local, {hw, radius * std::cos(a0), radius * std::sin(a0)});
    const glm::vec3 q1 = At(t, local, {hw, radius * std::cos(a1), radius * std::sin(a1)});
    glm::vec3 n = (p0 + p1 + q0 + q1) * 0.25f - mid;
    n = glm::length(n) > 1e-5f ? glm::normalize(n) : glm::vec3(0, 1, 0);
    Quad(p0, p1, q1, q0, n, Tone(col));
    Tri(left, p0, p1, -axis, Tone(col));
    Tri(right, q0, q1, axis, Tone(col));
    // A hub on each face, in turns of its colour and a darker one: a wheel shows it rolls.
    const Colour hub = Tone(i % 2 == 0 ? cap : Shade(cap, 0.55f));
    // The hub covers 55% of the radius and sits 0.01 outside the end face, so that the two don't
    // fight for the same depth. The alternating colours need an even number of sides, as callers
    // pass (8, 10 and 12); an odd one would put two equal slices side by side.
    const float r = radius * 0.55f, out = hw + 0.01f;
    const float c0 = r * std::cos(a0), s0 = r * std::sin(a0), c1 = r * std::cos(a1),
                s1 = r * std::sin(a1);
    Tri(At(t, local, {-out, 0, 0}), At(t, local, {-out, c0, s0}), At(t, local, {-out, c1, s1}),
        -axis, hub);
    Tri(At(t, local, {out, 0, 0}), At(t, local, {out, c0, s0}), At(t, local, {out, c1, s1}), axis,
        hub);
  }
}

// A cone of flat triangles from a ring at local y 0 to a point at `height`, closed by a disc
// below. The foot of the spire is at the origin of `local`, unlike Block and Round, which are
// centred on it.
void Builder::Spire(const host::Transform& t, const glm::mat4& local, float radius, float height,
                    int sides, Colour col) {
  const glm::vec3 top = At(t, local, {0, height, 0}), foot = At(t, local, {0, 0, 0});
  for (int i = 0; i < sides; ++i) {
    const float a0 = 2 * kPi * static_cast<float>(i) / static_cast<float>(sides);
    const float a1 = 2 * kPi * static_cast<float>(i + 1) / static_cast<float>(sides);
    const glm::vec3 p0 = At(t, local, {radius * std::cos(a0), 0, radius * std::sin(a0)});
    const glm::vec3 p1 = At(t, local, {radius * std::cos(a1), 0, radius * std::sin(a1)});
    glm::vec3 n = (p0 + p1) * 0.5f - foot;
    n = glm::length(n) > 1e-5f ? glm::normalize(n) : glm::vec3(0, 1, 0);
    // A cone's side leans back, so its normal rises by radius over height. With radius 3 and
    // height 4 the outward part 1 gains 0.75 upwards, which normalizes to 0.8 out and 0.6 up.
    n = glm::normalize(n + glm::normalize(top - foot) * (radius / std::max(height, 0.01f)));
    Tri(p0, p1, top, n, Tone(col));
    Tri(foot, p1, p0, foot - top, Tone(col));
  }
}

void Builder::Ring(const host::Transform& t, const glm::mat4& local, float radius, float thick,
                   int sides, Colour col) {
  // The first term is the distance between the middles of neighbouring blocks; the extra half
  // thickness makes them overlap, closing the wedges at the outer corners. Radius 3, 12 sides and
  // thickness 0.42 give 1.55 + 0.21 = 1.76.
  const float seg = 2 * radius * std::sin(kPi / static_cast<float>(sides)) + thick * 0.5f;
  for (int i = 0; i < sides; ++i) {
    const float a = 2 * kPi * (static_cast<float>(i) + 0.5f) / static_cast<float>(sides);
    glm::mat4 m = glm::translate(local, {radius * std::cos(a), radius * std::sin(a), 0});
    // Turns the block's length along the circle: at angle 0 it sits at +x and points up y.
    m = glm::rotate(m, a + kPi / 2, {0, 0, 1});
    Block(t, m, {seg, thick, thick}, col);
  }
}

void Builder::Car(const host::GameObject& o, host::Vec3 size, host::Vec3 base, Colour body) {
  const host::Transform& t = o.transform();
  // In this frame the ground is at y 0, the car's length runs along z and its front is at +z. The
  // parts below are all placed in it, while Blob takes the size along the object's own axes.
  const glm::mat4 frame = glm::translate(kOne, {base.x, base.y, base.z}) * AlongLength(size);
  const float length = std::max(size.x, size.z), width = std::min(size.x, size.z);
  // A height of 0.3 or less counts as not given and becomes 1.5. That gives a wheel radius of
  // 0.33, a body from 0.2 to 0.87 and a cabin from there to the top.
  const float height = size.y > 0.3f ? size.y : 1.5f;
  const float wheel = std::clamp(height * 0.22f, 0.2f, 0.45f);
  const float low = wheel * 0.6f, belt = height * 0.58f;
  Blob(t, base, size);
  Block(t, glm::translate(frame, {0, (low + belt) / 2, 0}), {width, belt - low, length}, body);
  // The cabin a little behind the middle, its windows round it.
  const float cabin = height - belt, cz = -0.06f * length, cl = 0.52f * length;
  Block(t, glm::translate(frame, {0, belt + cabin / 2, cz}), {0.86f * width, cabin, cl},
        Lighter(body, 0.1f));
  const Colour glass = kGlass;
  // The panes are thin blocks centred on the cabin's faces, so half of their thickness stands out
  // and shows. The same holds for the end panes below.
  for (float side : {-1.0f, 1.0f})
    Block(t, glm::translate(frame, {side * 0.43f * width, belt + cabin * 0.5f, cz}),
          {0.03f, cabin * 0.62f, cl * 0.84f}, glass);
  for (float end : {-1.0f, 1.0f})
    Block(t, glm::translate(frame, {0, belt + cabin * 0.5f, cz + end * cl / 2}),
          {0.74f * width, cabin * 0.62f, 0.03f}, glass);
  // Lamps at both ends: the white ones ahead, the red ones behind, lit at night.
  for (float side : {-1.0f, 1.0f}) {
    for (float end : {-1.0f, 1.0f}) {
      const float z = end * (length / 2 + 0.02f), x = side * width * 0.34f;
      const glm::vec3 a = At(t, frame, {x - 0.18f, belt - 0.25f, z});
      const glm::vec3 b = At(t, frame, {x + 0.18f, belt - 0.25f, z});
      const glm::vec3 c = At(t, frame, {x + 0.18f, belt - 0.08f, z});
      const glm::vec3 d = At(t, frame, {x - 0.18f, belt - 0.08f, z});
      const Colour lamp = end > 0 ? kLamp : kTailLamp;
      // At night the lamp has no normal and so is unlit, and its colour skips Tone. By day it is
      // shaded like any upward face, a little darker.
      Quad(a, b, c, d, night_ ? glm::vec3{} : glm::vec3{0, 1, 0},
           night_ ? lamp : Shade(lamp, 0.8f));
    }
  }
  float rolled = 0;
  if (motion) rolled = motion->Follow(o, time).rolled;
  // The axles sit 18% of the length in from each end, or 1.3 wheel radii where that is more, so
  // that a wheel never sticks out past the end of a short car. A length of 4.5 with wheels of 0.33
  // puts them at 2.25 - 0.81 = 1.44 from the middle.
  const float wz = length / 2 - std::max(0.18f * length, wheel * 1.3f);
  for (float side : {-1.0f, 1.0f})
    for (float end : {-1.0f, 1.0f}) {
      // The centre is one radius up, so the tyre touches the ground, and half the tyre's width in
      // from the side, so its outer face is level with the body.
      glm::mat4 m = glm::translate(frame, {side * (width / 2 - 0.12f), wheel, end * wz});
      // Distance over radius is the angle: 0.66 rolled on a wheel of 0.33 is 2 radians. A positive
      // turn about x carries the wheel's top towards +z, which is ahead.
      m = glm::rotate(m, rolled / wheel, {1, 0, 0});
      Round(t, m, wheel, 0.24f, 8, kTyre, kHub);
    }
}

// The frame `at` has its origin on the ground between the feet. A positive swing turns the leg at
// +x one way and the one at -x the other; 0 stands still.
void Builder::Figure(const host::Transform& t, glm::mat4 at, float height, float width, float swing,
                     Colour shirt) {
  // The measures below are for a figure 1.75 high and are scaled by u. Widths are scaled by w as
  // well, limited to 0.6 to 1.4 of the usual so that an odd look size cannot make a figure a stick
  // or a slab. A width of 0.5 at full height gives 0.83.
  const float u = height / 1.75f, w = std::clamp(width / 0.6f, 0.6f, 1.4f) * u;
  const float hip = 0.82f * u, shoulder = 1.38f * u;
  for (float side : {-1.0f, 1.0f}) {
    glm::mat4 leg = glm::translate(at, {side * 0.1f * w, hip, 0});
    // The turn comes before the shift down by half a leg, so the leg hangs from the hip. In the
    // other order it would spin about its own middle.
    leg = glm::rotate(leg, side * swing, {1, 0, 0});
    Block(t, glm::translate(leg, {0, -hip / 2, 0}), {0.15f * w, hip, 0.17f * u}, kTrousers);
    glm::mat4 arm = glm::translate(at, {side * 0.27f * w, shoulder, 0});
    // The opposite sign swings each arm against the leg on its side.
    arm = glm::rotate(arm, -side * swing * 0.8f, {1, 0, 0});
    Block(t, glm::translate(arm, {0, -0.3f * u, 0}), {0.11f * w, 0.6f * u, 0.12f * u}, shirt);
  }
  Block(t, glm::translate(at, {0, (hip + shoulder + 0.06f * u) / 2, 0}),
        {0.42f * w, shoulder + 0.06f * u - hip, 0.24f * u}, shirt);
  Block(t, glm::translate(at, {0, 1.56f * u, 0}), {0.22f * u, 0.26f * u, 0.23f * u}, kSkin);
}

void Builder::People(const host::Renderer& r) {
  const host::Transform& t = r.transform();
  const host::Vec3 s = r.size;
  // A look of 0.5 or lower is taken to have no height of its own.
  const float height = s.y > 0.5f ? s.y : 1.75f;
  float swing = 0;
  if (motion) {
    const Motion::Track& track = motion->Follow(r.gameObject(), time);
    // The phase comes from the distance walked, not from the time, so the steps keep pace with any
    // speed. At height 1.75 a whole swing takes 1.4 metres, so 0.35 metres is a quarter and gives
    // the full 0.5 radians. A figure that stops goes straight to legs together.
    if (track.moving)
      swing = kLegSwing * std::sin(2 * kPi * track.walked / (kStridePerHeight * height));
  }
  const Colour shirt = ShapeColour(r);
  if (r.shape == "person_group") {
    // A few of them side by side across its width, each a little unlike the next.
    const int count = std::clamp(static_cast<int>(s.x / 0.55f), 2, 4);
    for (int i = 0; i < count; ++i) {
      const float x = s.x * ((static_cast<float>(i) + 0.5f) / static_cast<float>(count) - 0.5f);
      const float z = (i % 2 == 0 ? 0.15f : -0.15f) * s.z;
      // Every second figure is a little shorter and lighter and swings the other way, so that the
      // group does not march in step.
      Figure(t, glm::translate(kOne, {x, 0, z}), height * (i % 2 == 0 ? 1.0f : 0.94f), 0.5f,
             i % 2 == 0 ? swing : -swing, i % 2 == 0 ? shirt : Lighter(shirt, 0.3f));
    }
  } else {
    Figure(t, kOne, height, s.x, swing, shirt);
  }
  Blob(t, {}, {std::max(s.x, 0.5f), height, std::max(s.z, 0.5f)});
}

void Builder::Tree(const host::Renderer& r) {
  const host::Transform& t = r.transform();
  // The smaller side is used because trunk and crown are as deep as they are wide. At least 1
  // keeps a tree visible whatever its footprint.
  const float across = std::max(1.0f, std::min(r.size.x, r.size.z));
  const float height = r.size.y > 1.5f ? r.size.y : 6.0f;
  const Colour leaves = ShapeColour(r);
  Block(t, glm::translate(kOne, {0, height * 0.2f, 0}),
        {across * 0.14f, height * 0.4f, across * 0.14f}, kTrunk);
  // Trunk and cones overlap to hide their joints, and the upper tip ends at the look's height. At
  // height 10 the trunk reaches 4, this cone runs from 2.8 to 7.8 and the next from 5.2 to 10.
  Spire(t, glm::translate(kOne, {0, height * 0.28f, 0}), across * 0.5f, height * 0.5f, 8, leaves);
  Spire(t, glm::translate(kOne, {0, height * 0.52f, 0}), across * 0.38f, height * 0.48f, 8,
        Lighter(leaves, 0.08f));
  Blob(t, {}, {across * 0.7f, height, across * 0.7f});
}

// An `open` of 0 leaves the bar level and 1 lifts it by kBarLift, about 83 degrees.
void Builder::Barrier(const host::Renderer& r, float open) {
  // A striped bar on its post at one end of its length, lifted about the post as it opens (a
  // gate has a second post where the bar rests).
  const host::Transform& t = r.transform();
  const host::Vec3 s = r.size;
  const float length = std::max(s.x, s.z), tall = std::max(s.y, 0.6f);
  const glm::mat4 frame = AlongLength(s);
  const bool gate = r.shape == "gate";
  const float pivot = gate ? tall * 0.7f : tall * 0.8f;
  const Colour col = Opaque(ShapeColour(r));
  for (float end : {-1.0f, 1.0f}) {
    // The pivot's end comes first, so a plain barrier stops with just that post.
    if (end > 0 && !gate) break;
    Block(t, glm::translate(frame, {0, pivot / 2 + 0.1f, end * length / 2}),
          {0.35f, pivot + 0.2f, 0.35f}, gate ? Shade(col, 0.7f) : kPost);
  }
  glm::mat4 bar = glm::translate(frame, {0, pivot, -length / 2});
  // The frame's origin is moved to the pivot before the turn, and the stripes are then laid from
  // it along +z, so they lift as one bar. The turn is negative because a positive one about x
  // would push the +z end down.
  bar = glm::rotate(bar, -open * kBarLift, {1, 0, 0});
  constexpr int kStripes = 6;
  const float piece = length / kStripes;
  for (int i = 0; i < kStripes; ++i)
    Block(t, glm::translate(bar, {0, 0, piece * (static_cast<float>(i) + 0.5f)}),
          {0.18f, 0.18f, piece}, i % 2 == 0 ? col : kPost);
}

void Builder::Train(const host::Renderer& r) {
  const host::Transform& t = r.transform();
  const host::Vec3 s = r.size;
  const glm::mat4 frame = AlongLength(s);
  const float length = std::max(s.x, s.z), width = std::min(s.x, s.z);
  const float height = s.y > 1 ? s.y : 4.2f;
  // About one car for each 20 metres, and at least one. A length of 50 gives 2.5, which rounds up
  // to 3 cars with a pitch of 16.7; each is 0.8 shorter than its pitch, leaving a gap between
  // them.
  const int cars = std::max(1, static_cast<int>(std::lround(length / 20)));
  const float pitch = length / static_cast<float>(cars), carLength = pitch - 0.8f;
  const Colour body = Opaque(ShapeColour(r));
  for (int i = 0; i < cars; ++i) {
    const float z = -length / 2 + pitch * (static_cast<float>(i) + 0.5f);
    const glm::mat4 car = glm::translate(frame, {0, 0, z});
    // At height 4.2 the body runs from 0.45 to 3.75 and the roof sits on it up to 4.05.
    Block(t, glm::translate(car, {0, 0.45f + (height - 0.9f) / 2, 0}),
          {width, height - 0.9f, carLength}, body);
    Block(t, glm::translate(car, {0, height - 0.3f, 0}), {width * 0.9f, 0.3f, carLength * 0.98f},
          Lighter(body, 0.35f));
    // One band serves both sides: being 0.04 wider than the body, it shows 0.02 out of each and is
    // hidden inside.
    Block(t, glm::translate(car, {0, height * 0.6f, 0}), {width + 0.04f, 0.9f, carLength * 0.86f},
          kGlass);
    for (float end : {-1.0f, 1.0f})
      Block(t, glm::translate(car, {0, 0.35f, end * carLength * 0.32f}), {width * 0.8f, 0.7f, 2.6f},
            kTyre);
  }
  Blob(t, {}, s);
}

// The frame `at` has its origin on the ground in the middle, with the open side towards +z; the
// caller turns it to face where people wait for the bus.
void Builder::Shelter(const host::Transform& t, glm::mat4 at, host::Vec3 size, Colour col) {
  // Its back wall of glass, its roof on two posts at the front, a bench along the back.
  const float w = size.x, h = size.y > 1 ? size.y : 2.6f, d = size.z;
  Block(t, glm::translate(at, {0, h * 0.45f, -d / 2 + 0.05f}), {w, h * 0.8f, 0.08f}, kGlass);
  Block(t, glm::translate(at, {0, h - 0.06f, 0}), {w + 0.3f, 0.12f, d + 0.3f}, col);
  // Each pass stands one post at the front and one at the back, set in a little from the roof's
  // edge.
  for (float side : {-1.0f, 1.0f}) {
    Block(t, glm::translate(at, {side * (w / 2 - 0.08f), h / 2, d / 2 - 0.1f}), {0.12f, h, 0.12f},
          col);
    Block(t, glm::translate(at, {side * (w / 2 - 0.08f), h / 2, -d / 2 + 0.1f}), {0.12f, h, 0.12f},
          col);
  }
  Block(t, glm::translate(at, {0, 0.45f, -d / 2 + 0.35f}), {w * 0.7f, 0.1f, 0.4f},
        Shade(col, 0.8f));
  Blob(t, {glm::vec3(at[3]).x, 0, glm::vec3(at[3]).z}, {w, h, d});
}

// The display is on the +z side, so a caller turns that side to the bus. No ground patch is drawn
// here; Thing adds one for a pump that is a look of its own.
void Builder::Pump(const host::Transform& t, glm::mat4 at, float height, Colour col) {
  const float h = height > 0.8f ? height : 2.2f;
  Block(t, glm::translate(at, {0, 0.1f, 0}), {1.1f, 0.2f, 0.8f}, kPost);
  Block(t, glm::translate(at, {0, 0.2f + (h - 0.2f) * 0.42f, 0}), {0.8f, (h - 0.2f) * 0.84f, 0.5f},
        col);
  Block(t, glm::translate(at, {0, h * 0.94f, 0}), {0.9f, h * 0.12f, 0.6f}, Lighter(col, 0.4f));
  // Its display and its hose.
  Block(t, glm::translate(at, {0, h * 0.68f, 0.26f}), {0.5f, 0.3f, 0.03f}, kGlass);
  Block(t, glm::translate(at, {0.45f, h * 0.4f, 0}), {0.08f, h * 0.5f, 0.08f}, kTyre);
}

// Spans local x. The legs are centred on the ends of the width, so the opening is 0.5 narrower,
// and the beam's top is at `height` with 0.8 of depth below it: a height of 5.5 leaves 4.7 to pass
// under.
void Builder::Arch(const host::Transform& t, glm::mat4 at, float width, float height, Colour col) {
  for (float side : {-1.0f, 1.0f})
    Block(t, glm::translate(at, {side * width / 2, height / 2, 0}), {0.5f, height, 0.5f}, kPost);
  Block(t, glm::translate(at, {0, height - 0.4f, 0}), {width + 0.5f, 0.8f, 0.5f}, col);
}

void Builder::Booth(const host::Renderer& r) {
  const host::Transform& t = r.transform();
  const host::Vec3 s = r.size;
  const float h = s.y > 1 ? s.y : 3;
  const Colour col = Opaque(ShapeColour(r));
  Block(t, glm::translate(kOne, {0, h * 0.45f, 0}), {s.x, h * 0.9f, s.z}, col);
  // Slightly larger than the walls all round, so one block makes the windows of all four sides. At
  // height 3 it runs from 1.35 to 2.25, under a roof that starts at 2.7.
  Block(t, glm::translate(kOne, {0, h * 0.6f, 0}), {s.x + 0.04f, h * 0.3f, s.z + 0.04f}, kGlass);
  Block(t, glm::translate(kOne, {0, h * 0.95f, 0}), {s.x + 0.6f, h * 0.1f, s.z + 0.6f},
        Shade(col, 0.7f));
  Blob(t, {}, s);
}

// The order of the tests matters: IsRouteMarker must come before the volume looks, which share the
// shapes stop_marker and lane, or a route marker would get a flat mark and no ring. A true result
// means the look is dealt with, even for rain, which draws nothing here and is only noted for Sky.
bool Builder::Thing(const host::Renderer& r) {
  const std::string& shape = r.shape;
  const host::Transform& t = r.transform();
  const host::Vec3 s = r.size;
  const host::GameObject& o = r.gameObject();
  if (shape == "car") {
    Car(o, s, {}, Opaque(ShapeColour(r)));
  } else if (shape == "person" || shape == "person_group") {
    People(r);
  } else if (shape == "rain") {
    NoteRain(r);
  } else if (shape == "coin") {
    // Upright, turning about its middle.
    const float radius = std::clamp(std::min(s.x, s.z) * 0.3f, 0.3f, 0.9f);
    // The middle is a radius plus 0.5 up, so the lower edge floats at 0.5 for a coin of any size.
    glm::mat4 m = glm::translate(kOne, {0, radius + 0.5f, 0});
    // The angle is wrapped while still a double; after a long run a float of the whole angle would
    // be too coarse and the turning would jerk. At 2.5 radians a second a turn takes about 2.5
    // seconds.
    m = glm::rotate(m, static_cast<float>(std::fmod(time * 2.5, 2 * kPi)), {0, 1, 0});
    const Colour gold = Opaque(ShapeColour(r));
    Round(t, m, radius, 0.16f, 12, Shade(gold, 0.8f), Lighter(gold, 0.25f));
  } else if (IsRouteMarker(r)) {
    // A ring standing over its place, turning, its place marked under it.
    const float across = std::max(s.x, s.z);
    const float radius = std::clamp(across * 0.35f, 0.8f, 3.0f);
    const Colour col = ShapeColour(r);
    glm::mat4 m = glm::translate(kOne, {0, radius + 0.8f, 0});
    m = glm::rotate(m, static_cast<float>(std::fmod(time * 0.8, 2 * kPi)), {0, 1, 0});
    Ring(t, m, radius, std::max(0.15f, radius * 0.14f), 12, Opaque(col));
    Colour mark = col;
    // Limits the mark so that the road shows through it, while a look that is fainter already
    // keeps its own alpha.
    mark.a = std::min(mark.a, 0.45f);
    Patch(t, -s.x / 2, -s.z / 2, s.x / 2, s.z / 2, 0.07f, mark, true);
  } else if (shape == "stop_marker" || shape == "lane") {
    // A volume's look: its mark on the ground, and what stands at it.
    Colour mark = ShapeColour(r);
    mark.a = std::min(mark.a, 0.45f);
    Patch(t, -s.x / 2, -s.z / 2, s.x / 2, s.z / 2, 0.07f, mark, true);
    // A disabled collider leaves the mark alone, without a shelter or pumps.
    if (const auto* c = o.GetComponent<host::Collider>(); c && c->enabled) VolumeProps(*c);
  } else if (shape == "gate" || shape == "barrier") {
    Barrier(r, WorldView::GateOpenness(o.GetComponent<host::Animator>()));
  } else if (shape == "checkpost") {
    // An arch over the road, its bar lifting as the police let the bus through.
    const float width = std::max(s.x, s.z);
    // Here the longer side runs along local x, not z as with AlongLength, because Arch spans x.
    const glm::mat4 frame = s.x >= s.z ? kOne : glm::rotate(kOne, kPi / 2, {0, 1, 0});
    Arch(t, frame, width, 5.5f, Opaque(ShapeColour(r)));
    const float open = WorldView::GateOpenness(o.GetComponent<host::Animator>());
    glm::mat4 bar = glm::translate(frame, {-width / 2, 1.1f, 0});
    // The bar is hinged at the arch's -x leg and reaches along +x, so a positive turn about z
    // lifts its free end.
    bar = glm::rotate(bar, open * kBarLift, {0, 0, 1});
    constexpr int kStripes = 8;
    for (int i = 0; i < kStripes; ++i)
      Block(t, glm::translate(bar, {width / kStripes * (static_cast<float>(i) + 0.5f), 0, 0}),
            {width / kStripes, 0.2f, 0.2f}, i % 2 == 0 ? Colour{0.85f, 0.15f, 0.12f, 1} : kPost);
  } else if (shape == "checkpoint" || shape == "finish") {
    // An arch across its width, a band in its colour (black and white at the finish).
    const float width = std::max(s.x, s.z);
    const glm::mat4 frame = s.x >= s.z ? kOne : glm::rotate(kOne, kPi / 2, {0, 1, 0});
    // At least 4.5, plus 0.5 for the beam: a look 3 high gives 5, one 6 high gives 6.5.
    const float height = std::max(s.y, 4.5f) + 0.5f;
    Arch(t, frame, width, height,
         Opaque(shape == "finish" ? Colour{0.1f, 0.1f, 0.1f, 1} : ShapeColour(r)));
    // White blocks on every second eighth of the beam; the black beam shows between them. At width
    // 16 they are centred on -7, -3, 1 and 5. They are 0.02 thicker than the beam so that their
    // faces lie outside it.
    if (shape == "finish")
      for (int i = 0; i < 8; i += 2)
        Block(t,
              glm::translate(
                  frame, {width * ((static_cast<float>(i) + 0.5f) / 8 - 0.5f), height - 0.4f, 0}),
              {width / 8, 0.82f, 0.52f}, kPost);
  } else if (shape == "cone" && s.y > 0.2f) {
    // A traffic cone on its square foot, a white band round it.
    const float across = std::min(s.x, s.z);
    const Colour col = Opaque(ShapeColour(r));
    Block(t, glm::translate(kOne, {0, 0.03f, 0}), {across, 0.06f, across}, col);
    Spire(t, kOne, across * 0.42f, s.y, 8, col);
    Spire(t, glm::translate(kOne, {0, s.y * 0.45f, 0}), across * 0.42f * 0.56f, s.y * 0.2f, 8,
          kPost);
    Blob(t, {}, s);
  } else if (shape == "pumpkin" || shape == "pumpkin_lantern") {
    // A squat round body with its ribs, its stem on top; a lantern's eyes glow at night.
    const float across = std::max(0.4f, std::min(s.x, s.z));
    // Keeps the body between half as tall as it is wide and as tall as wide: 0.6 across with a
    // height of 0.2 becomes 0.3 tall.
    const float tall = std::clamp(s.y, across * 0.5f, across);
    const Colour col = Opaque(ShapeColour(r));
    glm::mat4 m = glm::translate(kOne, {0, tall / 2, 0});
    // Stands Round's axis upright, so its rim becomes the pumpkin's side and its hubs the top and
    // bottom.
    m = glm::rotate(m, kPi / 2, {0, 0, 1});
    Round(t, m, across / 2, tall, 10, col, Shade(col, 0.8f));
    Block(t, glm::translate(kOne, {0, tall + 0.08f * across, 0}),
          {0.12f * across, 0.2f * across, 0.12f * across}, {0.25f, 0.42f, 0.13f, 1});
    if (shape == "pumpkin_lantern") {
      // The eyes lie 0.02 in front of the body on its +z side. They have no normal and skip Tone,
      // so neither light nor night changes them; by day they are only dimmed.
      const Colour glow{1, 0.88f, 0.4f, 1};
      for (float side : {-1.0f, 1.0f}) {
        const float x = side * across * 0.2f, z = across / 2 + 0.02f, y = tall * 0.6f;
        const float e = across * 0.08f;
        Quad(At(t, kOne, {x - e, y - e, z}), At(t, kOne, {x + e, y - e, z}),
             At(t, kOne, {x + e, y + e, z}), At(t, kOne, {x - e, y + e, z}), {},
             night_ ? glow : Shade(glow, 0.6f));
      }
    }
    Blob(t, {}, s);
  } else if (shape == "scarecrow") {
    // A post, its arms across, its head and hat.
    const float tall = s.y > 1 ? s.y : 2;
    const float across = std::max(s.x, s.z);
    const glm::mat4 frame = s.x >= s.z ? kOne : glm::rotate(kOne, kPi / 2, {0, 1, 0});
    const Colour col = Opaque(ShapeColour(r));
    Block(t, glm::translate(frame, {0, tall * 0.4f, 0}), {0.12f, tall * 0.8f, 0.12f}, kTrunk);
    Block(t, glm::translate(frame, {0, tall * 0.62f, 0}), {across, 0.12f, 0.12f}, kTrunk);
    Block(t, glm::translate(frame, {0, tall * 0.55f, 0}), {0.5f, tall * 0.3f, 0.3f}, col);
    Block(t, glm::translate(frame, {0, tall * 0.82f, 0}), {0.3f, 0.3f, 0.3f},
          {0.91f, 0.78f, 0.45f, 1});
    Spire(t, glm::translate(frame, {0, tall * 0.92f, 0}), 0.3f, tall * 0.15f, 8,
          {0.2f, 0.15f, 0.1f, 1});
    Blob(t, {}, s);
  } else if (shape == "train") {
    Train(r);
  } else if (shape == "rails") {
    const float length = std::max(s.x, s.z);
    const glm::mat4 frame = AlongLength(s);
    for (float side : {-0.75f, 0.75f})
      Block(t, glm::translate(frame, {side, 0.12f, 0}), {0.1f, 0.14f, length}, kSteel);
    // Sleepers every 1.6, the first 0.6 in from the end. A length of 10 gives six, from -4.4 to
    // 3.6, as the next at 5.2 is past the end. Quad does not tone its colour, so it is done here.
    for (float z = -length / 2 + 0.6f; z < length / 2; z += 1.6f) {
      const glm::vec3 a = At(t, frame, {-1.2f, 0.05f, z - 0.15f});
      const glm::vec3 b = At(t, frame, {1.2f, 0.05f, z - 0.15f});
      const glm::vec3 c = At(t, frame, {1.2f, 0.05f, z + 0.15f});
      const glm::vec3 d = At(t, frame, {-1.2f, 0.05f, z + 0.15f});
      Quad(a, b, c, d, {0, 1, 0}, Tone(kSleeper));
    }
  } else if (shape == "booth") {
    Booth(r);
  } else if (shape == "shelter") {
    Shelter(t, kOne, s, Opaque(ShapeColour(r)));
  } else if (shape == "pump") {
    Pump(t, kOne, s.y, Opaque(ShapeColour(r)));
    Blob(t, {}, s);
  } else if (shape == "canopy") {
    const float h = s.y > 1 ? s.y : 6;
    for (float x : {-1.0f, 1.0f})
      for (float z : {-1.0f, 1.0f})
        Block(t, glm::translate(kOne, {x * (s.x / 2 - 0.5f), h / 2, z * (s.z / 2 - 0.5f)}),
              {0.35f, h, 0.35f}, kPost);
    // Its roof as the content shows it, seen through where it is clear.
    Colour roof = ShapeColour(r);
    // The alpha is the renderer's own, whatever ShapeColour chose. The limits keep the roof
    // visible yet never solid, so that a bus under it can be seen from above.
    roof.a = std::clamp(r.color.a, 0.3f, 0.7f);
    Patch(t, -s.x / 2, -s.z / 2, s.x / 2, s.z / 2, h, roof, true);
  } else {
    return false;
  }
  return true;
}

// Works in the collider's own frame, so the props turn and move with the volume's object. Kinds
// other than stops and fuel get nothing.
void Builder::VolumeProps(const host::Collider& c) {
  // On the pavement at the end of the volume's longer side, facing it: a shelter at a stop, a
  // pair of pumps at the fuel.
  const std::string_view label = VolumeKindOf(c.gameObject().tag()).label;
  const bool stop = label == "bus stop" || label == "drop-off";
  const bool fuel = label == "fuel";
  if (!stop && !fuel) return;
  const host::Transform& t = c.transform();
  const host::Vec3 s = c.size;
  // The collider's centre is its middle, so its underside, where the props stand, is half its
  // height lower.
  const float base = c.center.y - s.y / 2;
  const bool alongX = s.x >= s.z;
  // Two metres past the end: a volume 10 by 4 puts the props 7 from its centre. Equal sides count
  // as along x.
  const float reach = (alongX ? s.x : s.z) / 2 + 2.0f;
  // The frame at that end, its z towards the volume.
  glm::mat4 at = glm::translate(
      kOne, {c.center.x + (alongX ? reach : 0), base, c.center.z + (alongX ? 0 : reach)});
  // The props stand on the + side, so z must point back: -90 degrees about y turns it to -x, and
  // 180 degrees to -z.
  at = glm::rotate(at, alongX ? -kPi / 2 : kPi, {0, 1, 0});
  if (stop) {
    // The shelter has a fixed size whatever the volume's, and the colour of the volume's kind.
    Shelter(t, at, {4, 2.6f, 1.5f}, Opaque(Of(RgbaOf(VolumeKindOf(c.gameObject().tag()).rgb))));
  } else {
    // The pair stands 3.2 apart, side by side across the frame, both facing the volume.
    for (float side : {-1.6f, 1.6f})
      Pump(t, glm::translate(at, {side, 0, 0}), 2.2f, {0.75f, 0.2f, 0.15f, 1});
  }
}

}  // namespace frontend::view3d
