// One picture of the window game as a plain list of draw commands: filled and outlined boxes
// (any four corners, so a turned building is a box too), lines and texts, each with its colour,
// a short label saying what it shows and the scene object it stands for. The front end builds
// the list every frame and the renderer draws it; tests read it to see what a player saw.
//
// The list reuses its commands and their strings from frame to frame, so that a level in play
// draws without allocating.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "host/math.h"
#include "host/ref.h"

namespace frontend {

struct Rgba {
  std::uint8_t r = 255, g = 255, b = 255, a = 255;
  friend bool operator==(Rgba, Rgba) = default;
};
Rgba ToRgba(host::Color c);
constexpr Rgba RgbaOf(std::uint32_t rgb, std::uint8_t alpha = 255) {
  return {static_cast<std::uint8_t>(rgb >> 16), static_cast<std::uint8_t>(rgb >> 8),
          static_cast<std::uint8_t>(rgb), alpha};
}

struct Point {
  float x = 0, y = 0;
};

// A box in window pixels: left, top, width, height.
struct Box {
  float x = 0, y = 0, w = 0, h = 0;
  bool Contains(float px, float py) const { return px >= x && py >= y && px < x + w && py < y + h; }
};

enum class DrawKind : std::uint8_t {
  Fill,     // a filled quad: corners[0..3]
  Outline,  // the edges of a quad: corners[0..3], `thickness` wide
  Line,     // corners[0] to corners[1], `thickness` wide
  Text,     // `text` in `box`, `size` pixels high, placed by `align`
};

enum class TextAlign : std::uint8_t { Centre, Left };

struct DrawCmd {
  DrawKind kind = DrawKind::Fill;
  std::array<Point, 4> corners{};
  Box box;
  Rgba color;
  float thickness = 1;
  float size = 16;
  TextAlign align = TextAlign::Centre;
  // What the command shows ("Text", "Image", "Button", "fuel", "bus", "caption", ...): a name
  // with static storage, so the list never copies it.
  std::string_view label;
  // The scene object it stands for (none for the front end's own drawing).
  host::ObjectId object;
  std::string text;
};

class DrawList {
 public:
  void Clear() { used_ = 0; }
  std::size_t size() const { return used_; }
  const DrawCmd& operator[](std::size_t i) const { return cmds_[i]; }
  DrawCmd& at(std::size_t i) { return cmds_[i]; }
  const DrawCmd* begin() const { return cmds_.data(); }
  const DrawCmd* end() const { return cmds_.data() + used_; }

  DrawCmd& FillBox(Box b, Rgba c, std::string_view label, host::ObjectId object = {});
  DrawCmd& OutlineBox(Box b, Rgba c, float thickness, std::string_view label,
                      host::ObjectId object = {});
  DrawCmd& FillQuad(const std::array<Point, 4>& q, Rgba c, std::string_view label,
                    host::ObjectId object = {});
  DrawCmd& OutlineQuad(const std::array<Point, 4>& q, Rgba c, float thickness,
                       std::string_view label, host::ObjectId object = {});
  DrawCmd& AddLine(Point a, Point b, Rgba c, float thickness, std::string_view label,
                   host::ObjectId object = {});
  DrawCmd& AddText(Box b, std::string_view text, float size, Rgba c, TextAlign align,
                   std::string_view label, host::ObjectId object = {});

  // The first command with this label (and, when given, for this object), or nullptr.
  const DrawCmd* Find(std::string_view label, host::ObjectId object = {}) const;
  // How many commands carry this label.
  std::size_t Count(std::string_view label) const;

 private:
  DrawCmd& Next(DrawKind kind, Rgba c, std::string_view label, host::ObjectId object);
  std::vector<DrawCmd> cmds_;
  std::size_t used_ = 0;
};

std::array<Point, 4> QuadOf(Box b);

}  // namespace frontend
