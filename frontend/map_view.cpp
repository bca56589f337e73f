/*
 * Draws a top-down city map into the draw list: a small one centred on the bus, laid inside the
 * interface's own map panel, and on request one filling the window. Draw must run after the
 * interface has filled the list, because it looks there for the panel's image. It then walks the
 * scene afresh for roads, buildings, trigger volumes, routes and the bus, picks the level's route
 * and the next volume along it, and hands these shared members to DrawPanel and DrawFull. Both set
 * up a Frame that turns ground x and z into pixels and leave the shapes to DrawCity, which cuts
 * them at the map's edges.
 */
#include "frontend/map_view.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "frontend/world_view.h"
#include "host/behaviour.h"
#include "host/vehicle.h"

namespace frontend {

namespace {

constexpr Rgba kPanelGround = RgbaOf(0x2e3b2a, 215);
constexpr Rgba kFullBack = RgbaOf(0x141a14);
constexpr Rgba kRoad = RgbaOf(0x70747c);
constexpr Rgba kBuilding = RgbaOf(0x8c806d);
constexpr Rgba kRoute = RgbaOf(0x3fd0ff);
constexpr Rgba kRouteBehind = RgbaOf(0x3fd0ff, 110);
constexpr Rgba kBus = RgbaOf(0xffe14d);
constexpr Rgba kBusEdge = RgbaOf(0x1b1b1b);
constexpr Rgba kNorth = RgbaOf(0xffffff);
constexpr Rgba kText = RgbaOf(0xe8eef8);

// The kinds of volume the map shows: the places the player must reach.
constexpr std::array<std::string_view, 8> kMatters{
    "bus stop", "drop-off", "fuel", "toll", "checkpoint", "gate", "finish", "parking bay"};

// The test is on the label VolumeKindOf gives, not on the tag itself, so an entry of kMatters must
// be spelt exactly as that label or its volumes vanish from the map.
bool Matters(std::string_view tag) {
  const std::string_view label = VolumeKindOf(tag).label;
  return std::find(kMatters.begin(), kMatters.end(), label) != kMatters.end();
}

// The squared distance over the ground, height left out. Squares are enough for finding the
// nearest; FindRoute takes the root where it needs a length.
float Dist2(host::Vec3 a, host::Vec3 b) {
  const float dx = a.x - b.x, dz = a.z - b.z;
  return dx * dx + dz * dz;
}

// The point of segment a-b nearest p (on the ground), as its share of the way from a.
float Nearest(host::Vec3 a, host::Vec3 b, host::Vec3 p) {
  const float dx = b.x - a.x, dz = b.z - a.z;
  const float len2 = dx * dx + dz * dz;
  // Two equal points would divide by zero, so the share is 0. Otherwise, with a at (0, 0), b at
  // (10, 0) and p at (4, 3), it is 4 * 10 / 100 = 0.4, and a p behind a is clamped to 0.
  if (len2 <= 0) return 0;
  return std::clamp(((p.x - a.x) * dx + (p.z - a.z) * dz) / len2, 0.0f, 1.0f);
}

host::Vec3 Lerp(host::Vec3 a, host::Vec3 b, float t) {
  return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t};
}

// Where segment (x0, y0)-(x1, y1) enters the box [minX, maxX] x [minY, maxY], as its share of
// the way (and where it leaves), or false when it misses it (Liang-Barsky).
bool Enter(float x0, float y0, float x1, float y1, float minX, float minY, float maxX, float maxY,
           float& t0, float& t1) {
  // The whole segment is the starting guess, and each edge can only narrow it. For (-10, 0)-(10,
  // 0) and a box from -5 to 5 both ways, the left edge gives -5 / -20, so t0 = 0.25, and the right
  // edge gives 15 / 20, so t1 = 0.75.
  t0 = 0;
  t1 = 1;
  const float dx = x1 - x0, dy = y1 - y0;
  // One entry for each edge: left, right, top, bottom. A negative p means the segment is heading
  // inwards across that edge, a positive one outwards; a negative q means it starts outside it.
  const std::array<float, 4> p{-dx, dx, -dy, dy};
  const std::array<float, 4> q{x0 - minX, maxX - x0, y0 - minY, maxY - y0};
  for (std::size_t i = 0; i < 4; ++i) {
    // Parallel to this edge: the segment lies wholly outside it, which is a miss, or the edge sets
    // no limit. This also keeps the zero out of the division.
    if (p[i] == 0) {
      if (q[i] < 0) return false;
      continue;
    }
    const float r = q[i] / p[i];
    if (p[i] < 0)
      t0 = std::max(t0, r);
    else
      t1 = std::min(t1, r);
    // It would leave before it enters, so it passes the box by. Equal shares, a touch at a single
    // point, still count as a hit.
    if (t0 > t1) return false;
  }
  return true;
}

// Moves the commands from `from` to the end of the list to stand at `to`, the others after them
// keeping their order (swaps only: nothing is allocated).
void MoveTail(DrawList& out, std::size_t to, std::size_t from) {
  // Three reversals make a rotation: a b c | d e becomes c b a | e d, and reversing the whole
  // gives d e a b c. An empty or single-item range is left as it is.
  auto reverse = [&](std::size_t b, std::size_t e) {
    while (b + 1 < e) std::swap(out.at(b++), out.at(--e));
  };
  reverse(to, from);
  reverse(from, out.size());
  reverse(to, out.size());
}

}  // namespace

// Closing works at any time, but opening needs a bus from the last Draw. With the map closed and
// no panel on screen Draw leaves bus_ null, so the map can't be opened then.
bool MapView::ToggleFullMap() {
  fullMap_ = !fullMap_ && bus_ != nullptr;
  return fullMap_;
}

void MapView::Draw(runtime::World& world, Box window, DrawList& out) {
  // The panel: the image the interface drew for it this frame.
  std::size_t panelAt = out.size();
  Box panel;
  for (std::size_t i = 0; i < out.size(); ++i)
    if (out[i].label == "Image")
      if (const host::GameObject* o = world.Resolve(out[i].object); o && o->name() == kPanelName) {
        panelAt = i;
        panel = out[i].box;
        break;
      }
  // A panel without width or height counts as none: its scale would be zero, and DrawCity divides
  // by the scale.
  const bool hasPanel = panelAt < out.size() && panel.w > 0 && panel.h > 0;
  // Emptied before the early return below, so that no pointer collected in an earlier frame
  // outlives this point when there is nothing to draw.
  roads_.clear();
  buildings_.clear();
  volumes_.clear();
  routes_.clear();
  route_.clear();
  ahead_.clear();
  level_ = nullptr;
  next_ = nullptr;
  bus_ = nullptr;
  if (!hasPanel && !fullMap_) return;

  // The walk takes the first vehicle it meets; the one being driven goes first.
  for (host::GameObject* root : world.sceneRoots()) Collect(*root);
  for (host::GameObject* root : world.keptRoots()) Collect(*root);
  // Comes after the walk because Collect only fills an empty bus_; here the driven vehicle
  // replaces whatever was found. If it is inactive, the walk's choice stands.
  if (const host::VehicleController* v = world.activeVehicle();
      v && v->gameObject().activeInHierarchy())
    bus_ = &v->gameObject();
  // Closes the full map as well, or it would spring back by itself once a bus turns up.
  if (!bus_) {
    fullMap_ = false;
    return;
  }
  // The order matters: FindNextVolume starts from ahead_ and aheadFrom_, which FindRoute sets.
  FindRoute();
  FindNextVolume();

  // The map is appended, then moved to just behind the panel's image, so widgets drawn after the
  // panel stay on top of it. With the panel at 3 in a list of 10, the new commands go from 10 on
  // to 4 on, and the old 4 to 9 follow them. Any index past the panel taken before this call then
  // names another command.
  if (hasPanel) {
    const std::size_t begin = out.size();
    DrawPanel(panel, out);
    MoveTail(out, panelAt + 1, begin);
  }
  // Left at the end of the list, so it covers the whole interface.
  if (fullMap_) DrawFull(window, out);
}

void MapView::Collect(host::GameObject& o) {
  // Returns before the children are visited, so an inactive object hides everything below it.
  if (!o.activeInHierarchy()) return;
  for (const auto& c : o.components()) {
    const host::Component* comp = c.get();
    // Each component takes the first branch that fits, so a VehicleController never reaches the
    // Behaviour branch and isn't asked for the level.
    if (auto* r = dynamic_cast<const host::Renderer*>(comp)) {
      if (!r->enabled) continue;
      const bool road = r->shape == "road";
      if (!road && r->shape != "building") continue;
      (road ? roads_ : buildings_).push_back(r);
    } else if (auto* col = dynamic_cast<const host::Collider*>(comp)) {
      if (col->enabled && col->isTrigger && Matters(o.tag())) volumes_.push_back(col);
    } else if (auto* route = dynamic_cast<const host::Route*>(comp)) {
      // FindRoute reads the point after the nearest segment's start, so a route needs at least one
      // segment to be let in.
      if (route->points.size() >= 2) routes_.push_back(route);
    } else if (dynamic_cast<const host::VehicleController*>(comp)) {
      if (!bus_) bus_ = &o;
    } else if (auto* b = dynamic_cast<const host::Behaviour*>(comp)) {
      // The first behaviour whose level field holds an object decides. A field that is empty
      // leaves level_ null, and the search goes on with the next behaviour.
      if (level_) continue;
      const host::ClassInfo* cls = &b->Class();
      // The field is looked up by name once per class and remembered across frames. Classes
      // without it are stored too, with null, so they aren't searched again.
      auto it = std::find_if(classes_.begin(), classes_.end(),
                             [&](const auto& e) { return e.first == cls; });
      if (it == classes_.end()) {
        const host::FieldInfo* f = cls->FindField(kLevelField);
        // The value is read as a single object below, so a field of the same name with another
        // kind, or a list, is treated as absent.
        if (f && (f->kind != host::ValueKind::Object || f->list)) f = nullptr;
        classes_.emplace_back(cls, f);
        it = classes_.end() - 1;
      }
      if (it->second) level_ = it->second->get(*b).object;
    }
  }
  for (host::GameObject* child : o.children()) Collect(*child);
}

// Chooses the route under the level's object that passes nearest the bus, then cuts from it the
// stretch ahead. Without a level no route qualifies, and route_ and ahead_ stay empty.
void MapView::FindRoute() {
  const host::Vec3 at = bus_->transform().position();
  const host::Route* best = nullptr;
  float bestD = std::numeric_limits<float>::max();
  for (const host::Route* r : routes_) {
    bool inLevel = false;
    // Climbs from the route's own object upwards, so a route on the level object itself counts
    // too.
    for (const host::GameObject* p = &r->gameObject(); p && !inLevel; p = p->parent())
      inLevel = p == level_;
    if (!inLevel) continue;
    host::Vec3 a = r->WorldPoint(0);
    for (std::size_t i = 1; i < r->points.size(); ++i) {
      const host::Vec3 b = r->WorldPoint(i);
      const float d = Dist2(Lerp(a, b, Nearest(a, b, at)), at);
      // Strictly nearer, so of two routes equally far the one collected first is kept.
      if (d < bestD) {
        bestD = d;
        best = r;
      }
      a = b;
    }
  }
  if (!best) return;
  for (std::size_t i = 0; i < best->points.size(); ++i) route_.push_back(best->WorldPoint(i));
  // The route ahead: from the point nearest the bus on.
  std::size_t seg = 0;
  float segT = 0;
  bestD = std::numeric_limits<float>::max();
  for (std::size_t i = 0; i + 1 < route_.size(); ++i) {
    const float t = Nearest(route_[i], route_[i + 1], at);
    const float d = Dist2(Lerp(route_[i], route_[i + 1], t), at);
    if (d < bestD) {
      bestD = d;
      seg = i;
      segT = t;
    }
  }
  // The index of the first route point still in front of the bus. ahead_ begins at the spot on the
  // route nearest the bus, not at the bus itself, which may stand off the route.
  aheadFrom_ = seg + 1;
  ahead_.push_back(Lerp(route_[seg], route_[seg + 1], segT));
  // The length still to be drawn. Whole segments are used up one by one, and the last is cut: with
  // 25 left and the next point 100 away, the line ends at a share of 0.25.
  float left = kAheadMetres;
  for (std::size_t i = aheadFrom_; i < route_.size() && left > 0; ++i) {
    const host::Vec3 from = ahead_.back();
    const float len = std::sqrt(Dist2(from, route_[i]));
    if (len > left) {
      ahead_.push_back(Lerp(from, route_[i], left / len));
      break;
    }
    ahead_.push_back(route_[i]);
    left -= len;
  }
}

// Follows the route from the bus to its very end, beyond the stretch in ahead_, and takes the
// volume it enters first. Segments are tried in order, so a hit on an earlier one wins over any on
// a later one.
void MapView::FindNextVolume() {
  if (ahead_.empty()) return;
  host::Vec3 a = ahead_.front();
  for (std::size_t i = aheadFrom_; i < route_.size(); ++i) {
    const host::Vec3 b = route_[i];
    // Larger than any share from 0 to 1, so the first hit is accepted. A volume the route's
    // starting spot already lies in gives 0 and can't be beaten on that segment.
    float first = 2;
    for (const host::Collider* c : volumes_) {
      // In the collider's own space its box is square to the axes, as Enter needs, however the
      // object is turned. Only x and z are tested, so height plays no part.
      const host::Vec3 la = c->transform().InverseTransformPoint(a);
      const host::Vec3 lb = c->transform().InverseTransformPoint(b);
      const float hx = c->size.x / 2, hz = c->size.z / 2;
      float t0 = 0, t1 = 0;
      if (Enter(la.x, la.z, lb.x, lb.z, c->center.x - hx, c->center.z - hz, c->center.x + hx,
                c->center.z + hz, t0, t1) &&
          t0 < first) {
        first = t0;
        next_ = c;
      }
    }
    if (next_) return;
    a = b;
  }
}

// The corners go round the shape, so neighbours in the array share a side. DrawCity counts on 0-1
// being the x side and 1-2 the z side.
std::array<Point, 4> MapView::Corners(const Frame& f, const host::Transform& t, host::Vec3 c,
                                      host::Vec3 size) {
  const float hx = size.x / 2, hz = size.z / 2;
  return {f.To(t.TransformPoint({c.x - hx, c.y, c.z + hz})),
          f.To(t.TransformPoint({c.x + hx, c.y, c.z + hz})),
          f.To(t.TransformPoint({c.x + hx, c.y, c.z - hz})),
          f.To(t.TransformPoint({c.x - hx, c.y, c.z - hz}))};
}

void MapView::ClippedQuad(const std::array<Point, 4>& q, Box clip, Rgba c, std::string_view label,
                          host::ObjectId id, DrawList& out) {
  // Cut at each edge of the box in turn (Sutherland-Hodgman): a quad becomes at most eight
  // corners, drawn as a fan of quads.
  std::array<Point, 8> poly{}, next{};
  std::size_t n = 4;
  std::copy(q.begin(), q.end(), poly.begin());
  const float minX = clip.x, maxX = clip.x + clip.w, minY = clip.y, maxY = clip.y + clip.h;
  // In the order left, right, top, bottom, each pass working on what the last one left. A shape
  // wholly outside one edge ends with no corners and stops the loop.
  for (int edge = 0; edge < 4 && n > 0; ++edge) {
    auto inside = [&](Point p) {
      switch (edge) {
        case 0:
          return p.x >= minX;
        case 1:
          return p.x <= maxX;
        case 2:
          return p.y >= minY;
        default:
          return p.y <= maxY;
      }
    };
    auto cross = [&](Point a, Point b) {
      // Called only for two points on opposite sides of the edge, so their coordinates differ and
      // the divisor isn't zero.
      float t = 0;
      switch (edge) {
        case 0:
          t = (minX - a.x) / (b.x - a.x);
          break;
        case 1:
          t = (maxX - a.x) / (b.x - a.x);
          break;
        case 2:
          t = (minY - a.y) / (b.y - a.y);
          break;
        default:
          t = (maxY - a.y) / (b.y - a.y);
          break;
      }
      return Point{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
    };
    std::size_t m = 0;
    for (std::size_t i = 0; i < n; ++i) {
      const Point a = poly[i], b = poly[(i + 1) % n];
      const bool ina = inside(a), inb = inside(b);
      // Keeps a corner that is inside and adds a crossing wherever a side changes over. A square
      // from 0 to 10 cut at minX = 4 yields (4, 0), (10, 0), (10, 10), (4, 10).
      if (ina && m < next.size()) next[m++] = a;
      if (ina != inb && m < next.size()) next[m++] = cross(a, b);
    }
    poly = next;
    n = m;
  }
  // Each step covers two triangles of the fan. With five corners the first quad is 0, 1, 2, 3 and
  // the second 0, 3, 4, 4, its last corner doubled to make a triangle. Fewer than three corners
  // draw nothing.
  for (std::size_t i = 1; i + 1 < n; i += 2) {
    const Point last = i + 2 < n ? poly[i + 2] : poly[i + 1];
    out.FillQuad({poly[0], poly[i], poly[i + 1], last}, c, label, id);
  }
}

void MapView::ClippedLine(Point a, Point b, Box clip, Rgba c, float thickness,
                          std::string_view label, DrawList& out) {
  // Kept half its width inside the box, so that its sides stay in.
  const float m = thickness / 2;
  float t0 = 0, t1 = 0;
  if (!Enter(a.x, a.y, b.x, b.y, clip.x + m, clip.y + m, clip.x + clip.w - m, clip.y + clip.h - m,
             t0, t1))
    return;
  const Point from{a.x + (b.x - a.x) * t0, a.y + (b.y - a.y) * t0};
  const Point to{a.x + (b.x - a.x) * t1, a.y + (b.y - a.y) * t1};
  out.AddLine(from, to, c, thickness, label);
}

// Draws from the bottom up: roads, buildings, other volumes, the whole route faintly, the stretch
// ahead, and the next volume last so that the route can't hide it. An empty volume label leaves
// out both the other volumes and the faint route.
void MapView::DrawCity(const Frame& f, Box clip, const Labels& l, float least, DrawList& out) {
  // Only what can reach into the box.
  const float reachX = clip.w / 2 / f.scale, reachZ = clip.h / 2 / f.scale;
  auto near = [&](const host::Transform& t, host::Vec3 size) {
    const host::Vec3 at = t.position();
    // Half the sum of the sides is never less than half the diagonal (35 against 25 for 30 by 40),
    // so the test needn't work out which way a shape is turned.
    const float r = 0.5f * (std::fabs(size.x) + std::fabs(size.z));
    // The middle of the box taken back to the ground. The sign changes for z because it grows up
    // the map while the window's y grows down.
    const float cx = f.centreX + (clip.x + clip.w / 2 - f.centre.x) / f.scale;
    const float cz = f.centreZ - (clip.y + clip.h / 2 - f.centre.y) / f.scale;
    return std::fabs(at.x - cx) <= reachX + r && std::fabs(at.z - cz) <= reachZ + r;
  };
  for (const host::Renderer* r : roads_)
    if (near(r->transform(), r->size))
      ClippedQuad(Corners(f, r->transform(), {}, r->size), clip, kRoad, l.road,
                  r->gameObject().id(), out);
  for (const host::Renderer* r : buildings_)
    if (near(r->transform(), r->size))
      ClippedQuad(Corners(f, r->transform(), {}, r->size), clip, kBuilding, l.building,
                  r->gameObject().id(), out);
  // A volume is drawn at least `least` pixels across.
  auto sized = [&](const host::Collider& c) {
    std::array<Point, 4> q = Corners(f, c.transform(), c.center, c.size);
    const float w = std::hypot(q[1].x - q[0].x, q[1].y - q[0].y);
    const float h = std::hypot(q[2].x - q[1].x, q[2].y - q[1].y);
    if (w >= least && h >= least) return q;
    // Rebuilt round the same middle and along the same directions, with only the short sides
    // stretched: 20 by 3 pixels with a least of 8 becomes 20 by 8.
    const Point m{(q[0].x + q[2].x) / 2, (q[0].y + q[2].y) / 2};
    const float hw = std::max(w, least) / 2, hh = std::max(h, least) / 2;
    // The unit direction of the first side. A side with no length has none, so the window's x axis
    // stands in.
    const float ax = w > 0 ? (q[1].x - q[0].x) / w : 1, ay = w > 0 ? (q[1].y - q[0].y) / w : 0;
    const float bx = -ay, by = ax;
    return std::array<Point, 4>{Point{m.x - ax * hw - bx * hh, m.y - ay * hw - by * hh},
                                Point{m.x + ax * hw - bx * hh, m.y + ay * hw - by * hh},
                                Point{m.x + ax * hw + bx * hh, m.y + ay * hw + by * hh},
                                Point{m.x - ax * hw + bx * hh, m.y - ay * hw + by * hh}};
  };
  if (!l.volume.empty())
    for (const host::Collider* c : volumes_)
      if (c != next_ && near(c->transform(), c->size))
        ClippedQuad(sized(*c), clip, RgbaOf(VolumeKindOf(c->gameObject().tag()).rgb, 200), l.volume,
                    c->gameObject().id(), out);
  // Eight metres of ground, held between 2 and 6 pixels: at half a pixel to the metre the line is
  // 4 wide.
  const float width = std::max(2.0f, std::min(6.0f, 8 * f.scale));
  if (!l.volume.empty())
    for (std::size_t i = 0; i + 1 < route_.size(); ++i)
      ClippedLine(f.To(route_[i]), f.To(route_[i + 1]), clip, kRouteBehind, width / 2, l.route,
                  out);
  for (std::size_t i = 0; i + 1 < ahead_.size(); ++i)
    ClippedLine(f.To(ahead_[i]), f.To(ahead_[i + 1]), clip, kRoute, width, l.route, out);
  if (next_ && near(next_->transform(), next_->size)) {
    const Rgba colour = RgbaOf(VolumeKindOf(next_->gameObject().tag()).rgb);
    ClippedQuad(sized(*next_), clip, colour, l.next, next_->gameObject().id(), out);
  }
}

void MapView::DrawBus(const Frame& f, Box clip, float size, std::string_view label, DrawList& out) {
  const host::Transform& t = bus_->transform();
  const Point c = f.To(t.position());
  // Only the middle is tested and the arrow isn't cut, so near an edge it can reach past the box
  // by up to its size.
  if (!clip.Contains(c.x, c.y)) return;
  host::Vec3 fw = t.forward();
  float dx = fw.x, dy = -fw.z;
  const float len = std::sqrt(dx * dx + dy * dy);
  // A bus pointing straight up or down has no heading on the ground. The arrow then points up the
  // map rather than being divided by almost nothing.
  if (len > 1e-4f) {
    dx /= len;
    dy /= len;
  } else {
    dx = 0;
    dy = -1;
  }
  // The heading turned by a right angle, for the two tail corners. A bus facing +z has (dx, dy) =
  // (0, -1) and (nx, ny) = (1, 0): the tip is `size` above the middle, the tail corners 0.7 below
  // it and 0.65 to each side.
  const float nx = -dy, ny = dx;
  // An arrowhead: its tip first, the notch of its tail opposite.
  const std::array<Point, 4> arrow{
      Point{c.x + dx * size, c.y + dy * size},
      Point{c.x - dx * size * 0.7f + nx * size * 0.65f, c.y - dy * size * 0.7f + ny * size * 0.65f},
      Point{c.x - dx * size * 0.3f, c.y - dy * size * 0.3f},
      Point{c.x - dx * size * 0.7f - nx * size * 0.65f,
            c.y - dy * size * 0.7f - ny * size * 0.65f}};
  out.FillQuad(arrow, kBus, label, bus_->id());
  out.OutlineQuad(arrow, kBusEdge, 1, label, bus_->id());
}

void MapView::DrawNorth(Box clip, std::string_view label, DrawList& out) {
  const float s = std::clamp(clip.w / 16, 8.0f, 18.0f);
  // Set in by 1.2 s so that the letter's box, s to either side of the tip, still ends 0.2 s short
  // of the right edge.
  const Point top{clip.x + clip.w - s * 1.2f, clip.y + s * 0.5f};
  out.FillQuad({top, Point{top.x + s * 0.45f, top.y + s}, Point{top.x, top.y + s * 0.75f},
                Point{top.x - s * 0.45f, top.y + s}},
               kNorth, label);
  out.AddText({top.x - s, top.y + s, 2 * s, s}, "N", s, kNorth, TextAlign::Centre, label);
}

void MapView::DrawPanel(Box panel, DrawList& out) {
  Frame f;
  const host::Vec3 at = bus_->transform().position();
  f.centreX = at.x;
  f.centreZ = at.z;
  f.centre = {panel.x + panel.w / 2, panel.y + panel.h / 2};
  // The width alone sets the scale, so the panel spans kPanelMetres across; one half as high as it
  // is wide shows half as many metres from top to bottom.
  f.scale = panel.w / kPanelMetres;
  out.FillBox(panel, kPanelGround, "map panel");
  // The empty fourth label is the switch DrawCity reads: the panel shows the next volume but not
  // the others, nor the faint whole route.
  static constexpr Labels kLabels{"map road", "map building", "map route", "",
                                  "map next", "map bus",      "map north"};
  DrawCity(f, panel, kLabels, std::max(4.0f, panel.w / 30), out);
  DrawBus(f, panel, std::max(6.0f, panel.w / 18), "map bus", out);
  DrawNorth(panel, "map north", out);
  if (next_) {
    const VolumeKind& kind = VolumeKindOf(next_->gameObject().tag());
    const float h = std::max(10.0f, panel.h / 13);
    out.AddText({panel.x + 4, panel.y + 3, panel.w - 8, h}, kind.label, h, RgbaOf(kind.rgb),
                TextAlign::Left, "map next", next_->gameObject().id());
  }
}

void MapView::DrawFull(Box window, DrawList& out) {
  out.FillBox(window, kFullBack, "map key");
  const float title = std::max(16.0f, window.h / 28);
  out.AddText({window.x, window.y + title * 0.4f, window.w, title}, "CITY MAP", title, kText,
              TextAlign::Centre, "map key");
  // The city fitted into the window below the title and above the hint.
  const Box area{window.x + kFullMargin, window.y + title * 2, window.w - 2 * kFullMargin,
                 window.h - title * 4};
  // The city's extent: the corners of its roads and buildings.
  minX_ = minZ_ = std::numeric_limits<float>::max();
  // lowest() and not min(), which for a float is the smallest positive number and would spoil the
  // extent of a city lying wholly below zero.
  maxX_ = maxZ_ = std::numeric_limits<float>::lowest();
  // A default Frame serves to measure with, so Corners can be reused; the minus on p.y below turns
  // the map's downward y back into z.
  Frame unit;
  for (const auto* shapes : {&roads_, &buildings_})
    for (const host::Renderer* r : *shapes)
      for (const Point p : Corners(unit, r->transform(), {}, r->size)) {
        minX_ = std::min(minX_, p.x);
        maxX_ = std::max(maxX_, p.x);
        minZ_ = std::min(minZ_, -p.y);
        maxZ_ = std::max(maxZ_, -p.y);
      }
  Frame f;
  // At least one metre each way, so a city without extent in one direction doesn't divide by zero.
  const float w = std::max(1.0f, maxX_ - minX_), h = std::max(1.0f, maxZ_ - minZ_);
  // With no road or building the limits keep their starting values, the least above the greatest.
  // The map is then centred on the bus at one pixel to the metre.
  const bool city = maxX_ >= minX_;
  f.centreX = city ? (minX_ + maxX_) / 2 : bus_->transform().position().x;
  f.centreZ = city ? (minZ_ + maxZ_) / 2 : bus_->transform().position().z;
  f.centre = {area.x + area.w / 2, area.y + area.h / 2};
  // The smaller ratio lets both directions fit: a city of 2000 by 1500 in an area of 1200 by 600
  // gives 0.6 and 0.4, so 0.4 is used and it takes up 800 by 600.
  f.scale = city ? std::min(area.w / w, area.h / h) : 1;
  static constexpr Labels kLabels{"map key road",   "map key building", "map key route",
                                  "map key volume", "map key next",     "map key bus",
                                  "map key north"};
  DrawCity(f, area, kLabels, std::max(8.0f, window.h / 60), out);
  // DrawCity adds the next volume last, so the search from the end finds it quickly. If it lay
  // outside the area, no command has the label and no ring is drawn.
  if (next_) {
    // Its ring round the shape just drawn.
    for (std::size_t i = out.size(); i-- > 0;)
      if (out[i].label == "map key next") {
        const Box b = out[i].box;
        out.OutlineBox({b.x - 3, b.y - 3, b.w + 6, b.h + 6}, kNorth, 2, "map key next",
                       next_->gameObject().id());
        break;
      }
  }
  DrawBus(f, area, std::max(8.0f, window.h / 60), "map key bus", out);
  DrawNorth(area, "map key north", out);

  // The legend: each kind of volume shown, in its colour, then the route and the bus.
  legendUsed_ = 0;
  // Kinds are told apart by label, so volumes with different tags but one label share a row. Once
  // legend_ is full, further kinds are left out.
  for (const host::Collider* c : volumes_) {
    const VolumeKind& kind = VolumeKindOf(c->gameObject().tag());
    bool seen = false;
    for (std::size_t i = 0; i < legendUsed_ && !seen; ++i) seen = legend_[i].label == kind.label;
    if (!seen && legendUsed_ < legend_.size()) legend_[legendUsed_++] = {kind.label, kind.rgb};
  }
  const float line = std::max(14.0f, window.h / 40);
  const std::size_t rows = legendUsed_ + 2;
  const Box box{window.x + 12,
                window.y + window.h - title * 2 - line * static_cast<float>(rows) - 8, line * 9,
                line * static_cast<float>(rows) + 8};
  out.FillBox(box, RgbaOf(0x000000, 170), "map key legend");
  auto row = [&](std::size_t i, Rgba colour, std::string_view text) {
    const float y = box.y + 4 + line * static_cast<float>(i);
    out.FillBox({box.x + 6, y + line * 0.2f, line * 0.6f, line * 0.6f}, colour, "map key legend");
    out.AddText({box.x + 8 + line, y, box.w - line - 10, line}, text, line * 0.8f, kText,
                TextAlign::Left, "map key legend");
  };
  for (std::size_t i = 0; i < legendUsed_; ++i) row(i, RgbaOf(legend_[i].rgb), legend_[i].label);
  row(legendUsed_, kRoute, "route");
  row(legendUsed_ + 1, kBus, "bus");
  out.AddText({window.x, window.y + window.h - title * 1.6f, window.w, title}, kCloseHint,
              title * 0.8f, kText, TextAlign::Centre, "map key hint");
}

}  // namespace frontend
