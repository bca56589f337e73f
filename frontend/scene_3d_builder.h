// The triangles of the 3D view, made from the scene's objects: the roads with their pavements
// and markings, the buildings raised from their footprints with rows of windows, the map's
// trees; the buses with their windows, their wheels rolling with the way they go and the front
// ones turned by the steering, their lamps and the light they throw ahead at night; the traffic
// as cars; the people as figures that swing their legs and arms while they walk; the things the
// bus meets as what they are (a shelter at a stop, pumps at the fuel, the toll's booth and
// barrier, a gate's bar and the crossing's barriers lifting as their animators open them, the
// train, arches over the checkpoints, coins, rings for the route's markers, cones, pumpkins and
// scarecrows); every other look as a simple solid in its colour, the trigger volumes as marks on
// the ground, and a soft dark patch under each solid so that it stands on the ground. Round the
// eye, the sky: a dome from the scene's sky colour, its clouds turned with the sky's rotation,
// stars at night, the rain's streaks while the scene's rain shows and a lightning's flash over
// the sky and the scene.
//
// The city's fixed geometry (its roads, buildings and trees) can be collected apart from
// everything that may move, so that a view can keep it between frames.
#pragma once

#include <cstddef>
#include <glm/glm.hpp>
#include <limits>
#include <string_view>
#include <vector>

#include "frontend/draw_list.h"
#include "frontend/scene_3d_motion.h"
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
// A wheel's tyre.
constexpr Colour kTyre{0.08f, 0.09f, 0.10f, 1};
// How far the front wheels of a bus turn at full steering (radians), how big a sky dome is.
constexpr float kMostWheelTurn = 0.55f, kDomeRadius = 100;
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

  // Any other look: a solid of its size in its colour.
  void Solid(const host::Renderer& r);

  void Volume(const host::Collider& c);

  // A box of this size centred on the origin of `local` (a frame in the object's own), an
  // n-sided round of this radius and width along local x (a wheel, a coin), an n-sided spire
  // of this radius and height up local y, and a ring of this radius and thickness upright in
  // local x and y.
  void Block(const host::Transform& t, const glm::mat4& local, host::Vec3 size, Colour col);
  void Round(const host::Transform& t, const glm::mat4& local, float radius, float width, int sides,
             Colour col, Colour cap);
  void Spire(const host::Transform& t, const glm::mat4& local, float radius, float height,
             int sides, Colour col);
  void Ring(const host::Transform& t, const glm::mat4& local, float radius, float thick, int sides,
            Colour col);

  void Car(const host::GameObject& o, host::Vec3 size, host::Vec3 base, Colour body);
  void People(const host::Renderer& r);
  void Tree(const host::Renderer& r);
  // A look that is a thing of its own (see the file's comment); false for a plain solid.
  bool Thing(const host::Renderer& r);
  // What stands at a volume of this kind beside its mark.
  void VolumeProps(const host::Collider& c);
  // What the walk notes of the weather: a rain look shown, a lightning's light.
  void NoteRain(const host::Renderer& r);
  void NoteLight(const host::Light& l);

  // The sky round the eye (into `dome` when there is one) from the scene's sky colour as the
  // moment shows it, and the weather the walk found: the rain's streaks round the eye and a
  // lightning's flash. Call once per frame, after the walks, with the eye in GL's frame.
  void Sky(glm::vec3 eye, Colour sky);

  // The ground's height: the lowest road's.
  float groundY = std::numeric_limits<float>::max();

  // The moment drawn (game seconds): rain falls, coins and markers turn, lightning flashes.
  double time = 0;
  // What is remembered between frames (wheels roll, figures walk); none: all stands still.
  Motion* motion = nullptr;
  // Where the sky goes: drawn first, writing no depth, with no fog; its first `domeOpaque`
  // vertices (the dome itself) opaque, the clouds and stars after them blended. None: no dome
  // (the view's clear colour is the sky), though rain and flashes still show.
  std::vector<Vertex>* dome = nullptr;
  std::size_t domeOpaque = 0;

  // What the walk found: a rain shown, the strongest lightning flash (0..1).
  bool raining() const { return raining_; }
  float flash() const { return flash_; }

 private:
  std::vector<Vertex>& solid_;
  std::vector<Vertex>& blended_;
  bool night_;
  bool raining_ = false;
  Colour rain_{0.67f, 0.72f, 0.77f, 1};
  float flash_ = 0;
  Colour flashColour_{1, 1, 1, 1};

  void Tri(glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 n, Colour col, bool blend = false);
  void Headlights(const host::GameObject& bus, float ground);
  void Figure(const host::Transform& t, glm::mat4 at, float height, float width, float swing,
              Colour shirt);
  void Barrier(const host::Renderer& r, float open);
  void Train(const host::Renderer& r);
  void Shelter(const host::Transform& t, glm::mat4 at, host::Vec3 size, Colour col);
  void Pump(const host::Transform& t, glm::mat4 at, float height, Colour col);
  void Arch(const host::Transform& t, glm::mat4 at, float width, float height, Colour col);
  void Booth(const host::Renderer& r);
};

// Which objects a walk collects: the city's fixed geometry (roads, buildings and trees, which
// never move), everything else, or both.
enum class Pass { Fixed, Moving, All };
// Whether a renderer of this shape is of the fixed geometry.
bool IsFixedShape(std::string_view shape);

// Collects the triangles of an object and its children that are active, of that pass; a bus is
// drawn in this colour unless its own renderer has one.
void Walk(host::GameObject& o, Builder& b, Colour busColour, Pass pass = Pass::All);

}  // namespace frontend::view3d
