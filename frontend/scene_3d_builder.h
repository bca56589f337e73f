// The triangles of the 3D view, made from the scene's objects: the roads with their pavements
// and markings, the buildings raised from their footprints with rows of windows, the buses with
// their windows and wheels, every other look as a simple solid in its colour, the trigger
// volumes as marks on the ground, and a soft dark patch under each solid so that it stands on
// the ground. The city's fixed geometry (its roads and buildings) can be collected apart from
// everything that may move, so that a view can keep it between frames.
#pragma once

#include <glm/glm.hpp>
#include <limits>
#include <vector>

#include "frontend/draw_list.h"
#include "host/components.h"
#include "host/object.h"

namespace frontend::view3d {

struct Vertex {
  float p[3];
  float n[3];
  float c[4];
};
using Colour = glm::vec4;

constexpr Colour kGround{0.36f, 0.48f, 0.29f, 1};
constexpr Colour kDaySky{0.55f, 0.72f, 0.90f, 1};
// Where a driving camera that stays put follows the bus from: this far behind it (at a field of
// view of 60 degrees), this high, looking this far ahead of it.
constexpr float kChaseDistance = 14, kChaseHeight = 5.5f, kChaseLead = 6;

bool IsUnder(const host::GameObject* o, const host::GameObject* ancestor);
Colour Of(host::Color c);
Colour Of(Rgba c);
// A colour as the night shows it.
Colour Night(Colour c);
// A point of the game's world (x right, y up, z ahead) in GL's frame, which turns the other way.
glm::vec3 Gl(host::Vec3 v);

// Collects the triangles of one frame.
class Builder {
 public:
  Builder(std::vector<Vertex>& solid, std::vector<Vertex>& blended, bool night)
      : solid_(solid), blended_(blended), night_(night) {}

  Colour Tone(Colour c) const { return night_ ? Night(c) : c; }

  // A flat quad a-b-c-d (in order round it); unlit quads have no normal.
  void Quad(glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 d, glm::vec3 n, Colour col,
            bool blend = false);

  // A box of this size standing in the object's frame with its bottom middle at `base`.
  void Box(const host::Transform& t, host::Vec3 base, host::Vec3 size, Colour col);

  // A soft dark patch on the ground under a footprint: two layers, the wider one fainter.
  void Blob(const host::Transform& t, host::Vec3 base, host::Vec3 size);

  // A flat patch lying on the object's ground at this height above it.
  void Patch(const host::Transform& t, float x0, float z0, float x1, float z1, float y, Colour col,
             bool blend = false);

  void Road(const host::Renderer& r);

  void Building(const host::Renderer& r);

  void Bus(const host::GameObject& o, Colour body);

  // Any other look: a solid of its size in its colour (a cone narrows to its top).
  void Solid(const host::Renderer& r);

  void Volume(const host::Collider& c);

  // The ground's height: the lowest road's.
  float groundY = std::numeric_limits<float>::max();

 private:
  std::vector<Vertex>& solid_;
  std::vector<Vertex>& blended_;
  bool night_;
};

// Which objects a walk collects: the city's fixed geometry (roads and buildings, which never
// move), everything else, or both.
enum class Pass { Fixed, Moving, All };

// Collects the triangles of an object and its children that are active, of that pass; a bus is
// drawn in this colour unless its own renderer has one.
void Walk(host::GameObject& o, Builder& b, Colour busColour, Pass pass = Pass::All);

}  // namespace frontend::view3d
