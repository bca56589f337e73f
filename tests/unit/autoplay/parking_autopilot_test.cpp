// The autopilot on the parking courses as shipped: it drives a course forwards into its bay and
// backs another one into its bay, each without touching a hurdle, and the level completes.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "autoplay/autopilot.h"
#include "autoplay/modes.h"
#include "game/register_game.h"
#include "host/bindings.h"
#include "host/vehicle.h"
#include "runtime/engine.h"

namespace {

struct ParkCase {
  const char* name;
  int level;
};

class ParkingAutopilot : public ::testing::TestWithParam<ParkCase> {};

TEST_P(ParkingAutopilot, ParksInTheBayWithoutTouchingAHurdle) {
  const autoplay::Mode* parking = autoplay::FindMode("parking");
  ASSERT_NE(parking, nullptr);
  game::RegisterGameClasses();
  host::ForgetClassState(host::Classes());
  runtime::EngineOptions o;
  o.contentDir = BUSGAME_SOURCE_CONTENT;
  std::string error;
  std::unique_ptr<runtime::Engine> engine = runtime::Engine::Create(std::move(o), error);
  ASSERT_TRUE(engine) << error;
  engine->world().logEnabled = false;
  engine->Launch();

  autoplay::Autopilot pilot(*engine, *parking);
  // Every level's "reverse" is honoured: the bus rolls backwards on the reversing course only.
  bool backed = false;
  pilot.onFrame = [&](double) {
    if (const host::VehicleController* bus = host::vehicles::FindVehicle())
      backed = backed || bus->throttle < 0;
  };
  const int level = GetParam().level;
  const auto results = pilot.Play(level, level);
  ASSERT_EQ(results.size(), 1u);
  const autoplay::LevelResult& r = results[0];
  EXPECT_TRUE(r.completed) << autoplay::Describe(r);
  EXPECT_GT(r.coinsAfter, r.coinsBefore);
  EXPECT_LT(r.gameSeconds, 90);
  // No hurdle touched: the level-failed screen never came.
  const host::Behaviour* manager = autoplay::InstanceOf(parking->manager);
  ASSERT_NE(manager, nullptr);
  const host::GameObject* failed = autoplay::ObjectField(*manager, parking->failedField);
  ASSERT_NE(failed, nullptr);
  EXPECT_FALSE(failed->activeInHierarchy());
  EXPECT_EQ(backed, level == 8);
  engine.reset();
  host::ForgetClassState(host::Classes());
}

INSTANTIATE_TEST_SUITE_P(Courses, ParkingAutopilot,
                         ::testing::Values(ParkCase{"forwards", 0}, ParkCase{"reversing", 8}),
                         [](const ::testing::TestParamInfo<ParkCase>& i) {
                           return std::string(i.param.name);
                         });

}  // namespace
