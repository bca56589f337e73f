/*
 * Turns a parsed map into a flat list of objects placed in the world, throwing at the first fault
 * with the place of the node that caused it. ReadTiledMap checks the nesting and hands the
 * document to a MapReader made for that one call. The map's own properties are read before its
 * layers, because the scale and elevation go into every object as it is read. Layers recurse
 * through groups adding up pixel offsets, and an object's shape is settled before its custom
 * properties, some of which only a rectangle may have.
 */
#include "runtime/content/tiled_map.h"

#include <cctype>
#include <cmath>
#include <set>

namespace runtime::content {

namespace {

constexpr float kDegToRad = 3.14159265358979f / 180.0f;
// Metres: a rectangle's vertical size until a "height" property replaces it.
constexpr float kDefaultHeight = 3;
// How deep group layers may nest (the game's maps have none).
constexpr int kMaxGroupDepth = 64;

// An empty remainder counts as hex, so callers check the length first. The cast keeps isxdigit
// defined for bytes above 127.
bool IsHex(const std::string& s, std::size_t from) {
  for (std::size_t i = from; i < s.size(); ++i)
    if (!std::isxdigit(static_cast<unsigned char>(s[i]))) return false;
  return true;
}

// The editor's pixel offset of a layer (and of the groups around it).
struct Offset {
  float x = 0, y = 0;
};

// Good for one document: Read moves the map out, while the ids already seen stay behind.
class MapReader {
 public:
  TiledMap Read(const Json& doc) {
    Node root(doc, "");
    if (!root.json().is_object()) root.Fail("a map is a JSON object");
    if (auto t = root.Find("type"); t && t->String() != "map")
      t->Fail("expected a map, got \"" + t->String() + "\"");
    if (auto o = root.Find("orientation"); o && o->String() != "orthogonal")
      o->Fail("only orthogonal maps are read, not \"" + o->String() + "\"");
    // Has to come before the layers: objects multiply by the scale and copy the elevation while
    // they are read, so a later change would not reach them.
    if (auto p = root.Find("properties")) ReadMapProperties(*p);
    ReadLayers(root.Get("layers"), {}, 0);
    // map_ is a member, so without the move the return would copy every object.
    return std::move(map_);
  }

 private:
  void ReadMapProperties(const Node& list) {
    for (const Node& p : PropertyList(list)) {
      const std::string& name = p.Get("name").String();
      Node value = p.Get("value");
      if (name == "metresPerPixel") {
        map_.metresPerPixel = value.Float();
        // Written as a negated test so that NaN is refused as well as zero and negative numbers.
        if (!(map_.metresPerPixel > 0)) value.Fail("metresPerPixel must be above 0");
      } else if (name == "elevation") {
        map_.elevation = value.Float();
      } else {
        p.Get("name").Fail("a map has the properties metresPerPixel and elevation, not \"" + name +
                           "\"");
      }
    }
  }

  // The editor writes properties as a list of {name, type, value}.
  static std::vector<Node> PropertyList(const Node& n) {
    if (!n.IsArray())
      n.Fail("properties are a list of {name, type, value} (save the map with a newer editor)");
    std::vector<Node> out = n.Items();
    std::set<std::string> seen;
    for (const Node& p : out) {
      const std::string& name = p.Get("name").String();
      if (!seen.insert(name).second) p.Get("name").Fail("\"" + name + "\" is set twice");
      p.Get("value");
    }
    return out;
  }

  // A property without a type counts as a string, so its colour text is read in the content order,
  // not the editor's alpha-first order.
  static std::string TypeOf(const Node& property) {
    auto t = property.Find("type");
    return t ? t->String() : "string";
  }

  // `groups`: how many group layers lie around these layers.
  void ReadLayers(const Node& layers, Offset offset, int groups) {
    for (const Node& layer : layers.Items()) {
      const std::string type = layer.Get("type").String();
      if (auto p = layer.Find("properties"); p && !p->json().empty())
        p->Fail("layer properties are not read: set them on the layer's objects");
      // A copy for each layer, so siblings do not add to one another. A group at offsetx 10
      // holding a layer at offsetx 5 puts that layer's objects 15 pixels along.
      Offset here = offset;
      if (auto v = layer.Find("offsetx")) here.x += v->Float();
      if (auto v = layer.Find("offsety")) here.y += v->Float();
      std::string layerName;
      if (auto v = layer.Find("name")) layerName = v->String();
      if (type == "objectgroup") {
        if (auto objects = layer.Find("objects"))
          for (const Node& o : objects->Items()) ReadObject(o, here, layerName);
      } else if (type == "group") {
        // Top-level layers are read with groups at 0, so 64 nested groups pass and the 65th is
        // refused before recursing.
        if (groups >= kMaxGroupDepth)
          layer.Fail("group layers nest deeper than " + std::to_string(kMaxGroupDepth) + " levels");
        if (auto inner = layer.Find("layers")) ReadLayers(*inner, here, groups + 1);
      } else if (type != "tilelayer" && type != "imagelayer") {
        layer.Get("type").Fail("unknown layer type \"" + type + "\"");
      }
    }
  }

  void ReadObject(const Node& n, Offset offset, const std::string& layerName) {
    MapObject o;
    o.place = n.place();
    o.id = n.Get("id").Int();
    // The set spans all layers, so an id may appear once in the whole map, not once per layer.
    if (!ids_.insert(o.id).second) n.Get("id").Fail("object id " + std::to_string(o.id) + " twice");
    // A marker that is present but literally false is let through; true or a value of another kind
    // is refused.
    for (std::string_view unsupported : {"ellipse", "polygon", "text", "gid", "template"})
      if (auto v = n.Find(unsupported); v && !(v->json().is_boolean() && !v->Bool()))
        v->Fail("a map object is a rectangle, a point or a polyline, not a " +
                std::string(unsupported == "gid" ? "tile" : unsupported));
    if (auto v = n.Find("name")) o.name = v->String();
    // Object 12 without a name becomes "stops 12" on a layer named "stops", and "object 12" on an
    // unnamed layer.
    if (o.name.empty())
      o.name = (layerName.empty() ? "object" : layerName) + " " + std::to_string(o.id);
    std::string tag;
    if (auto v = n.Find("type")) tag = v->String();
    // "class" counts only when "type" is missing or empty; with neither, the tag stays "Untagged".
    if (auto v = n.Find("class"); v && tag.empty()) tag = v->String();
    if (!tag.empty()) o.tag = tag;

    const float mpp = map_.metresPerPixel;
    // Still pixels: the layer offset is added first, so that the scale below applies to both
    // parts.
    const float x = (n.Get("x").Float() + offset.x);
    const float y = (n.Get("y").Float() + offset.y);
    float rotation = 0;
    if (auto v = n.Find("rotation")) rotation = v->Float();
    // The editor turns clockwise on a screen whose y runs down, the mirror image of the world seen
    // from above: the negated angle keeps every shape on the ground where it was drawn.
    o.yaw = rotation == 0 ? 0.0f : -rotation;
    // These use the editor's own angle, not the negated yaw, because the rectangle's centre is
    // worked out in the editor's frame, where y runs down.
    const float c = std::cos(rotation * kDegToRad), s = std::sin(rotation * kDegToRad);

    bool isPoint = false;
    if (auto v = n.Find("point")) isPoint = v->Bool();
    auto polyline = n.Find("polyline");
    // Tested before the point flag, so an object carrying both is a polyline.
    if (polyline) {
      o.shape = MapShape::Polyline;
      o.position = {x * mpp, map_.elevation, y * mpp};
      // Points are relative to the object's origin, so they are scaled but get no layer offset,
      // rotation or elevation; position and yaw already carry those.
      for (const Node& p : polyline->Items())
        o.points.push_back({p.Get("x").Float() * mpp, 0, p.Get("y").Float() * mpp});
      if (o.points.size() < 2) polyline->Fail("a polyline has at least two points");
    } else if (isPoint) {
      o.shape = MapShape::Point;
      o.position = {x * mpp, map_.elevation, y * mpp};
    } else {
      o.shape = MapShape::Rectangle;
      float w = 0, h = 0;
      if (auto v = n.Find("width")) w = v->NonNegative();
      if (auto v = n.Find("height")) h = v->NonNegative();
      // A missing width or height is still 0 here and is refused too.
      if (w <= 0 || h <= 0) n.Fail("a rectangle needs a width and a height above 0");
      // The editor places a rectangle by its top-left corner and turns it about that corner.
      const float cx = x + (w * 0.5f) * c - (h * 0.5f) * s;
      // Half the size is turned about the corner. A 4 by 2 rectangle at (10, 10) turned by 90
      // degrees has c = 0 and s = 1, so its centre is (10 - 1, 10 + 2) = (9, 12).
      const float cy = y + (w * 0.5f) * s + (h * 0.5f) * c;
      o.position = {cx * mpp, map_.elevation, cy * mpp};
      o.size = {w * mpp, kDefaultHeight, h * mpp};
    }
    // Runs after the shape is known, and after size is filled, so that a "height" property is not
    // overwritten by the default.
    if (auto p = n.Find("properties")) ReadObjectProperties(*p, o);
    map_.objects.push_back(std::move(o));
  }

  void ReadObjectProperties(const Node& list, MapObject& o) {
    const bool rectangle = o.shape == MapShape::Rectangle;
    for (const Node& p : PropertyList(list)) {
      const Node nameNode = p.Get("name");
      const std::string& name = nameNode.String();
      const std::string type = TypeOf(p);
      const Node value = p.Get("value");
      auto onlyRectangle = [&] {
        if (!rectangle) nameNode.Fail("only a rectangle has \"" + name + "\"");
      };
      if (name == "solid") {
        onlyRectangle();
        o.solid = value.Bool();
      } else if (name == "collider") {
        onlyRectangle();
        o.collider = value.Bool();
      } else if (name == "height") {
        onlyRectangle();
        // Taken as metres: unlike the drawn width and height, it is not multiplied by
        // metresPerPixel.
        o.size.y = value.Float();
        if (!(o.size.y > 0)) value.Fail("a height is above 0");
      } else if (name == "renderShape") {
        o.renderShape = value.String();
        if (o.renderShape.empty()) value.Fail("a render shape cannot be empty");
      } else if (name == "color") {
        // Only a property typed as a colour in the editor has alpha first and needs reordering;
        // other text goes straight to the content format's colour parser.
        if (type == "color") {
          std::string text = EditorColorToContent(value.String());
          if (text.empty()) value.Fail("\"" + value.String() + "\" is not a colour");
          Json j = text;
          // The temporary node carries the original place, so a fault still points into the map
          // file.
          o.color = Node(j, value.place()).Color();
        } else {
          o.color = value.Color();
        }
      } else if (name == "active") {
        o.active = value.Bool();
      } else if (auto dot = name.find('.');
                 dot != std::string::npos && dot > 0 && dot + 1 < name.size()) {
        // The first dot splits the name: "A.b.c" gives class "A" and field "b.c". A name that
        // starts with a dot, or whose first dot is its last character, falls through to the
        // unknown property fault.
        MapField f;
        f.className = name.substr(0, dot);
        f.field = name.substr(dot + 1);
        f.type = type;
        // Kept as written for the other types; colours and vectors are replaced below by their
        // content form.
        f.value = value.json();
        f.place = value.place();
        if (type == "color") {
          std::string text = EditorColorToContent(value.String());
          if (text.empty()) value.Fail("\"" + value.String() + "\" is not a colour");
          f.value = text;
        } else if (type == "class") {
          // A custom class with x, y and z members is a vector.
          if (!value.json().is_object()) value.Fail("expected an object");
          Json v = Json::array();
          // The array order is fixed as x, y, z whatever the order in the object; further members
          // are ignored.
          for (std::string_view axis : {"x", "y", "z"}) {
            auto a = value.Find(axis);
            if (!a) value.Fail("a vector class has the members x, y and z");
            v.push_back(a->Number());
          }
          f.value = std::move(v);
        }
        o.fields.push_back(std::move(f));
      } else {
        nameNode.Fail("unknown property \"" + name +
                      "\" (solid, collider, height, renderShape, color, active or Class.field)");
      }
    }
  }

  TiledMap map_;
  std::set<int> ids_;
};

}  // namespace

// "#80ff0000" becomes "#ff000080", the leading alpha moved to the end, and "#ff0000" becomes the
// opaque "#ff0000ff". The length checks come first, so the substr calls stay in range.
std::string EditorColorToContent(const std::string& text) {
  if (text.size() == 7 && text[0] == '#' && IsHex(text, 1)) return text + "ff";
  if (text.size() == 9 && text[0] == '#' && IsHex(text, 1))
    return "#" + text.substr(3, 6) + text.substr(1, 2);
  return {};
}

TiledMap ReadTiledMap(const Json& doc) {
  // A document parsed elsewhere may nest deeper than a content file may.
  CheckDepth(doc);
  return MapReader().Read(doc);
}

}  // namespace runtime::content
