// Draws a draw list into an SDL window through Dear ImGui's draw lists and SDL's renderer (the
// software one runs anywhere, with or without a display), and reads the picture back for a
// screenshot.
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

namespace frontend {

class Painter {
 public:
  // On failure returns nullptr and says why.
  static std::unique_ptr<Painter> Create(SDL_Renderer* renderer, std::string& error);
  ~Painter();
  Painter(const Painter&) = delete;
  Painter& operator=(const Painter&) = delete;

  // Draws the list over a cleared window (not yet shown: Present does that).
  void Draw(const DrawList& list, double realStep);
  void Present();
  // The next Draw puts this picture (RGBA rows from the top, w x h) under the list, stretched
  // over the window: the 3D view. Only for that one Draw.
  void SetBackground(const std::uint8_t* rgba, int w, int h);
  // The picture drawn last, as a PNG file.
  bool SaveScreenshot(const std::filesystem::path& file, std::string& error);
  // The picture's size in pixels.
  int width() const { return width_; }
  int height() const { return height_; }

 private:
  Painter() = default;
  void DrawText(const DrawCmd& d);
  void Submit(ImDrawData* data);
  void FillUpright(const DrawCmd& d);

  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* fontTexture_ = nullptr;
  ImGuiContext* imgui_ = nullptr;
  ImFont* small_ = nullptr;
  ImFont* large_ = nullptr;
  int width_ = 0, height_ = 0;
  std::vector<std::uint8_t> pixels_;
  SDL_Texture* background_ = nullptr;
  int backgroundW_ = 0, backgroundH_ = 0;
  bool hasBackground_ = false;
};

}  // namespace frontend
