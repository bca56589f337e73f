// The Halloween levels as shipped: a driver who follows a level's route stays on the night city's
// roads, clear of its buildings, and drives through the level's volumes in the order its briefing
// gives them; every level has its intro camera; boarding volumes stand only where the bus has a
// boarding place; no two levels are alike.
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

// Reduces a level's template and map to flat shapes on the ground and checks the two against each
// other. Load fills a Level with the route and the volumes, Samples turns the route into closely
// spaced points with the distance driven, and Outside tells how each point lies to a box. From the
// first point found inside a volume the tests get the distance at which the bus enters it, and so
// the order of the volumes. The helpers keep no state between calls: the files are read anew for
// each level, and levels count from 0.
constexpr int kLevels = 10;
// In metres, 1.275; the hazard test adds one metre to it, so a hazard must stay more than 2.275 m
// from the middle of the bus's path.
constexpr float kBusHalfWidth = 2.55f / 2;

// A file that cannot be opened gives an empty string here and no error of its own, so the trouble
// first shows when the text is parsed.
std::string Read(const std::string& file) {
  std::ifstream in(std::string(BUSGAME_SOURCE_CONTENT) + "/" + file);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

TiledMap Map(const std::string& file) {
  return runtime::content::ReadTiledMap(runtime::content::ParseJson(Read(file)));
}

// A point seen from above: the height is dropped, so bridges or slopes play no part in these
// checks.
struct Flat {
  float x = 0, z = 0;
};

// A volume on the ground: its tag, centre, size and yaw (degrees).
struct Box {
  // The tag decides what a volume counts as; the name serves the failure messages.
  std::string tag, name;
  Flat at;
  // The width runs along x and the depth along z while yaw is 0; at yaw 90 they have changed
  // places.
  float w = 0, d = 0, yaw = 0;
};

// How far p lies outside a box (negative: inside, by that much from its nearest edge).
float Outside(const Box& b, Flat p) {
  // The offset from the centre is turned into the box's own axes, so that a turned box can be
  // measured like a straight one. With w = 4, d = 10, yaw 0 and p 3 m to the side, acrossIt is 3 -
  // 2 = 1 and along is 0 - 5 = -5, so the result is 1: one metre outside.
  const float yaw = b.yaw * 3.14159265f / 180;
  const float dx = p.x - b.at.x, dz = p.z - b.at.z;
  const float acrossIt = std::fabs(dx * std::cos(yaw) - dz * std::sin(yaw)) - b.w / 2;
  const float along = std::fabs(dx * std::sin(yaw) + dz * std::cos(yaw)) - b.d / 2;
  // The larger value is negative only if p is within both extents. Past a corner it falls short of
  // the true distance: 3 m and 4 m beyond the two edges gives 4, not 5, so a clearance is not
  // overstated.
  return std::max(acrossIt, along);
}

Box BoxOf(const MapObject& o) {
  return {o.tag, o.name, {o.position.x, o.position.z}, o.size.x, o.size.z, o.yaw};
}

// The tags the bus's handler acts on, and the volumes of a level that carry them.
const std::set<std::string> kVolumeTags{"PickCut", "DropCut", "fuel",  "LevelComplete", "train",
                                        "Stop",    "Toll",    "Coins", "Checking"};

struct Level {
  Json root;
  TiledMap map;
  // Points in the map's coordinates, in driving order; the first one is where the bus starts.
  std::vector<Flat> route;
  std::vector<Box> volumes;  // from the map and from the template's own objects
};

// Walks an object and its children depth first, adding up positions on the way down. Rotations do
// not enter the sum, and the boxes it adds have yaw 0.
void TemplateVolumes(const Json& o, Flat origin, std::vector<Box>& out) {
  Flat at = origin;
  if (o.contains("position")) {
    // Positions are [x, y, z], so index 2 is the z of the ground plane.
    at.x += o["position"][0].get<float>();
    at.z += o["position"][2].get<float>();
  }
  if (kVolumeTags.count(o.value("tag", "")) && o.contains("components")) {
    for (const Json& c : o["components"]) {
      // A volume is a collider marked as a trigger; a missing isTrigger counts as false. An object
      // with two such colliders gives two boxes.
      if (c.value("type", "") != "Collider" || !c.value("isTrigger", false)) continue;
      out.push_back({o["tag"].get<std::string>(),
                     o["name"].get<std::string>(),
                     {at.x + c["center"][0].get<float>(), at.z + c["center"][2].get<float>()},
                     c["size"][0].get<float>(),
                     c["size"][2].get<float>(),
                     0});
    }
  }
  if (o.contains("children"))
    for (const Json& c : o["children"]) TemplateVolumes(c, at, out);
}

// Level 3 is read from templates/halloween_03.json, whose first object names the map. Volumes from
// the map come first in the list and those of the template's children after them, so the list is
// not in driving order.
Level Load(int level) {
  char file[64];
  std::snprintf(file, sizeof file, "templates/halloween_%02d.json", level);
  Level l;
  l.root = runtime::content::ParseJson(Read(file))["objects"][0];
  l.map = Map(l.root["map"].get<std::string>());
  for (const MapObject& o : l.map.objects) {
    // Polyline points are relative to their object, so its position is added to each.
    if (o.shape == MapShape::Polyline && o.name == "Route")
      for (const auto& p : o.points) l.route.push_back({o.position.x + p.x, o.position.z + p.z});
    if (o.shape == MapShape::Rectangle && kVolumeTags.count(o.tag)) {
      // The bus must be able to drive into a volume, so it needs a collider that is not solid. The
      // check is not fatal and runs in each test that loads the level.
      EXPECT_TRUE(o.collider && !o.solid) << o.name;
      l.volumes.push_back(BoxOf(o));
    }
  }
  // The children start from the origin: a position on the root object itself is not added.
  if (l.root.contains("children"))
    for (const Json& c : l.root["children"]) TemplateVolumes(c, {}, l.volumes);
  return l;
}

// The route sampled every metre or so, with the distance driven to each sample.
struct Sample {
  Flat p;
  float s;
};
// Needs at least one route point, because the last one is read with back().
std::vector<Sample> Samples(const std::vector<Flat>& route) {
  std::vector<Sample> out;
  float s = 0;
  for (std::size_t i = 0; i + 1 < route.size(); ++i) {
    const Flat a = route[i], b = route[i + 1];
    const float len = std::hypot(b.x - a.x, b.z - a.z);
    // One more step than whole metres keeps the steps under a metre: 2.5 m gives n = 3 and steps
    // of about 0.83 m. A segment of length 0 gives n = 1, so nothing is divided by zero.
    const int n = static_cast<int>(len) + 1;
    // The end of a segment is left out because the next segment starts with it; the very last
    // point is added after the loop.
    for (int k = 0; k < n; ++k) {
      const float t = static_cast<float>(k) / static_cast<float>(n);
      out.push_back({{a.x + (b.x - a.x) * t, a.z + (b.z - a.z) * t}, s + len * t});
    }
    s += len;
  }
  out.push_back({route.back(), s});
  return out;
}

TEST(HalloweenLevels, EveryRouteStaysOnTheRoadsAndClearOfTheBuildings) {
  const TiledMap city = Map("maps/new_city1.tmj");
  std::vector<Box> roads, buildings;
  for (const MapObject& o : city.objects) {
    if (o.shape != MapShape::Rectangle) continue;
    if (o.renderShape == "road") roads.push_back(BoxOf(o));
    if (o.solid) buildings.push_back(BoxOf(o));
  }
  // Without these two checks a map read without buildings would pass the clearance test for want
  // of anything to hit.
  ASSERT_FALSE(roads.empty());
  ASSERT_FALSE(buildings.empty());
  for (int level = 0; level < kLevels; ++level) {
    SCOPED_TRACE(level);
    const Level l = Load(level);
    ASSERT_GE(l.route.size(), 2u);
    for (const Sample& s : Samples(l.route)) {
      // Lying inside one road is enough, so the route may cross from one road rectangle to the
      // next where they overlap. A point exactly on an edge does not count.
      const bool onRoad = std::any_of(roads.begin(), roads.end(),
                                      [&](const Box& r) { return Outside(r, s.p) < 0; });
      EXPECT_TRUE(onRoad) << s.p.x << ", " << s.p.z;
      for (const Box& b : buildings) EXPECT_GT(Outside(b, s.p), 3) << b.name;
    }
    // The bus starts where the route does, facing along it.
    const MapObject* start = nullptr;
    for (const MapObject& o : l.map.objects)
      if (o.name == "Start") start = &o;
    ASSERT_TRUE(start);
    EXPECT_NEAR(start->position.x, l.route[0].x, 0.05);
    EXPECT_NEAR(start->position.z, l.route[0].z, 0.05);
    // With x first and z second, atan2 gives a yaw of 0 along +z and 90 along +x, which is how the
    // map's yaw is compared here.
    const float heading = std::atan2(l.route[1].x - l.route[0].x, l.route[1].z - l.route[0].z);
    EXPECT_NEAR(start->yaw, heading * 180 / 3.14159265f, 0.5);
  }
}

TEST(HalloweenLevels, TheRouteDrivesThroughTheBriefingsVolumesInOrder) {
  // The stops each level's briefing asks for, in order ("+": one or more in a row).
  const std::vector<std::vector<std::string>> expected = {
      {"PickCut", "DropCut"},          {"fuel", "LevelComplete"},
      {"PickCut", "train", "DropCut"}, {"PickCut", "DropCut"},
      {"Toll", "PickCut", "DropCut"},  {"PickCut", "DropCut"},
      {"Checking", "LevelComplete"},   {"Coins+", "LevelComplete"},
      {"Stop+", "LevelComplete"},      {"DropCut"},
  };
  for (int level = 0; level < kLevels; ++level) {
    SCOPED_TRACE(level);
    const Level l = Load(level);
    const std::vector<Sample> samples = Samples(l.route);
    // Where along the route the middle of the bus first enters each volume.
    std::vector<std::pair<float, std::string>> met;
    for (const Box& v : l.volumes) {
      // A volume the route misses keeps -1, fails the check below and then sorts to the front of
      // the order.
      float first = -1;
      for (const Sample& s : samples)
        if (Outside(v, s.p) < 0) {
          first = s.s;
          break;
        }
      EXPECT_GE(first, 0) << v.name << " is off the route";
      met.emplace_back(first, v.tag);
    }
    std::sort(met.begin(), met.end());
    std::vector<std::string> order;
    for (const auto& [s, tag] : met) {
      // Neighbours with one tag fold into one entry: Coins, Coins, Coins becomes "Coins" and then
      // "Coins+". A lone Coins stays "Coins" and does not match "Coins+", and a second fuel volume
      // in a row would fail as "fuel+".
      const bool repeat = !order.empty() && (order.back() == tag || order.back() == tag + "+");
      if (repeat && order.back() == tag) order.back() = tag + "+";
      if (!repeat) order.push_back(tag);
    }
    EXPECT_EQ(order, expected[level]);
    // Nothing of the level lies beyond its end.
    ASSERT_FALSE(met.empty());
    EXPECT_LT(met.back().first, samples.back().s);
  }
}

TEST(HalloweenLevels, EachStopSceneStandsJustBeforeThePlaceItPutsTheBusAt) {
  // Where the bus's handler puts the bus when it enters a volume of these tags.
  struct Place {
    int level;
    const char* tag;
    Flat at;
  };
  const Place places[] = {
      {0, "PickCut", {492.16f, 683.02f}},  {0, "DropCut", {272.88f, 664.23f}},
      {1, "fuel", {405.93f, 562.73f}},     {2, "PickCut", {-58.54f, -637.24f}},
      {2, "DropCut", {248.84f, -364.6f}},  {3, "PickCut", {780.09f, 311.34f}},
      {4, "PickCut", {-154.48f, 400.43f}}, {4, "DropCut", {182.5f, 420.3f}},
      {5, "PickCut", {182.1f, 419.91f}},   {5, "DropCut", {523.96f, 520.99f}},
      {6, "Checking", {564.1f, 598.63f}},
  };
  const TiledMap city = Map("maps/new_city1.tmj");
  for (const Place& p : places) {
    SCOPED_TRACE(std::to_string(p.level) + " " + p.tag);
    const Level l = Load(p.level);
    const std::vector<Sample> samples = Samples(l.route);
    bool onRoad = false;
    float nearestBuilding = 1e9f;
    for (const MapObject& o : city.objects) {
      if (o.shape != MapShape::Rectangle) continue;
      if (o.renderShape == "road") onRoad = onRoad || Outside(BoxOf(o), p.at) < 0;
      if (o.solid) nearestBuilding = std::min(nearestBuilding, Outside(BoxOf(o), p.at));
    }
    EXPECT_TRUE(onRoad);
    EXPECT_GT(nearestBuilding, 7);
    // The route passes the place, a little after the bus enters the volume.
    const Sample* nearest = &samples[0];
    for (const Sample& s : samples)
      if (std::hypot(s.p.x - p.at.x, s.p.z - p.at.z) <
          std::hypot(nearest->p.x - p.at.x, nearest->p.z - p.at.z))
        nearest = &s;
    EXPECT_LT(std::hypot(nearest->p.x - p.at.x, nearest->p.z - p.at.z), 8);
    int volumes = 0;
    for (const Box& v : l.volumes) {
      if (v.tag != p.tag) continue;
      ++volumes;
      float entered = -1;
      for (const Sample& s : samples)
        if (Outside(v, s.p) < 0) {
          entered = s.s;
          break;
        }
      EXPECT_GE(nearest->s, entered);
      // Measured along the route, not in a straight line: the place comes less than 40 m of
      // driving after the entry.
      EXPECT_LT(nearest->s - entered, 40);
    }
    // The table finds a volume by level and tag alone, so a second one with the same tag would
    // make the place ambiguous.
    EXPECT_EQ(volumes, 1);
  }
}

TEST(HalloweenLevels, TheSceneSpawnsTheBusAtEachLevelsStart) {
  const Json scene = runtime::content::ParseJson(Read("scenes/halloween.json"));
  const Json* spawns = nullptr;
  for (const Json& o : scene["objects"])
    if (o.value("name", "") == "SpawnPoints") spawns = &o;
  ASSERT_TRUE(spawns);
  ASSERT_EQ((*spawns)["children"].size(), static_cast<std::size_t>(kLevels));
  for (int level = 0; level < kLevels; ++level) {
    SCOPED_TRACE(level);
    const Level l = Load(level);
    // Spawn points are matched to levels by their order among the children, not by name.
    const Json& spawn = (*spawns)["children"][level];
    EXPECT_NEAR(spawn["position"][0].get<float>(), l.route[0].x, 0.05);
    EXPECT_NEAR(spawn["position"][2].get<float>(), l.route[0].z, 0.05);
    const float heading = std::atan2(l.route[1].x - l.route[0].x, l.route[1].z - l.route[0].z);
    EXPECT_NEAR(spawn["rotation"][1].get<float>(), heading * 180 / 3.14159265f, 0.5);
  }
}

TEST(HalloweenLevels, HazardsStandBesideTheRouteAndTheCutSceneOnEveryLevel) {
  for (int level = 0; level < kLevels; ++level) {
    SCOPED_TRACE(level);
    const Level l = Load(level);
    int hazards = 0;
    for (const MapObject& o : l.map.objects) {
      // This tag is not among kVolumeTags, so Load neither collects these objects nor checks their
      // colliders; both happen here.
      if (o.tag != "EnemyH") continue;
      ++hazards;
      EXPECT_TRUE(o.collider && !o.solid) << o.name;
      float nearest = 1e9f;
      const Box b = BoxOf(o);
      for (const Sample& s : Samples(l.route)) nearest = std::min(nearest, Outside(b, s.p));
      EXPECT_GT(nearest, kBusHalfWidth + 1) << o.name;
    }
    EXPECT_GE(hazards, 2);
    int cutScenes = 0;
    for (const Json& c : l.root["children"])
      if (c.value("name", "") == "CutScene") {
        ++cutScenes;
        // An object without the key counts as active.
        EXPECT_NE(c.value("active", true), false);
      }
    EXPECT_EQ(cutScenes, 1);
    // The scene has to come from the template alone; a copy in the map would make a second one.
    for (const MapObject& o : l.map.objects) EXPECT_NE(o.name, "CutScene");
  }
}

TEST(HalloweenLevels, BoardingOnlyWhereTheBusHasABoardingPlaceAndNoTwoLevelsAlike) {
  const std::set<int> boarding{0, 2, 3, 4, 5};
  std::set<std::string> seen;
  for (int level = 0; level < kLevels; ++level) {
    SCOPED_TRACE(level);
    const Level l = Load(level);
    const bool picks = std::any_of(l.volumes.begin(), l.volumes.end(),
                                   [](const Box& v) { return v.tag == "PickCut"; });
    // Checked both ways: a listed level must have a PickCut volume and the others must have none.
    EXPECT_EQ(picks, boarding.count(level) == 1);
    std::string shape;
    for (const Flat& p : l.route) shape += std::to_string(p.x) + "," + std::to_string(p.z) + ";";
    // Levels count as alike when their routes have the same points to six decimals; insert reports
    // false for a route seen before.
    EXPECT_TRUE(seen.insert(shape).second);
  }
}

TEST(HalloweenLevels, TheCrossingTollAndCheckpointAreWhereTheBusHandlerLooksForThem) {
  // The railway crossing: the train (0) and the barrier (1) animate, the lights (8, 9) wait.
  const Level crossing = Load(2);
  const Json& kids = crossing.root["children"];
  // The children are addressed by index below, up to 9.
  ASSERT_GE(kids.size(), 10u);
  for (int i : {0, 8, 9}) EXPECT_FALSE(kids[i]["active"].get<bool>()) << i;
  bool animator = false;
  for (const Json& c : kids[1]["components"]) animator = animator || c["type"] == "Animator";
  EXPECT_TRUE(animator);

  // Searches the tree with its own stack and returns a copy, so the result outlives a Level passed
  // as a temporary. If nothing matches it returns a null Json, which the contains checks after the
  // calls turn into a failure.
  auto animatorOf = [](const Level& l, const std::string& tag) -> Json {
    Json found;
    std::vector<const Json*> todo{&l.root};
    while (!todo.empty()) {
      const Json* o = todo.back();
      todo.pop_back();
      if (o->value("tag", "") == tag)
        for (const Json& c : (*o)["components"])
          if (c["type"] == "Animator") found = c;
      if (o->contains("children"))
        for (const Json& c : (*o)["children"]) todo.push_back(&c);
    }
    return found;
  };
  const Json toll = animatorOf(Load(4), "Toll");
  ASSERT_TRUE(toll.contains("transitions"));
  EXPECT_EQ(toll["transitions"][0]["trigger"], "open");
  const Json gate = animatorOf(Load(6), "Checking");
  ASSERT_TRUE(gate.contains("states"));
  bool opens = false;
  // The state's name is compared letter for letter, odd capitals included.
  for (const Json& s : gate["states"]) opens = opens || s["name"] == "Open GAte";
  EXPECT_TRUE(opens);
}

}  // namespace
