// The 3D view's light and weather: a bus's lamps and the light they throw on the road at night,
// the sky round the eye with its clouds and stars, the rain and the lightning.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <glm/gtc/matrix_transform.hpp>
#include <vector>

#include "frontend/scene_3d_builder.h"
#include "frontend/scene_3d_shapes.h"
#include "frontend/world_view.h"

namespace frontend::view3d {

namespace {

constexpr float kPi = 3.14159265f;
constexpr Colour kLamp{1.0f, 0.95f, 0.78f, 1};
constexpr Colour kWarmth{1.0f, 0.75f, 0.30f, 1};
// The light a lamp throws: this far ahead, this wide at its end, in this many steps fading.
constexpr float kPoolMetres = 26, kPoolWidth = 10;
constexpr int kPoolSteps = 5;
// The rain: streaks in cells of this size round the eye, out to this far, falling this fast
// over this height, each this long.
constexpr float kRainCell = 1.6f, kRainReach = 18, kRainSpeed = 11, kRainSpan = 16,
                kRainLength = 0.9f;
// The clouds and the stars.
constexpr int kClouds = 30, kStars = 170;

float Hash(std::uint32_t n) {
  n = (n ^ 61u) ^ (n >> 16);
  n *= 9u;
  n ^= n >> 4;
  n *= 0x27d4eb2du;
  n ^= n >> 15;
  return static_cast<float>(n & 0xffffffu) / static_cast<float>(0x1000000);
}

void Push(std::vector<Vertex>& out, glm::vec3 p, Colour c) {
  out.push_back({{p.x, p.y, p.z}, {0, 0, 0}, {c.r, c.g, c.b, c.a}});
}

// A direction of the sky by its turn (radians round from ahead) and its height (radians up).
glm::vec3 Direction(float turn, float up) {
  return {std::cos(up) * std::sin(turn), std::sin(up), -std::cos(up) * std::cos(turn)};
}

}  // namespace

void Builder::Headlights(const host::GameObject& bus, float ground) {
  host::Vec3 size{2.6f, 3, 12}, base;
  if (const auto* r = bus.GetComponent<host::Renderer>()) {
    size = r->size;
  } else if (const auto* c = bus.GetComponent<host::Collider>()) {
    size = c->size;
    base = {c->center.x, c->center.y - c->size.y / 2, c->center.z};
  }
  const host::Transform& t = bus.transform();
  // Two lamps low on its front, lit.
  const float front = base.z + size.z / 2 + 0.05f;
  for (float side : {-1.0f, 1.0f}) {
    const float x = base.x + side * (size.x / 2 - 0.45f);
    auto p = [&](float dx, float y) { return Gl(t.TransformPoint({x + dx, base.y + y, front})); };
    Quad(p(-0.3f, 0.75f), p(0.3f, 0.75f), p(0.3f, 1.1f), p(-0.3f, 1.1f), {}, kLamp);
  }
  // The light each of its lights throws on the road ahead (from its front where it carries
  // none), fading with the distance.
  std::vector<const host::Light*> lights;
  LightsOf(bus, lights);
  auto pool = [&](const host::Transform& from, host::Vec3 start, Colour colour, float strength) {
    Colour c = {(colour.r + kWarmth.r) / 2, (colour.g + kWarmth.g) / 2, (colour.b + kWarmth.b) / 2,
                1};
    for (int i = 0; i < kPoolSteps; ++i) {
      const float f0 = static_cast<float>(i) / kPoolSteps,
                  f1 = static_cast<float>(i + 1) / kPoolSteps;
      auto at = [&](float f, float side) {
        const float half = 1.2f + (kPoolWidth / 2 - 1.2f) * f;
        host::Vec3 p = from.TransformPoint(start + host::Vec3{side * half, 0, kPoolMetres * f});
        p.y = ground + 0.09f;
        return Gl(p);
      };
      Colour a = c, b = c;
      a.a = 0.42f * strength * (1 - f0 * f0);
      b.a = 0.42f * strength * (1 - f1 * f1);
      auto& out = blended_;
      for (auto [p, col] :
           {std::pair{at(f0, -1), a}, std::pair{at(f0, 1), a}, std::pair{at(f1, 1), b},
            std::pair{at(f0, -1), a}, std::pair{at(f1, 1), b}, std::pair{at(f1, -1), b}})
        Push(out, p, col);
    }
  };
  if (lights.empty()) {
    pool(t, {base.x, 0, front}, kLamp, 1);
    return;
  }
  for (const host::Light* l : lights)
    pool(l->transform(), {}, Of(l->color), std::clamp(l->intensity, 0.0f, 2.0f) / 2 + 0.5f);
}

void Builder::NoteRain(const host::Renderer& r) {
  raining_ = true;
  rain_ = Of(r.color);
}

void Builder::NoteLight(const host::Light& l) {
  const host::GameObject& o = l.gameObject();
  if (!o.GetComponent<host::SimpleAnimation>() && !o.GetComponent<host::Animator>()) return;
  const float flash = WorldView::FlashAt(CycleTime(o));
  if (flash <= 0) return;
  const float strength = std::max(0.4f, std::clamp(l.intensity, 0.0f, 2.0f) / 2);
  if (flash * strength > flash_) {
    flash_ = flash * strength;
    flashColour_ = Of(l.color);
  }
}

void Builder::Sky(glm::vec3 eye, Colour sky) {
  float rotation = 0;
  if (const host::Material* m = host::SkyMaterial())
    rotation = glm::radians(m->GetFloat("_Rotation"));
  if (dome) {
    std::vector<Vertex>& out = *dome;
    // The dome: the sky's colour at the horizon (where the fog meets it), deeper overhead.
    const Colour zenith = night_ ? Colour{sky.r * 0.35f, sky.g * 0.35f, sky.b * 0.5f, 1}
                                 : Colour{sky.r * 0.62f, sky.g * 0.72f, sky.b * 0.86f, 1};
    auto colourAt = [&](float up) {
      const float f = up <= 0 ? 0 : std::pow(std::sin(up), 1.6f);
      Colour c = sky + (zenith - sky) * f;
      c = c + (flashColour_ - c) * (0.7f * flash_);
      c.a = 1;
      return c;
    };
    constexpr float kBands[] = {-90, -4, 0, 5, 10, 20, 35, 55, 75, 90};
    constexpr int kAround = 16;
    for (std::size_t b = 0; b + 1 < std::size(kBands); ++b) {
      const float u0 = glm::radians(kBands[b]), u1 = glm::radians(kBands[b + 1]);
      const Colour c0 = colourAt(u0), c1 = colourAt(u1);
      for (int i = 0; i < kAround; ++i) {
        const float a0 = 2 * kPi * static_cast<float>(i) / kAround;
        const float a1 = 2 * kPi * static_cast<float>(i + 1) / kAround;
        const glm::vec3 p00 = eye + Direction(a0, u0) * kDomeRadius;
        const glm::vec3 p10 = eye + Direction(a1, u0) * kDomeRadius;
        const glm::vec3 p01 = eye + Direction(a0, u1) * kDomeRadius;
        const glm::vec3 p11 = eye + Direction(a1, u1) * kDomeRadius;
        Push(out, p00, c0);
        Push(out, p10, c0);
        Push(out, p11, c1);
        Push(out, p00, c0);
        Push(out, p11, c1);
        Push(out, p01, c1);
      }
    }
    domeOpaque = out.size();
    // The clouds, soft-edged puffs low over the horizon and high up (the band between left
    // clear), turned with the sky; greyer in rain, dim at night.
    Colour cloud = night_     ? Colour{0.32f, 0.34f, 0.42f, 0.35f}
                   : raining_ ? Colour{0.72f, 0.74f, 0.78f, 0.6f}
                              : Colour{1, 1, 1, 0.55f};
    // A flash lights them, never darkens them.
    for (int i = 0; i < 3; ++i)
      cloud[i] += (std::max(flashColour_[i], cloud[i]) - cloud[i]) * flash_;
    for (int k = 0; k < kClouds; ++k) {
      const auto n = static_cast<std::uint32_t>(k) * 7u;
      const float turn = 2 * kPi * Hash(n + 1) + rotation;
      const bool low = k % 2 == 0;
      const float up = glm::radians(low ? 1.0f + 3.0f * Hash(n + 2) : 21 + 20 * Hash(n + 2));
      const float size = (low ? 9 : 12) + 8 * Hash(n + 3);
      const glm::vec3 d = Direction(turn, up);
      const glm::vec3 east = glm::normalize(glm::cross(d, glm::vec3(0, 1, 0)));
      const glm::vec3 north = glm::cross(east, d);
      for (int puff = 0; puff < 3; ++puff) {
        const float along = (static_cast<float>(puff) - 1) * size * 0.55f;
        const float r = size * (puff == 1 ? 0.6f : 0.42f);
        const glm::vec3 centre =
            eye + d * kDomeRadius * 0.98f + east * along + north * (puff == 1 ? r * 0.15f : 0.0f);
        Colour rim = cloud;
        rim.a = 0;
        for (int i = 0; i < 8; ++i) {
          const float a0 = 2 * kPi * static_cast<float>(i) / 8,
                      a1 = 2 * kPi * static_cast<float>(i + 1) / 8;
          Push(out, centre, cloud);
          Push(out, centre + (east * std::cos(a0) + north * 0.45f * std::sin(a0)) * r, rim);
          Push(out, centre + (east * std::cos(a1) + north * 0.45f * std::sin(a1)) * r, rim);
        }
      }
    }
    // The stars at night, turning with the sky.
    if (night_ && !raining_) {
      for (int k = 0; k < kStars; ++k) {
        const auto n = static_cast<std::uint32_t>(k) * 5u + 1000u;
        const float turn = 2 * kPi * Hash(n) + rotation;
        const float up = std::asin(0.2f + 0.8f * Hash(n + 1));
        const glm::vec3 d = Direction(turn, up);
        const glm::vec3 east = glm::normalize(glm::cross(d, glm::vec3(0, 1, 0)));
        const glm::vec3 north = glm::cross(east, d);
        const float r = 0.12f + 0.14f * Hash(n + 2);
        const glm::vec3 c = eye + d * kDomeRadius * 0.97f;
        const Colour star{1, 1, 0.92f, 0.55f + 0.45f * Hash(n + 3)};
        for (auto p :
             {c - east * r - north * r, c + east * r - north * r, c + east * r + north * r,
              c - east * r - north * r, c + east * r + north * r, c - east * r + north * r})
          Push(out, p, star);
      }
    }
  }
  // The rain: streaks in cells fixed to the ground round the eye, each falling its own way down
  // the same height again and again.
  if (raining_) {
    Colour streak = rain_;
    streak.a = 0.4f;
    const int reach = static_cast<int>(kRainReach / kRainCell);
    const int cx = static_cast<int>(std::floor(eye.x / kRainCell));
    const int cz = static_cast<int>(std::floor(eye.z / kRainCell));
    for (int i = -reach; i <= reach; ++i)
      for (int j = -reach; j <= reach; ++j) {
        const auto n = static_cast<std::uint32_t>((cx + i) * 73856093) ^
                       static_cast<std::uint32_t>((cz + j) * 19349663);
        const float x = (static_cast<float>(cx + i) + Hash(n)) * kRainCell;
        const float z = (static_cast<float>(cz + j) + Hash(n + 1)) * kRainCell;
        const float dx = x - eye.x, dz = z - eye.z;
        const float far = std::sqrt(dx * dx + dz * dz);
        if (far > kRainReach || far < 3) continue;
        const float fallen = static_cast<float>(
            std::fmod(time * kRainSpeed + Hash(n + 2) * kRainSpan, static_cast<double>(kRainSpan)));
        const float top = eye.y + kRainSpan * 0.6f - fallen;
        const glm::vec3 across = glm::vec3(-dz, 0, dx) / far * 0.025f;
        const glm::vec3 lean{0.12f, 0, 0};
        const glm::vec3 a{x, top, z}, b = a - glm::vec3(0, kRainLength, 0) + lean;
        for (auto p : {a - across, a + across, b + across, a - across, b + across, b - across})
          Push(blended_, p, streak);
      }
  }
  // A lightning's flash lights the whole scene: a veil of its colour round the eye.
  if (flash_ > 0) {
    Colour veil = flashColour_;
    veil.a = 0.45f * flash_;
    const float r = 1.0f;
    auto p = [&](float x, float y, float z) { return eye + glm::vec3(x, y, z) * r; };
    const glm::vec3 k[8] = {p(-1, -1, -1), p(1, -1, -1), p(1, -1, 1), p(-1, -1, 1),
                            p(-1, 1, -1),  p(1, 1, -1),  p(1, 1, 1),  p(-1, 1, 1)};
    constexpr int faces[6][4] = {{0, 1, 2, 3}, {4, 5, 6, 7}, {0, 1, 5, 4},
                                 {3, 2, 6, 7}, {0, 3, 7, 4}, {1, 2, 6, 5}};
    for (const auto& f : faces) Quad(k[f[0]], k[f[1]], k[f[2]], k[f[3]], {}, veil, true);
  }
}

}  // namespace frontend::view3d
