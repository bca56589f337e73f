// The 3D view keeps the city's fixed geometry (its roads and buildings) between frames and makes
// it again only when its key changes: the key must stay put while only other things move, and
// change with anything the roads and buildings are made from, and with the night.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "frontend/scene_3d.h"
#include "host/components.h"
#include "tests/support/game_world.h"

namespace frontend_test {
namespace {

// Checks that the key for the fixed city geometry depends only on what that geometry is built
// from. Two small scenes are registered, and building one points the shared renderer fields at its
// objects. Each test takes a key, changes something through those fields or loads another scene,
// then compares a second key with the first. The fields follow the latest load, so a test loads
// its scene before using them.
class FixedKey : public test_support::GameWorld {
 protected:
  void SetUp() override {
    GameWorld::SetUp();
    Start({{"City",
            [this](runtime::World& w) {
              host::GameObject* city = w.CreateObject("City", nullptr);
              road = Look(w, city, "Road", "road", {8, 0, 100}, {0, 0, 0});
              building = Look(w, city, "Depot", "building", {20, 12, 30}, {30, 0, 10});
              car = Look(w, nullptr, "Car", "car", {2, 1.5f, 4}, {4, 0, -20});
            }},
           {"Elsewhere", [this](runtime::World& w) {
              host::GameObject* city = w.CreateObject("City", nullptr);
              road = Look(w, city, "Road", "road", {8, 0, 100}, {0, 0, 0});
              building = Look(w, city, "Depot", "building", {20, 12, 30}, {-30, 0, 10});
            }}});
  }
  host::Renderer* Look(runtime::World& w, host::GameObject* parent, const std::string& name,
                       const std::string& shape, host::Vec3 size, host::Vec3 at) {
    host::GameObject* o = w.CreateObject(name, parent);
    o->transform().SetPosition(at);
    auto* r = o->AddComponent<host::Renderer>();
    r->shape = shape;
    r->size = size;
    return r;
  }
  std::uint64_t Key(bool night = false) { return frontend::Scene3D::FixedKey(*world, night); }

 public:
  // Public because the change functions in the case table reach them through a plain FixedKey&,
  // which a derived test class may not do with protected members.
  host::Renderer* road = nullptr;
  host::Renderer* building = nullptr;
  host::Renderer* car = nullptr;
};

TEST_F(FixedKey, StaysWhileOnlyWhatMovesChanges) {
  const std::uint64_t before = Key();
  // Frames pass before the car is touched, so a key that took in the running time would fail here
  // as well.
  Frames(3);
  car->transform().SetPosition({5, 0, 40});
  car->transform().SetEulerAngles({0, 90, 0});
  car->color = {1, 0, 0, 1};
  car->gameObject().SetActive(false);
  EXPECT_EQ(Key(), before);
}

TEST_F(FixedKey, ChangesWithWhatTheRoadsAndBuildingsAreMadeOf) {
  struct Case {
    const char* what;
    std::function<void(FixedKey&)> change;
  };
  const Case cases[] = {
      {"a building moved",
       [](FixedKey& t) {
         t.building->transform().SetPosition({31, 0, 10});
       }},
      {"a building turned",
       [](FixedKey& t) {
         t.building->transform().SetEulerAngles({0, 15, 0});
       }},
      {"a road scaled",
       [](FixedKey& t) {
         t.road->transform().SetLocalScale({1, 1, 2});
       }},
      {"a building's size", [](FixedKey& t) { t.building->size.y = 20; }},
      {"a road's colour",
       [](FixedKey& t) {
         t.road->color = {0.2f, 0.2f, 0.2f, 1};
       }},
      {"a building hidden", [](FixedKey& t) { t.building->gameObject().SetActive(false); }},
      {"a road's look switched off", [](FixedKey& t) { t.road->enabled = false; }},
      {"a building's parent moved",
       [](FixedKey& t) {
         // The building keeps its place within its parent but shifts in the world, from z 10 to z
         // 11, so the key has to notice inherited movement.
         t.building->gameObject().parent()->transform().SetPosition({0, 0, 1});
       }},
      {"a box became a building", [](FixedKey& t) { t.car->shape = "building"; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh scene for every case keeps one change from leaking into the next.
    Load(0);
    const std::uint64_t before = Key();
    // Compared before the change is made, so the night is the only difference between these two
    // keys.
    EXPECT_NE(Key(true), before) << "the night";
    c.change(*this);
    EXPECT_NE(Key(), before);
  }
}

TEST_F(FixedKey, ChangesWithTheScene) {
  Load(0);
  const std::uint64_t first = Key();
  Load(1);
  EXPECT_NE(Key(), first);
  // The first scene is built again from the same values, so its key must come back even though the
  // objects are new.
  Load(0);
  EXPECT_EQ(Key(), first);
}

}  // namespace
}  // namespace frontend_test
