// The paid helps: toll, refuel and puncture, paid whether or not the balance covers them.
#include "career_world.h"

namespace career_test {
namespace {

using PaidHelpTest = CareerWorld;

TEST_F(PaidHelpTest, EachLevelsHelpTakesItsPriceWithoutABalanceCheck) {
  struct Case {
    int level;
    int coins;
    int after;
    const char* button;  // the help button that goes away
  };
  // The price is 100 in levels 4 and 13 and 50 in level 16: 30 - 100 = -70 and 80 - 50 = 30. The
  // rows pair a balance that falls short with one that covers the price, and a short balance goes
  // negative instead of stopping the help.
  const Case cases[] = {
      {4, 30, -70, "TollTaxBtn"},     {4, 500, 400, "TollTaxBtn"}, {13, 40, -60, "PaidFuelbutton"},
      {13, 100, 0, "PaidFuelbutton"}, {16, 30, -20, "Pbutton"},    {16, 80, 30, "Pbutton"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "level " << c.level << ", " << c.coins << " coins");
    // Stored before Play, because the scene has to show this balance as soon as it is up.
    prefs.SetInt(keys::coinAmount, c.coins);
    Play(c.level);
    EXPECT_EQ(TextOf(M().coinScore), std::to_string(c.coins));  // these levels show the balance
    M().paidRepair();
    EXPECT_EQ(prefs.GetInt(keys::coinAmount, 0), c.after);
    EXPECT_EQ(M().coinAmount, c.after);
    EXPECT_EQ(TextOf(M().coinScore), std::to_string(c.after));
    EXPECT_FALSE(Shown(c.button));
    EXPECT_TRUE(Shown("controllers"));
    EXPECT_EQ(host::vehicles::FindVehicleBody()->drag, 0);
    // Each row needs a fresh world and fresh preferences. The SetUp after the last row leaves
    // something for the fixture's own TearDown to take down.
    TearDown();
    SetUp();
  }
}

TEST_F(PaidHelpTest, TollOpensTheBarrierAndShowsTheNextObjective) {
  Play(4);
  M().paidRepair();
  EXPECT_TRUE(actors::TollBarrier::Instance->ani->HasTrigger("open"));
  EXPECT_EQ(TextOf(M().Information), "Drop the Passengers in the city");
  EXPECT_TRUE(Shown("Info_Box"));
}

TEST_F(PaidHelpTest, RefuelFillsTheTank) {
  Play(13);
  // Lowered first so that the 100 below can only come from the refill.
  actors::Fuel::Instance->currentvalue = 10;
  M().paidRepair();
  EXPECT_TRUE(M().isfuelincrese);
  EXPECT_EQ(actors::Fuel::Instance->currentvalue, 100);
  EXPECT_FALSE(Shown("Reward"));
}

TEST_F(PaidHelpTest, LevelsWithoutHelpTakeNothing) {
  prefs.SetInt(keys::coinAmount, 30);
  Play(5);
  M().paidRepair();
  EXPECT_EQ(prefs.GetInt(keys::coinAmount, 0), 30);
  // Still shown, since level 5 has no help to pay for and its button is left alone.
  EXPECT_TRUE(Shown("TollTaxBtn"));
  EXPECT_FALSE(Shown("controllers"));
  EXPECT_EQ(host::vehicles::FindVehicleBody()->drag, 0);  // the bus is always let go
}

TEST_F(PaidHelpTest, FuelPauseActsOnlyInLevelThirteen) {
  for (int level : {13, 4}) {
    SCOPED_TRACE(level);
    Play(level);
    M().pauseFuel();
    // Level 4 is the counter-example: the same call leaves its time running at 1.
    EXPECT_EQ(host::Time::timeScale(), level == 13 ? 0 : 1);
    M().resumeFuel();
    EXPECT_EQ(host::Time::timeScale(), 1);
    TearDown();
    SetUp();
  }
}

}  // namespace
}  // namespace career_test
