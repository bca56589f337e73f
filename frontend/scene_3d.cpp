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

#include "frontend/scene_3d_builder.h"
#include "host/driving.h"
#include "host/vehicle.h"

namespace frontend {

namespace {

using namespace view3d;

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
  dome_.clear();
  Builder b(solid_, blended_, night);
  b.time = world.gameTime();
  b.motion = &motion_;
  b.dome = &dome_;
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
  b.Sky(eye, sky);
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
  // The sky first, blended, under everything.
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glDepthMask(GL_FALSE);
  draw(dome_);
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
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
