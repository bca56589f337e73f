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
#include <cstring>
#include <glm/glm.hpp>
#include <glm/gtc/constants.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <limits>
#include <map>
#include <utility>

#include "frontend/gl_program.h"
#include "frontend/scene_3d_builder.h"
#include "frontend/scene_3d_shapes.h"
#include "host/driving.h"
#include "host/vehicle.h"

namespace frontend {

namespace {

using namespace view3d;
using GpuVertex = Scene3D::GpuVertex;

host::GameObject* DrivingCamera(runtime::World& world) {
  if (host::GameObject* c = world.followCamera.get()) return c;
  return host::driving::DriveCamera();
}

// The light is worked out once per vertex as the triangles are made (they are flat: every
// vertex of a face has the face's normal), so the shaders only place and fog.
constexpr const char* kVertexShader = R"(#version 330 core
layout(location = 0) in vec3 position;
layout(location = 1) in vec4 colour;
uniform mat4 viewProjection;
out vec4 shade;
void main() {
  gl_Position = viewProjection * vec4(position, 1.0);
  shade = colour;
}
)";

// The fog thickens with the depth ahead of the eye (1 / gl_FragCoord.w) and reaches the sky's
// colour at the far plane, so that nothing is cut off in sight.
constexpr const char* kFragmentShader = R"(#version 330 core
in vec4 shade;
uniform vec3 sky;
out vec4 colour;
void main() {
  float fog = clamp((1.0 / gl_FragCoord.w - 120.0) / 380.0, 0.0, 1.0);
  colour = vec4(mix(shade.rgb, sky, fog), shade.a);
}
)";
static_assert(Scene3D::kFogStart == 120 && Scene3D::kFogEnd - Scene3D::kFogStart == 380,
              "the fragment shader's fog");

constexpr float kNear = 0.3f;

void VertexLayout(GLuint vao, GLuint vbo) {
  glBindVertexArray(vao);
  glBindBuffer(GL_ARRAY_BUFFER, vbo);
  const auto stride = static_cast<GLsizei>(sizeof(GpuVertex));
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride,
                        reinterpret_cast<const void*>(offsetof(GpuVertex, p)));
  glVertexAttribPointer(1, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                        reinterpret_cast<const void*>(offsetof(GpuVertex, c)));
  glEnableVertexAttribArray(0);
  glEnableVertexAttribArray(1);
}

// The whole window cleared to a colour and its depth, drawn with neither culling nor blending.
void ClearWindow(int width, int height, Colour c) {
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glViewport(0, 0, width, height);
  glDisable(GL_SCISSOR_TEST);
  glClearColor(c.r, c.g, c.b, 1);
  glDepthMask(GL_TRUE);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glDisable(GL_CULL_FACE);
  glDisable(GL_BLEND);
}

const glm::vec3 kSun = glm::normalize(glm::vec3(0.45f, 0.8f, 0.35f));

// A vertex lit by the sun: a face without a normal (a lit window, a mark) keeps its colour.
GpuVertex Lit(const Vertex& v) {
  const glm::vec3 n(v.n[0], v.n[1], v.n[2]);
  const float length = glm::length(n);
  const float lit =
      length < 0.5f ? 1.0f : 0.55f + 0.5f * std::max(glm::dot(n / length, kSun), 0.0f);
  auto byte = [](float x) {
    return static_cast<std::uint8_t>(std::lround(std::clamp(x, 0.0f, 1.0f) * 255));
  };
  return {{v.p[0], v.p[1], v.p[2]},
          {byte(v.c[0] * lit), byte(v.c[1] * lit), byte(v.c[2] * lit), byte(v.c[3])}};
}

// FNV-1a over the bytes of what the fixed geometry is made from.
struct Hash {
  std::uint64_t h = 1469598103934665603ull;
  void Bytes(const void* p, std::size_t n) {
    const auto* b = static_cast<const unsigned char*>(p);
    for (std::size_t i = 0; i < n; ++i) h = (h ^ b[i]) * 1099511628211ull;
  }
  void Float(float f) { Bytes(&f, sizeof f); }
  void Vec(host::Vec3 v) {
    Float(v.x);
    Float(v.y);
    Float(v.z);
  }
  void Colour(host::Color c) {
    Float(c.r);
    Float(c.g);
    Float(c.b);
    Float(c.a);
  }
};

// The fixed pass's objects as Walk finds them: the active roads and buildings, not on a vehicle.
void HashFixed(const host::GameObject& o, Hash& h) {
  if (!o.activeInHierarchy()) return;
  if (!o.GetComponent<host::VehicleController>()) {
    for (const auto& c : o.components()) {
      const auto* r = dynamic_cast<const host::Renderer*>(c.get());
      if (!r || !r->enabled || !view3d::IsFixedShape(r->shape)) continue;
      const host::Transform& t = r->transform();
      h.Bytes(r->shape.data(), r->shape.size());
      h.Vec(r->size);
      h.Colour(r->color);
      if (r->material) h.Colour(r->material->color());
      // Three points fix where it stands, how it turns and how it is scaled.
      h.Vec(t.TransformPoint({0, 0, 0}));
      h.Vec(t.TransformPoint({1, 0, 0}));
      h.Vec(t.TransformPoint({0, 0, 1}));
      h.Vec(t.TransformPoint({0, 1, 0}));
    }
  }
  for (const host::GameObject* child : o.children()) HashFixed(*child, h);
}

// The showroom's studio: its backdrop from the top of the window to the bottom (round the top-down
// view's backdrop colour), its turntables' top in two shades by segment and their rim, how much
// of the frame the models may take across and up (as the top-down view has it), the camera's
// field of view and how far it looks down.
constexpr Colour kStudioTop{0.20f, 0.22f, 0.27f, 1}, kStudioBottom{0.06f, 0.07f, 0.09f, 1};
constexpr Colour kTurntable{0.30f, 0.33f, 0.38f, 1}, kTurntableStripe{0.25f, 0.28f, 0.32f, 1};
constexpr Colour kTurntableRim{0.14f, 0.15f, 0.18f, 1};
constexpr float kStudioFill = 0.86f, kStudioFieldOfView = 30, kStudioPitch = 12;
constexpr int kTurntableSides = 48;

// A model's length (along its longer side) and height.
float ModelLength(const host::Renderer& r) {
  return std::max({r.size.x, r.size.z, 0.1f});
}
float ModelHeight(const host::Renderer& r) {
  return std::max(r.size.y, 0.1f);
}

// From GL's frame of the world to a model's own frame (the game's axes).
glm::mat4 IntoModel(const host::Transform& t) {
  const host::Vec3 o = t.TransformPoint({0, 0, 0});
  auto axis = [&](host::Vec3 d) {
    const host::Vec3 a = t.TransformPoint(d) - o;
    return glm::vec4(a.x, a.y, a.z, 0);
  };
  const glm::mat4 frame(axis({1, 0, 0}), axis({0, 1, 0}), axis({0, 0, 1}),
                        glm::vec4(o.x, o.y, o.z, 1));
  const glm::mat4 fromGl = glm::scale(glm::mat4(1), {1, 1, -1});
  return glm::inverse(frame) * fromGl;
}

// Moves the vertices from `first` on by `m`, their normals with them (an unlit one stays so).
void Move(std::vector<Vertex>& v, std::size_t first, const glm::mat4& m) {
  const glm::mat3 normals = glm::transpose(glm::inverse(glm::mat3(m)));
  for (std::size_t i = first; i < v.size(); ++i) {
    const glm::vec4 p = m * glm::vec4(v[i].p[0], v[i].p[1], v[i].p[2], 1);
    const glm::vec3 n(v[i].n[0], v[i].n[1], v[i].n[2]);
    const glm::vec3 moved = glm::length(n) < 0.5f ? n : glm::normalize(normals * n);
    for (int k = 0; k < 3; ++k) {
      v[i].p[k] = p[k];
      v[i].n[k] = moved[k];
    }
  }
}

void Push(std::vector<Vertex>& to, glm::vec3 p, glm::vec3 n, Colour c) {
  to.push_back({{p.x, p.y, p.z}, {n.x, n.y, n.z}, {c.r, c.g, c.b, c.a}});
}

// A turntable round `centre` (its top a little under it), turned by `angle`.
void Turntable(std::vector<Vertex>& to, glm::vec3 centre, float radius, float angle) {
  const float top = centre.y - 0.01f, bottom = centre.y - 0.35f;
  const float step = glm::two_pi<float>() / kTurntableSides;
  for (int i = 0; i < kTurntableSides; ++i) {
    const float a0 = angle + step * static_cast<float>(i), a1 = a0 + step;
    const glm::vec3 d0(std::cos(a0), 0, std::sin(a0)), d1(std::cos(a1), 0, std::sin(a1));
    const glm::vec3 mid{centre.x, top, centre.z};
    const Colour c = i % 2 ? kTurntableStripe : kTurntable;
    Push(to, mid, {0, 1, 0}, c);
    Push(to, mid + d0 * radius, {0, 1, 0}, c);
    Push(to, mid + d1 * radius, {0, 1, 0}, c);
    const glm::vec3 out = glm::normalize(d0 + d1), down{0, bottom - top, 0};
    for (const glm::vec3& p :
         {mid + d0 * radius, mid + d1 * radius, mid + d1 * radius + down, mid + d0 * radius,
          mid + d1 * radius + down, mid + d0 * radius + down})
      Push(to, p, out, kTurntableRim);
  }
}

}  // namespace

std::unique_ptr<Scene3D> Scene3D::Create(SDL_Window* window, std::string& why) {
  std::unique_ptr<Scene3D> s(new Scene3D());
  s->window_ = window;
  SDL_GLContext context = SDL_GL_CreateContext(window);
  if (!context) {
    why = std::string("no OpenGL 3.3 core context: ") + SDL_GetError();
    return nullptr;
  }
  s->context_ = context;
  // The game paces its own frames.
  SDL_GL_SetSwapInterval(0);
  const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
  const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  s->description_ = std::string(version ? version : "?") + ", " + (renderer ? renderer : "?");

  s->program_ = LinkProgram(kVertexShader, kFragmentShader, why);
  if (!s->program_) return nullptr;
  s->viewProjectionAt_ = glGetUniformLocation(s->program_, "viewProjection");
  s->skyAt_ = glGetUniformLocation(s->program_, "sky");
  glGenVertexArrays(1, &s->streamVao_);
  glGenBuffers(1, &s->streamVbo_);
  VertexLayout(s->streamVao_, s->streamVbo_);
  glGenVertexArrays(1, &s->fixedVao_);
  glGenBuffers(1, &s->fixedVbo_);
  VertexLayout(s->fixedVao_, s->fixedVbo_);
  glBindVertexArray(0);
  return s;
}

Scene3D::~Scene3D() {
  if (!context_) return;
  SDL_GL_MakeCurrent(window_, static_cast<SDL_GLContext>(context_));
  if (streamVbo_) glDeleteBuffers(1, &streamVbo_);
  if (streamVao_) glDeleteVertexArrays(1, &streamVao_);
  if (fixedVbo_) glDeleteBuffers(1, &fixedVbo_);
  if (fixedVao_) glDeleteVertexArrays(1, &fixedVao_);
  if (program_) glDeleteProgram(program_);
  SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
}

std::uint64_t Scene3D::FixedKey(runtime::World& world, bool night) {
  Hash h;
  h.Bytes(&night, sizeof night);
  for (const host::GameObject* root : world.sceneRoots()) HashFixed(*root, h);
  const unsigned char gap = 0xff;  // a root moved from the scene to the kept ones changes nothing
  h.Bytes(&gap, 1);
  for (const host::GameObject* root : world.keptRoots()) HashFixed(*root, h);
  return h.h;
}

void Scene3D::BuildFixed(runtime::World& world, bool night) {
  std::vector<Vertex> solid, blended;
  Builder b(solid, blended, night);
  for (host::GameObject* root : world.sceneRoots()) Walk(*root, b, {}, Pass::Fixed);
  for (host::GameObject* root : world.keptRoots()) Walk(*root, b, {}, Pass::Fixed);
  fixedGroundY_ = b.groundY;

  // Each triangle goes to the tile under its middle; a tile's box holds all of its triangles.
  struct Bin {
    std::vector<GpuVertex> solid, blended;
    glm::vec3 lo{std::numeric_limits<float>::max()}, hi{std::numeric_limits<float>::lowest()};
  };
  std::map<std::pair<int, int>, Bin> bins;
  auto sort = [&](const std::vector<Vertex>& from, bool blend) {
    for (std::size_t i = 0; i + 2 < from.size(); i += 3) {
      glm::vec3 mid{0};
      for (std::size_t k = i; k < i + 3; ++k)
        mid += glm::vec3(from[k].p[0], from[k].p[1], from[k].p[2]);
      mid /= 3.0f;
      Bin& bin = bins[{static_cast<int>(std::floor(mid.x / kTileSize)),
                       static_cast<int>(std::floor(mid.z / kTileSize))}];
      for (std::size_t k = i; k < i + 3; ++k) {
        const glm::vec3 p(from[k].p[0], from[k].p[1], from[k].p[2]);
        bin.lo = glm::min(bin.lo, p);
        bin.hi = glm::max(bin.hi, p);
        (blend ? bin.blended : bin.solid).push_back(Lit(from[k]));
      }
    }
  };
  sort(solid, false);
  sort(blended, true);
  // The solid triangles of every tile first, then the blended ones.
  std::vector<GpuVertex> all;
  all.reserve(solid.size() + blended.size());
  tiles_.clear();
  for (auto& [cell, bin] : bins) {
    Tile t;
    for (int k = 0; k < 3; ++k) {
      t.lo[k] = bin.lo[k];
      t.hi[k] = bin.hi[k];
    }
    t.solidFirst = static_cast<int>(all.size());
    t.solidCount = static_cast<int>(bin.solid.size());
    all.insert(all.end(), bin.solid.begin(), bin.solid.end());
    tiles_.push_back(t);
  }
  std::size_t i = 0;
  for (auto& [cell, bin] : bins) {
    tiles_[i].blendFirst = static_cast<int>(all.size());
    tiles_[i].blendCount = static_cast<int>(bin.blended.size());
    all.insert(all.end(), bin.blended.begin(), bin.blended.end());
    ++i;
  }
  glBindBuffer(GL_ARRAY_BUFFER, fixedVbo_);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(all.size() * sizeof(GpuVertex)),
               all.empty() ? nullptr : all.data(), GL_STATIC_DRAW);
  visible_.reserve(tiles_.size());
  ++fixedBuilds_;
}

bool Scene3D::RenderShowroom(runtime::World& world, const WorldView& view) {
  const auto started = std::chrono::steady_clock::now();
  SDL_GL_MakeCurrent(window_, static_cast<SDL_GLContext>(context_));
  const auto models = view.showroomModels();
  const float angle = static_cast<float>(
      std::fmod(world.realTime() * kTurntableSpeed, static_cast<double>(glm::two_pi<float>())));

  // The models side by side along x, each turning on its turntable round its middle, the row's
  // middle at the origin; their own frames and places left behind.
  solid_.clear();
  blended_.clear();
  Builder b(solid_, blended_, false);
  b.time = world.realTime();
  float lengths = 0, tallest = 0;
  for (const host::Renderer* r : models) {
    lengths += ModelLength(*r);
    tallest = std::max(tallest, ModelHeight(*r));
  }
  // Side on at no turn, its front to the right as the top-down view draws it: the model's ahead
  // along x, its right towards the eye.
  const glm::mat4 sideOn(glm::vec4(0, 0, 1, 0), glm::vec4(0, 1, 0, 0), glm::vec4(1, 0, 0, 0),
                         glm::vec4(0, 0, 0, 1));
  float x = -lengths / 2;
  for (const host::Renderer* r : models) {
    const float length = ModelLength(*r);
    const glm::vec3 centre{x + length / 2, 0, 0};
    x += length;
    Turntable(solid_, centre, length * 0.52f, angle);
    const std::size_t solidFrom = solid_.size(), blendedFrom = blended_.size();
    b.Bus(r->gameObject(), ShapeColour(*r));
    const glm::mat4 place = glm::translate(glm::mat4(1), centre) *
                            glm::rotate(glm::mat4(1), angle, {0, 1, 0}) * sideOn *
                            IntoModel(r->transform());
    Move(solid_, solidFrom, place);
    Move(blended_, blendedFrom, place);
  }

  // The camera a little above, looking down at the row's middle from far enough that the row and
  // its height (with room over and under it, as the top-down view leaves) fill the frame.
  Box frame = view.showroomFrame();
  if (frame.w < 1 || frame.h < 1)
    frame = {0, 0, static_cast<float>(width_), static_cast<float>(height_)};
  const float aspect = frame.w / frame.h;
  const float up = std::tan(glm::radians(kStudioFieldOfView) / 2), across = up * aspect;
  const float distance =
      std::max(lengths / 2 / kStudioFill / across, tallest * 1.4f / 2 / kStudioFill / up);
  const glm::vec3 target{0, tallest * 0.45f, 0};
  const float pitch = glm::radians(kStudioPitch);
  const glm::vec3 eye = target + distance * glm::vec3(0, std::sin(pitch), std::cos(pitch));
  const glm::mat4 viewProjection =
      glm::perspective(glm::radians(kStudioFieldOfView), aspect, kNear, distance + lengths + 10) *
      glm::lookAt(eye, target, {0, 1, 0});

  // The backdrop, from the top of the window to its bottom, in the clip frame itself.
  stream_.clear();
  const std::array<std::pair<glm::vec2, Colour>, 6> backdrop{{{{-1, -1}, kStudioBottom},
                                                              {{1, -1}, kStudioBottom},
                                                              {{1, 1}, kStudioTop},
                                                              {{-1, -1}, kStudioBottom},
                                                              {{1, 1}, kStudioTop},
                                                              {{-1, 1}, kStudioTop}}};
  for (const auto& [p, c] : backdrop)
    stream_.push_back(Lit({{p.x, p.y, 0}, {0, 0, 0}, {c.r, c.g, c.b, 1}}));
  for (const Vertex& v : solid_) stream_.push_back(Lit(v));
  const auto blendedFirst = static_cast<GLint>(stream_.size());
  for (const Vertex& v : blended_) stream_.push_back(Lit(v));
  const auto streamed = static_cast<GLint>(stream_.size());

  ClearWindow(width_, height_, kStudioBottom);
  glDisable(GL_DEPTH_TEST);
  glUseProgram(program_);
  glUniform3f(skyAt_, kStudioBottom.r, kStudioBottom.g, kStudioBottom.b);
  const glm::mat4 clip(1);
  glUniformMatrix4fv(viewProjectionAt_, 1, GL_FALSE, glm::value_ptr(clip));
  glBindVertexArray(streamVao_);
  glBindBuffer(GL_ARRAY_BUFFER, streamVbo_);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(stream_.size() * sizeof(GpuVertex)),
               stream_.data(), GL_STREAM_DRAW);
  glDrawArrays(GL_TRIANGLES, 0, 6);
  // The models in their frame (GL counts the window's rows from the bottom).
  glViewport(static_cast<GLint>(std::lround(frame.x)),
             static_cast<GLint>(std::lround(static_cast<float>(height_) - frame.y - frame.h)),
             static_cast<GLsizei>(std::lround(frame.w)),
             static_cast<GLsizei>(std::lround(frame.h)));
  glUniformMatrix4fv(viewProjectionAt_, 1, GL_FALSE, glm::value_ptr(viewProjection));
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  if (blendedFirst > 6) glDrawArrays(GL_TRIANGLES, 6, blendedFirst - 6);
  if (streamed > blendedFirst) {
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    glDrawArrays(GL_TRIANGLES, blendedFirst, streamed - blendedFirst);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
  }
  glDisable(GL_DEPTH_TEST);
  glViewport(0, 0, width_, height_);
  glBindVertexArray(0);
  glUseProgram(0);
  ++framesDrawn_;
  secondsDrawing_ +=
      std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  return true;
}

bool Scene3D::Render(runtime::World& world, const WorldView& view, int width, int height) {
  if (view.inShowroom()) {
    if (view.showroomModels().empty()) return false;
    width_ = std::max(1, width);
    height_ = std::max(1, height);
    return RenderShowroom(world, view);
  }
  host::GameObject* camera = nullptr;
  if (view.inStopScene()) {
    camera = world.Resolve(view.stopCamera());
  } else if (host::GameObject* driving = DrivingCamera(world);
             driving && driving->activeInHierarchy()) {
    camera = driving;
  }
  if (!camera) return false;
  const auto started = std::chrono::steady_clock::now();
  SDL_GL_MakeCurrent(window_, static_cast<SDL_GLContext>(context_));
  width_ = std::max(1, width);
  height_ = std::max(1, height);

  const bool night = view.atNight();
  Colour sky = kDaySky;
  if (const host::Material* m = host::SkyMaterial()) sky = Of(m->color());
  if (night) sky = Night(sky) * glm::vec4(0.6f, 0.6f, 0.7f, 1);
  const Colour ground = night ? Night(kGround) : kGround;

  const std::uint64_t key = FixedKey(world, night);
  if (!haveFixed_ || key != fixedKey_) {
    BuildFixed(world, night);
    fixedKey_ = key;
    haveFixed_ = true;
  }

  solid_.clear();
  blended_.clear();
  dome_.clear();
  Builder b(solid_, blended_, night);
  b.time = world.gameTime();
  b.motion = &motion_;
  b.dome = &dome_;
  const Colour busColour = Of(GarageColour(view.selectedBus));
  for (host::GameObject* root : world.sceneRoots()) Walk(*root, b, busColour, Pass::Moving);
  for (host::GameObject* root : world.keptRoots()) Walk(*root, b, busColour, Pass::Moving);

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
  b.Sky(eye, sky);
  const float aspect = static_cast<float>(width_) / static_cast<float>(height_);
  // Nothing beyond the fog's end can be seen: the far plane stands there.
  const glm::mat4 viewProjection = glm::perspective(glm::radians(fov), aspect, kNear, kFogEnd) *
                                   glm::lookAt(eye, eye + ahead, up);

  // The ground: a plane round the camera as far as the fog, under everything.
  float gy = fixedGroundY_;
  if (gy == std::numeric_limits<float>::max()) gy = bus ? bus->transform().position().y : 0;
  gy -= 0.02f;
  stream_.clear();
  const float reach = kFogEnd;
  const std::array<glm::vec3, 6> corners{
      glm::vec3{eye.x - reach, gy, eye.z - reach}, glm::vec3{eye.x + reach, gy, eye.z - reach},
      glm::vec3{eye.x + reach, gy, eye.z + reach}, glm::vec3{eye.x - reach, gy, eye.z - reach},
      glm::vec3{eye.x + reach, gy, eye.z + reach}, glm::vec3{eye.x - reach, gy, eye.z + reach}};
  for (const glm::vec3& p : corners)
    stream_.push_back(Lit({{p.x, p.y, p.z}, {0, 1, 0}, {ground.r, ground.g, ground.b, ground.a}}));
  for (const Vertex& v : solid_) stream_.push_back(Lit(v));
  const auto blendedFirst = static_cast<GLint>(stream_.size());
  for (const Vertex& v : blended_) stream_.push_back(Lit(v));
  const auto domeFirst = static_cast<GLint>(stream_.size());
  for (const Vertex& v : dome_) stream_.push_back(Lit(v));

  // The tiles in sight: inside the view's six planes and nearer than the fog's end, nearest first.
  std::array<glm::vec4, 6> planes;
  for (int i = 0; i < 3; ++i) {
    const glm::vec4 row(viewProjection[0][i], viewProjection[1][i], viewProjection[2][i],
                        viewProjection[3][i]);
    const glm::vec4 w(viewProjection[0][3], viewProjection[1][3], viewProjection[2][3],
                      viewProjection[3][3]);
    planes[static_cast<std::size_t>(2 * i)] = w + row;
    planes[static_cast<std::size_t>(2 * i + 1)] = w - row;
  }
  visible_.clear();
  for (Tile& t : tiles_) {
    bool inside = true;
    for (const glm::vec4& p : planes) {
      const glm::vec3 far(p.x > 0 ? t.hi[0] : t.lo[0], p.y > 0 ? t.hi[1] : t.lo[1],
                          p.z > 0 ? t.hi[2] : t.lo[2]);
      if (glm::dot(glm::vec3(p), far) + p.w < 0) {
        inside = false;
        break;
      }
    }
    if (!inside) continue;
    const glm::vec3 nearest =
        glm::clamp(eye, glm::vec3(t.lo[0], t.lo[1], t.lo[2]), glm::vec3(t.hi[0], t.hi[1], t.hi[2]));
    t.distance = glm::length(nearest - eye);
    if (t.distance > kFogEnd) continue;
    visible_.push_back(&t);
  }
  std::sort(visible_.begin(), visible_.end(),
            [](const Tile* a, const Tile* c) { return a->distance < c->distance; });
  tilesDrawn_ = visible_.size();

  ClearWindow(width_, height_, sky);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glUseProgram(program_);
  glUniformMatrix4fv(viewProjectionAt_, 1, GL_FALSE, glm::value_ptr(viewProjection));
  glUniform3f(skyAt_, sky.r, sky.g, sky.b);

  glBindVertexArray(streamVao_);
  glBindBuffer(GL_ARRAY_BUFFER, streamVbo_);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(stream_.size() * sizeof(GpuVertex)),
               stream_.data(), GL_STREAM_DRAW);
  // The sky first, blended over the clear colour, writing no depth: everything stands over it.
  const auto streamed = static_cast<GLint>(stream_.size());
  if (streamed > domeFirst) {
    // The dome itself opaque (a blended fill of half the window costs a software rasteriser
    // dear), its clouds and stars blended over it.
    const auto opaque = std::min(static_cast<GLint>(b.domeOpaque), streamed - domeFirst);
    glDepthMask(GL_FALSE);
    if (opaque > 0) glDrawArrays(GL_TRIANGLES, domeFirst, opaque);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    if (streamed > domeFirst + opaque)
      glDrawArrays(GL_TRIANGLES, domeFirst + opaque, streamed - domeFirst - opaque);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
  }
  // Nearest first, so that what stands behind is seldom shaded: the bus and what moves round it,
  // the fixed tiles from the eye out, and last the ground, pushed back a little in depth so that
  // whatever lies on it wins.
  if (blendedFirst > 6) glDrawArrays(GL_TRIANGLES, 6, blendedFirst - 6);
  glBindVertexArray(fixedVao_);
  for (const Tile* t : visible_)
    if (t->solidCount) glDrawArrays(GL_TRIANGLES, t->solidFirst, t->solidCount);
  glBindVertexArray(streamVao_);
  glEnable(GL_POLYGON_OFFSET_FILL);
  glPolygonOffset(2, 8);
  glDrawArrays(GL_TRIANGLES, 0, 6);
  glDisable(GL_POLYGON_OFFSET_FILL);
  // The shadows and marks on the ground: blended over it, writing no depth.
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glDepthMask(GL_FALSE);
  glBindVertexArray(fixedVao_);
  for (const Tile* t : visible_)
    if (t->blendCount) glDrawArrays(GL_TRIANGLES, t->blendFirst, t->blendCount);
  glBindVertexArray(streamVao_);
  if (domeFirst > blendedFirst) glDrawArrays(GL_TRIANGLES, blendedFirst, domeFirst - blendedFirst);
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
  glDisable(GL_DEPTH_TEST);
  glBindVertexArray(0);
  glUseProgram(0);
  ++framesDrawn_;
  secondsDrawing_ +=
      std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  return true;
}

}  // namespace frontend
