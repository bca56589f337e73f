// The driving view in 3D: the world drawn with OpenGL 3.3 (core) straight into the game's own
// window, under the interface that the painter draws over it. The city's fixed geometry (its
// roads and buildings) is made once per scene into static buffers cut into square tiles, of which
// only those in sight and short of the fog are drawn; what may move is made from the content each
// frame (frontend/scene_3d_builder.h). The sky is the scene's sky colour, darker at night. The
// camera is the one that shows: a stop scene's camera while one shows, else the driving camera.
//
// A showroom (the top-down view's: a menu scene that shows models) is a studio instead: the
// models the top-down view picks, side by side as it sets them, each a bus in its own colour on a
// turntable that turns slowly with the real time (the menu's time may stand still), before a dark
// backdrop, framed to fill the part of the window the top-down view frames them in.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "frontend/scene_3d_builder.h"
#include "frontend/world_view.h"
#include "runtime/world.h"

struct SDL_Window;

namespace frontend {

class Scene3D {
 public:
  // The side of a tile of the fixed geometry and how far the fog lets anything be seen, in metres.
  static constexpr float kTileSize = 100, kFogStart = 120, kFogEnd = 500;

  // Makes a GL 3.3 core context on this window (made with SDL_WINDOW_OPENGL) and leaves it
  // current; on failure returns nullptr and says why.
  static std::unique_ptr<Scene3D> Create(SDL_Window* window, std::string& why);
  ~Scene3D();
  Scene3D(const Scene3D&) = delete;
  Scene3D& operator=(const Scene3D&) = delete;

  // How fast a showroom's turntables turn (radians a second of real time).
  static constexpr float kTurntableSpeed = 0.35f;

  // Draws the world as its shown camera sees it into the window's picture, at this size (the
  // view's last Draw tells the stop scene, the night and the showroom). False, drawing nothing,
  // when no camera of the world shows it in 3D and it is no showroom (a menu's other pages): the
  // top-down view stands then.
  bool Render(runtime::World& world, const WorldView& view, int width, int height);
  int width() const { return width_; }
  int height() const { return height_; }
  // What the context is ("4.5 (Core Profile) Mesa ..., llvmpipe").
  const std::string& description() const { return description_; }
  // How many pictures were drawn and how long they took to hand to GL.
  long framesDrawn() const { return framesDrawn_; }
  double secondsDrawing() const { return secondsDrawing_; }
  // How often the fixed geometry was made, its tiles, and how many tiles the last picture drew.
  long fixedBuilds() const { return fixedBuilds_; }
  std::size_t tiles() const { return tiles_.size(); }
  std::size_t tilesDrawn() const { return tilesDrawn_; }

  // What the fixed geometry is made from, as one number: the shapes, places, turns, sizes and
  // colours of the active roads and buildings, and the night. The geometry is made again when it
  // changes.
  static std::uint64_t FixedKey(runtime::World& world, bool night);

  using Vertex = view3d::Vertex;
  // A vertex as GL gets it: its place and its colour, already lit.
  struct GpuVertex {
    float p[3];
    std::uint8_t c[4];
  };

 private:
  Scene3D() = default;
  void BuildFixed(runtime::World& world, bool night);
  bool RenderShowroom(runtime::World& world, const WorldView& view);

  struct Tile {
    float lo[3], hi[3];
    int solidFirst = 0, solidCount = 0, blendFirst = 0, blendCount = 0;
    float distance = 0;  // from the eye, for the last picture's order
  };

  SDL_Window* window_ = nullptr;
  void* context_ = nullptr;  // SDL_GLContext
  unsigned program_ = 0;
  int viewProjectionAt_ = -1, skyAt_ = -1;
  unsigned streamVao_ = 0, streamVbo_ = 0, fixedVao_ = 0, fixedVbo_ = 0;
  int width_ = 0, height_ = 0;
  std::string description_;
  long framesDrawn_ = 0;
  double secondsDrawing_ = 0;
  long fixedBuilds_ = 0;
  bool haveFixed_ = false;
  std::uint64_t fixedKey_ = 0;
  float fixedGroundY_ = 0;
  std::vector<Tile> tiles_;
  std::size_t tilesDrawn_ = 0;
  // Kept between frames so that a frame allocates nothing once they have grown.
  std::vector<Vertex> solid_, blended_, dome_;
  view3d::Motion motion_;
  std::vector<GpuVertex> stream_;
  std::vector<const Tile*> visible_;
};

}  // namespace frontend
