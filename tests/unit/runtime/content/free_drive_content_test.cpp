// The free drive as shipped: the level object carries the route markers where the bus's handler
// switches them; the passenger routes run one after the other (route 0 from the spawn point,
// each next one from where the one before ends, never turning back on the spot), and a driver who
// follows them stays on the career city's roads, clear of its buildings, and passes each route's
// own volumes in the order that completes it (its box and its lane's boarding, then its
// destination's) and no other route's; each lane has its own boarding inside its box; the
// coins and checkpoints stand on the streets along the coin route, and the routes pass them;
// the manager has every object it holds for the bus; each route's passenger on every bus gets off
// by its own route's walk.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "runtime/content/json_node.h"
#include "runtime/content/tiled_map.h"

namespace {

using runtime::content::Json;
using runtime::content::MapObject;
using runtime::content::MapShape;
using runtime::content::TiledMap;

constexpr int kRoutes = 4;
constexpr float kBusHalfWidth = 2.55f / 2;
constexpr float kBusHalfLength = 12.5f / 2;       // the longest bus, the coach
constexpr float kFirstBusHalfLength = 12.0f / 2;  // the bus a fresh store drives
// The bus's heading at the end of the boarding, by the route chosen (the bus's trigger handler).
constexpr float kBoardingYaw[kRoutes] = {-74, -90, 90, 0};
// What each route's destination has, in the order the bus meets it: the stop shows route 0's
// passenger wherever it stands, so only route 0 docks; the passengers of routes 0 to 2 get off
// at the drop and walk, and route 3 has the alighting scene (never both at one destination: that
// scene hides the first destination marker shown, another route's if a walk left it shown).
const std::vector<std::string> kDestinationVolumes[kRoutes] = {
    {"FBusStop2 Stop 0", "FNdrop Drop 0"},
    {"FNdrop Drop 1"},
    {"FNdrop Drop 2"},
    {"FDropCut Alighting 3"}};
// The volume where each route's passengers get off.
const char* const kDropVolume[kRoutes] = {"Drop 0", "Drop 1", "Drop 2", "Alighting 3"};

std::string Read(const std::string& file) {
  std::ifstream in(std::string(BUSGAME_SOURCE_CONTENT) + "/" + file);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

Json Doc(const std::string& file) {
  return runtime::content::ParseJson(Read(file));
}

TiledMap Map(const std::string& file) {
  return runtime::content::ReadTiledMap(Doc(file));
}

struct Flat {
  float x = 0, z = 0;
};

// How far (x, z) lies outside a rectangle (negative: inside, by that much from its nearest edge).
float Outside(const MapObject& o, Flat p) {
  const float yaw = o.yaw * 3.14159265f / 180;
  const float dx = p.x - o.position.x, dz = p.z - o.position.z;
  const float across = std::fabs(dx * std::cos(yaw) - dz * std::sin(yaw)) - o.size.x / 2;
  const float along = std::fabs(dx * std::sin(yaw) + dz * std::cos(yaw)) - o.size.z / 2;
  return std::max(across, along);
}

// The points of a polyline, a metre apart along its legs.
std::vector<Flat> Walk(const MapObject& line) {
  std::vector<Flat> out;
  for (std::size_t i = 0; i + 1 < line.points.size(); ++i) {
    const Flat a{line.position.x + line.points[i].x, line.position.z + line.points[i].z};
    const Flat b{line.position.x + line.points[i + 1].x, line.position.z + line.points[i + 1].z};
    const int steps = std::max(1, static_cast<int>(std::hypot(b.x - a.x, b.z - a.z)));
    for (int s = 0; s < steps; ++s) {
      const float t = static_cast<float>(s) / static_cast<float>(steps);
      out.push_back({a.x + (b.x - a.x) * t, a.z + (b.z - a.z) * t});
    }
  }
  const host::Vec3 last = line.points.back();
  out.push_back({line.position.x + last.x, line.position.z + last.z});
  return out;
}

struct FreeDrive : ::testing::Test {
  static void SetUpTestSuite() {
    city = new TiledMap(Map("maps/new_city1.tmj"));
    level = new Json(Doc("templates/free_drive_level.json")["objects"][0]);
    map = new TiledMap(Map((*level)["map"].get<std::string>()));
    scene = new Json(Doc("scenes/free_drive.json"));
    // the destinations' volumes stand under their destination markers: read them as the map's
    for (int k = 0; k < kRoutes; ++k) {
      const Json& marker = (*level)["children"][3 * k + 1];
      if (!marker.contains("children")) continue;
      for (const Json& v : marker["children"]) map->objects.push_back(MarkerVolume(marker, v));
    }
  }
  static void TearDownTestSuite() {
    delete city;
    delete level;
    delete map;
    delete scene;
  }

  // A trigger volume that is a child of a marker of the level object, in the world's frame.
  static MapObject MarkerVolume(const Json& marker, const Json& v) {
    MapObject o;
    o.name = v["name"];
    o.tag = v.value("tag", "Untagged");
    o.shape = MapShape::Rectangle;
    o.collider = false;
    for (const Json& c : v["components"])
      if (c["type"] == "Collider") {
        o.collider = c.value("isTrigger", false);
        o.size = {c["size"][0].get<float>(), c["size"][1].get<float>(), c["size"][2].get<float>()};
      }
    o.position = {marker["position"][0].get<float>() + v["position"][0].get<float>(),
                  marker["position"][1].get<float>() + v["position"][1].get<float>(),
                  marker["position"][2].get<float>() + v["position"][2].get<float>()};
    return o;
  }

  static const MapObject* Find(const TiledMap& m, const std::string& name) {
    for (const MapObject& o : m.objects)
      if (o.name == name) return &o;
    return nullptr;
  }
  static std::vector<const MapObject*> Tagged(const std::string& tag) {
    std::vector<const MapObject*> out;
    for (const MapObject& o : map->objects)
      if (o.tag == tag) out.push_back(&o);
    return out;
  }
  static const Json* SceneObject(const std::string& name) {
    for (const Json& o : (*scene)["objects"])
      if (o.value("name", "") == name) return &o;
    return nullptr;
  }
  static const Json& Manager() {
    for (const Json& c : SceneObject("FreeDriveManager")->at("components"))
      if (c["type"] == "FreeGamePlayManager") return c;
    throw std::runtime_error("no manager");
  }
  static Flat Spawn() {
    const Json& start = SceneObject("StartPoints")->at("children")[0]["position"];
    return {start[0].get<float>(), start[2].get<float>()};
  }

  // Whether the bus's middle at p stands on a road of the city with room to its sides, and how
  // far it keeps from the nearest building.
  static bool OnRoad(Flat p) {
    for (const MapObject& o : city->objects)
      if (o.renderShape == "road" && Outside(o, p) < -kBusHalfWidth) return true;
    return false;
  }
  static float ClearOfBuildings(Flat p) {
    float nearest = 1e9f;
    for (const MapObject& o : city->objects)
      if (o.solid) nearest = std::min(nearest, Outside(o, p));
    return nearest;
  }

  // The front of a bus (the coach) whose middle stands at points[i], heading for points[i + 1].
  static Flat Front(const std::vector<Flat>& points, std::size_t i) {
    const std::size_t from = i + 1 < points.size() ? i : i - 1;
    const float dx = points[from + 1].x - points[from].x, dz = points[from + 1].z - points[from].z;
    const float n = std::hypot(dx, dz);
    return {points[i].x + kBusHalfLength * dx / n, points[i].z + kBusHalfLength * dz / n};
  }

  // The volumes of the free-drive map that the front of a bus whose middle follows the points
  // enters, in order.
  static std::vector<const MapObject*> Entered(const std::vector<Flat>& points) {
    std::vector<const MapObject*> out;
    std::vector<const MapObject*> inside;
    for (std::size_t i = 0; i < points.size(); ++i) {
      const Flat p = Front(points, i);
      std::vector<const MapObject*> now;
      for (const MapObject& o : map->objects)
        if (o.shape == MapShape::Rectangle && o.collider && Outside(o, p) < 0) now.push_back(&o);
      for (const MapObject* o : now)
        if (std::find(inside.begin(), inside.end(), o) == inside.end()) out.push_back(o);
      inside = now;
    }
    return out;
  }

  static inline TiledMap* city = nullptr;
  static inline Json* level = nullptr;
  static inline TiledMap* map = nullptr;
  static inline Json* scene = nullptr;
};

TEST_F(FreeDrive, TheLevelObjectCarriesTheRouteMarkersAsTheHandlerCountsThem) {
  const Json& children = (*level)["children"];
  ASSERT_GT(children.size(), 18u);
  for (int k = 0; k < kRoutes; ++k) {
    SCOPED_TRACE(k);
    const std::string route = "Route " + std::to_string(k);
    // selection and destination hidden until the bus chooses and boards; the pick-up shown
    EXPECT_EQ(children[3 * k]["name"], route + " Selection");
    EXPECT_FALSE(children[3 * k].value("active", true));
    EXPECT_EQ(children[3 * k + 1]["name"], route + " Destination");
    EXPECT_FALSE(children[3 * k + 1].value("active", true));
    EXPECT_EQ(children[3 * k + 2]["name"], route + " Pick-up");
    EXPECT_TRUE(children[3 * k + 2].value("active", true));
    // the destination marker stands where the route's passengers get off
    const MapObject* stop = Find(*map, kDropVolume[k]);
    ASSERT_TRUE(stop);
    const Json& at = children[3 * k + 1]["position"];
    EXPECT_LT(Outside(*stop, {at[0].get<float>(), at[2].get<float>()}), 0);
  }
  EXPECT_EQ(children[18]["name"], "After Drop");
  EXPECT_FALSE(children[18].value("active", true));
  // one box and one boarding volume per route's lane; route 0's stop, the drops of routes 0 to 2
  // and route 3's alighting
  EXPECT_EQ(Tagged("FPickCut").size(), static_cast<std::size_t>(kRoutes));
  for (const char* tag : {"P1Box", "P2Box", "P3Box", "P4Box"}) EXPECT_EQ(Tagged(tag).size(), 1u);
  EXPECT_EQ(Tagged("FBusStop2").size(), 1u);
  EXPECT_EQ(Tagged("FNdrop").size(), 3u);
  EXPECT_EQ(Tagged("FDropCut").size(), 1u);
}

// A destination's volumes are there only while its route's passengers ride: a bus driven through
// a destination before boarding (or after its passengers got off) meets nothing there.
TEST_F(FreeDrive, EachDestinationsVolumesAreChildrenOfItsHiddenMarker) {
  const Json& children = (*level)["children"];
  for (int k = 0; k < kRoutes; ++k) {
    SCOPED_TRACE(k);
    const Json& marker = children[3 * k + 1];
    EXPECT_FALSE(marker.value("active", true));
    ASSERT_TRUE(marker.contains("children"));
    std::vector<std::string> under;
    for (const Json& v : marker["children"]) {
      under.push_back(v.value("tag", "") + " " + v["name"].get<std::string>());
      EXPECT_TRUE(v.value("active", true));
      EXPECT_FALSE(v.contains("rotation"));
    }
    EXPECT_EQ(under, kDestinationVolumes[k]);
  }
  // and the level's map has none of its own
  for (const char* tag : {"FBusStop2", "FNdrop", "FDropCut"})
    for (const MapObject* o : Tagged(tag)) EXPECT_EQ(o->id, 0) << o->name << " in the map";
}

// Whether the way turns back at point i (the legs either side more than 120 degrees apart).
bool TurnsBack(Flat a, Flat b, Flat c) {
  const float ux = b.x - a.x, uz = b.z - a.z, vx = c.x - b.x, vz = c.z - b.z;
  return ux * vx + uz * vz < -0.5f * std::hypot(ux, uz) * std::hypot(vx, vz);
}

TEST_F(FreeDrive, EachRouteRunsOnTheRoadsFromWhereTheLastEndedThroughItsVolumesInOrder) {
  const char* boxes[kRoutes] = {"P1Box", "P2Box", "P3Box", "P4Box"};
  std::vector<Flat> before;  // the route before, a metre apart
  int coins = 0, checkpoints = 0;
  for (int k = 0; k < kRoutes; ++k) {
    SCOPED_TRACE(k);
    const MapObject* route = Find(*map, "Route " + std::to_string(k));
    ASSERT_TRUE(route && route->shape == MapShape::Polyline);
    const std::vector<Flat> points = Walk(*route);
    ASSERT_GE(points.size(), 3u);
    const Flat start = k == 0 ? Spawn() : before.back();
    EXPECT_NEAR(points.front().x, start.x, 0.01);
    EXPECT_NEAR(points.front().z, start.z, 0.01);
    // the bus goes on the way it was heading: no turning back on the spot, within the route or
    // where it takes over from the one before
    std::vector<Flat> way = points;
    if (k > 0) way.insert(way.begin(), before[before.size() - 3]);
    for (std::size_t i = 0; i + 2 < way.size(); ++i)
      EXPECT_FALSE(TurnsBack(way[i], way[i + 1], way[i + 2]))
          << "turns back at " << way[i + 1].x << ", " << way[i + 1].z;
    before = points;
    for (const Flat& p : points) {
      ASSERT_TRUE(OnRoad(p)) << p.x << ", " << p.z;
      ASSERT_GT(ClearOfBuildings(p), 6) << p.x << ", " << p.z;
    }
    // after the boarding the route boxes no longer matter: their boarding volume is gone
    std::vector<std::string> seen;
    bool boarded = false;
    for (const MapObject* o : Entered(points)) {
      coins += o->tag == "FCoins" ? 1 : 0;
      checkpoints += o->tag == "FCheckpointx" ? 1 : 0;
      if (o->tag == "FCoins" || o->tag == "FCheckpointx") continue;
      if (boarded && o->tag.size() == 5 && o->tag.compare(2, 3, "Box") == 0) continue;
      boarded = boarded || o->tag == "FPickCut";
      seen.push_back(o->tag + " " + o->name);
    }
    const std::string n = std::to_string(k);
    std::vector<std::string> expected = {std::string(boxes[k]) + " Route " + n + " Box",
                                         "FPickCut Boarding " + n};
    expected.insert(expected.end(), kDestinationVolumes[k].begin(), kDestinationVolumes[k].end());
    EXPECT_EQ(seen, expected);
  }
  // the routes take in the coins and the plain checkpoints the coin route has, all but a few
  EXPECT_GE(coins, static_cast<int>(Tagged("FCoins").size()) - 2);
  EXPECT_EQ(checkpoints, static_cast<int>(Tagged("FCheckpointx").size()));
}

TEST_F(FreeDrive, EachLaneHasItsOwnBoardingInsideItsBox) {
  const char* boxes[kRoutes] = {"P1Box", "P2Box", "P3Box", "P4Box"};
  for (int k = 0; k < kRoutes; ++k) {
    SCOPED_TRACE(k);
    const MapObject* boarding = Find(*map, "Boarding " + std::to_string(k));
    ASSERT_TRUE(boarding);
    EXPECT_EQ(boarding->tag, "FPickCut");
    // its corners lie in its lane's box and in no other lane's
    for (float sx : {-0.49f, 0.49f})
      for (float sz : {-0.49f, 0.49f}) {
        const Flat corner{boarding->position.x + sx * boarding->size.x,
                          boarding->position.z + sz * boarding->size.z};
        for (int j = 0; j < kRoutes; ++j)
          EXPECT_EQ(Outside(*Tagged(boxes[j]).front(), corner) < 0, j == k)
              << boxes[j] << " at " << corner.x << ", " << corner.z;
      }
  }
}

TEST_F(FreeDrive, TheBusDockedAtAStopStandsInItsDrop) {
  const std::vector<const MapObject*> stops = Tagged("FBusStop2");
  ASSERT_FALSE(stops.empty());
  for (const MapObject* stop : stops) {
    SCOPED_TRACE(stop->name);
    const MapObject* drop = Find(*map, "Drop " + stop->name.substr(stop->name.find(' ') + 1));
    ASSERT_TRUE(drop);
    EXPECT_EQ(drop->tag, "FNdrop");
    // docking puts the bus's middle at the stop's, inside the drop
    EXPECT_LT(Outside(*drop, {stop->position.x, stop->position.z}), 0);
  }
}

TEST_F(FreeDrive, TheBusMeetsTheBoardingInsideItsRouteBoxWithRoomToBeTurned) {
  const char* boxes[kRoutes] = {"P1Box", "P2Box", "P3Box", "P4Box"};
  for (int k = 0; k < kRoutes; ++k) {
    SCOPED_TRACE(k);
    const MapObject* boarding = Find(*map, "Boarding " + std::to_string(k));
    ASSERT_TRUE(boarding);
    const std::vector<Flat> points = Walk(*Find(*map, "Route " + std::to_string(k)));
    std::size_t at = 0;
    while (at < points.size() && Outside(*boarding, Front(points, at)) >= 0) ++at;
    ASSERT_LT(at, points.size());
    const Flat middle = points[at];
    // the bus stands in its route's box (its front is, at least) and, turned about its middle
    // the way the boarding turns it, in no other route's box: only its own route is chosen
    EXPECT_LT(Outside(*Tagged(boxes[k]).front(), Front(points, at)), 0);
    const float yaw = kBoardingYaw[k] * 3.14159265f / 180;
    for (float along = -kFirstBusHalfLength; along <= kFirstBusHalfLength; along += 0.25f)
      for (float across : {-kBusHalfWidth, 0.0f, kBusHalfWidth}) {
        const Flat p{middle.x + along * std::sin(yaw) + across * std::cos(yaw),
                     middle.z + along * std::cos(yaw) - across * std::sin(yaw)};
        for (int j = 0; j < kRoutes; ++j)
          if (j != k) {
            EXPECT_GE(Outside(*Tagged(boxes[j]).front(), p), 0)
                << "turned, the bus reaches into " << boxes[j] << " at " << p.x << ", " << p.z;
          }
      }
    // and leaves it the way the boarding turns the bus: the first leg after the boarding point
    const MapObject& route = *Find(*map, "Route " + std::to_string(k));
    std::size_t leg = 0;
    while (leg + 1 < route.points.size() &&
           !(route.position.z + route.points[leg].z >= middle.z - 0.5f &&
             std::fabs(route.position.x + route.points[leg].x - middle.x) < 0.5f))
      ++leg;
    ASSERT_LT(leg + 1, route.points.size());
    const float dx = route.points[leg + 1].x - route.points[leg].x;
    const float dz = route.points[leg + 1].z - route.points[leg].z;
    float turn = std::atan2(dx, dz) * 180 / 3.14159265f - kBoardingYaw[k];
    turn = std::remainder(turn, 360.0f);
    EXPECT_LT(std::fabs(turn), 20) << "leaves at " << turn << " degrees from the boarding's turn";
    // the boarding turns the bus about its middle: all round it, the road and no building
    for (int d = 0; d < 16; ++d) {
      const float a = static_cast<float>(d) * 3.14159265f / 8;
      const Flat end{middle.x + kBusHalfLength * std::sin(a),
                     middle.z + kBusHalfLength * std::cos(a)};
      bool road = false;
      for (const MapObject& o : city->objects)
        road = road || (o.renderShape == "road" && Outside(o, end) < 0);
      EXPECT_TRUE(road) << end.x << ", " << end.z;
      EXPECT_GT(ClearOfBuildings(end), 0) << end.x << ", " << end.z;
    }
  }
}

TEST_F(FreeDrive, TheCoinsAndCheckpointsStandOnTheStreetsAlongTheCoinRoute) {
  const MapObject* coinRoute = Find(*map, "Coin Route");
  ASSERT_TRUE(coinRoute);
  const std::vector<Flat> points = Walk(*coinRoute);
  for (const Flat& p : points) ASSERT_TRUE(OnRoad(p)) << p.x << ", " << p.z;
  auto near = [&](Flat p) {
    float best = 1e9f;
    for (const Flat& q : points) best = std::min(best, std::hypot(p.x - q.x, p.z - q.z));
    return best;
  };
  std::vector<Flat> places;
  for (const char* tag : {"FCoins", "FCheckpointx"})
    for (const MapObject* o : Tagged(tag)) places.push_back({o->position.x, o->position.z});
  for (const Json& c : (*level)["children"])
    if (c.value("tag", "") == "FCheckpointz") {
      places.push_back({c["position"][0].get<float>(), c["position"][2].get<float>()});
      bool gate = false, opens = false;
      for (const Json& comp : c["components"]) {
        gate = gate || comp["type"] == "ParkingGate";
        if (comp["type"] == "Animator")
          for (const Json& t : comp["transitions"])
            opens = opens || t.value("trigger", "") == "open";
      }
      EXPECT_TRUE(gate && opens) << c["name"];
    }
  EXPECT_GE(Tagged("FCoins").size(), 20u);
  for (const Flat& p : places) {
    EXPECT_TRUE(OnRoad(p)) << p.x << ", " << p.z;
    EXPECT_GT(ClearOfBuildings(p), 6) << p.x << ", " << p.z;
    EXPECT_LT(near(p), 1.0f) << p.x << ", " << p.z;
  }
  // the coin route meets none of the passenger routes' volumes
  for (const MapObject* o : Entered(points)) {
    EXPECT_TRUE(o->tag == "FCoins" || o->tag == "FCheckpointx") << o->name;
  }
}

TEST_F(FreeDrive, TheManagerHoldsEveryObjectItSwitches) {
  const Json& m = Manager();
  for (const char* field :
       {"Missions",      "Environment", "buses",           "PlayerPosition", "DriveCamera",
        "controllers",   "fade",        "Engine",          "objective",      "Boxtext",
        "loadingscreen", "loadingbar",  "SpeedMeter",      "Transport1",     "Transport2",
        "checkpoint",    "FcoinScore",  "checkpointScore", "ButtonSound",    "SkipCutScene",
        "CutScene",      "timerr",      "PromoGameA"}) {
    ASSERT_TRUE(m.contains(field)) << field;
    EXPECT_FALSE(m[field].is_null()) << field;
  }
  EXPECT_EQ(m["Missions"], Json::array({"FreeDriveLevel"}));
  EXPECT_EQ(m["buses"].size(), 6u);
  EXPECT_EQ(m.value("Level_Index", 0), 0);
  ASSERT_TRUE(SceneObject("MiniMapCamera"));
}

const Json* Component(const Json& object, const std::string& type) {
  if (!object.contains("components")) return nullptr;
  for (const Json& c : object["components"])
    if (c["type"] == type) return &c;
  return nullptr;
}

const Json* Child(const Json& object, const std::string& name) {
  for (const Json& c : object["children"])
    if (c["name"] == name) return &c;
  return nullptr;
}

// Every bus's passenger of each route (as its trigger handler names them) gets off by its own
// route's walk: its animator's entry state starts that walk, and the walk leads from the bus's
// side out past it, on waypoints beside the figure under the bus, so that their places compare.
TEST(FreeDriveBus, EachRoutesPassengerWalksOffByItsOwnRoutesWalk) {
  const char* fields[kRoutes] = {"passenger", "passenger1", "passenger2", "passenger3"};
  const char* walks[kRoutes] = {"FmovePassenger", "FmovePassenger1", "FmovePassenger2",
                                "FmovePassenger3"};
  for (int i = 0; i < 6; ++i) {
    const Json doc = Doc("templates/bus_" + std::to_string(i) + ".json");
    const Json& bus = doc["objects"][0];
    const std::string prefix = bus["name"].get<std::string>() + "/";
    const Json* handler = Component(bus, "TriggerEnter");
    ASSERT_TRUE(handler) << i;
    for (int k = 0; k < kRoutes; ++k) {
      SCOPED_TRACE(prefix + fields[k]);
      const std::string path = (*handler)[fields[k]];
      ASSERT_EQ(path.rfind(prefix, 0), 0u);
      const Json* figure = Child(bus, path.substr(prefix.size()));
      ASSERT_TRUE(figure);
      EXPECT_FALSE(figure->value("active", true));
      const Json* walker = Component(*figure, "dropassengers");
      const Json* animator = Component(*figure, "Animator");
      ASSERT_TRUE(walker && animator);
      const Json& entry = (*animator)["states"][0];
      ASSERT_EQ(entry["events"].size(), 1u);
      EXPECT_EQ(entry["events"][0]["operation"], walks[k]);
      EXPECT_GT(entry["events"][0]["time"].get<float>(), 0.5f);
      const Json& waypoints = (*walker)["waypoints"];
      ASSERT_FALSE(waypoints.empty());
      float x = (*figure)["position"][0].get<float>();
      for (const Json& w : waypoints) {
        const std::string wp = w;
        ASSERT_EQ(wp.rfind(prefix, 0), 0u) << wp;
        const Json* point = Child(bus, wp.substr(prefix.size()));
        ASSERT_TRUE(point) << wp;
        const float next = (*point)["position"][0].get<float>();
        EXPECT_GT(next, x) << wp;  // on away from the bus's side
        x = next;
      }
      EXPECT_GT(x, kBusHalfWidth + 3) << "the walk ends short of the pavement";
    }
  }
}

}  // namespace
