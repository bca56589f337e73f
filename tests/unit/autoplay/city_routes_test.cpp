// The routes drawn in the career city: the autopilot drives each from its start to its end
// without touching a building.
#include <unistd.h>

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "autoplay/route_driver.h"
#include "host/behaviour.h"
#include "host/components.h"
#include "host/vehicle.h"
#include "runtime/content/library.h"
#include "runtime/prefs/memory_prefs.h"
#include "runtime/world.h"

namespace {

// Collects the name of whatever the bus runs into, one entry per collision entered, so a failed
// run can print what was hit and not just that something was.
class Bumper : public host::BehaviourOf<Bumper> {
 public:
  static constexpr std::string_view kClassName = "Bumper";
  static void Bind(host::Binder<Bumper>&) {}
  void OnCollisionEnter(host::Collider& other) override {
    hits.push_back(other.gameObject().name());
  }
  std::vector<std::string> hits;
};

class CityRoutesTest : public ::testing::TestWithParam<int> {
 protected:
  void SetUp() override {
    // The level number and process id in the name keep test processes running side by side out of
    // each other's content.
    dir_ = std::filesystem::temp_directory_path() /
           ("busgame-city-" + std::to_string(GetParam()) + "-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir_ / "maps");
    std::filesystem::copy_file(std::filesystem::path(BUSGAME_SOURCE_CONTENT) / "maps/new_city1.tmj",
                               dir_ / "maps/new_city1.tmj",
                               std::filesystem::copy_options::overwrite_existing);
    // The smallest content that loads the city: one scene at index 0, holding one object that
    // brings in the map.
    std::ofstream(dir_ / "game.json") << R"({"scenes": [{"name": "City", "file": "city.json"}]})";
    std::ofstream(dir_ / "city.json")
        << R"({"objects": [{"name": "City", "map": "maps/new_city1.tmj"}]})";
    std::string error;
    lib_ = runtime::ContentLibrary::Load(dir_, classes_, error);
    // A fatal failure here leaves world_ null, and gtest then skips the test body that would
    // dereference it.
    ASSERT_TRUE(lib_) << error;
    world_ =
        std::make_unique<runtime::World>(runtime::WorldConfig{}, lib_->MakeSceneSource(), prefs_);
    world_->logSink = nullptr;
    world_->MakeCurrent();
    world_->LoadNow(0);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  host::ClassRegistry classes_;
  std::filesystem::path dir_;
  std::shared_ptr<runtime::ContentLibrary> lib_;
  runtime::MemoryPrefs prefs_;
  // Declared last, so it is destroyed before the preferences, library and class registry it was
  // built from.
  std::unique_ptr<runtime::World> world_;
};

TEST_P(CityRoutesTest, TheBusDrivesTheLevelsRouteWithoutTouchingABuilding) {
  host::GameObject* routeObject = world_->Find("Route " + std::to_string(GetParam()));
  ASSERT_TRUE(routeObject);
  auto* route = routeObject->GetComponent<host::Route>();
  ASSERT_TRUE(route);
  host::Vec3 start = route->WorldPoint(0), next = route->WorldPoint(1);
  host::GameObject* bus = world_->CreateObject("Bus", nullptr);
  bus->AddComponent<host::RigidBody>();
  bus->AddComponent<host::Collider>()->size = {2.5f, 3, 11};
  auto* bumper = bus->AddComponent<Bumper>();
  auto* v = bus->AddComponent<host::VehicleController>();
  bus->transform().SetPosition(start);
  // Yaw is measured from +z towards +x, in degrees: a next point straight along +x gives atan2(d,
  // 0), so 90, and one along +z gives 0. The collider's 11-unit side lies on z, so the bus starts
  // lengthwise on the route.
  bus->transform().SetRotation(
      host::Quat::Euler(0, std::atan2(next.x - start.x, next.z - start.z) * 180 / 3.14159265f, 0));
  autoplay::RouteDriver driver(*v, *route);
  // At most 14400 steps of 1/60 s, or 240 simulated seconds; a stuck bus leaves the loop with
  // arrived() still false and fails below instead of hanging.
  for (int frame = 0; frame < 60 * 240 && !driver.arrived(); ++frame) {
    driver.Drive();
    world_->Step(1.0 / 60.0);
  }
  EXPECT_TRUE(driver.arrived());
  EXPECT_EQ(driver.reachedCount(), route->points.size());
  EXPECT_EQ(bumper->hits, std::vector<std::string>{});
  // Measures the bus itself, independently of the driver's own report of arrival.
  EXPECT_LT(host::Vec3::Distance(bus->transform().position(),
                                 route->WorldPoint(route->points.size() - 1)),
            2.0f);
}

// Each value picks the route by name, so 2 drives "Route 2".
INSTANTIATE_TEST_SUITE_P(Levels, CityRoutesTest, ::testing::Values(0, 2, 3, 4, 5));

}  // namespace
