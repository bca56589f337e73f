// The loading panel, the intro cut-scene and the start of the briefing.
#include "career_world.h"

namespace career_test {
namespace {

using IntroTest = CareerWorld;

TEST_F(IntroTest, LevelZeroShowsSkipAtTwoSecondsAndEndsFiveSecondsLater) {
  Play(0);
  EXPECT_EQ(TextOf(M().Information), "Welcome to Trevalia");
  EXPECT_EQ(TextOf(M().loading_level), "Level 1");
  EXPECT_EQ(prefs.GetInt(keys::Current_Level, -1), 0);
  EXPECT_FALSE(Shown("SkipCutScene"));
  EXPECT_FALSE(Shown("Engine"));
  EXPECT_FALSE(Shown("Pick_Drop_fader"));

  Until(5.95);
  EXPECT_TRUE(Shown("loadingscreen"));
  Until(6.05);
  EXPECT_FALSE(Shown("loadingscreen"));
  EXPECT_TRUE(Shown("CutScene"));
  EXPECT_FALSE(Shown("SkipCutScene"));

  Until(7.95);
  EXPECT_FALSE(Shown("SkipCutScene"));
  Until(8.05);
  EXPECT_TRUE(Shown("SkipCutScene"));

  Until(12.95);
  EXPECT_TRUE(Shown("CutScene"));
  EXPECT_FALSE(Shown("objective"));
  EXPECT_EQ(TextOf(M().Boxtext), "");
  Until(13.05);
  EXPECT_FALSE(Shown("CutScene"));
  EXPECT_FALSE(Shown("SkipCutScene"));
  EXPECT_TRUE(Shown("objective"));
  EXPECT_TRUE(Shown("Engine"));
  EXPECT_TRUE(Shown("AdLoadingScreen"));
  EXPECT_EQ(TextOf(M().Boxtext), "Welcome to Trevalia.\n");
}

// Level 19 has no intro wait: the briefing starts as the loading panel goes, with or without a
// cut-scene in the level.
TEST_F(IntroTest, LevelNineteenBriefsSixSecondsAfterLoad) {
  for (bool cutScene : {true, false}) {
    SCOPED_TRACE(cutScene ? "with cut-scene" : "without cut-scene");
    noCutScene[19] = !cutScene;
    Play(19);
    Until(5.95);
    EXPECT_FALSE(Shown("objective"));
    EXPECT_EQ(TextOf(M().Boxtext), "");
    Until(6.05);
    EXPECT_FALSE(Shown("loadingscreen"));
    EXPECT_TRUE(Shown("objective"));
    EXPECT_TRUE(Shown("Engine"));
    EXPECT_EQ(TextOf(M().Boxtext), "Drive the Bus\n");
    TearDown();
    SetUp();
  }
}

// A level without a cut-scene leaves the skip control up while it loads; a skip then ends the
// loading with the intro, and the briefing starts at once.
TEST_F(IntroTest, ASkipWhileLoadingEndsTheLoading) {
  noCutScene[19] = true;
  Play(19);
  Until(1);
  ASSERT_TRUE(Shown("loadingscreen"));
  ASSERT_TRUE(Shown("SkipCutScene"));
  M().skipCutScene();
  EXPECT_FALSE(Shown("loadingscreen"));
  EXPECT_FALSE(Shown("SkipCutScene"));
  EXPECT_TRUE(Shown("objective"));
  EXPECT_TRUE(Shown("Engine"));
  EXPECT_EQ(TextOf(M().Boxtext), "Drive the Bus\n");
  Until(20);
  EXPECT_FALSE(Shown("loadingscreen")) << "the loading panel stays down";
}

TEST_F(IntroTest, IntroLengthsFollowTheLevel) {
  struct Case {
    int level;
    double skipAt;  // seconds after load
    double endAt;
  };
  const Case cases[] = {{2, 8, 13}, {3, 7, 15}, {8, 7, 18.5}, {13, 7, 18.4}, {17, 7, 14.5}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.level);
    Play(c.level);
    Until(c.skipAt - 0.05);
    EXPECT_FALSE(Shown("SkipCutScene"));
    Until(c.skipAt + 0.05);
    EXPECT_TRUE(Shown("SkipCutScene"));
    Until(c.endAt - 0.05);
    EXPECT_FALSE(Shown("objective"));
    Until(c.endAt + 0.05);
    EXPECT_TRUE(Shown("objective"));
    EXPECT_FALSE(Shown("SkipCutScene"));
    TearDown();
    SetUp();
  }
}

// Level 1 plays the bus's pick-up camera for 10 s instead of offering a skip.
TEST_F(IntroTest, LevelOneShowsThePickUpCameraForTenSeconds) {
  Play(1);
  Until(6.05);
  host::GameObject* cam = M().playerPrefab->child(0);
  EXPECT_TRUE(cam->activeSelf());
  Until(15.95);
  EXPECT_FALSE(Shown("SkipCutScene"));
  EXPECT_FALSE(Shown("objective"));
  Until(16.05);
  EXPECT_FALSE(cam->activeSelf());
  EXPECT_TRUE(Shown("objective"));
}

TEST_F(IntroTest, ALevelWithoutCutSceneSkipsStraightToTheBriefing) {
  noCutScene[5] = true;
  Play(5);
  EXPECT_TRUE(Shown("Engine"));
  Until(6.05);
  EXPECT_TRUE(Shown("objective"));
  EXPECT_EQ(TextOf(M().Boxtext), "Drive the Bus to city\n");
}

TEST_F(IntroTest, SkipDuringTheBriefingRestartsItAndEndsTheIntro) {
  Play(0);
  Until(8.05);
  M().skipCutScene();
  EXPECT_FALSE(Shown("CutScene"));
  EXPECT_TRUE(Shown("objective"));
  EXPECT_EQ(TextOf(M().Boxtext), "Welcome to Trevalia.\n");
  Seconds(0.55);
  EXPECT_EQ(TextOf(M().Boxtext), "Welcome to Trevalia.\nFollow the on Boarding.\n");

  M().skipCutScene();
  EXPECT_EQ(TextOf(M().Boxtext), "Welcome to Trevalia.\n");
  Seconds(0.55);
  EXPECT_EQ(TextOf(M().Boxtext), "Welcome to Trevalia.\nFollow the on Boarding.\n");
  Seconds(0.5);
  EXPECT_TRUE(Shown("CLK"));

  // The intro that was cut short does not come back to start the briefing again.
  Until(13.2);
  EXPECT_EQ(TextOf(M().Boxtext),
            "Welcome to Trevalia.\nFollow the on Boarding.\nComplete in 4 minutes.");
}

TEST_F(IntroTest, TheBusStartsAtTheLevelsStartPointAndTheAccidentBusWaits) {
  Play(3);
  host::GameObject* accident = world->CreateObject("AccidentBus", nullptr);
  EXPECT_EQ(M().playerPrefab->transform().position().x, 30);
  EXPECT_EQ(M().BusCam.get(), M().playerPrefab->child(2));
  EXPECT_EQ(M().levelPrefab->name(), "Level3");
  Until(6.05);
  EXPECT_FALSE(accident->activeSelf());
  M().StartGamePlay();
  EXPECT_TRUE(accident->activeSelf());
}

// Once every level is completed the menu can ask for level 20; the scene plays level 0.
TEST_F(IntroTest, ALevelNumberPastTheLastPlaysLevelZero) {
  Play(20);
  EXPECT_EQ(M().Level_Index, 0);
  EXPECT_EQ(prefs.GetInt(keys::Level_Number, -1), 0);
  EXPECT_EQ(prefs.GetInt(keys::Current_Level, -1), 0);
  EXPECT_EQ(TextOf(M().loading_level), "Level 1");
  EXPECT_EQ(M().levelPrefab->name(), "Level0");
}

}  // namespace
}  // namespace career_test
