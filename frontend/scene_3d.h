// The driving view in 3D: the world drawn with OpenGL 3.3 (core) into an offscreen framebuffer
// of a hidden window's context and read back, for the software renderer to put under the
// interface. Everything is made from the content each frame (frontend/scene_3d_builder.h). The
// sky is the scene's sky colour, darker at night. The camera is the one that shows: a stop
// scene's camera while one shows, else the driving camera.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "frontend/scene_3d_builder.h"
#include "frontend/world_view.h"
#include "runtime/world.h"

namespace frontend {

class Scene3D {
 public:
  // Opens a hidden window with a GL 3.3 core context; on failure returns nullptr and says why.
  static std::unique_ptr<Scene3D> Create(int width, int height, std::string& why);
  ~Scene3D();
  Scene3D(const Scene3D&) = delete;
  Scene3D& operator=(const Scene3D&) = delete;

  // Draws the world as its shown camera sees it, at this size (the view's last Draw tells the
  // stop scene and the night). False when no camera of the world shows it in 3D (a menu, a
  // showroom): the top-down view stands then.
  bool Render(runtime::World& world, const WorldView& view, int width, int height);
  // The last picture, RGBA rows from the top.
  const std::vector<std::uint8_t>& pixels() const { return pixels_; }
  int width() const { return width_; }
  int height() const { return height_; }
  // What the context is ("4.5 (Core Profile) Mesa ..., llvmpipe").
  const std::string& description() const { return description_; }
  // How many pictures were drawn and how long they took, from the world to the pixels read back.
  long framesDrawn() const { return framesDrawn_; }
  double secondsDrawing() const { return secondsDrawing_; }

  using Vertex = view3d::Vertex;

 private:
  Scene3D() = default;
  bool Resize(int width, int height, std::string& why);

  void* window_ = nullptr;   // SDL_Window
  void* context_ = nullptr;  // SDL_GLContext
  unsigned program_ = 0, vao_ = 0, vbo_ = 0;
  unsigned fbo_ = 0, colour_ = 0, depth_ = 0;
  int width_ = 0, height_ = 0;
  std::string description_;
  long framesDrawn_ = 0;
  double secondsDrawing_ = 0;
  std::vector<Vertex> solid_, blended_, dome_;
  view3d::Motion motion_;
  std::vector<std::uint8_t> pixels_;
};

}  // namespace frontend
