// The parking courses as shipped: a driver who follows a course's route ends in its bay, over the
// spot that completes the level, without brushing a hurdle on the way; everything stands inside
// the lot's walls; the preview camera is on the levels that play one; no two courses are alike.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <set>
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

constexpr int kLevels = 20;
constexpr float kBusHalfWidth = 2.55f / 2;
constexpr float kBusLength = 12.5f;  // the longest bus, the coach
constexpr float kShortestBus = 10.0f;

std::string Read(const std::string& file) {
  std::ifstream in(std::string(BUSGAME_SOURCE_CONTENT) + "/" + file);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

TiledMap Map(const std::string& file) {
  return runtime::content::ReadTiledMap(runtime::content::ParseJson(Read(file)));
}

std::string Numbered(const char* pattern, int level) {
  char name[64];
  std::snprintf(name, sizeof name, pattern, level);
  return name;
}

struct Flat {
  float x = 0, z = 0;
};

float Distance(Flat p, Flat a, Flat b) {
  const float dx = b.x - a.x, dz = b.z - a.z;
  float t = ((p.x - a.x) * dx + (p.z - a.z) * dz) / (dx * dx + dz * dz);
  t = std::clamp(t, 0.0f, 1.0f);
  return std::hypot(p.x - a.x - t * dx, p.z - a.z - t * dz);
}

// A course: its template's spot, preview and route, and its map's objects.
struct Course {
  Json root;
  TiledMap map;
  const Json* Child(const std::string& name) const {
    for (const Json& c : root["children"])
      if (c.value("name", "") == name) return &c;
    return nullptr;
  }
  std::vector<Flat> Route() const {
    std::vector<Flat> points;
    for (const Json& p : Child("Route")->at("components")[0]["points"])
      points.push_back({p[0].get<float>(), p[2].get<float>()});
    return points;
  }
  // The way the bus's centre goes: the route's end is where its leading end stops, so the centre
  // stops short of it along the last leg by half the bus's length, the shortest bus deepest.
  std::vector<Flat> CentreRoute() const {
    std::vector<Flat> points = Route();
    const Flat a = points[points.size() - 2], b = points.back();
    const float l = std::hypot(b.x - a.x, b.z - a.z);
    const float back = kShortestBus / 2;
    points.back() = {b.x - (b.x - a.x) / l * back, b.z - (b.z - a.z) / l * back};
    return points;
  }
  std::vector<int> Reverse() const {
    const Json& route = Child("Route")->at("components")[0];
    return route.contains("reverse") ? route["reverse"].get<std::vector<int>>()
                                     : std::vector<int>{};
  }
};

Course Load(int level) {
  Course c;
  Json doc = runtime::content::ParseJson(Read(Numbered("templates/parking_%02d.json", level)));
  c.root = doc["objects"][0];
  c.map = Map(c.root["map"].get<std::string>());
  return c;
}

// A point in the spot's frame: across the bay, and along it from the bay's middle.
Flat InSpot(const Json& spot, Flat p) {
  const float yaw = spot["rotation"][1].get<float>() * 3.14159265f / 180;
  const float dx = p.x - spot["position"][0].get<float>();
  const float dz = p.z - spot["position"][2].get<float>();
  return {dx * std::cos(yaw) - dz * std::sin(yaw), dx * std::sin(yaw) + dz * std::cos(yaw)};
}

TEST(ParkingCourses, TheSpotIsChildZeroWithItsSuccessMarkHidden) {
  for (int level = 0; level < kLevels; ++level) {
    SCOPED_TRACE(level);
    const Course c = Load(level);
    const Json& spot = c.root["children"][0];
    EXPECT_EQ(spot["tag"], "ParkLevelComplete");
    EXPECT_TRUE(spot["components"][0]["isTrigger"].get<bool>());
    ASSERT_GE(spot["children"].size(), 2u);
    EXPECT_EQ(spot["children"][1]["name"], "Success Mark");
    EXPECT_FALSE(spot["children"][1]["active"].get<bool>());
  }
}

// The lengths of the buses a player may choose: their bodies' colliders, along the bus.
std::vector<float> BusLengths() {
  std::vector<float> lengths;
  for (int i = 0;; ++i) {
    const std::string text = Read(Numbered("templates/bus_%d.json", i));
    if (text.empty()) break;
    const Json doc = runtime::content::ParseJson(text);
    for (const Json& c : doc["objects"][0]["components"])
      if (c.value("type", "") == "Collider") lengths.push_back(c["size"][2].get<float>());
  }
  return lengths;
}

// The route's end is where the bus's leading end stops (its nose driving in, its tail backing
// in): there it lies on the spot's volume, which completes the level as the leading end enters
// it, well short of the bay's back barrier, whatever the bus's length. A player's bus, the
// shortest and the longest alike, can lie over the spot wholly inside the bay's lines, short of
// the barrier.
TEST(ParkingCourses, EveryBusReachesTheSpotInsideTheBayShortOfItsBarrier) {
  const std::vector<float> lengths = BusLengths();
  ASSERT_EQ(lengths.size(), 6u);
  const auto [shortest, longest] = std::minmax_element(lengths.begin(), lengths.end());
  EXPECT_FLOAT_EQ(*shortest, kShortestBus);
  EXPECT_FLOAT_EQ(*longest, kBusLength);
  for (int level = 0; level < kLevels; ++level) {
    SCOPED_TRACE(level);
    const Course c = Load(level);
    const Json& spot = c.root["children"][0];
    const Json& lines = spot["children"][0]["components"][0]["size"];
    const float bayWidth = lines[0].get<float>(), bayLength = lines[2].get<float>();
    const float mouth = -bayLength / 2;
    const Json& volume = spot["components"][0];
    const float spotFrom = volume["center"][2].get<float>() - volume["size"][2].get<float>() / 2;
    const float spotTo = spotFrom + volume["size"][2].get<float>();
    // The back barrier's face towards the bay.
    float barrier = 1e9f;
    for (const MapObject& o : c.map.objects)
      if (o.name == "Bay Barrier")
        barrier = InSpot(spot, {o.position.x, o.position.z}).z - std::min(o.size.x, o.size.z) / 2;
    ASSERT_LT(barrier, 1e8f);
    EXPECT_GT(barrier, bayLength / 2 - 0.05f);
    const std::vector<Flat> route = c.Route();
    const Flat end = InSpot(spot, route.back());
    const Flat before = InSpot(spot, route[route.size() - 2]);
    // The last leg runs along the bay's middle, into it.
    EXPECT_NEAR(end.x, 0, 0.05);
    EXPECT_NEAR(before.x, 0, 0.05);
    EXPECT_GT(end.z, before.z);
    // The leading end at the route's end: on the spot, with room to roll on a little as the bus
    // brakes, and half a metre at least short of the barrier.
    EXPECT_GT(end.z, spotFrom + 0.2f);
    EXPECT_LT(end.z + 0.3f, spotTo);
    EXPECT_LT(end.z + 0.5f, barrier);
    EXPECT_LT(kBusHalfWidth * 2, bayWidth);
    for (const float length : {*shortest, *longest}) {
      SCOPED_TRACE(length);
      // The last leg holds the bus's centre when its leading end stands at the end.
      EXPECT_GT(end.z - before.z, length / 2 + 1);
      // The depths the leading end may lie at with the bus wholly inside the bay's lines and
      // short of the barrier take in half a metre of the spot at least.
      const float deepest = std::min(barrier, spotTo);
      const float shallowest = std::max(mouth + length, spotFrom);
      EXPECT_GT(deepest - shallowest, 0.5f - 0.01f);
    }
  }
}

TEST(ParkingCourses, NoHurdleStandsInTheWayOfTheRoute) {
  for (int level = 0; level < kLevels; ++level) {
    SCOPED_TRACE(level);
    const Course c = Load(level);
    const std::vector<Flat> route = c.CentreRoute();
    int hurdles = 0;
    for (const MapObject& o : c.map.objects) {
      if (o.tag != "EnemyH") continue;
      ++hurdles;
      EXPECT_TRUE(o.collider && !o.solid) << o.name;
      EXPECT_FALSE(o.renderShape.empty()) << o.name;
      const float radius = std::hypot(o.size.x, o.size.z) / 2;
      float nearest = 1e9f;
      for (std::size_t i = 0; i + 1 < route.size(); ++i)
        nearest = std::min(nearest, Distance({o.position.x, o.position.z}, route[i], route[i + 1]));
      EXPECT_GT(nearest - radius, kBusHalfWidth) << o.name;
    }
    EXPECT_GE(hurdles, 10);
  }
}

// Backing a twelve-metre bus into a bay, its tail turning about the rear axle, swings its nose some
// eleven metres across: the lane's far edge is left open across from a bay backed into, from 6 m
// before the bay's middle to 18 m past it (the bus drives on past the bay before backing in).
TEST(ParkingCourses, TheLaneIsOpenAcrossFromABayBackedInto) {
  for (int level = 0; level < kLevels; ++level) {
    SCOPED_TRACE(level);
    const Course c = Load(level);
    const std::vector<int> reverse = c.Reverse();
    if (reverse.empty()) continue;
    const std::vector<Flat> route = c.Route();
    const std::size_t first = static_cast<std::size_t>(reverse.front());
    ASSERT_GE(first, 2u);
    // In front of the bay on the lane, the lane's way past it, and the way into the bay.
    const Flat front = route[first], from = route[first - 2], to = route[first - 1];
    const float ll = std::hypot(to.x - from.x, to.z - from.z);
    const Flat lane{(to.x - from.x) / ll, (to.z - from.z) / ll};
    const Flat end = route.back();
    const float il = std::hypot(end.x - front.x, end.z - front.z);
    const Flat into{(end.x - front.x) / il, (end.z - front.z) / il};
    int beside = 0;
    for (const MapObject& o : c.map.objects) {
      if (o.tag != "EnemyH" || o.name.rfind("Cone ", 0) != 0) continue;
      const float dx = o.position.x - front.x, dz = o.position.z - front.z;
      const float across = dx * into.x + dz * into.z, along = dx * lane.x + dz * lane.z;
      // The lane's far edge lies a lane's width less 1.5 m across from the point in front of the
      // bay; its near edge 1.5 m towards the bay.
      if (along > -6 && along < 18 && across > -10 && across < -4) {
        ADD_FAILURE() << o.name << " across from the bay at " << along << " m along";
      }
      if (std::fabs(across - 1.5f) < 0.5f) ++beside;
    }
    // The near edge keeps its cones.
    EXPECT_GT(beside, 0);
  }
}

TEST(ParkingCourses, EverythingStandsInsideTheLotAndClearOfItsSolidProps) {
  const TiledMap lot = Map("maps/parking_lot.tmj");
  const MapObject* surface = nullptr;
  for (const MapObject& o : lot.objects)
    if (o.name == "Lot Surface") surface = &o;
  ASSERT_TRUE(surface);
  for (int level = 0; level < kLevels; ++level) {
    SCOPED_TRACE(level);
    const Course c = Load(level);
    std::vector<Flat> places = c.Route();
    for (const MapObject& o : c.map.objects) places.push_back({o.position.x, o.position.z});
    for (const Flat& p : places) {
      EXPECT_LT(std::fabs(p.x - surface->position.x), surface->size.x / 2 - 4) << p.x;
      EXPECT_LT(std::fabs(p.z - surface->position.z), surface->size.z / 2 - 4) << p.z;
      for (const MapObject& o : lot.objects) {
        if (!o.solid) continue;
        const bool inside = std::fabs(p.x - o.position.x) < o.size.x / 2 + 3 &&
                            std::fabs(p.z - o.position.z) < o.size.z / 2 + 3;
        EXPECT_FALSE(inside) << o.name << " at " << p.x << ", " << p.z;
      }
    }
  }
}

TEST(ParkingCourses, ThePreviewCameraIsOnTheLevelsThatPlayOne) {
  const std::set<int> withPreview{0, 1, 2, 3, 7};
  for (int level = 0; level < kLevels; ++level) {
    SCOPED_TRACE(level);
    const Course c = Load(level);
    const Json* preview = c.Child("CutScene");
    EXPECT_EQ(preview != nullptr, withPreview.count(level) == 1);
    if (preview) {
      EXPECT_NE(preview->value("active", true), false);
    }
    for (const MapObject& o : c.map.objects) EXPECT_NE(o.name, "CutScene");
  }
}

TEST(ParkingCourses, LaterLevelsReverseIntoTheirBayAndNoTwoCoursesAreAlike) {
  std::set<std::string> seen;
  int reversing = 0;
  for (int level = 0; level < kLevels; ++level) {
    SCOPED_TRACE(level);
    const Course c = Load(level);
    const std::vector<int> reverse = c.Reverse();
    const int points = static_cast<int>(c.Route().size());
    // The reversed points are the last ones: the bus backs into the bay from the lane.
    for (std::size_t i = 0; i < reverse.size(); ++i)
      EXPECT_EQ(reverse[i], points - static_cast<int>(reverse.size() - i));
    if (level < 8) {
      EXPECT_TRUE(reverse.empty());
    }
    if (level >= 12) {
      EXPECT_FALSE(reverse.empty());
    }
    reversing += reverse.empty() ? 0 : 1;
    std::string shape = Json(c.root["children"][0]).dump();
    for (const Flat& p : c.Route()) shape += std::to_string(p.x) + "," + std::to_string(p.z) + ";";
    EXPECT_TRUE(seen.insert(shape).second);
  }
  EXPECT_GE(reversing, 8);
}

}  // namespace
