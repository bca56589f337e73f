// The objective panel's typing, the rain look, the next objective and the info panel.
#include "career_world.h"

#include "host/components.h"

namespace career_test {
namespace {

using BriefingTest = CareerWorld;

// Plays career levels in the hand-built scene and checks what the manager shows the player:
// objective text, sky and light, info panel, acknowledgements and HUD items. Each test walks a
// table of cases, calls the manager's operation directly and reads the result back from texts,
// active objects and stored preferences. Tests that change level rebuild the fixture after each
// case, while the others reuse one scene and reset the state they depend on.
TEST_F(BriefingTest, LinesComeHalfASecondApartAndSomeLevelsTurnToRain) {
  struct Case {
    int level;
    int lines;
    bool rain;
    std::string last;
  };
  const Case cases[] = {
      {7, 3, true,
       "Drive throught the city.\nCollect as many coins as you can.\nComplete in 4 minutes."},
      {8, 3, false,
       "Complete the route\nComplete in 4 minutes\nCollect the checkpoints in given time."},
      {10, 5, false,
       "Complete the route\nComplete in 4 minutes\nPick the passenger\nStop bus for tour\nDrop the "
       "passenger."},
      {15, 4, true,
       "Complete the route\nComplete in 4 minutes\nRefill your fuel\nPick the Passenger."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.level);
    Play(c.level);
    M().objectext();
    // The first line comes at once, so n lines take n - 1 waits: five lines are complete at 2.0 s.
    // The checks fall 0.05 s either side of that, which shows that the clock panel and the weather
    // change wait for the last line.
    const double full = 0.5 * (c.lines - 1);
    Seconds(full - 0.05);
    EXPECT_NE(TextOf(M().Boxtext), c.last);
    EXPECT_FALSE(Shown("CLK"));
    EXPECT_EQ(host::SkyMaterial(), &simpleSky);
    Seconds(0.1);
    EXPECT_EQ(TextOf(M().Boxtext), c.last);
    EXPECT_TRUE(Shown("CLK"));
    EXPECT_EQ(host::SkyMaterial(), c.rain ? &rainSky : &simpleSky);
    EXPECT_EQ(Shown("RainFx"), c.rain);
    EXPECT_EQ(M().lightColor->color,
              c.rain ? (host::Color{0, 0, 0, 1}) : (host::Color{0.5f, 0.5f, 0.5f, 1}));
    // The next level needs a fresh world. Ending on SetUp leaves a live fixture for the TearDown
    // that the test framework runs itself.
    TearDown();
    SetUp();
  }
}

TEST_F(BriefingTest, NextObjectiveReplacesTheInfoLineAndOpensThePanel) {
  struct Case {
    int level;
    std::string info;
    std::string next;
  };
  const Case cases[] = {
      {4, "Cross Toll plaza & Drop passengers", "Drop the Passengers in the city"},
      {2, "Pick passengers from bus stop\nPass through railway lines",
       "Drop passengers at destination\n"},
      {15, " Fill the fuel\n Pick the Passenger", " Pick the Passenger"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.level);
    Play(c.level);
    EXPECT_EQ(TextOf(M().Information), c.info);
    M().ShowObj2();
    EXPECT_EQ(TextOf(M().Information), c.next);
    EXPECT_TRUE(Shown("Info_Box"));
    EXPECT_EQ(prefs.GetInt(keys::Information_No, -1), 1);
    TearDown();
    SetUp();
  }
}

TEST_F(BriefingTest, InfoButtonTogglesThePanel) {
  struct Case {
    int stored;
    bool panelAfter;
    int storedAfter;
  };
  const Case cases[] = {{0, true, 1}, {1, false, 0}, {2, false, 2}};
  Play(0);
  EXPECT_EQ(prefs.GetInt(keys::Information_No, -1), 0);  // the level starts with it closed
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    // Closed before each case, so that an open panel can only come from the stored value: 0 opens
    // it, and 2 changes nothing.
    M().Info_Box->SetActive(false);
    prefs.SetInt(keys::Information_No, c.stored);
    M().CheckInfo();
    EXPECT_EQ(Shown("Info_Box"), c.panelAfter);
    EXPECT_EQ(prefs.GetInt(keys::Information_No, -1), c.storedAfter);
  }
  // Twice from closed: back where it began.
  prefs.SetInt(keys::Information_No, 0);
  // The first call really opens the panel, so here the second has something to close; the table's
  // cases all begin with it closed.
  M().CheckInfo();
  M().CheckInfo();
  EXPECT_FALSE(Shown("Info_Box"));
  EXPECT_EQ(prefs.GetInt(keys::Information_No, -1), 0);
}

TEST_F(BriefingTest, YesAndNoAcknowledgementsFlashBriefly) {
  Play(0);
  for (const char* which : {"InfoYes", "InfoNo"}) {
    SCOPED_TRACE(which);
    std::string op = std::string(which) == "InfoYes" ? "DisableYes" : "DisableNO";
    M().CallOperation(op);
    // Measured from the call, the checks fall at 0.15, 0.25, 1.35 and 1.45 s: the sign appears
    // between the first two and goes between the last two.
    Seconds(0.15);
    EXPECT_FALSE(Shown(which));
    Seconds(0.1);
    EXPECT_TRUE(Shown(which));
    Seconds(1.1);
    EXPECT_TRUE(Shown(which));
    Seconds(0.1);
    EXPECT_FALSE(Shown(which));
  }
}

TEST_F(BriefingTest, HudFollowsTheLevel) {
  struct Case {
    int level;
    bool coins;
    bool checkpoint;
    std::string score;
    const char* extra;  // another item shown, or nullptr
  };
  const Case cases[] = {{4, true, false, "", nullptr},        {6, false, true, "0/1", nullptr},
                        {8, false, true, "0/10", nullptr},    {11, false, false, "", "LimitUI"},
                        {17, false, false, "", "Transport2"}, {9, false, false, "", nullptr}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.level);
    Play(c.level);
    // The scene starts with Coins and checkpoint shown and with LimitUI and Transport2 hidden, so
    // on level 11 the manager has to hide the first two and show LimitUI.
    M().UIcontroller();
    EXPECT_EQ(Shown("Coins"), c.coins);
    EXPECT_EQ(Shown("checkpoint"), c.checkpoint);
    EXPECT_EQ(TextOf(M().checkpointScore), c.score);
    if (c.extra) {
      EXPECT_TRUE(Shown(c.extra));
    }
    TearDown();
    SetUp();
  }
}

}  // namespace
}  // namespace career_test
