// The fuel gauge: the drain, the gauge colours and the empty-tank failure.
#include <string>
#include <vector>

#include "actors/fuel.h"
#include "tests/unit/actors/actors_world.h"

namespace actors_test {
namespace {

// Builds a level with a fuel tank in it. Tests start the drain through manager->isfuelincrese,
// then move game time on and read the results from the gauge sprite, the fail panel, the manager
// and the stored preferences.
class FuelTest : public ActorsTest {
 protected:
  void MakeFuel(int level, bool withGauge = true) {
    Make(level, [&](runtime::World& w) {
      host::GameObject* o = w.CreateObject("Fuel", nullptr);
      fuel = o->AddComponent<actors::Fuel>();
      // Without a gauge, my stays null, so Gauge() must not be called in such a test.
      if (withGauge) {
        fuel->my = Object(w, "gauge", true, o)->AddComponent<host::Image>();
        fuel->my->type = host::ImageType::Filled;
      }
      fuel->Lvlfail = Object(w, "Lvlfail", false);
      fuel->green = {"green"};
      fuel->yellow = {"yellow"};
      fuel->red = {"red"};
    });
  }
  std::string Gauge() const { return fuel->my->sprite.name; }

  actors::Fuel* fuel = nullptr;
};

TEST_F(FuelTest, LevelOneStartsWithHalfATank) {
  // Levels 0 and 2 bracket level 1 to show that the half tank is its exception.
  for (int level : {0, 1, 2}) {
    SCOPED_TRACE(level);
    TearDown();
    SetUp();
    MakeFuel(level);
    EXPECT_FLOAT_EQ(fuel->currentvalue, level == 1 ? 50.0f : 100.0f);
    EXPECT_EQ(actors::Fuel::Instance.get(), fuel);
  }
}

TEST_F(FuelTest, NothingDrainsUntilTheTankIsInUse) {
  MakeFuel(3);
  RunTo(world->gameTime(), 20);
  EXPECT_FLOAT_EQ(fuel->currentvalue, 100);
  // The stored level is written while the tank drains, so an unused tank leaves no key behind.
  EXPECT_FALSE(prefs.HasKey("InFuel"));
}

// Where the gauge stands after a number of seconds of driving from a full tank.
struct GaugeCase {
  double seconds;
  const char* sprite;
  bool failed;
};

// The drain is 0.5 per second: 98 s leaves 51, 158 s leaves 21 and 200 s leaves 0. Each change is
// sampled 0.2 s before and after.
TEST_F(FuelTest, FullTankTurnsYellowRedAndFailsAt98_158And200Seconds) {
  MakeFuel(3);
  manager->isfuelincrese = true;
  const double from = world->gameTime();
  const std::vector<GaugeCase> cases{
      {97.8, "green", false}, {98.2, "yellow", false}, {157.8, "yellow", false},
      {158.2, "red", false},  {199.8, "red", false},   {200.2, "red", true},
  };
  for (const GaugeCase& c : cases) {
    SCOPED_TRACE(c.seconds);
    // Times count from the common start, so the cases must stay in ascending order.
    RunTo(from, c.seconds);
    EXPECT_EQ(Gauge(), c.sprite);
    EXPECT_EQ(fuel->Lvlfail->activeSelf(), c.failed);
    // The tolerance of 0.05 is 0.1 s of drain, which absorbs the rounding to whole frames.
    EXPECT_NEAR(fuel->currentvalue, 100 - 0.5 * c.seconds, 0.05);
    // The manager holds the level as a fraction of a full tank, the preferences as the plain
    // value.
    EXPECT_FLOAT_EQ(manager->currentvalue, fuel->currentvalue / 100);
    EXPECT_FLOAT_EQ(prefs.GetFloat("InFuel", -1), fuel->currentvalue);
  }
}

TEST_F(FuelTest, EmptyTankReportsOnceAndShowsOneAdvert) {
  MakeFuel(3);
  manager->isfuelincrese = true;
  fuel->currentvalue = 4;  // empty after 8 s, once the ad manager has an advert loaded
  const double from = world->gameTime();
  RunTo(from, 7.9);
  EXPECT_FALSE(fuel->Lvlfail->activeSelf());
  EXPECT_EQ(InterstitialsShown(), 0);
  RunTo(from, 8.1);
  EXPECT_TRUE(fuel->Lvlfail->activeSelf());
  EXPECT_TRUE(fuel->chkadd);
  EXPECT_EQ(AppEvents("Career_Level_Fail"), 1);
  EXPECT_EQ(InterstitialsShown(), 1);
  // Hiding the panel by hand shows that the empty tank raises it again, while the event and the
  // advert stay at one.
  fuel->Lvlfail->SetActive(false);
  RunTo(from, 40);
  EXPECT_TRUE(fuel->Lvlfail->activeSelf()) << "the fail panel comes back each frame";
  EXPECT_EQ(AppEvents("Career_Level_Fail"), 1);
  EXPECT_EQ(InterstitialsShown(), 1) << "no second advert";
  EXPECT_LT(fuel->currentvalue, 0) << "the tank goes on draining below empty";
}

TEST_F(FuelTest, RefillAndLowTankChangeTheGaugeAtTheNextFrame) {
  MakeFuel(3);
  manager->isfuelincrese = true;
  Frames(1);
  EXPECT_EQ(Gauge(), "green");
  // The colour follows the current value, not the previous colour: green goes straight to red
  // without passing yellow, and a refill brings green back.
  fuel->currentvalue = 20;
  Frames(1);
  EXPECT_EQ(Gauge(), "red");
  fuel->currentvalue = 100;
  Frames(1);
  EXPECT_EQ(Gauge(), "green");
}

TEST_F(FuelTest, WithoutAGaugeTheTankDrainsButNeverFails) {
  MakeFuel(3, /*withGauge=*/false);
  manager->isfuelincrese = true;
  // One unit lasts 2 s, so after 5 s the tank is well below zero and a failure would have shown.
  fuel->currentvalue = 1;
  RunTo(world->gameTime(), 5);
  EXPECT_LT(fuel->currentvalue, 0);
  EXPECT_FALSE(fuel->Lvlfail->activeSelf());
  EXPECT_EQ(AppEvents("Career_Level_Fail"), 0);
}

TEST_F(FuelTest, PauseStopsTheDrain) {
  MakeFuel(3);
  manager->isfuelincrese = true;
  RunTo(world->gameTime(), 4);
  const float left = fuel->currentvalue;
  world->SetTimeScale(0);
  // Counted in frames, because game time stands still at time scale 0.
  Frames(120);
  EXPECT_FLOAT_EQ(fuel->currentvalue, left);
}

}  // namespace
}  // namespace actors_test
