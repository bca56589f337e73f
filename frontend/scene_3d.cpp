#include "frontend/scene_3d.h"

#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>
#include <GL/glext.h>
#include <SDL.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstddef>
#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <limits>

#include "host/driving.h"
#include "host/vehicle.h"

namespace frontend {

namespace {

using V = Scene3D::Vertex;
using Colour = glm::vec4;

constexpr Colour kGround{0.36f, 0.48f, 0.29f, 1};
constexpr Colour kRoad{0.29f, 0.30f, 0.32f, 1};
constexpr Colour kPavement{0.62f, 0.61f, 0.58f, 1};
constexpr Colour kMarking{0.93f, 0.93f, 0.88f, 1};
constexpr Colour kBuilding{0.73f, 0.66f, 0.56f, 1};
constexpr Colour kGlass{0.15f, 0.22f, 0.29f, 1};
constexpr Colour kLitGlass{0.95f, 0.82f, 0.45f, 1};
constexpr Colour kTyre{0.08f, 0.09f, 0.10f, 1};
constexpr Colour kPerson{0.95f, 0.82f, 0.42f, 1};
constexpr Colour kCar{0.85f, 0.31f, 0.24f, 1};
constexpr Colour kSolid{0.55f, 0.55f, 0.58f, 1};
constexpr Colour kDaySky{0.55f, 0.72f, 0.90f, 1};
constexpr host::Vec3 kDefaultBusSize{2.6f, 3, 12};
// A building's windows: their pitch across and up, their size, the wall left free at its edges.
constexpr float kWindowPitch = 3.0f, kFloorPitch = 3.2f, kWindowWidth = 1.6f, kWindowHeight = 1.5f,
                kWallMargin = 0.8f;
constexpr float kPavementWidth = 2.5f;
constexpr float kWheelRadius = 0.5f;
// Where a driving camera that stays put follows the bus from: this far behind it (at a field of
// view of 60 degrees), this high, looking this far ahead of it.
constexpr float kChaseDistance = 14, kChaseHeight = 5.5f, kChaseLead = 6;

bool IsUnder(const host::GameObject* o, const host::GameObject* ancestor) {
  for (; o; o = o->parent())
    if (o == ancestor) return true;
  return false;
}

bool IsWhite(host::Color c) {
  return c.r >= 1 && c.g >= 1 && c.b >= 1;
}
Colour Of(host::Color c) {
  return {c.r, c.g, c.b, 1};
}
Colour Of(Rgba c) {
  return {c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, 1};
}
Colour ShapeColour(const host::Renderer& r) {
  if (r.material) return Of(r.material->color());
  if (!IsWhite(r.color)) return Of(r.color);
  if (r.shape == "road") return kRoad;
  if (r.shape == "person") return kPerson;
  if (r.shape == "car") return kCar;
  if (r.shape == "building") return kBuilding;
  return Of(r.color);
}
Colour Night(Colour c) {
  return {c.r * 0.30f + 0.02f, c.g * 0.33f + 0.03f, c.b * 0.45f + 0.06f, c.a};
}

// A point of the game's world (x right, y up, z ahead) in GL's frame, which turns the other way.
glm::vec3 Gl(host::Vec3 v) {
  return {v.x, v.y, -v.z};
}

// Collects the triangles of one frame.
class Builder {
 public:
  Builder(std::vector<V>& solid, std::vector<V>& blended, bool night)
      : solid_(solid), blended_(blended), night_(night) {}

  Colour Tone(Colour c) const { return night_ ? Night(c) : c; }

  // A flat quad a-b-c-d (in order round it); unlit quads have no normal.
  void Quad(glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 d, glm::vec3 n, Colour col,
            bool blend = false) {
    auto& out = blend ? blended_ : solid_;
    for (const glm::vec3& p : {a, b, c, a, c, d})
      out.push_back({{p.x, p.y, p.z}, {n.x, n.y, n.z}, {col.r, col.g, col.b, col.a}});
  }

  // A box of this size standing in the object's frame with its bottom middle at `base`.
  void Box(const host::Transform& t, host::Vec3 base, host::Vec3 size, Colour col) {
    const float hx = size.x / 2, hz = size.z / 2;
    auto at = [&](float x, float y, float z) {
      return Gl(t.TransformPoint({base.x + x, base.y + y, base.z + z}));
    };
    const glm::vec3 mid = at(0, size.y / 2, 0);
    const std::array<glm::vec3, 8> k{at(-hx, 0, -hz),    at(hx, 0, -hz),       at(hx, 0, hz),
                                     at(-hx, 0, hz),     at(-hx, size.y, -hz), at(hx, size.y, -hz),
                                     at(hx, size.y, hz), at(-hx, size.y, hz)};
    constexpr std::array<std::array<int, 4>, 6> faces{
        {{0, 1, 2, 3}, {4, 5, 6, 7}, {0, 1, 5, 4}, {3, 2, 6, 7}, {0, 3, 7, 4}, {1, 2, 6, 5}}};
    for (const auto& f : faces) {
      const glm::vec3 centre = (k[f[0]] + k[f[1]] + k[f[2]] + k[f[3]]) * 0.25f;
      glm::vec3 n = centre - mid;
      n = glm::length(n) > 1e-5f ? glm::normalize(n) : glm::vec3(0, 1, 0);
      Quad(k[f[0]], k[f[1]], k[f[2]], k[f[3]], n, Tone(col));
    }
  }

  // A soft dark patch on the ground under a footprint: two layers, the wider one fainter.
  void Blob(const host::Transform& t, host::Vec3 base, host::Vec3 size) {
    for (auto [grow, alpha] : {std::pair{1.35f, 0.16f}, std::pair{1.1f, 0.22f}}) {
      const float hx = size.x / 2 * grow + 0.3f, hz = size.z / 2 * grow + 0.3f;
      auto at = [&](float x, float z) {
        glm::vec3 p = Gl(t.TransformPoint({base.x + x, base.y, base.z + z}));
        p.y = Gl(t.position()).y + 0.05f;
        return p;
      };
      Quad(at(-hx, -hz), at(hx, -hz), at(hx, hz), at(-hx, hz), {}, {0, 0, 0, alpha}, true);
    }
  }

  // A flat patch lying on the object's ground at this height above it.
  void Patch(const host::Transform& t, float x0, float z0, float x1, float z1, float y, Colour col,
             bool blend = false) {
    auto at = [&](float x, float z) { return Gl(t.TransformPoint({x, y, z})); };
    Quad(at(x0, z0), at(x1, z0), at(x1, z1), at(x0, z1), {0, 1, 0}, Tone(col), blend);
  }

  void Road(const host::Renderer& r) {
    const host::Transform& t = r.transform();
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
    if (across < 1.5f) return;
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

  void Building(const host::Renderer& r) {
    const host::Transform& t = r.transform();
    const host::Vec3 s = r.size;
    const float height = s.y > 0.1f ? s.y : 8.0f;
    Box(t, {}, {s.x, height, s.z}, ShapeColour(r));
    Blob(t, {}, s);
    // Rows of windows on its four walls, a little outside them; at night some are lit (the same
    // ones every frame, chosen by where they are).
    const host::Vec3 at = t.position();
    int seed = static_cast<int>(std::floor(at.x)) * 31 + static_cast<int>(std::floor(at.z));
    auto wall = [&](float halfAcross, float offset, bool alongX, float outward) {
      const float usable = halfAcross - kWallMargin;
      if (usable < kWindowWidth / 2) return;
      const int columns = std::max(1, static_cast<int>(2 * usable / kWindowPitch));
      const float step = 2 * usable / static_cast<float>(columns);
      for (float y = 1.2f; y + kWindowHeight < height - 0.4f; y += kFloorPitch) {
        for (int c = 0; c < columns; ++c) {
          const float mid = -usable + step * (static_cast<float>(c) + 0.5f);
          const float a = mid - kWindowWidth / 2, b = mid + kWindowWidth / 2;
          const float out = offset + outward * 0.04f;
          auto p = [&](float along, float up) {
            return Gl(
                t.TransformPoint(alongX ? host::Vec3{along, up, out} : host::Vec3{out, up, along}));
          };
          const glm::vec3 n = glm::normalize(
              Gl(t.TransformPoint(alongX ? host::Vec3{0, 0, outward} : host::Vec3{outward, 0, 0})) -
              Gl(t.position()));
          seed = seed * 1103515245 + 12345;
          const bool lit = night_ && ((seed >> 16) & 3) == 0;
          Quad(p(a, y), p(b, y), p(b, y + kWindowHeight), p(a, y + kWindowHeight),
               lit ? glm::vec3{} : n, lit ? kLitGlass : Tone(kGlass));
        }
      }
    };
    wall(s.x / 2, s.z / 2, true, 1);
    wall(s.x / 2, -s.z / 2, true, -1);
    wall(s.z / 2, s.x / 2, false, 1);
    wall(s.z / 2, -s.x / 2, false, -1);
  }

  void Bus(const host::GameObject& o, Colour body) {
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
    Quad(p(-hx + 0.3f, y0, -hz), p(hx - 0.3f, y0, -hz), p(hx - 0.3f, y1, -hz),
         p(-hx + 0.3f, y1, -hz), dir({0, 0, -1}), glass);
    // Four wheels, a little inside each corner.
    const float wz = size.z / 2 - std::min(2.2f, size.z * 0.2f);
    for (float side : {-1.0f, 1.0f})
      for (float end : {-1.0f, 1.0f})
        Box(t, {base.x + side * (size.x / 2 - 0.2f), base.y, base.z + end * wz},
            {0.45f, 2 * kWheelRadius, 2 * kWheelRadius}, kTyre);
  }

  // Any other look: a solid of its size in its colour (a cone narrows to its top).
  void Solid(const host::Renderer& r) {
    const host::Transform& t = r.transform();
    host::Vec3 s = r.size;
    if (s.y < 0.02f) {
      Patch(t, -s.x / 2, -s.z / 2, s.x / 2, s.z / 2, 0.06f, ShapeColour(r));
      return;
    }
    if (r.shape == "person") s = {std::max(s.x, 0.5f), std::max(s.y, 1.7f), std::max(s.z, 0.5f)};
    Box(t, {}, s, ShapeColour(r));
    Blob(t, {}, s);
  }

  void Volume(const host::Collider& c) {
    const VolumeKind& kind = VolumeKindOf(c.gameObject().tag());
    const host::Transform& t = c.transform();
    const float hx = c.size.x / 2, hz = c.size.z / 2;
    Colour col = Of(RgbaOf(kind.rgb));
    col.a = 0.35f;
    Patch(t, c.center.x - hx, c.center.z - hz, c.center.x + hx, c.center.z + hz, 0.07f, col, true);
  }

  // The ground's height: the lowest road's.
  float groundY = std::numeric_limits<float>::max();

 private:
  std::vector<V>& solid_;
  std::vector<V>& blended_;
  bool night_;
};

void Walk(host::GameObject& o, Builder& b, Colour busColour) {
  if (!o.activeInHierarchy()) return;
  const bool vehicle = o.GetComponent<host::VehicleController>() != nullptr;
  if (vehicle) {
    Colour colour = busColour;
    if (auto* r = o.GetComponent<host::Renderer>(); r && (r->material || !IsWhite(r->color)))
      colour = ShapeColour(*r);
    b.Bus(o, colour);
  }
  for (const auto& c : o.components()) {
    if (vehicle) break;
    if (auto* r = dynamic_cast<const host::Renderer*>(c.get())) {
      if (!r->enabled) continue;
      if (r->shape == "road")
        b.Road(*r);
      else if (r->shape == "building")
        b.Building(*r);
      else
        b.Solid(*r);
    } else if (auto* col = dynamic_cast<const host::Collider*>(c.get())) {
      if (!col->enabled || o.GetComponent<host::Renderer>()) continue;
      if (col->isTrigger) {
        b.Volume(*col);
      } else {
        const host::Vec3 base{col->center.x, col->center.y - col->size.y / 2, col->center.z};
        b.Box(col->transform(), base, col->size, kSolid);
        b.Blob(col->transform(), base, col->size);
      }
    }
  }
  for (host::GameObject* child : o.children()) Walk(*child, b, busColour);
}

host::GameObject* DrivingCamera(runtime::World& world) {
  if (host::GameObject* c = world.followCamera.get()) return c;
  return host::driving::DriveCamera();
}

constexpr const char* kVertexShader = R"(#version 330 core
layout(location = 0) in vec3 position;
layout(location = 1) in vec3 normal;
layout(location = 2) in vec4 colour;
uniform mat4 viewProjection;
uniform vec3 sun;
uniform vec3 eye;
out vec4 shade;
out vec3 place;
void main() {
  gl_Position = viewProjection * vec4(position, 1.0);
  float lit = length(normal) < 0.5 ? 1.0 : 0.55 + 0.5 * max(dot(normalize(normal), sun), 0.0);
  shade = vec4(colour.rgb * lit, colour.a);
  place = position - eye;
}
)";

constexpr const char* kFragmentShader = R"(#version 330 core
in vec4 shade;
in vec3 place;
uniform vec3 sky;
out vec4 colour;
void main() {
  float fog = clamp((length(place) - 120.0) / 380.0, 0.0, 0.8);
  colour = vec4(mix(shade.rgb, sky, fog), shade.a);
}
)";

GLuint Compile(GLenum kind, const char* text, std::string& why) {
  GLuint s = glCreateShader(kind);
  glShaderSource(s, 1, &text, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    std::array<char, 1024> log{};
    glGetShaderInfoLog(s, static_cast<GLsizei>(log.size()), nullptr, log.data());
    why = std::string("a shader does not compile: ") + log.data();
    glDeleteShader(s);
    return 0;
  }
  return s;
}

}  // namespace

std::unique_ptr<Scene3D> Scene3D::Create(int width, int height, std::string& why) {
  std::unique_ptr<Scene3D> s(new Scene3D());
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_Window* window =
      SDL_CreateWindow("3D view", 0, 0, 16, 16, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
  if (!window) {
    why = std::string("no OpenGL window: ") + SDL_GetError();
    return nullptr;
  }
  s->window_ = window;
  SDL_GLContext context = SDL_GL_CreateContext(window);
  if (!context) {
    why = std::string("no OpenGL 3.3 core context: ") + SDL_GetError();
    return nullptr;
  }
  s->context_ = context;
  const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
  const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  s->description_ = std::string(version ? version : "?") + ", " + (renderer ? renderer : "?");

  GLuint vs = Compile(GL_VERTEX_SHADER, kVertexShader, why);
  GLuint fs = vs ? Compile(GL_FRAGMENT_SHADER, kFragmentShader, why) : 0;
  if (!fs) return nullptr;
  s->program_ = glCreateProgram();
  glAttachShader(s->program_, vs);
  glAttachShader(s->program_, fs);
  glLinkProgram(s->program_);
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint linked = 0;
  glGetProgramiv(s->program_, GL_LINK_STATUS, &linked);
  if (!linked) {
    why = "the shaders do not link";
    return nullptr;
  }
  glGenVertexArrays(1, &s->vao_);
  glGenBuffers(1, &s->vbo_);
  glBindVertexArray(s->vao_);
  glBindBuffer(GL_ARRAY_BUFFER, s->vbo_);
  const auto stride = static_cast<GLsizei>(sizeof(Vertex));
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride,
                        reinterpret_cast<const void*>(offsetof(Vertex, p)));
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride,
                        reinterpret_cast<const void*>(offsetof(Vertex, n)));
  glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride,
                        reinterpret_cast<const void*>(offsetof(Vertex, c)));
  for (GLuint i = 0; i < 3; ++i) glEnableVertexAttribArray(i);
  if (!s->Resize(width, height, why)) return nullptr;
  return s;
}

Scene3D::~Scene3D() {
  if (context_) {
    SDL_GL_MakeCurrent(static_cast<SDL_Window*>(window_), static_cast<SDL_GLContext>(context_));
    if (fbo_) glDeleteFramebuffers(1, &fbo_);
    if (colour_) glDeleteRenderbuffers(1, &colour_);
    if (depth_) glDeleteRenderbuffers(1, &depth_);
    if (vbo_) glDeleteBuffers(1, &vbo_);
    if (vao_) glDeleteVertexArrays(1, &vao_);
    if (program_) glDeleteProgram(program_);
    SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
  }
  if (window_) SDL_DestroyWindow(static_cast<SDL_Window*>(window_));
}

bool Scene3D::Resize(int width, int height, std::string& why) {
  if (width == width_ && height == height_ && fbo_) return true;
  if (fbo_) glDeleteFramebuffers(1, &fbo_);
  if (colour_) glDeleteRenderbuffers(1, &colour_);
  if (depth_) glDeleteRenderbuffers(1, &depth_);
  width_ = std::max(1, width);
  height_ = std::max(1, height);
  glGenRenderbuffers(1, &colour_);
  glBindRenderbuffer(GL_RENDERBUFFER, colour_);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width_, height_);
  glGenRenderbuffers(1, &depth_);
  glBindRenderbuffer(GL_RENDERBUFFER, depth_);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width_, height_);
  glGenFramebuffers(1, &fbo_);
  glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colour_);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth_);
  if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
    why = "the offscreen framebuffer is incomplete";
    return false;
  }
  pixels_.assign(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_) * 4, 0);
  return true;
}

bool Scene3D::Render(runtime::World& world, const WorldView& view, int width, int height) {
  if (view.inShowroom()) return false;
  host::GameObject* camera = nullptr;
  if (view.inStopScene()) {
    camera = world.Resolve(view.stopCamera());
  } else if (host::GameObject* driving = DrivingCamera(world);
             driving && driving->activeInHierarchy()) {
    camera = driving;
  }
  if (!camera) return false;
  const auto started = std::chrono::steady_clock::now();
  SDL_GL_MakeCurrent(static_cast<SDL_Window*>(window_), static_cast<SDL_GLContext>(context_));
  std::string why;
  if (!Resize(width, height, why)) return false;

  const bool night = view.atNight();
  Colour sky = kDaySky;
  if (const host::Material* m = host::SkyMaterial()) sky = Of(m->color());
  if (night) sky = Night(sky) * glm::vec4(0.6f, 0.6f, 0.7f, 1);
  Colour ground = night ? Night(kGround) : kGround;

  solid_.clear();
  blended_.clear();
  Builder b(solid_, blended_, night);
  const Colour busColour = Of(GarageColour(view.selectedBus));
  for (host::GameObject* root : world.sceneRoots()) Walk(*root, b, busColour);
  for (host::GameObject* root : world.keptRoots()) Walk(*root, b, busColour);

  // The pose that shows: a stop scene's camera's own, and the driving camera's own where it rides
  // on the bus; a driving camera that stays put follows the bus from behind and above it.
  const host::Transform& ct = camera->transform();
  glm::vec3 eye = Gl(ct.position());
  glm::vec3 ahead = Gl(ct.position() + ct.forward()) - eye;
  glm::vec3 up = Gl(ct.position() + ct.up()) - eye;
  float fov = 60;
  if (const auto* cam = camera->GetComponent<host::Camera>())
    fov = std::clamp(cam->fieldOfView, 10.0f, 120.0f);
  host::GameObject* bus = world.activeVehicle() ? &world.activeVehicle()->gameObject() : nullptr;
  if (!view.inStopScene() && bus && !IsUnder(camera, bus)) {
    const host::Transform& bt = bus->transform();
    host::Vec3 forward = bt.forward();
    forward.y = 0;
    forward = forward.Length() > 1e-4f ? forward.Normalized() : host::Vec3{0, 0, 1};
    // A narrower field of view follows farther back, so that the bus stays the same size.
    const float back =
        kChaseDistance * std::tan(glm::radians(60.0f) / 2) / std::tan(glm::radians(fov) / 2);
    const host::Vec3 at = bt.position();
    const host::Vec3 from = at - forward * back + host::Vec3{0, kChaseHeight, 0};
    const host::Vec3 look = at + forward * kChaseLead + host::Vec3{0, 1.5f, 0};
    eye = Gl(from);
    ahead = Gl(look) - eye;
    up = {0, 1, 0};
  }
  const float aspect = static_cast<float>(width_) / static_cast<float>(height_);
  const glm::mat4 viewProjection = glm::perspective(glm::radians(fov), aspect, 0.3f, 1500.0f) *
                                   glm::lookAt(eye, eye + ahead, up);
  // The ground: a wide plane round the camera, under everything.
  const float reach = 1500;
  float gy = b.groundY;
  if (gy == std::numeric_limits<float>::max()) gy = bus ? bus->transform().position().y : 0;
  gy -= 0.02f;
  b.Quad({eye.x - reach, gy, eye.z - reach}, {eye.x + reach, gy, eye.z - reach},
         {eye.x + reach, gy, eye.z + reach}, {eye.x - reach, gy, eye.z + reach}, {0, 1, 0}, ground);
  // The ground goes first, so put it there.
  std::rotate(solid_.begin(), solid_.end() - 6, solid_.end());

  glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
  glViewport(0, 0, width_, height_);
  glClearColor(sky.r, sky.g, sky.b, 1);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glDisable(GL_CULL_FACE);
  glUseProgram(program_);
  glUniformMatrix4fv(glGetUniformLocation(program_, "viewProjection"), 1, GL_FALSE,
                     glm::value_ptr(viewProjection));
  const glm::vec3 sun = glm::normalize(glm::vec3(0.45f, 0.8f, 0.35f));
  glUniform3fv(glGetUniformLocation(program_, "sun"), 1, glm::value_ptr(sun));
  glUniform3fv(glGetUniformLocation(program_, "eye"), 1, glm::value_ptr(eye));
  glUniform3f(glGetUniformLocation(program_, "sky"), sky.r, sky.g, sky.b);
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  auto draw = [](const std::vector<Vertex>& v) {
    if (v.empty()) return;
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(v.size() * sizeof(Vertex)), v.data(),
                 GL_STREAM_DRAW);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(v.size()));
  };
  draw(solid_);
  // The shadows and marks on the ground: blended over it, writing no depth.
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glDepthMask(GL_FALSE);
  draw(blended_);
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);

  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, pixels_.data());
  // GL's rows run from the bottom.
  const std::size_t row = static_cast<std::size_t>(width_) * 4;
  for (int y = 0; y < height_ / 2; ++y)
    std::swap_ranges(
        pixels_.begin() + static_cast<std::ptrdiff_t>(row * static_cast<std::size_t>(y)),
        pixels_.begin() + static_cast<std::ptrdiff_t>(row * static_cast<std::size_t>(y + 1)),
        pixels_.begin() +
            static_cast<std::ptrdiff_t>(row * static_cast<std::size_t>(height_ - 1 - y)));
  ++framesDrawn_;
  secondsDrawing_ +=
      std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  return true;
}

}  // namespace frontend
