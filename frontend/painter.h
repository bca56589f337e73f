// Draws a draw list into an SDL window through Dear ImGui's draw lists, either with SDL's renderer
// (the software one runs anywhere, with or without a display) or, in an OpenGL window, with
// Dear ImGui's OpenGL 3 renderer over the 3D picture; reads the picture back for a screenshot.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "frontend/draw_list.h"

struct ImGuiContext;
struct ImFont;
struct ImDrawData;
struct ImDrawList;
struct ImDrawCmd;

namespace frontend {

class Painter {
 public:
  // On failure returns nullptr and says why.
  static std::unique_ptr<Painter> Create(SDL_Renderer* renderer, std::string& error);
  // Draws with OpenGL into this window, whose GL 3.3 context is current (and stays current
  // while the painter lives).
  static std::unique_ptr<Painter> CreateGl(SDL_Window* window, std::string& error);
  ~Painter();
  Painter(const Painter&) = delete;
  Painter& operator=(const Painter&) = delete;

  // Draws the list over a cleared window (not yet shown: Present does that).
  void Draw(const DrawList& list, double realStep);
  void Present();
  // The next Draw keeps what is in the window's picture already under the list (the 3D view
  // drawn into it this frame) in place of clearing it. Only for that one Draw; OpenGL only.
  void KeepPicture() { keepPicture_ = true; }
  // The picture drawn last, as a PNG file.
  bool SaveScreenshot(const std::filesystem::path& file, std::string& error);
  // The picture's size in pixels.
  int width() const { return width_; }
  int height() const { return height_; }
  // The size of the window's picture now (its renderer's output or its GL drawable).
  void OutputSize(int& w, int& h) const;
  bool openGl() const { return window_ != nullptr; }

 private:
  Painter() = default;
  void DrawText(const DrawCmd& d);
  void Submit(ImDrawData* data);
  void FillUpright(const DrawCmd& d);
  // An upright box filled (or outlined) straight by GL at its place in Dear ImGui's list: an
  // opaque one cleared inside a scissor box, a see-through one with a shader that samples no
  // texture (llvmpipe fills either far faster than Dear ImGui's textured triangles).
  static void FillUprightGl(const ImDrawList*, const ImDrawCmd* cmd);
  void FillUprightGl(const DrawCmd& d);
  struct GlBox {
    Painter* painter;
    const DrawCmd* cmd;
  };
  std::vector<GlBox> glBoxes_;
  unsigned fillProgram_ = 0, fillVao_ = 0;
  int fillColourAt_ = -1;

  SDL_Renderer* renderer_ = nullptr;
  SDL_Window* window_ = nullptr;  // drawing with OpenGL
  bool glBackend_ = false;
  SDL_Texture* fontTexture_ = nullptr;
  ImGuiContext* imgui_ = nullptr;
  ImFont* small_ = nullptr;
  ImFont* large_ = nullptr;
  int width_ = 0, height_ = 0;
  std::vector<std::uint8_t> pixels_;
  bool keepPicture_ = false;
};

}  // namespace frontend
