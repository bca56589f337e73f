// Maps drawn in the Tiled editor (its JSON map format, `.tmj`): the city's roads, buildings,
// stops and routes as the objects of a map's object layers. This reads a parsed map into objects
// placed in the world; the content loader turns them into scene objects (docs/content-format.md,
// "Maps").
//
// Orthogonal maps only. Object layers (also inside group layers) give rectangles, points and
// polylines; tile and image layers are accepted and carry nothing into the game.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "host/math.h"
#include "runtime/content/json_node.h"

namespace runtime::content {

enum class MapShape { Rectangle, Point, Polyline };

// A custom property "Class.field" of a map object, for the loader to set on that behaviour.
struct MapField {
  std::string className;
  std::string field;
  std::string type;   // the editor's property type: string, int, float, bool, color, file, object
  Json value;         // colours already as "#rrggbbaa"
  std::string place;  // JSON pointer of the value in the map file
};

// One map object, placed in the world (metres; the editor's x is the world's x, its y the
// world's z).
struct MapObject {
  int id = 0;
  std::string name;
  std::string tag = "Untagged";
  MapShape shape = MapShape::Point;
  host::Vec3 position;  // rectangle: its centre on the ground; point; polyline: its origin
  float yaw = 0;        // degrees about the vertical axis
  host::Vec3 size;      // rectangle: width, height, depth
  std::vector<host::Vec3> points;  // polyline: in the object's own frame
  bool collider = true;            // a rectangle's box collider
  bool solid = false;              // ... solid rather than a trigger volume
  bool active = true;
  std::string renderShape;  // empty: no renderer unless a colour is given
  std::optional<host::Color> color;
  std::vector<MapField> fields;
  std::string place;  // JSON pointer of the object in the map file
};

struct TiledMap {
  float metresPerPixel = 1;
  float elevation = 0;             // the world height of the map's ground
  std::vector<MapObject> objects;  // in layer order, then object order
};

// Reads a parsed map document; a fault throws a Failure placed at its JSON pointer.
TiledMap ReadTiledMap(const Json& doc);

// The editor's colour text ("#aarrggbb" or "#rrggbb") as the content format's "#rrggbbaa";
// empty when the text is no colour.
std::string EditorColorToContent(const std::string& text);

}  // namespace runtime::content
