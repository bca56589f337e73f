// The career city as shipped: every place the game puts the bus at lies on a road, clear of the
// buildings, and the autopilot has a route for the levels with fixed stops.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>

#include "runtime/content/tiled_map.h"

namespace {

using runtime::content::MapObject;
using runtime::content::MapShape;

runtime::content::TiledMap City() {
  std::ifstream in(std::string(BUSGAME_SOURCE_CONTENT) + "/maps/new_city1.tmj");
  std::stringstream s;
  s << in.rdbuf();
  return runtime::content::ReadTiledMap(runtime::content::ParseJson(s.str()));
}

// How far (x, z) lies outside a rectangle (negative: inside, by that much from its nearest edge).
float Outside(const MapObject& o, float x, float z) {
  const float yaw = o.yaw * 3.14159265f / 180;
  const float dx = x - o.position.x, dz = z - o.position.z;
  const float across = std::fabs(dx * std::cos(yaw) - dz * std::sin(yaw)) - o.size.x / 2;
  const float along = std::fabs(dx * std::sin(yaw) + dz * std::cos(yaw)) - o.size.z / 2;
  return std::max(across, along);
}

TEST(CityMap, EveryFixedStopIsOnARoadAndClearOfTheBuildings) {
  struct Pose {
    const char* what;
    float x, z;
  };
  const Pose poses[] = {
      {"pick-up 0", 492.16f, 683.02f},
      {"pick-up 2", -58.54f, -637.24f},
      {"pick-up 2, bus 1", -59.31f, -637.19f},
      {"pick-up 3", 780.09f, 311.34f},
      {"pick-up 4", -154.48f, 400.43f},
      {"pick-up 4, bus 1", -154.89f, 400.68f},
      {"pick-up 5", 182.1f, 419.91f},
      {"drop-off 0", 272.88f, 664.23f},
      {"drop-off 0, bus 1", 273.91f, 665.25f},
      {"drop-off 2", 248.84f, -364.6f},
      {"drop-off 3", 531.54f, 527.34f},
      {"drop-off 4", 182.5f, 420.3f},
      {"drop-off 5", 523.96f, 520.99f},
      {"fuel, level 1", 711.83f, 443.49f},
      {"fuel, level 5", -182, -340},
      {"security checkpoint", 564.1f, 598.63f},
      {"bus wash", -617, 591},
  };
  const auto city = City();
  for (const Pose& p : poses) {
    SCOPED_TRACE(p.what);
    bool onRoad = false;
    float nearestBuilding = 1e9f;
    for (const MapObject& o : city.objects) {
      if (o.shape != MapShape::Rectangle) continue;
      if (o.renderShape == "road") onRoad = onRoad || Outside(o, p.x, p.z) < 0;
      if (o.solid) nearestBuilding = std::min(nearestBuilding, Outside(o, p.x, p.z));
    }
    EXPECT_TRUE(onRoad);
    // Half a bus's length and a little room.
    EXPECT_GT(nearestBuilding, 7);
  }
}

TEST(CityMap, TheLevelsWithFixedStopsHaveARoute) {
  const auto city = City();
  for (int level : {0, 2, 3, 4, 5}) {
    SCOPED_TRACE(level);
    bool found = false;
    for (const MapObject& o : city.objects)
      found = found || (o.name == "Route " + std::to_string(level) &&
                        o.shape == MapShape::Polyline && o.points.size() >= 2);
    EXPECT_TRUE(found);
  }
}

}  // namespace
