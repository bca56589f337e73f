// The city map: the HUD's map panel drawn live, and the full-screen map key.
//
// The map panel is the interface image named "MiniMapFrame" (kPanelName) as the interface drew
// it this frame: where it shows, a north-up map of the city round the bus is drawn into its box
// (cut at its edges), right over the image and under the panel's own children (its "MAP" label):
// the roads and buildings as plain shapes, the route ahead, the next volume the bus must reach
// (its shape, and its name along the top of the panel), the bus as an arrow turned its way and a
// north mark. A scene without that image gets no map panel.
//
// The route is the level's: a `Route` inside the level object in play, the object a behaviour of
// the scene holds in its field `levelPrefab` (kLevelField); of several (the free drive's), the
// one passing nearest the bus. The route ahead runs from the route's point nearest the bus
// onward, kAheadMetres of it; the next volume is the first active trigger volume of a kind that
// matters (stops, drop-offs, fuel, toll, checkpoints and gates, the finish: kinds by
// VolumeKindOf) that the rest of the route passes through.
//
// The full-screen map key (ToggleFullMap: the M key, the gamepad's right stick pressed) covers
// the view with the whole city, the whole route, every active volume that matters with a legend
// of their colours and a line saying how to close it. It is only a view: the game runs on under
// it (a click on it presses no control it covers). It opens where the map panel shows a bus and
// closes by itself once no bus drives.
//
// The list of the frame is reused and nothing is allocated once a scene has been drawn.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>
#include <utility>
#include <vector>

#include "frontend/draw_list.h"
#include "host/bindings.h"
#include "host/components.h"
#include "host/object.h"
#include "runtime/world.h"

namespace frontend {

class MapView {
 public:
  static constexpr std::string_view kPanelName = "MiniMapFrame";
  static constexpr std::string_view kLevelField = "levelPrefab";
  // How many metres the panel shows across its width, and how much of the route ahead.
  static constexpr float kPanelMetres = 320;
  static constexpr float kAheadMetres = 400;
  // The full map leaves this margin round the city.
  static constexpr float kFullMargin = 40;
  static constexpr std::string_view kCloseHint = "Press M (gamepad: right stick) to close the map";

  // Draws this frame's map into `out`, the interface the frame has drawn so far: the panel
  // right after the panel's image (the interface's commands after it move up by as many), the
  // full map (while open) at the end over `window`, the part of the
  // picture the banner adverts leave free.
  void Draw(runtime::World& world, Box window, DrawList& out);
  // Opens the full-screen map where the last Draw mapped a bus, or closes it; returns whether it
  // is open now.
  bool ToggleFullMap();
  bool fullMapOpen() const { return fullMap_; }

 private:
  // The map's placing: world (x, z) to picture pixels, north up.
  struct Frame {
    float centreX = 0, centreZ = 0;  // world
    Point centre;                    // picture
    float scale = 1;                 // pixels per metre
    Point To(host::Vec3 w) const {
      return {centre.x + (w.x - centreX) * scale, centre.y - (w.z - centreZ) * scale};
    }
  };
  struct Legend {
    std::string_view label;
    std::uint32_t rgb = 0;
  };

  void Collect(host::GameObject& o);
  void FindRoute();
  void FindNextVolume();
  void DrawPanel(Box panel, DrawList& out);
  void DrawFull(Box window, DrawList& out);
  // The city's shapes, the whole route or the route ahead and the next volume, cut at `clip`
  // (a volume at least `least` pixels across); the labels by what each is.
  struct Labels {
    std::string_view road, building, route, volume, next, bus, north;
  };
  void DrawCity(const Frame& f, Box clip, const Labels& l, float least, DrawList& out);
  void DrawBus(const Frame& f, Box clip, float size, std::string_view label, DrawList& out);
  void DrawNorth(Box clip, std::string_view label, DrawList& out);
  void ClippedQuad(const std::array<Point, 4>& q, Box clip, Rgba c, std::string_view label,
                   host::ObjectId id, DrawList& out);
  void ClippedLine(Point a, Point b, Box clip, Rgba c, float thickness, std::string_view label,
                   DrawList& out);
  static std::array<Point, 4> Corners(const Frame& f, const host::Transform& t, host::Vec3 centre,
                                      host::Vec3 size);

  bool fullMap_ = false;
  // Reused every frame.
  std::vector<const host::Renderer*> roads_;
  std::vector<const host::Renderer*> buildings_;
  std::vector<const host::Collider*> volumes_;
  std::vector<const host::Route*> routes_;
  std::vector<host::Vec3> route_;  // the chosen route in the world
  std::vector<host::Vec3> ahead_;  // its part ahead of the bus
  std::array<Legend, 12> legend_{};
  std::size_t legendUsed_ = 0;
  // The classes seen and their level field (nullptr: none).
  std::vector<std::pair<const host::ClassInfo*, const host::FieldInfo*>> classes_;
  const host::GameObject* level_ = nullptr;
  const host::GameObject* bus_ = nullptr;
  const host::Collider* next_ = nullptr;
  std::size_t aheadFrom_ = 0;  // the index in route_ of the first point after the bus
  float minX_ = 0, maxX_ = 0, minZ_ = 0, maxZ_ = 0;  // the city's extent
};

}  // namespace frontend
