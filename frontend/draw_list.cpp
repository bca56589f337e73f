/*
 * Fills a reusable array of draw commands, one for each shape or text, in painting order. Each
 * Add, Fill and Outline call takes its slot through Next, which resets some of the shared fields,
 * then writes its own geometry. Only the first used_ slots belong to the current picture. The
 * slots after them are leftovers from longer pictures, which Clear leaves allocated, and lookups
 * don't see them.
 */
#include "frontend/draw_list.h"

#include <algorithm>
#include <cmath>

namespace frontend {

Rgba ToRgba(host::Color c) {
  auto byte = [](float v) {
    return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
  };
  return {byte(c.r), byte(c.g), byte(c.b), byte(c.a)};
}

std::array<Point, 4> QuadOf(Box b) {
  return {Point{b.x, b.y}, Point{b.x + b.w, b.y}, Point{b.x + b.w, b.y + b.h},
          Point{b.x, b.y + b.h}};
}

DrawCmd& DrawList::Next(DrawKind kind, Rgba c, std::string_view label, host::ObjectId object) {
  // The array grows only when every slot is in use. Growing may move the commands, so a reference
  // returned earlier holds only until the next command is added.
  if (used_ == cmds_.size()) cmds_.emplace_back();
  DrawCmd& d = cmds_[used_++];
  d.kind = kind;
  d.color = c;
  d.label = label;
  d.object = object;
  d.thickness = 1;
  d.align = TextAlign::Centre;
  d.text.clear();  // keeps its capacity for the next text
  return d;
}

DrawCmd& DrawList::FillBox(Box b, Rgba c, std::string_view label, host::ObjectId object) {
  DrawCmd& d = FillQuad(QuadOf(b), c, label, object);
  return d;
}

DrawCmd& DrawList::OutlineBox(Box b, Rgba c, float thickness, std::string_view label,
                              host::ObjectId object) {
  return OutlineQuad(QuadOf(b), c, thickness, label, object);
}

DrawCmd& DrawList::FillQuad(const std::array<Point, 4>& q, Rgba c, std::string_view label,
                            host::ObjectId object) {
  DrawCmd& d = Next(DrawKind::Fill, c, label, object);
  d.corners = q;
  // A turned quad gets its upright bounds: corners (0,5), (5,0), (10,5), (5,10) give a box at 0,0
  // of 10 by 10.
  float minX = std::min({q[0].x, q[1].x, q[2].x, q[3].x});
  float minY = std::min({q[0].y, q[1].y, q[2].y, q[3].y});
  float maxX = std::max({q[0].x, q[1].x, q[2].x, q[3].x});
  float maxY = std::max({q[0].y, q[1].y, q[2].y, q[3].y});
  d.box = {minX, minY, maxX - minX, maxY - minY};
  return d;
}

DrawCmd& DrawList::OutlineQuad(const std::array<Point, 4>& q, Rgba c, float thickness,
                               std::string_view label, host::ObjectId object) {
  DrawCmd& d = FillQuad(q, c, label, object);
  d.kind = DrawKind::Outline;
  d.thickness = thickness;
  return d;
}

DrawCmd& DrawList::AddLine(Point a, Point b, Rgba c, float thickness, std::string_view label,
                           host::ObjectId object) {
  DrawCmd& d = Next(DrawKind::Line, c, label, object);
  // The two ends are repeated to fill all four corners.
  d.corners = {a, b, b, a};
  d.box = {std::min(a.x, b.x), std::min(a.y, b.y), std::fabs(a.x - b.x), std::fabs(a.y - b.y)};
  d.thickness = thickness;
  return d;
}

DrawCmd& DrawList::AddText(Box b, std::string_view text, float size, Rgba c, TextAlign align,
                           std::string_view label, host::ObjectId object) {
  DrawCmd& d = Next(DrawKind::Text, c, label, object);
  d.box = b;
  d.corners = QuadOf(b);
  d.size = size;
  d.align = align;
  d.text.assign(text);
  return d;
}

const DrawCmd* DrawList::Find(std::string_view label, host::ObjectId object) const {
  // Searches in painting order, so among equal labels the lowest one wins. A default object id
  // matches any object.
  for (const DrawCmd& d : *this)
    if (d.label == label && (object == host::ObjectId{} || d.object == object)) return &d;
  return nullptr;
}

std::size_t DrawList::Count(std::string_view label) const {
  return static_cast<std::size_t>(
      std::count_if(begin(), end(), [&](const DrawCmd& d) { return d.label == label; }));
}

}  // namespace frontend
