/*
 * Turns a tree of game objects into coloured triangles for the 3D view. Walk descends from an
 * object and picks a drawing method of Builder for what it finds there, and the pass decides
 * whether the fixed shapes, the moving ones or both are taken. The larger shapes are put together
 * from Box, Patch and Blob, which with the windows end in Quad, where corners already turned into
 * GL's frame are appended to the solid or the blended list. Places are given in an object's own
 * frame and go through its transform first, then through Gl. Night changes the colours, lights
 * some windows and adds headlights to buses.
 */
#include "frontend/scene_3d_builder.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <utility>

#include <glm/gtc/matrix_transform.hpp>

#include "frontend/scene_3d_shapes.h"
#include "frontend/world_view.h"
#include "host/vehicle.h"

namespace frontend::view3d {

namespace {

using V = Vertex;

constexpr Colour kRoad{0.29f, 0.30f, 0.32f, 1};
constexpr Colour kPavement{0.62f, 0.61f, 0.58f, 1};
constexpr Colour kMarking{0.93f, 0.93f, 0.88f, 1};
constexpr Colour kBuilding{0.73f, 0.66f, 0.56f, 1};
constexpr Colour kGlass{0.15f, 0.22f, 0.29f, 1};
constexpr Colour kLitGlass{0.95f, 0.82f, 0.45f, 1};
constexpr Colour kHub{0.72f, 0.74f, 0.77f, 1};
constexpr Colour kPerson{0.95f, 0.82f, 0.42f, 1};
constexpr Colour kCar{0.85f, 0.31f, 0.24f, 1};
constexpr Colour kSolid{0.55f, 0.55f, 0.58f, 1};
// Across, up and along, in metres; Bus falls back on it when the object has neither a renderer nor
// a collider to give a size.
constexpr host::Vec3 kDefaultBusSize{2.6f, 3, 12};
// A building's windows: their pitch across and up, their size, the wall left free at its edges.
constexpr float kWindowPitch = 3.0f, kFloorPitch = 3.2f, kWindowWidth = 1.6f, kWindowHeight = 1.5f,
                kWallMargin = 0.8f;
constexpr float kPavementWidth = 2.5f;
constexpr float kWheelRadius = 0.5f;

}  // namespace

// Alpha is not looked at, and parts above 1 still count as white. ShapeColour and Walk take white
// to mean that no colour was chosen.
bool IsWhite(host::Color c) {
  return c.r >= 1 && c.g >= 1 && c.b >= 1;
}

// The first match wins: a material's colour, even a white one, then a renderer colour other than
// white, then the default of the shape. An unknown shape with no material stays white.
Colour ShapeColour(const host::Renderer& r) {
  if (r.material) return Of(r.material->color());
  if (!IsWhite(r.color)) return Of(r.color);
  if (r.shape == "road") return kRoad;
  if (r.shape == "person" || r.shape == "person_group") return kPerson;
  if (r.shape == "car") return kCar;
  if (r.shape == "building") return kBuilding;
  if (r.shape == "tree") return kLeaves;
  return Of(r.color);
}

// An object counts as under itself. A null object gives false, and so does a null ancestor, since
// the walk up ends before comparing with null.
bool IsUnder(const host::GameObject* o, const host::GameObject* ancestor) {
  for (; o; o = o->parent())
    if (o == ancestor) return true;
  return false;
}

// The source's alpha is dropped, so whoever wants a see-through colour must set it afterwards, as
// Volume does.
Colour Of(host::Color c) {
  return {c.r, c.g, c.b, 1};
}
Colour Of(Rgba c) {
  return {c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, 1};
}
// Blue is dimmed least, and the small offsets keep black from going fully dark: white becomes
// (0.32, 0.36, 0.51), black (0.02, 0.03, 0.06). Alpha stays as it is.
Colour Night(Colour c) {
  return {c.r * 0.30f + 0.02f, c.g * 0.33f + 0.03f, c.b * 0.45f + 0.06f, c.a};
}

// A point of the game's world (x right, y up, z ahead) in GL's frame, which turns the other way.
glm::vec3 Gl(host::Vec3 v) {
  // Negating one axis mirrors the shape, so the winding of a triangle flips too. The drawing
  // methods here therefore pass normals explicitly instead of deriving them from the corner order.
  return {v.x, v.y, -v.z};
}

// The colour is stored as given. Box and Patch apply Tone themselves, so they take raw colours,
// while direct callers of Tri or Quad must tone theirs first.
void Builder::Tri(glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 n, Colour col, bool blend) {
  auto& out = blend ? blended_ : solid_;
  for (const glm::vec3& p : {a, b, c})
    out.push_back({{p.x, p.y, p.z}, {n.x, n.y, n.z}, {col.r, col.g, col.b, col.a}});
}

// The corners must go round the edge in order, because the split runs from a to c; a crossed order
// would fold the quad over itself.
void Builder::Quad(glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 d, glm::vec3 n, Colour col,
                   bool blend) {
  auto& out = blend ? blended_ : solid_;
  for (const glm::vec3& p : {a, b, c, a, c, d})
    out.push_back({{p.x, p.y, p.z}, {n.x, n.y, n.z}, {col.r, col.g, col.b, col.a}});
}

// The base is the middle of the bottom face, not of the box: a collider centred at height 1.5 and
// 3 high needs a base height of 0.
void Builder::Box(const host::Transform& t, host::Vec3 base, host::Vec3 size, Colour col) {
  const float hx = size.x / 2, hz = size.z / 2;
  auto at = [&](float x, float y, float z) {
    return Gl(t.TransformPoint({base.x + x, base.y + y, base.z + z}));
  };
  const glm::vec3 mid = at(0, size.y / 2, 0);
  const std::array<glm::vec3, 8> k{at(-hx, 0, -hz),    at(hx, 0, -hz),       at(hx, 0, hz),
                                   at(-hx, 0, hz),     at(-hx, size.y, -hz), at(hx, size.y, -hz),
                                   at(hx, size.y, hz), at(-hx, size.y, hz)};
  // The windings are mixed (bottom and top run the same way round), so culling by winding would
  // lose some faces.
  constexpr std::array<std::array<int, 4>, 6> faces{
      {{0, 1, 2, 3}, {4, 5, 6, 7}, {0, 1, 5, 4}, {3, 2, 6, 7}, {0, 3, 7, 4}, {1, 2, 6, 5}}};
  for (const auto& f : faces) {
    const glm::vec3 centre = (k[f[0]] + k[f[1]] + k[f[2]] + k[f[3]]) * 0.25f;
    glm::vec3 n = centre - mid;
    // A box with no thickness has faces whose centre is the box's own middle; normalising that
    // zero vector would give NaN, so such a face points up.
    n = glm::length(n) > 1e-5f ? glm::normalize(n) : glm::vec3(0, 1, 0);
    Quad(k[f[0]], k[f[1]], k[f[2]], k[f[3]], n, Tone(col));
  }
}

// A soft shadow from two dark quads, the wide faint one first and a tighter one over it, so that
// it deepens towards the middle. The size's height is not used.
void Builder::Blob(const host::Transform& t, host::Vec3 base, host::Vec3 size) {
  for (auto [grow, alpha] : {std::pair{1.35f, 0.16f}, std::pair{1.1f, 0.22f}}) {
    const float hx = size.x / 2 * grow + 0.3f, hz = size.z / 2 * grow + 0.3f;
    auto at = [&](float x, float z) {
      glm::vec3 p = Gl(t.TransformPoint({base.x + x, base.y, base.z + z}));
      // The height is taken from the object's position, not from the turned corner, so the shadow
      // stays level when the object pitches or rolls.
      p.y = Gl(t.position()).y + 0.05f;
      return p;
    };
    Quad(at(-hx, -hz), at(hx, -hz), at(hx, hz), at(-hx, hz), {}, {0, 0, 0, alpha}, true);
  }
}

// A flat rectangle at local height y, with its normal always straight up. The heights used by
// callers are layers that keep coplanar surfaces from flickering: pavement 0.01, road 0.03,
// markings 0.05, flat solids 0.06, volumes 0.07.
void Builder::Patch(const host::Transform& t, float x0, float z0, float x1, float z1, float y,
                    Colour col, bool blend) {
  auto at = [&](float x, float z) { return Gl(t.TransformPoint({x, y, z})); };
  Quad(at(x0, z0), at(x1, z0), at(x1, z1), at(x0, z1), {0, 1, 0}, Tone(col), blend);
}

void Builder::Road(const host::Renderer& r) {
  const host::Transform& t = r.transform();
  // Keeps the height of the lowest road met so far, across calls.
  groundY = std::min(groundY, t.position().y);
  const float hx = r.size.x / 2, hz = r.size.z / 2;
  // Pavements along its long sides, under the road so that a crossing road runs over them.
  if (hx < hz) {
    Patch(t, -hx - kPavementWidth, -hz, -hx, hz, 0.01f, kPavement);
    Patch(t, hx, -hz, hx + kPavementWidth, hz, 0.01f, kPavement);
  } else {
    Patch(t, -hx, -hz - kPavementWidth, hx, -hz, 0.01f, kPavement);
    Patch(t, -hx, hz, hx, hz + kPavementWidth, 0.01f, kPavement);
  }
  Patch(t, -hx, -hz, hx, hz, 0.03f, ShapeColour(r));
  // A dashed line down its middle, solid edge lines along its sides.
  const bool alongZ = hz >= hx;
  const float length = alongZ ? hz : hx, across = alongZ ? hx : hz;
  // Roads less than 3 m wide get no markings.
  if (across < 1.5f) return;
  // Dashes of 3 m with gaps of 3 m, starting 1 m in; one that would overrun the end is left out. A
  // 20 m road has length 10 here and gets dashes from -9, -3 and 3.
  for (float s = -length + 1; s + 3 <= length; s += 6) {
    if (alongZ)
      Patch(t, -0.08f, s, 0.08f, s + 3, 0.05f, kMarking);
    else
      Patch(t, s, -0.08f, s + 3, 0.08f, 0.05f, kMarking);
  }
  const float edge = across - 0.35f;
  for (float side : {-1.0f, 1.0f}) {
    const float a = side * edge - 0.06f, b = side * edge + 0.06f;
    if (alongZ)
      Patch(t, a, -length, b, length, 0.05f, kMarking);
    else
      Patch(t, -length, a, length, b, 0.05f, kMarking);
  }
}

void Builder::Building(const host::Renderer& r) {
  const host::Transform& t = r.transform();
  const host::Vec3 s = r.size;
  // A building with almost no height given is drawn 8 m high.
  const float height = s.y > 0.1f ? s.y : 8.0f;
  Box(t, {}, {s.x, height, s.z}, ShapeColour(r));
  Blob(t, {}, s);
  // Rows of windows on its four walls, a little outside them; at night some are lit (the same
  // ones every frame, chosen by where they are).
  const host::Vec3 at = t.position();
  // (unsigned: the sequence wraps round as it should)
  std::uint32_t seed = static_cast<std::uint32_t>(static_cast<int>(std::floor(at.x)) * 31 +
                                                  static_cast<int>(std::floor(at.z)));
  // Lays a grid of windows on one wall. The wall runs along x or z, offset is its distance from
  // the middle and outward its side. Walls under 3.2 m across get none.
  auto wall = [&](float halfAcross, float offset, bool alongX, float outward) {
    const float usable = halfAcross - kWallMargin;
    if (usable < kWindowWidth / 2) return;
    // The pitch is stretched to fill the wall evenly. A 10 m wall has usable 4.2, so 8.4 / 3 gives
    // 2 columns, with step 4.2 and middles at -2.1 and 2.1.
    const int columns = std::max(1, static_cast<int>(2 * usable / kWindowPitch));
    const float step = 2 * usable / static_cast<float>(columns);
    // The top of a window must stay 0.4 m below the roof: a height of 8 gives rows at 1.2 and 4.4,
    // as one at 7.6 would not fit.
    for (float y = 1.2f; y + kWindowHeight < height - 0.4f; y += kFloorPitch) {
      for (int c = 0; c < columns; ++c) {
        const float mid = -usable + step * (static_cast<float>(c) + 0.5f);
        const float a = mid - kWindowWidth / 2, b = mid + kWindowWidth / 2;
        const float out = offset + outward * 0.04f;
        auto p = [&](float along, float up) {
          return Gl(
              t.TransformPoint(alongX ? host::Vec3{along, up, out} : host::Vec3{out, up, along}));
        };
        // Subtracting the position cancels the translation and leaves only the turned direction.
        const glm::vec3 n = glm::normalize(
            Gl(t.TransformPoint(alongX ? host::Vec3{0, 0, outward} : host::Vec3{outward, 0, 0})) -
            Gl(t.position()));
        // One step per window, shared by all four walls, so changing the order of walls, rows or
        // columns changes which windows are lit.
        seed = seed * 1103515245u + 12345u;
        // About one window in four. The higher bits are used because the lowest bits of such a
        // generator repeat after very few steps.
        const bool lit = night_ && ((seed >> 16) & 3u) == 0;
        Quad(p(a, y), p(b, y), p(b, y + kWindowHeight), p(a, y + kWindowHeight),
             lit ? glm::vec3{} : n, lit ? kLitGlass : Tone(kGlass));
      }
    }
  };
  // The far and near walls run along x, the two side walls along z.
  wall(s.x / 2, s.z / 2, true, 1);
  wall(s.x / 2, -s.z / 2, true, -1);
  wall(s.z / 2, s.x / 2, false, 1);
  wall(s.z / 2, -s.x / 2, false, -1);
}

// The size comes from the renderer, else the collider, else the default. Only the collider moves
// the base, from its centre down to its bottom; otherwise the bus stands on the object's origin.
void Builder::Bus(const host::GameObject& o, Colour body) {
  host::Vec3 size = kDefaultBusSize;
  host::Vec3 base;
  if (auto* r = o.GetComponent<host::Renderer>()) {
    size = r->size;
  } else if (auto* c = o.GetComponent<host::Collider>()) {
    size = c->size;
    base = {c->center.x, c->center.y - c->size.y / 2, c->center.z};
  }
  const host::Transform& t = o.transform();
  Blob(t, base, size);
  // The body starts 0.4 m up, leaving the lower part of the wheels showing, and is shortened by as
  // much so that the roof stays at the full height.
  const float lift = kWheelRadius * 0.8f;
  const host::Vec3 bodyBase{base.x, base.y + lift, base.z};
  Box(t, bodyBase, {size.x, size.y - lift, size.z}, body);
  // A band of windows along each side, the windscreen ahead and the rear window.
  const float y0 = base.y + lift + (size.y - lift) * 0.48f, y1 = base.y + size.y - 0.35f;
  const float hx = size.x / 2 + 0.03f, hz = size.z / 2 + 0.03f;
  auto p = [&](float x, float y, float z) {
    return Gl(t.TransformPoint({base.x + x, y, base.z + z}));
  };
  auto dir = [&](host::Vec3 d) {
    return glm::normalize(Gl(t.TransformPoint(d)) - Gl(t.position()));
  };
  const Colour glass = Tone(kGlass);
  for (float side : {-1.0f, 1.0f})
    Quad(p(side * hx, y0, -hz + 0.6f), p(side * hx, y0, hz - 1.2f), p(side * hx, y1, hz - 1.2f),
         p(side * hx, y1, -hz + 0.6f), dir({side, 0, 0}), glass);
  const float low = base.y + lift + (size.y - lift) * 0.3f;
  Quad(p(-hx + 0.2f, low, hz), p(hx - 0.2f, low, hz), p(hx - 0.2f, y1, hz), p(-hx + 0.2f, y1, hz),
       dir({0, 0, 1}), glass);
  Quad(p(-hx + 0.3f, y0, -hz), p(hx - 0.3f, y0, -hz), p(hx - 0.3f, y1, -hz), p(-hx + 0.3f, y1, -hz),
       dir({0, 0, -1}), glass);
  // Four wheels, a little inside each corner, rolled by the way the bus has gone; the front ones
  // turned by its steering.
  float rolled = 0;
  // Without a motion record the wheels are drawn unrolled.
  if (motion) rolled = motion->Follow(o, time).rolled;
  float steer = 0;
  if (const auto* v = o.GetComponent<host::VehicleController>())
    steer = std::clamp(v->steer, -1.0f, 1.0f);
  // The axles sit 2.2 m in from the ends, or a fifth of the length on a short bus: 12 m puts them
  // at 3.8 from the middle, 8 m at 2.4.
  const float wz = size.z / 2 - std::min(2.2f, size.z * 0.2f);
  for (float side : {-1.0f, 1.0f})
    for (float end : {-1.0f, 1.0f}) {
      // The matrices apply to the wheel in reverse: it rolls about its axle, is steered, then
      // moved to its corner. Steering before rolling would tilt the roll axis.
      glm::mat4 m = glm::translate(glm::mat4(1), {base.x + side * (size.x / 2 - 0.2f),
                                                  base.y + kWheelRadius, base.z + end * wz});
      if (end > 0) m = glm::rotate(m, steer * kMostWheelTurn, {0, 1, 0});
      // Distance over radius gives radians, so 3.14 m on a 0.5 m wheel is one full turn.
      m = glm::rotate(m, rolled / kWheelRadius, {1, 0, 0});
      Round(t, m, kWheelRadius, 0.45f, 10, kTyre, kHub);
    }
  if (night_) Headlights(o, t.TransformPoint(base).y);
}

void Builder::Solid(const host::Renderer& r) {
  const host::Transform& t = r.transform();
  host::Vec3 s = r.size;
  // Something practically flat becomes a single patch, with no sides and no shadow.
  if (s.y < 0.02f) {
    Patch(t, -s.x / 2, -s.z / 2, s.x / 2, s.z / 2, 0.06f, ShapeColour(r));
    return;
  }
  Box(t, {}, s, ShapeColour(r));
  Blob(t, {}, s);
}

// Marks the footprint of a trigger as a see-through patch coloured by the object's tag. Its height
// and its centre's height are ignored.
void Builder::Volume(const host::Collider& c) {
  const VolumeKind& kind = VolumeKindOf(c.gameObject().tag());
  const host::Transform& t = c.transform();
  const float hx = c.size.x / 2, hz = c.size.z / 2;
  Colour col = Of(RgbaOf(kind.rgb));
  col.a = 0.35f;
  Patch(t, c.center.x - hx, c.center.z - hz, c.center.x + hx, c.center.z + hz, 0.07f, col, true);
}

// The same three names Walk draws in the fixed pass; the two must be kept in step.
bool IsFixedShape(std::string_view shape) {
  return shape == "road" || shape == "building" || shape == "tree";
}

// An inactive object hides its whole subtree. A vehicle is drawn as one bus in place of its own
// components, but its children are still walked.
void Walk(host::GameObject& o, Builder& b, Colour busColour, Pass pass) {
  if (!o.activeInHierarchy()) return;
  // A pass that is neither Moving nor Fixed sets both flags and draws everything.
  const bool fixed = pass != Pass::Moving, moving = pass != Pass::Fixed;
  const bool vehicle = o.GetComponent<host::VehicleController>() != nullptr;
  if (vehicle && moving) {
    Colour colour = busColour;
    // A vehicle's own material or non-white colour wins over the colour handed in.
    if (auto* r = o.GetComponent<host::Renderer>(); r && (r->material || !IsWhite(r->color)))
      colour = ShapeColour(*r);
    b.Bus(o, colour);
  }
  for (const auto& c : o.components()) {
    if (vehicle) break;
    if (auto* r = dynamic_cast<const host::Renderer*>(c.get())) {
      if (!r->enabled) continue;
      if (r->shape == "road") {
        if (fixed) b.Road(*r);
      } else if (r->shape == "building") {
        if (fixed) b.Building(*r);
      } else if (r->shape == "tree") {
        // Thing is asked only when moving things are wanted; a shape it turns down becomes a plain
        // box in Solid.
        if (fixed) b.Tree(*r);
      } else if (moving && !b.Thing(*r)) {
        b.Solid(*r);
      }
    } else if (auto* col = dynamic_cast<const host::Collider*>(c.get())) {
      if (!moving || !col->enabled || o.GetComponent<host::Renderer>()) continue;
      if (col->isTrigger) {
        b.Volume(*col);
        b.VolumeProps(*col);
      } else if (o.CompareTag("Traffic")) {
        // The traffic's body with no look of its own: a car of its size.
        const host::Vec3 base{col->center.x, col->center.y - col->size.y / 2, col->center.z};
        b.Car(o, col->size, base, kCar);
      } else {
        const host::Vec3 base{col->center.x, col->center.y - col->size.y / 2, col->center.z};
        b.Box(col->transform(), base, col->size, kSolid);
        b.Blob(col->transform(), base, col->size);
      }
    } else if (auto* light = dynamic_cast<const host::Light*>(c.get())) {
      if (moving && light->enabled) b.NoteLight(*light);
    }
  }
  for (host::GameObject* child : o.children()) Walk(*child, b, busColour, pass);
}

}  // namespace frontend::view3d
