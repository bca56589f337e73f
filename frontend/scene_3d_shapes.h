// What the 3D view's builder files share: a look's colour and a point of a part's own frame in
// GL's.
#pragma once

#include <glm/glm.hpp>

#include "frontend/scene_3d_builder.h"

namespace frontend::view3d {

constexpr Colour kLeaves{0.22f, 0.45f, 0.20f, 1};

bool IsWhite(host::Color c);
// A look's colour: its material's, its own, else the usual one of its shape.
Colour ShapeColour(const host::Renderer& r);

// A point of a part (in `local`, a frame in the object's own) in GL's frame.
inline glm::vec3 At(const host::Transform& t, const glm::mat4& local, glm::vec3 p) {
  const glm::vec4 q = local * glm::vec4(p, 1);
  return Gl(t.TransformPoint({q.x, q.y, q.z}));
}

}  // namespace frontend::view3d
