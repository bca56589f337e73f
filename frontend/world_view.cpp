#include "frontend/world_view.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <string>

#include "host/driving.h"
#include "host/vehicle.h"

namespace frontend {

namespace {

// Trigger volumes by tag: what the bus meets on its way.
constexpr std::array<VolumeKind, 33> kVolumeKinds{{
    {"PickCut", "bus stop", 0x2f9be0},
    {"DropCut", "drop-off", 0x8e5be0},
    {"Interaction", "talk", 0x5bc0c0},
    {"fuel", "fuel", 0xf08c1a},
    {"LevelComplete", "finish", 0x36d16a},
    {"Coins", "coin", 0xf5d90a},
    {"EnemyH", "hurdle", 0xe03b3b},
    {"Camera", "speed camera", 0xe05bb5},
    {"Checking", "checkpoint", 0x3b6fe0},
    {"Click", "photo", 0xe0a3d8},
    {"Hit", "accident", 0xc94040},
    {"Stop", "stop line", 0xd0d0d0},
    {"tour", "tour stop", 0x5be09b},
    {"train", "crossing", 0xe0c35b},
    {"TrackBox", "railway", 0xb58b4a},
    {"Water", "wash", 0x4ad2f0},
    {"Checkpointx", "checkpoint", 0x3b6fe0},
    {"puncture", "puncture", 0xa0a0a0},
    {"eTrainScene", "train", 0xe0c35b},
    {"sTrainScene", "train", 0xe0c35b},
    {"transport", "wrong way", 0xe03b3b},
    {"Arriving", "announcement", 0x9fb7d0},
    {"ParkLevelComplete", "parking bay", 0x36d16a},
    {"FCoins", "coin", 0xf5d90a},
    {"FpickNdrop", "bus stop", 0x2f9be0},
    {"FDropCut", "drop-off", 0x8e5be0},
    {"FBusStop2", "bus stop", 0x2f9be0},
    {"FNdrop", "drop-off", 0x8e5be0},
    {"FPickCut", "bus stop", 0x2f9be0},
    {"FCheckpointz", "gate", 0x3b6fe0},
    {"FCheckpointx", "checkpoint", 0x3b6fe0},
    {"Traffic", "traffic", 0xd94f3d},
    {"toll", "toll", 0xf06a1a},
}};
constexpr VolumeKind kPlainVolume{"", "trigger", 0x9a9a9a};

constexpr std::array<std::uint32_t, 6> kGarage{0xf2c230, 0xd9412b, 0x2b7fd9,
                                               0x2fae5a, 0xe8e8e8, 0x8a4fd1};
constexpr std::array<std::string_view, 4> kStopScenes{"Pick-up scene", "Drop-off scene",
                                                      "After-drop view", "Checkpoint scene"};

constexpr Rgba kGround = RgbaOf(0x5d7a4a);
constexpr Rgba kBackdrop = RgbaOf(0x20242c);
constexpr Rgba kRoad = RgbaOf(0x4a4d52);
constexpr Rgba kBuilding = RgbaOf(0xb9a88f);
constexpr Rgba kCar = RgbaOf(0xd94f3d);
constexpr Rgba kPerson = RgbaOf(0xf2d16b);
constexpr Rgba kWindscreen = RgbaOf(0x1b2630);
constexpr host::Vec3 kDefaultBusSize{2.6f, 3, 12};
constexpr Rgba kShowroomFloor = RgbaOf(0x2c323d);
constexpr Rgba kGlass = RgbaOf(0x9cc7e0);
constexpr Rgba kGlassDark = RgbaOf(0x35505f);
constexpr Rgba kTyre = RgbaOf(0x15171a);
constexpr Rgba kHub = RgbaOf(0xb8bcc2);
// How much of the free area a model may take across and up.
constexpr float kShowroomFill = 0.86f;
// The least share of the window (and of its height) a free area must have to take the models.
constexpr float kShowroomLeast = 0.2f;
// How far ahead a camera's look at the ground is taken at most, and where one that looks level
// is taken to look.
constexpr float kFarthestLookMetres = 80;
constexpr float kNearLookMetres = 12;
// A pumpkin's ribs and stem; a bus's beams: how far ahead they reach and how wide they open.
constexpr Rgba kPumpkinStem = RgbaOf(0x3f6b22);
constexpr Rgba kBeamWarmth = RgbaOf(0xffc04d);
constexpr Rgba kLitWindow = RgbaOf(0xffd76a, 150);
constexpr float kWindowPitch = 7;
constexpr float kWindowMargin = 3;
constexpr float kWindowMetres = 1.8f;
constexpr Rgba kLanternGlow = RgbaOf(0xffe066);
constexpr Rgba kScarecrowHead = RgbaOf(0xe8c872);
constexpr float kBeamMetres = 24;
constexpr float kBeamWidthMetres = 9;

// The night palette: darker, and bluer.
Rgba NightOf(Rgba c) {
  auto s = [](std::uint8_t v, float f, int lift) {
    return static_cast<std::uint8_t>(std::min(255.0f, static_cast<float>(v) * f + lift));
  };
  return {s(c.r, 0.28f, 4), s(c.g, 0.32f, 6), s(c.b, 0.45f, 16), c.a};
}

float Brightness(host::Color c) {
  return 0.299f * c.r + 0.587f * c.g + 0.114f * c.b;
}

// A round shape from above, an eight-sided one inside the box's corners.
std::array<Point, 8> Ring(const std::array<Point, 4>& q) {
  const Point mid{(q[0].x + q[2].x) / 2, (q[0].y + q[2].y) / 2};
  std::array<Point, 8> ring{};
  for (int k = 0; k < 8; ++k) {
    const float a = static_cast<float>(k) * 0.785398f + 0.392699f;
    const float ca = std::cos(a) * 0.5f, sa = std::sin(a) * 0.5f;
    ring[static_cast<std::size_t>(k)] = {mid.x + (q[1].x - q[0].x) * ca + (q[2].x - q[1].x) * sa,
                                         mid.y + (q[1].y - q[0].y) * ca + (q[2].y - q[1].y) * sa};
  }
  return ring;
}

// A round shape filled and outlined; its ring. A solid one is filled under its middle as well
// (no seams between its parts).
std::array<Point, 8> FillRound(const std::array<Point, 4>& q, Rgba fill, Rgba edge,
                               std::string_view label, std::string_view outline, host::ObjectId id,
                               DrawList& out, bool solid = false) {
  const Point mid{(q[0].x + q[2].x) / 2, (q[0].y + q[2].y) / 2};
  const std::array<Point, 8> ring = Ring(q);
  if (solid) out.FillQuad({ring[0], ring[2], ring[4], ring[6]}, fill, label, id);
  for (std::size_t k = 0; k < 8; k += 2)
    out.FillQuad({mid, ring[k], ring[k + 1], ring[(k + 2) % 8]}, fill, label, id);
  for (std::size_t k = 0; k < 8; ++k)
    out.AddLine(ring[k], ring[(k + 1) % 8], edge, 1.5f, outline, id);
  return ring;
}

float RadiusOf(const std::array<Point, 8>& ring, Point mid) {
  float radius = 0;
  for (const Point& p : ring) radius = std::max(radius, std::fabs(p.y - mid.y));
  return radius;
}

Rgba Shade(Rgba c, float f) {
  auto s = [f](std::uint8_t v) { return static_cast<std::uint8_t>(static_cast<float>(v) * f); };
  return {s(c.r), s(c.g), s(c.b), c.a};
}

// A model's length and height as seen from the side: its renderer's, or a bus's where the
// renderer gives no bus-like proportions (a unit box).
void SideOf(const host::Renderer& r, float& length, float& height) {
  length = std::max(r.size.x, r.size.z);
  height = r.size.y;
  if (height <= 0 || length < 2 * height) {
    length = kDefaultBusSize.z;
    height = kDefaultBusSize.y;
  }
}

bool IsWhite(host::Color c) {
  return c.r >= 1 && c.g >= 1 && c.b >= 1;
}

Rgba ShapeColour(const host::Renderer& r) {
  if (r.material) return ToRgba(r.material->color());
  if (!IsWhite(r.color)) return ToRgba(r.color);
  if (r.shape == "road") return kRoad;
  if (r.shape == "person") return kPerson;
  if (r.shape == "car") return kCar;
  if (r.shape == "building") return kBuilding;
  return ToRgba(r.color);
}

// The driving camera: the vehicle package's follow camera, else the one the mode published.
host::GameObject* DrivingCamera(runtime::World& world) {
  if (host::GameObject* c = world.followCamera.get()) return c;
  return host::driving::DriveCamera();
}

// The pixels per metre a driving camera frames the bus at: the driving zoom for the usual field
// of view, closer for a narrower one (a camera that follows close behind).
float FollowZoom(const host::GameObject* camera) {
  const host::Camera* cam = camera ? camera->GetComponent<host::Camera>() : nullptr;
  if (!cam || cam->fieldOfView >= WorldView::kDrivingFieldOfView) return WorldView::kDrivingZoom;
  const float fov = std::max(cam->fieldOfView, WorldView::kClosestFieldOfView);
  return WorldView::kDrivingZoom * WorldView::kDrivingFieldOfView / fov;
}

// The corners of a box of the ground around its own centre, at least `least` pixels across
// each way (small things stay visible whatever the zoom).
std::array<Point, 4> AtLeast(const std::array<Point, 4>& q, float least) {
  auto stretch = [least](Point e) {
    const float len = std::sqrt(e.x * e.x + e.y * e.y);
    const float f = len > 0 && len < least ? least / len : 1.0f;
    return Point{e.x * f / 2, e.y * f / 2};
  };
  const Point c{(q[0].x + q[2].x) / 2, (q[0].y + q[2].y) / 2};
  const Point e = stretch({q[1].x - q[0].x, q[1].y - q[0].y});
  const Point f = stretch({q[2].x - q[1].x, q[2].y - q[1].y});
  return {Point{c.x - e.x - f.x, c.y - e.y - f.y}, Point{c.x + e.x - f.x, c.y + e.y - f.y},
          Point{c.x + e.x + f.x, c.y + e.y + f.y}, Point{c.x - e.x + f.x, c.y - e.y + f.y}};
}

// A volume with a painted bay among its children (a parking spot).
bool HasPaintedBay(const host::GameObject& o) {
  for (const host::GameObject* child : o.children()) {
    const auto* r = child->GetComponent<host::Renderer>();
    if (r && r->enabled && child->activeInHierarchy() && r->shape == "bay_lines") return true;
  }
  return false;
}

// Where a camera's line of sight meets the ground; a camera that looks level or up, the ground
// a short way ahead of it.
host::Vec3 GroundSeenBy(const host::Transform& t) {
  const host::Vec3 from = t.position(), ahead = t.forward();
  if (ahead.y < -0.05f && from.y > 0) {
    const float reach = std::min(from.y / -ahead.y, kFarthestLookMetres);
    host::Vec3 seen = from + ahead * reach;
    seen.y = 0;
    return seen;
  }
  host::Vec3 flat{ahead.x, 0, ahead.z};
  host::Vec3 seen = from + flat.Normalized() * kNearLookMetres;
  seen.y = 0;
  return seen;
}

Point Mix(Point a, Point b, float t) {
  return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
}

bool IsUnder(const host::GameObject* o, const host::GameObject* ancestor) {
  for (; o; o = o->parent())
    if (o == ancestor) return true;
  return false;
}

bool IsPumpkin(const host::Renderer& r) {
  return r.shape == "pumpkin";
}

// The tags of the volumes drawn as the thing their shape shows (the open city's coins,
// checkpoints and gates), their trigger box left out; a level's own coins and checkpoints keep
// their trigger boxes and labels.
constexpr std::array<std::string_view, 3> kDrawnAsThings{"FCoins", "FCheckpointx", "FCheckpointz"};

bool IsThing(const host::Renderer& r) {
  if (r.shape != "coin" && r.shape != "checkpoint" && r.shape != "gate") return false;
  const std::string& tag = r.gameObject().tag();
  return std::find(kDrawnAsThings.begin(), kDrawnAsThings.end(), tag) != kDrawnAsThings.end();
}

// A route marker: a marker shape with no volume of its own and a square footprint (a painted
// mark along a bay is no route marker).
bool IsRouteMarker(const host::Renderer& r) {
  if (r.shape != "stop_marker" && r.shape != "lane" && r.shape != "arrow") return false;
  if (r.gameObject().GetComponent<host::Collider>()) return false;
  const float across = std::max(r.size.x, r.size.z);
  return across > 0 && std::fabs(r.size.x - r.size.z) <= 0.25f * across;
}

bool IsMark(const host::Renderer& r) {
  return IsThing(r) || IsRouteMarker(r);
}

// What a thing is called on the map: its tag's kind where the tag is known, else its shape.
std::string_view MarkLabel(const host::Renderer& r) {
  const VolumeKind& kind = VolumeKindOf(r.gameObject().tag());
  if (!kind.tag.empty()) return kind.label;
  if (r.shape == "coin") return "coin";
  if (r.shape == "gate") return "gate";
  return "checkpoint";
}

Rgba Opaque(Rgba c) {
  c.a = 255;
  return c;
}

}  // namespace

double CycleTime(const host::GameObject& o) {
  if (const auto* a = o.GetComponent<host::SimpleAnimation>(); a && a->enabled && a->isPlaying())
    return a->time();
  if (const auto* a = o.GetComponent<host::Animator>(); a && a->enabled && !a->state().empty())
    return a->stateTime();
  return -1;
}

void LightsOf(const host::GameObject& o, std::vector<const host::Light*>& out) {
  if (!o.activeInHierarchy()) return;
  if (const auto* l = o.GetComponent<host::Light>(); l && l->enabled) out.push_back(l);
  for (const host::GameObject* child : o.children()) LightsOf(*child, out);
}

const VolumeKind& VolumeKindOf(std::string_view tag) {
  for (const VolumeKind& k : kVolumeKinds)
    if (k.tag == tag) return k;
  return kPlainVolume;
}

Rgba GarageColour(int bus) {
  if (bus < 0 || bus >= static_cast<int>(kGarage.size())) bus = 0;
  return RgbaOf(kGarage[static_cast<std::size_t>(bus)]);
}

std::string_view StopSceneName(int childIndex) {
  if (childIndex < 0 || childIndex >= static_cast<int>(kStopScenes.size())) return {};
  return kStopScenes[static_cast<std::size_t>(childIndex)];
}

void WorldView::Collect(host::GameObject& o) {
  if (!o.activeInHierarchy()) return;
  const bool vehicle = o.GetComponent<host::VehicleController>() != nullptr;
  if (vehicle) vehicles_.push_back(&o);
  if (!vehicle && o.CompareTag(kHurdleTag)) {
    // A hurdle is drawn as the thing itself, its volume and its look together.
    hurdles_.push_back(&o);
    for (host::GameObject* child : o.children()) Collect(*child);
    return;
  }
  bool drawn = false;
  for (const auto& c : o.components()) {
    if (auto* r = dynamic_cast<const host::Renderer*>(c.get())) {
      if (!r->enabled || vehicle) continue;
      drawn = true;
      if (IsPumpkin(*r))
        pumpkins_.push_back(r);
      else if (IsMark(*r))
        marks_.push_back(r);
      else if (r->shape == "road")
        ground_.push_back(r);
      else if (r->shape == "person")
        people_.push_back(r);
      else
        blocks_.push_back(r);
    } else if (auto* col = dynamic_cast<const host::Collider*>(c.get())) {
      if (!col->enabled || vehicle) continue;
      const auto* look = o.GetComponent<host::Renderer>();
      // The pumpkin, the coin, the gate: the thing itself.
      if (col->isTrigger && look && look->enabled && (IsPumpkin(*look) || IsThing(*look))) continue;
      if (col->isTrigger)
        volumes_.push_back(col);
      else if (!drawn && !o.GetComponent<host::Renderer>())
        solids_.push_back(col);
    } else if (auto* cam = dynamic_cast<const host::Camera*>(c.get())) {
      // An overview camera (the mini-map's) looks down on the bus all the time: it frames no
      // scene.
      if (cam->enabled && !host::driving::IsOverviewCamera(o)) cameras_.push_back(&o);
    } else if (auto* light = dynamic_cast<const host::Light*>(c.get())) {
      if (!light->enabled) continue;
      const bool animated =
          o.GetComponent<host::SimpleAnimation>() || o.GetComponent<host::Animator>();
      (animated ? lightnings_ : lights_).push_back(light);
    }
  }
  for (host::GameObject* child : o.children()) Collect(*child);
}

Point WorldView::ToScreen(host::Vec3 w) const {
  return {screenCentre_.x + (w.x - centre_.x) * zoom_, screenCentre_.y - (w.z - centre_.z) * zoom_};
}

bool WorldView::OnScreen(const std::array<Point, 4>& q) const {
  float minX = std::min({q[0].x, q[1].x, q[2].x, q[3].x});
  float maxX = std::max({q[0].x, q[1].x, q[2].x, q[3].x});
  float minY = std::min({q[0].y, q[1].y, q[2].y, q[3].y});
  float maxY = std::max({q[0].y, q[1].y, q[2].y, q[3].y});
  return maxX >= viewport_.x && minX <= viewport_.x + viewport_.w && maxY >= viewport_.y &&
         minY <= viewport_.y + viewport_.h;
}

std::array<Point, 4> WorldView::BoxCorners(const host::Transform& t, host::Vec3 c,
                                           host::Vec3 size) const {
  const float hx = size.x / 2, hz = size.z / 2;
  return {ToScreen(t.TransformPoint({c.x - hx, c.y, c.z + hz})),
          ToScreen(t.TransformPoint({c.x + hx, c.y, c.z + hz})),
          ToScreen(t.TransformPoint({c.x + hx, c.y, c.z - hz})),
          ToScreen(t.TransformPoint({c.x - hx, c.y, c.z - hz}))};
}

void WorldView::FrameView(runtime::World& world) {
  host::GameObject* driving = DrivingCamera(world);
  host::GameObject* bus = world.activeVehicle() ? &world.activeVehicle()->gameObject() : nullptr;
  if (!bus && !vehicles_.empty()) bus = vehicles_.front();

  // A stop scene: the driving camera is hidden and another camera shows the scene, the bus's
  // own stop-scene cameras first.
  host::GameObject* stop = nullptr;
  if (driving && !driving->activeInHierarchy()) {
    for (host::GameObject* cam : cameras_) {
      if (cam->CompareTag("MainCamera") || IsUnder(cam, driving)) continue;
      if (!stop || (bus && IsUnder(cam, bus) && !IsUnder(stop, bus))) stop = cam;
    }
  } else if (driving && bus) {
    // A mode that leaves its driving camera shown through a stop scene: the bus's own scene
    // camera, once shown, frames that scene all the same.
    for (host::GameObject* cam : cameras_)
      if (cam != driving && cam->parent() == bus && !IsUnder(cam, driving)) {
        stop = cam;
        break;
      }
  }

  if (stop) {
    lead_ = {};
    stopCamera_ = stop->id();
    zoom_ = kStopSceneZoom;
    host::Vec3 ahead = stop->transform().forward();
    ahead.y = 0;
    centre_ = stop->transform().position() + ahead.Normalized() * 12.0f;
    if (shownCaptionFor_ != stopCamera_) {
      shownCaptionFor_ = stopCamera_;
      std::string_view name;
      if (bus && stop->parent() == bus) name = StopSceneName(stop->siblingIndex());
      caption_ = name.empty() ? "Stop scene: " + stop->name() : std::string(name);
    }
    return;
  }
  stopCamera_ = {};
  zoom_ = FollowZoom(driving);
  if (bus) {
    centre_ = bus->transform().position();
    if (zoom_ <= kDrivingZoom) {
      lead_ = {};
      return;
    }
    // A close camera keeps the bus in the middle of what the banners leave free, and looks a
    // little ahead of it the way it goes (easing there, so that a change of gear does not jump).
    CentreInFollowArea();
    host::Vec3 going;
    if (const auto* body = bus->GetComponent<host::RigidBody>()) going = body->velocity;
    going.y = 0;
    host::Vec3 target = going * kLeadSeconds;
    if (target.Length() > kMostLeadMetres) target = target.Normalized() * kMostLeadMetres;
    lead_ = lead_ + (target - lead_) * kLeadEasing;
    centre_ = centre_ + lead_;
    return;
  }
  lead_ = {};
  // No bus yet and the driving camera shown: a camera of the mode's own that shows meanwhile (a
  // course's preview) is followed where it looks at the ground.
  if (host::GameObject* shown = driving ? ShownBeforeTheBus(*driving) : nullptr) {
    if (zoom_ > kDrivingZoom) CentreInFollowArea();
    centre_ = GroundSeenBy(shown->transform());
    return;
  }
  if (host::GameObject* main = world.FindWithTag("MainCamera")) {
    centre_ = main->transform().position();
  } else {
    centre_ = {};
  }
}

void WorldView::CentreInFollowArea() {
  if (followArea.w > 0 && followArea.h > viewport_.h * kShowroomLeast)
    screenCentre_ = {followArea.x + followArea.w / 2, followArea.y + followArea.h / 2};
}

host::GameObject* WorldView::ShownBeforeTheBus(const host::GameObject& driving) const {
  if (!driving.activeInHierarchy()) return nullptr;
  host::GameObject* best = nullptr;
  int bestDepth = 0;
  for (host::GameObject* cam : cameras_) {
    if (cam == &driving || cam->CompareTag("MainCamera") || IsUnder(cam, &driving)) continue;
    const int depth = cam->GetComponent<host::Camera>()->depth;
    if (!best || depth > bestDepth) {
      best = cam;
      bestDepth = depth;
    }
  }
  return best;
}

void WorldView::DrawRenderer(const host::Renderer& r, DrawList& out) {
  auto q = BoxCorners(r.transform(), {}, r.size);
  if (!OnScreen(q)) return;
  if (r.shape == "bay_lines") {
    DrawBay(r, q, out);
    return;
  }
  if (r.shape == "success_mark") {
    DrawSuccessMark(r, q, out);
    return;
  }
  std::string_view label = r.shape == "road"     ? "road"
                           : r.shape == "person" ? "person"
                           : r.shape == "car"    ? "car"
                                                 : "building";
  if (r.shape == "person") {
    // A person is small: at least a few pixels across whatever the zoom.
    Point c{(q[0].x + q[2].x) / 2, (q[0].y + q[2].y) / 2};
    float half = std::max(3.0f, std::fabs(q[0].x - q[2].x) / 2);
    out.FillBox({c.x - half, c.y - half, 2 * half, 2 * half}, ShapeColour(r), label,
                r.gameObject().id());
    return;
  }
  const Rgba colour = ShapeColour(r);
  out.FillQuad(q, night_ ? NightOf(colour) : colour, label, r.gameObject().id());
  if (night_ && r.shape == "building") DrawLitWindows(r, out);
}

void WorldView::DrawLitWindows(const host::Renderer& r, DrawList& out) {
  // Some of its windows lit, the same ones every frame (chosen by where they are).
  const host::Vec3 at = r.transform().position();
  const int seed = static_cast<int>(std::floor(at.x)) * 31 + static_cast<int>(std::floor(at.z));
  const float halfX = r.size.x / 2 - kWindowMargin, halfZ = r.size.z / 2 - kWindowMargin;
  int i = 0;
  for (float x = -halfX; x <= halfX; x += kWindowPitch, ++i) {
    int j = 0;
    for (float z = -halfZ; z <= halfZ; z += kWindowPitch, ++j) {
      std::uint32_t hash = static_cast<std::uint32_t>(seed) * 73856093u ^
                           static_cast<std::uint32_t>(i) * 19349663u ^
                           static_cast<std::uint32_t>(j) * 83492791u;
      hash ^= hash >> 16;
      hash *= 0x7feb352du;
      hash ^= hash >> 15;
      hash *= 0x846ca68bu;
      hash ^= hash >> 16;
      if (hash % 4 != 0) continue;
      const auto w = BoxCorners(r.transform(), {x, 0, z}, {kWindowMetres, 0, kWindowMetres});
      out.FillQuad(w, kLitWindow, "lit window", r.gameObject().id());
    }
  }
}

void WorldView::DrawSolid(const host::Collider& c, DrawList& out) {
  auto q = BoxCorners(c.transform(), c.center, c.size);
  if (!OnScreen(q)) return;
  const bool traffic = c.gameObject().CompareTag("Traffic");
  const Rgba colour = traffic ? kCar : kBuilding;
  out.FillQuad(q, night_ ? NightOf(colour) : colour, traffic ? "car" : "building",
               c.gameObject().id());
}

void WorldView::DrawVolume(const host::Collider& c, DrawList& out) {
  auto q = BoxCorners(c.transform(), c.center, c.size);
  if (!OnScreen(q)) return;
  const VolumeKind& kind = VolumeKindOf(c.gameObject().tag());
  const host::ObjectId id = c.gameObject().id();
  out.FillQuad(q, RgbaOf(kind.rgb, 70), kind.label, id);
  out.OutlineQuad(q, RgbaOf(kind.rgb), 2, kind.label, id);
  // A parking spot's painted bay says what it is.
  if (HasPaintedBay(c.gameObject())) return;
  const DrawCmd& shape = out[out.size() - 1];
  out.AddText({shape.box.x - 40, shape.box.y - 16, shape.box.w + 80, 14}, kind.label, 13,
              RgbaOf(kind.rgb), TextAlign::Centre, "volume label", id);
}

void WorldView::DrawBay(const host::Renderer& r, const std::array<Point, 4>& q, DrawList& out) {
  // The painted bay: its two sides and its back (corners 0 and 1 are at the far end, the mouth
  // between 2 and 3 stays open), over a faint fill that marks the place.
  const host::ObjectId id = r.gameObject().id();
  const Rgba paint = ShapeColour(r);
  out.FillQuad(q, RgbaOf(0xffffff, 28), "parking bay", id);
  const float width = std::max(2.0f, kBayLineMetres * zoom_);
  out.AddLine(q[3], q[0], paint, width, "bay line", id);
  out.AddLine(q[0], q[1], paint, width, "bay line", id);
  out.AddLine(q[1], q[2], paint, width, "bay line", id);
}

void WorldView::DrawSuccessMark(const host::Renderer& r, const std::array<Point, 4>& q,
                                DrawList& out) {
  // The bay filled in the mark's colour, a tick over it.
  const host::ObjectId id = r.gameObject().id();
  Rgba fill = ShapeColour(r);
  fill.a = std::max<std::uint8_t>(fill.a, 150);
  out.FillQuad(q, fill, "success mark", id);
  Rgba edge = fill;
  edge.a = 255;
  out.OutlineQuad(q, edge, 3, "success mark", id);
  // The tick in the bay's frame: across is q0 to q1, along q1 to q2.
  auto at = [&](float across, float along) {
    return Mix(Mix(q[0], q[1], across), Mix(q[3], q[2], across), along);
  };
  const float thick = std::max(3.0f, 0.5f * zoom_);
  out.AddLine(at(0.2f, 0.55f), at(0.45f, 0.7f), RgbaOf(0xffffff), thick, "success tick", id);
  out.AddLine(at(0.45f, 0.7f), at(0.8f, 0.3f), RgbaOf(0xffffff), thick, "success tick", id);
}

void WorldView::DrawHurdle(host::GameObject& o, DrawList& out) {
  const host::Renderer* r = o.GetComponent<host::Renderer>();
  const host::Collider* c = o.GetComponent<host::Collider>();
  if (r && !r->enabled) r = nullptr;
  if (c && !c->enabled) c = nullptr;
  if (!r && !c) return;
  const host::Vec3 size = r ? r->size : c->size;
  const host::Vec3 centre = r ? host::Vec3{} : c->center;
  auto q = BoxCorners(o.transform(), centre, size);
  if (!OnScreen(q)) return;
  const host::ObjectId id = o.id();
  // Its colour as the level shows it (a hit blinks it red and grey).
  const Rgba colour = r ? ShapeColour(*r) : RgbaOf(VolumeKindOf(kHurdleTag).rgb);
  const Rgba edge = Shade(colour, 0.45f);
  const std::string_view shape = r ? std::string_view(r->shape) : std::string_view("box");
  if (shape == "cone") {
    // A cone from above: its round base (an eight-sided one) and its tip.
    q = AtLeast(q, kLeastHurdlePixels);
    const Point mid{(q[0].x + q[2].x) / 2, (q[0].y + q[2].y) / 2};
    FillRound(q, colour, edge, "hurdle", "hurdle outline", id, out);
    const float tip = std::max(1.5f, std::fabs(q[0].x - q[2].x) * 0.12f);
    out.FillBox({mid.x - tip, mid.y - tip, 2 * tip, 2 * tip}, RgbaOf(0xffffff), "hurdle tip", id);
    return;
  }
  if (shape == "pumpkin_lantern") {
    // A lantern: a pumpkin with its glowing eyes.
    q = AtLeast(q, kLeastHurdlePixels);
    const Point mid{(q[0].x + q[2].x) / 2, (q[0].y + q[2].y) / 2};
    const float radius =
        RadiusOf(FillRound(q, colour, edge, "hurdle", "hurdle outline", id, out, true), mid);
    const float eye = std::max(1.5f, radius * 0.28f);
    for (float across : {-0.4f, 0.4f})
      out.FillBox({mid.x + across * radius - eye / 2, mid.y - radius * 0.3f - eye / 2, eye, eye},
                  kLanternGlow, "hurdle glow", id);
    return;
  }
  const bool halloween = shape == "gravestone" || shape == "scarecrow";
  q = AtLeast(q, halloween ? kLeastHurdlePixels : kLeastHurdlePixels / 2);
  if (shape == "scarecrow") {
    // From above: its arms across, its body along, its head where they meet.
    const float thick = std::max(3.0f, 0.3f * zoom_);
    out.AddLine(Mix(q[0], q[3], 0.35f), Mix(q[1], q[2], 0.35f), colour, thick, "hurdle", id);
    out.AddLine(Mix(q[0], q[1], 0.5f), Mix(q[3], q[2], 0.5f), colour, thick, "hurdle", id);
    const Point head = Mix(Mix(q[0], q[1], 0.5f), Mix(q[3], q[2], 0.5f), 0.35f);
    const float half = thick * 0.8f;
    out.FillBox({head.x - half, head.y - half, 2 * half, 2 * half}, kScarecrowHead, "hurdle head",
                id);
    return;
  }
  out.FillQuad(q, colour, "hurdle", id);
  if (shape == "gravestone") {
    // A slab with its inscription across.
    for (float t : {0.35f, 0.55f})
      out.AddLine(Mix(Mix(q[0], q[3], t), Mix(q[1], q[2], t), 0.2f),
                  Mix(Mix(q[0], q[3], t), Mix(q[1], q[2], t), 0.8f), edge, 1.5f,
                  "hurdle inscription", id);
  }
  if (shape == "barrier") {
    // Dark stripes across its length.
    const bool longAcross =
        (q[1].x - q[0].x) * (q[1].x - q[0].x) + (q[1].y - q[0].y) * (q[1].y - q[0].y) >=
        (q[2].x - q[1].x) * (q[2].x - q[1].x) + (q[2].y - q[1].y) * (q[2].y - q[1].y);
    for (float t = 0.125f; t < 1; t += 0.25f) {
      const Point a = longAcross ? Mix(q[0], q[1], t) : Mix(q[1], q[2], t);
      const Point b = longAcross ? Mix(q[3], q[2], t + 0.1f) : Mix(q[0], q[3], t + 0.1f);
      out.AddLine(a, b, edge, std::max(1.5f, 0.15f * zoom_), "hurdle stripe", id);
    }
  } else if (shape == "car") {
    // The windscreen marks its front.
    out.AddLine(Mix(q[0], q[3], 0.2f), Mix(q[1], q[2], 0.2f), kWindscreen, 3, "hurdle windscreen",
                id);
  }
  out.OutlineQuad(q, edge, 1.5f, "hurdle outline", id);
}

void WorldView::DrawPumpkin(const host::Renderer& r, DrawList& out) {
  auto q = BoxCorners(r.transform(), {}, r.size);
  if (!OnScreen(q)) return;
  // A round orange body with its ribs, its stem on top.
  q = AtLeast(q, kLeastPumpkinPixels);
  const host::ObjectId id = r.gameObject().id();
  const Rgba colour = ShapeColour(r);
  const Rgba edge = Shade(colour, 0.55f);
  const Point mid{(q[0].x + q[2].x) / 2, (q[0].y + q[2].y) / 2};
  const float radius =
      RadiusOf(FillRound(q, colour, edge, "pumpkin", "pumpkin outline", id, out, true), mid);
  for (float across : {-0.4f, 0.4f})
    out.AddLine({mid.x + across * radius, mid.y - 0.75f * radius},
                {mid.x + across * radius, mid.y + 0.75f * radius}, edge, 1.5f, "pumpkin rib", id);
  const float stem = std::max(2.0f, radius * 0.35f);
  out.FillBox({mid.x - stem / 2, mid.y - radius - stem * 0.9f, stem, stem * 1.4f}, kPumpkinStem,
              "pumpkin stem", id);
}

float WorldView::GateOpenness(const host::Animator* a) {
  if (!a || !a->enabled || a->state().empty() || a->states.empty()) return 0;
  std::string name = a->state();
  std::transform(name.begin(), name.end(), name.begin(),
                 [](unsigned char ch) { return static_cast<char>(std::tolower(ch)); });
  const bool lifts = name.find("lift") != std::string::npos;
  // At rest in its entry state it is closed (a barrier whose animator starts by lifting it
  // lifts from there).
  if (a->state() == a->states.front().name && !lifts && name != "up") return 0;
  const host::AnimationState* state = nullptr;
  for (const host::AnimationState& st : a->states)
    if (st.name == a->state()) state = &st;
  const bool opens = name.find("open") != std::string::npos;
  const bool closes = !opens && name.find("clos") != std::string::npos;
  // A state that stays (loops) is the bar at rest: open, up or shut (its time wraps round).
  if (state && state->loop) {
    if (name == "up" || (opens && name.find("opening") == std::string::npos)) return 1;
    if (closes) return 0;
  }
  if (name == "up") return 1;
  if (!opens && !closes && !lifts) return 0;
  // Over the state's length (a state the content does not list takes a second).
  const double length = state ? state->length : 1;
  const float done =
      length > 0 ? static_cast<float>(std::clamp(a->stateTime() / length, 0.0, 1.0)) : 1.0f;
  return closes ? 1 - done : done;
}

int WorldView::MarkerNumber(const host::Renderer& r) {
  const host::GameObject* parent = r.gameObject().parent();
  if (!parent) return 1;
  int number = 1;
  for (const host::GameObject* sibling : parent->children()) {
    if (sibling == &r.gameObject()) break;
    const auto* other = sibling->GetComponent<host::Renderer>();
    if (other && other->shape == r.shape && other->color == r.color && IsRouteMarker(*other))
      ++number;
  }
  return number;
}

void WorldView::DrawMark(const host::Renderer& r, DrawList& out) {
  auto q = BoxCorners(r.transform(), {}, r.size);
  if (!OnScreen(q)) return;
  const host::ObjectId id = r.gameObject().id();
  const Rgba colour = night_ ? NightOf(Opaque(ShapeColour(r))) : Opaque(ShapeColour(r));
  if (r.shape == "coin") {
    // A gold disc with its rim and a glint.
    q = AtLeast(q, kLeastCoinPixels);
    const Point mid{(q[0].x + q[2].x) / 2, (q[0].y + q[2].y) / 2};
    const float radius =
        RadiusOf(FillRound(q, colour, Shade(colour, 0.6f), "coin", "coin rim", id, out, true), mid);
    const float glint = std::max(1.5f, radius * 0.3f);
    out.FillBox({mid.x - radius * 0.35f, mid.y - radius * 0.45f, glint, glint}, RgbaOf(0xfff8d0),
                "coin glint", id);
    return;
  }
  if (r.shape == "gate") {
    DrawGate(r, q, out);
    return;
  }
  if (r.shape == "checkpoint") {
    // A band across the road, chequered along its length, named above.
    const bool longAcross =
        (q[1].x - q[0].x) * (q[1].x - q[0].x) + (q[1].y - q[0].y) * (q[1].y - q[0].y) >=
        (q[2].x - q[1].x) * (q[2].x - q[1].x) + (q[2].y - q[1].y) * (q[2].y - q[1].y);
    const std::array<Point, 4> b = longAcross ? q : std::array<Point, 4>{q[1], q[2], q[3], q[0]};
    out.FillQuad(b, colour, "checkpoint", id);
    constexpr int kSquares = 8;
    for (int k = 0; k < kSquares; ++k) {
      const float t0 = static_cast<float>(k) / kSquares, t1 = static_cast<float>(k + 1) / kSquares;
      const bool top = k % 2 == 0;
      const Point a0 = Mix(b[0], b[1], t0), a1 = Mix(b[0], b[1], t1);
      const Point d0 = Mix(b[3], b[2], t0), d1 = Mix(b[3], b[2], t1);
      const Point m0 = Mix(a0, d0, 0.5f), m1 = Mix(a1, d1, 0.5f);
      out.FillQuad(
          top ? std::array<Point, 4>{a0, a1, m1, m0} : std::array<Point, 4>{m0, m1, d1, d0},
          RgbaOf(0xffffff, 220), "checkpoint square", id);
    }
    out.OutlineQuad(b, Shade(colour, 0.6f), 1.5f, "checkpoint", id);
    const float top = std::min({q[0].y, q[1].y, q[2].y, q[3].y});
    const float left = std::min({q[0].x, q[1].x, q[2].x, q[3].x});
    const float right = std::max({q[0].x, q[1].x, q[2].x, q[3].x});
    out.AddText({left - 40, top - 16, right - left + 80, 14}, MarkLabel(r), 13, colour,
                TextAlign::Centre, "volume label", id);
    return;
  }
  DrawRouteMarker(r, q, out);
}

void WorldView::DrawGate(const host::Renderer& r, const std::array<Point, 4>& q, DrawList& out) {
  // Its posts at both ends of its length; the bar from the first post across the road while it
  // is closed, swung along the road as it opens.
  const host::ObjectId id = r.gameObject().id();
  const bool longAcross =
      (q[1].x - q[0].x) * (q[1].x - q[0].x) + (q[1].y - q[0].y) * (q[1].y - q[0].y) >=
      (q[2].x - q[1].x) * (q[2].x - q[1].x) + (q[2].y - q[1].y) * (q[2].y - q[1].y);
  const std::array<Point, 4> b = longAcross ? q : std::array<Point, 4>{q[1], q[2], q[3], q[0]};
  const Point start = Mix(b[0], b[3], 0.5f), end = Mix(b[1], b[2], 0.5f);
  const Point across{end.x - start.x, end.y - start.y};
  const Point along{-across.y, across.x};
  const float open = GateOpenness(r.gameObject().GetComponent<host::Animator>());
  const float angle = open * 1.5707963f;
  const Point tip{start.x + across.x * std::cos(angle) + along.x * std::sin(angle),
                  start.y + across.y * std::cos(angle) + along.y * std::sin(angle)};
  const bool shut = open < 1;
  const Rgba bar = RgbaOf(shut ? 0xe03b3b : 0x36d16a);
  const float thick = std::max(3.0f, 0.5f * zoom_);
  out.AddLine(start, tip, bar, thick, shut ? "gate closed" : "gate open", id);
  // White bands on the bar.
  for (float t : {0.2f, 0.5f, 0.8f})
    out.AddLine(Mix(start, tip, t), Mix(start, tip, t + 0.08f), RgbaOf(0xffffff), thick,
                "gate band", id);
  const Rgba post = night_ ? NightOf(Opaque(ShapeColour(r))) : Opaque(ShapeColour(r));
  const float half = std::max(3.0f, 0.4f * zoom_);
  for (Point p : {start, end})
    out.FillBox({p.x - half, p.y - half, 2 * half, 2 * half}, post, "gate post", id);
  const float top = std::min({q[0].y, q[1].y, q[2].y, q[3].y});
  out.AddText({std::min(start.x, end.x) - 40, top - 18, std::fabs(end.x - start.x) + 80, 14},
              shut ? "gate closed" : "gate open", 15, RgbaOf(0xffffff), TextAlign::Centre,
              "volume label", id);
}

void WorldView::DrawRouteMarker(const host::Renderer& r, std::array<Point, 4> q, DrawList& out) {
  const host::ObjectId id = r.gameObject().id();
  q = AtLeast(q, kLeastMarkerPixels);
  const Point mid{(q[0].x + q[2].x) / 2, (q[0].y + q[2].y) / 2};
  Rgba colour = ShapeColour(r);
  if (night_) colour = NightOf(colour);
  const Rgba edge = Opaque(colour);
  Rgba fill = colour;
  fill.a = std::min<std::uint8_t>(fill.a, 120);
  if (r.shape == "arrow") {
    // An arrow the way the marker faces, over a faint ring.
    const std::array<Point, 8> ring =
        FillRound(q, fill, edge, "route marker", "route marker outline", id, out);
    const float radius = RadiusOf(ring, mid);
    const host::Vec3 f = r.transform().forward();
    Point dir{f.x, -f.z};
    const float len = std::sqrt(dir.x * dir.x + dir.y * dir.y);
    dir = len > 0 ? Point{dir.x / len, dir.y / len} : Point{0, -1};
    const Point side{-dir.y, dir.x};
    const Point tip{mid.x + dir.x * radius * 0.8f, mid.y + dir.y * radius * 0.8f};
    const Point tail{mid.x - dir.x * radius * 0.7f, mid.y - dir.y * radius * 0.7f};
    const float thick = std::max(3.0f, radius * 0.22f);
    out.AddLine(tail, tip, RgbaOf(0xffffff), thick, "marker arrow", id);
    for (float s : {-1.0f, 1.0f})
      out.AddLine(tip,
                  {tip.x - dir.x * radius * 0.45f + side.x * s * radius * 0.4f,
                   tip.y - dir.y * radius * 0.45f + side.y * s * radius * 0.4f},
                  RgbaOf(0xffffff), thick, "marker arrow", id);
    return;
  }
  const std::string number = std::to_string(MarkerNumber(r));
  if (r.shape == "lane") {
    // A flag on its pole, the number on the flag.
    const float h = std::max(kLeastMarkerPixels, std::fabs(q[2].y - q[0].y));
    const Point foot{mid.x - h * 0.3f, mid.y + h * 0.45f};
    const Point head{foot.x, foot.y - h};
    out.FillQuad(q, fill, "route marker", id);
    out.AddLine(foot, head, RgbaOf(0x303030), 2.5f, "flag pole", id);
    const Box flag{head.x, head.y, h * 0.75f, h * 0.5f};
    out.FillBox(flag, edge, "route flag", id);
    out.OutlineBox(flag, Shade(edge, 0.5f), 1.5f, "route flag", id);
    out.AddText(flag, number, std::max(12.0f, flag.h * 0.8f), RgbaOf(0xffffff), TextAlign::Centre,
                "marker number", id);
    return;
  }
  // A ring with the number in the middle.
  const std::array<Point, 8> ring =
      FillRound(q, fill, edge, "route marker", "route marker outline", id, out);
  for (std::size_t k = 0; k < 8; ++k)
    out.AddLine(ring[k], ring[(k + 1) % 8], edge, 3, "route marker outline", id);
  const float radius = RadiusOf(ring, mid);
  out.AddText({mid.x - radius, mid.y - radius * 0.6f, 2 * radius, radius * 1.2f}, number,
              std::max(12.0f, radius), RgbaOf(0xffffff), TextAlign::Centre, "marker number", id);
}

void WorldView::DrawHeadlights(const host::GameObject& bus, DrawList& out) {
  std::vector<const host::Light*> lights;
  LightsOf(bus, lights);
  for (const host::Light* l : lights) {
    // A beam from the light ahead along the ground, opening out.
    const host::Transform& t = l->transform();
    const float h = kBeamWidthMetres / 2;
    const std::array<Point, 4> q{ToScreen(t.TransformPoint({-1.1f, 0, 0})),
                                 ToScreen(t.TransformPoint({1.1f, 0, 0})),
                                 ToScreen(t.TransformPoint({h, 0, kBeamMetres})),
                                 ToScreen(t.TransformPoint({-h, 0, kBeamMetres}))};
    if (!OnScreen(q)) continue;
    const float strength = std::clamp(l->intensity, 0.0f, 2.0f) / 2;
    // The light's colour warmed a little, faint where it falls on the ground.
    const Rgba c = ToRgba(l->color);
    auto warm = [](std::uint8_t v, std::uint8_t w) {
      return static_cast<std::uint8_t>((v + w) / 2);
    };
    const Rgba beam{warm(c.r, kBeamWarmth.r), warm(c.g, kBeamWarmth.g), warm(c.b, kBeamWarmth.b),
                    static_cast<std::uint8_t>(35 + 40 * strength)};
    out.FillQuad(q, beam, "headlights", l->gameObject().id());
  }
}

float WorldView::FlashAt(double cycleSeconds) {
  for (float at : kFlashAt) {
    const double into = cycleSeconds - at;
    if (into >= 0 && into < kFlashSeconds)
      return 1.0f - 0.5f * static_cast<float>(into / kFlashSeconds);
  }
  return 0;
}

void WorldView::DrawFlashes(DrawList& out) {
  for (const host::Light* l : lightnings_) {
    const float flash = FlashAt(CycleTime(l->gameObject()));
    if (flash <= 0) continue;
    Rgba white = ToRgba(l->color);
    const float strength = std::clamp(l->intensity, 0.0f, 2.0f) / 2;
    white.a = static_cast<std::uint8_t>(200 * flash * std::max(0.4f, strength));
    out.FillBox(viewport_, white, "lightning", l->gameObject().id());
  }
}

bool WorldView::IsNight() const {
  if (const host::Material* sky = host::SkyMaterial()) {
    const auto& floats = sky->floats();
    if (auto it = floats.find("_Exposure"); it != floats.end()) return it->second < kNightExposure;
    return Brightness(sky->color()) < kNightLight;
  }
  // No sky: the steady lights of the scene (not those a bus carries).
  bool any = false;
  for (const host::Light* l : lights_) {
    const host::GameObject* o = &l->gameObject();
    if (std::any_of(vehicles_.begin(), vehicles_.end(),
                    [o](const host::GameObject* v) { return IsUnder(o, v); }))
      continue;
    if (Brightness(l->color) * l->intensity >= kNightLight) return false;
    any = true;
  }
  return any;
}

void WorldView::DrawVehicle(host::GameObject& o, DrawList& out) {
  host::Vec3 size = kDefaultBusSize;
  host::Vec3 centre;
  Rgba colour = GarageColour(selectedBus);
  if (auto* r = o.GetComponent<host::Renderer>()) {
    size = r->size;
    if (r->material || !IsWhite(r->color)) colour = ShapeColour(*r);
  } else if (auto* c = o.GetComponent<host::Collider>()) {
    size = c->size;
    centre = c->center;
  }
  auto q = BoxCorners(o.transform(), centre, size);
  if (!OnScreen(q)) return;
  out.FillQuad(q, colour, "bus", o.id());
  out.OutlineQuad(q, RgbaOf(0x101010), 1.5f, "bus outline", o.id());
  // The windscreen marks the front.
  Point a{q[0].x + (q[3].x - q[0].x) * 0.12f, q[0].y + (q[3].y - q[0].y) * 0.12f};
  Point b{q[1].x + (q[2].x - q[1].x) * 0.12f, q[1].y + (q[2].y - q[1].y) * 0.12f};
  out.AddLine(a, b, kWindscreen, 3, "windscreen", o.id());
}

void WorldView::DrawModel(const host::Renderer& r, Box place, float scale, DrawList& out) {
  float length = 0, height = 0;
  SideOf(r, length, height);
  const float L = length * scale, H = height * scale;
  const float wheel = H * 0.34f;
  // The body stands on its wheels, centred in its place; its front to the right.
  const float x = place.x + (place.w - L) / 2;
  const float y = place.y + (place.h - H - wheel * 0.35f) / 2;
  const host::ObjectId id = r.gameObject().id();
  const Rgba body = ShapeColour(r);
  out.FillBox({x - L * 0.04f, y + H + wheel * 0.3f, L * 1.08f, H * 0.06f}, kShowroomFloor,
              "bus stand", id);
  out.FillBox({x, y, L, H}, body, "bus model", id);
  // The skirt and the roof line in a darker shade of the body.
  out.FillBox({x, y + H * 0.82f, L, H * 0.18f}, Shade(body, 0.7f), "bus skirt", id);
  out.FillBox({x + L * 0.02f, y - H * 0.05f, L * 0.9f, H * 0.06f}, Shade(body, 0.8f), "bus roof",
              id);
  // The side windows from the back to the door, a pane for every 1.4 m or so.
  const float winTop = y + H * 0.14f, winH = H * 0.36f;
  const float first = x + L * 0.04f, last = x + L * 0.78f;
  const int panes = std::clamp(static_cast<int>(length / 1.4f), 3, 10);
  const float pitch = (last - first) / static_cast<float>(panes);
  for (int i = 0; i < panes; ++i)
    out.FillBox(
        {first + pitch * static_cast<float>(i) + pitch * 0.06f, winTop, pitch * 0.88f, winH},
        kGlass, "bus window", id);
  // The door behind the front wheel, and the windscreen at the front.
  out.FillBox({x + L * 0.8f, y + H * 0.14f, L * 0.08f, H * 0.68f}, kGlassDark, "bus door", id);
  out.FillBox({x + L * 0.9f, y + H * 0.1f, L * 0.09f, H * 0.5f}, kGlass, "bus windscreen", id);
  out.FillBox({x + L * 0.97f, y + H * 0.66f, L * 0.025f, H * 0.08f}, RgbaOf(0xfff2b0), "bus light",
              id);
  out.OutlineBox({x, y, L, H}, RgbaOf(0x101010), 1.5f, "bus outline", id);
  // The wheels, their hubs.
  for (float at : {0.2f, 0.8f}) {
    const float cx = x + L * at;
    out.FillBox({cx - wheel / 2, y + H - wheel * 0.65f, wheel, wheel}, kTyre, "bus wheel", id);
    out.FillBox({cx - wheel / 5, y + H - wheel * 0.65f + wheel * 0.3f, wheel * 0.4f, wheel * 0.4f},
                kHub, "bus wheel", id);
  }
}

bool WorldView::DrawShowroom(runtime::World& world, DrawList& out) {
  if (DrivingCamera(world) || !vehicles_.empty() || !ground_.empty() || blocks_.empty())
    return false;
  // The models are the bus-shaped renderers, else every one the scene shows.
  models_.clear();
  for (const host::Renderer* r : blocks_)
    if (r->shape == "bus") models_.push_back(r);
  if (models_.empty()) models_ = blocks_;
  // The free area, unless the interface leaves too little of the window free for a stand (then
  // the model stands behind the interface, in the middle of the window).
  const bool roomy =
      showroomArea.w * showroomArea.h >= kShowroomLeast * viewport_.w * viewport_.h &&
      showroomArea.h >= kShowroomLeast * viewport_.h;
  Box area = roomy ? showroomArea : viewport_;
  modelsArea_ = area;
  // Side by side, all at one scale: the one that fits the longest and the tallest.
  float lengths = 0, tallest = 0;
  for (const host::Renderer* r : models_) {
    float length = 0, height = 0;
    SideOf(*r, length, height);
    lengths += length;
    tallest = std::max(tallest, height * 1.4f);
  }
  const float scale = std::min(area.w * kShowroomFill / lengths, area.h * kShowroomFill / tallest);
  float x = area.x + (area.w - lengths * scale) / 2;
  out.FillBox(viewport_, kBackdrop, "backdrop");
  for (const host::Renderer* r : models_) {
    float length = 0, height = 0;
    SideOf(*r, length, height);
    DrawModel(*r, {x, area.y, length * scale, area.h}, scale, out);
    x += length * scale;
  }
  return true;
}

void WorldView::Draw(runtime::World& world, Box viewport, DrawList& out) {
  viewport_ = viewport;
  night_ = false;
  ground_.clear();
  blocks_.clear();
  people_.clear();
  volumes_.clear();
  solids_.clear();
  vehicles_.clear();
  hurdles_.clear();
  pumpkins_.clear();
  marks_.clear();
  lights_.clear();
  lightnings_.clear();
  screenCentre_ = {viewport.x + viewport.w / 2, viewport.y + viewport.h / 2};
  cameras_.clear();
  for (host::GameObject* root : world.sceneRoots()) Collect(*root);
  for (host::GameObject* root : world.keptRoots()) Collect(*root);
  FrameView(world);
  showroom_ = DrawShowroom(world, out);
  if (showroom_) return;

  // A scene with nothing on the ground (a menu) gets a plain backdrop under its interface.
  const bool city = !ground_.empty() || !blocks_.empty() || !solids_.empty() || !volumes_.empty() ||
                    !vehicles_.empty() || !people_.empty() || !hurdles_.empty();
  if (!city) {
    out.FillBox(viewport, kBackdrop, "backdrop");
    return;
  }
  night_ = IsNight();
  out.FillBox(viewport, night_ ? NightOf(kGround) : kGround, "ground");
  for (const host::Renderer* r : ground_) DrawRenderer(*r, out);
  for (const host::Renderer* r : blocks_) DrawRenderer(*r, out);
  for (const host::Collider* c : solids_) DrawSolid(*c, out);
  for (const host::Collider* c : volumes_) DrawVolume(*c, out);
  for (const host::Renderer* r : pumpkins_) DrawPumpkin(*r, out);
  for (const host::Renderer* r : marks_) DrawMark(*r, out);
  for (host::GameObject* h : hurdles_) DrawHurdle(*h, out);
  if (night_)
    for (host::GameObject* v : vehicles_) DrawHeadlights(*v, out);
  for (host::GameObject* v : vehicles_) DrawVehicle(*v, out);
  for (const host::Renderer* r : people_) DrawRenderer(*r, out);
  DrawFlashes(out);
  if (inStopScene()) {
    out.FillBox({viewport.x, viewport.y, viewport.w, 34}, RgbaOf(0x000000, 150), "stop scene");
    out.AddText({viewport.x, viewport.y + 4, viewport.w, 26}, caption_, 22, RgbaOf(0xffffff),
                TextAlign::Centre, "stop scene", stopCamera_);
  }
}

}  // namespace frontend
