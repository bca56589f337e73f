// The Halloween level manager: its set-up, the intro cut scene and its skip window, the briefing,
// the engine start, the toll, the level end and leaving the level, pause and resume.
#include <gmock/gmock.h>

#include <cmath>
#include <string>
#include <vector>

#include "halloween_world.h"
#include "host/time.h"

namespace halloween_test {
namespace {

using Manager = HalloweenWorld;

// A moment just before and just after a step due at `t`.
constexpr double kBefore = -0.05;
constexpr double kAfter = 0.05;

// Level 6 is used because its spawn pose is distinct: x is 10 times 6 and the heading 3 times 6,
// so a wrong index would show.
TEST_F(Manager, SetUpReadsTheLevelAndBuildsTheBusAndTheLevelObject) {
  Play(6);
  EXPECT_EQ(M().Level_Index, 6);
  EXPECT_EQ(prefs.GetInt(keys::Current_Level_H), 6);
  EXPECT_EQ(M().levelPrefab->name(), "Level6");
  EXPECT_FALSE(Shown(M().Pick_Drop_fader));
  // The bus stands at the spawn point's local pose and is the mini-map's player.
  const host::Vec3 at = Bus().transform().position();
  EXPECT_FLOAT_EQ(at.x, 60);
  EXPECT_FLOAT_EQ(at.z, 5);
  EXPECT_NEAR(Bus().transform().eulerAngles().y, 18, 1e-3);
  EXPECT_EQ(miniMap->Player.get(), &Bus());
  // The bus made from the template keeps the plain name, without a suffix.
  EXPECT_EQ(Bus().name(), "HalloweenBus");
}

// Each round loads the scene again within one test. Level 11 is the odd level beyond the limit and
// must stay without thunder.
TEST_F(Manager, ThunderOnlyInTheOddLevelsUpToNine) {
  for (int level = 0; level < 12; ++level) {
    SCOPED_TRACE(level);
    Play(level);
    const bool thunder = level == 1 || level == 3 || level == 5 || level == 7 || level == 9;
    EXPECT_EQ(Shown(M().Thunder), thunder);
  }
}

// Both times are in seconds and follow each other: beforeSkip starts when the loading screen ends
// at 6 s, and withSkip starts when the skip control appears.
struct IntroCase {
  int level;
  double beforeSkip;  // 0: the level has no intro times
  double withSkip;
  std::string firstLine;
};

class IntroTiming : public HalloweenWorld, public ::testing::WithParamInterface<IntroCase> {};

// The loading screen for 6 s, the cut scene, the skip control after the level's first time, the
// briefing after its second time.
TEST_P(IntroTiming, TheSkipWindowAndTheBriefingFollowTheLevelsTimes) {
  const IntroCase c = GetParam();
  // Has to be set before Play, since the level object is built during the load.
  withCutScene[static_cast<std::size_t>(c.level)] = true;
  Play(c.level);
  // Held as a reference that tolerates destruction, so Shown gives false whether the scene was
  // hidden or removed.
  host::Ref<host::GameObject> cut = M().CutScene;
  ASSERT_TRUE(cut);
  EXPECT_FALSE(Shown(cut));
  EXPECT_FALSE(Shown(M().Engine));
  EXPECT_FALSE(Shown(M().SkipCutScene));

  Until(6 + kBefore);
  EXPECT_TRUE(Shown(M().loadingscreen));
  EXPECT_FALSE(Shown(cut));
  Until(6 + kAfter);
  EXPECT_FALSE(Shown(M().loadingscreen));
  // For level 0 this is 6 + 2 + 5 = 13 s, and for level 13 it is 6 + 1 + 11.4 = 18.4 s.
  const double briefing = 6 + c.beforeSkip + c.withSkip;
  // Level 19 has a cut-scene object but no times, so the object stays hidden and the briefing is
  // already up at 6.05 s.
  if (c.beforeSkip > 0) {
    EXPECT_TRUE(Shown(cut));
    Until(6 + c.beforeSkip + kBefore);
    EXPECT_FALSE(Shown(M().SkipCutScene));
    Until(6 + c.beforeSkip + kAfter);
    EXPECT_TRUE(Shown(M().SkipCutScene));
    Until(briefing + kBefore);
    EXPECT_TRUE(Shown(cut));
    EXPECT_FALSE(Shown(M().objective));
    EXPECT_FALSE(Shown(M().Engine));
    Until(briefing + kAfter);
  }
  EXPECT_FALSE(Shown(cut));
  EXPECT_FALSE(Shown(M().SkipCutScene));
  EXPECT_TRUE(Shown(M().objective));
  EXPECT_TRUE(Shown(M().Engine));
  EXPECT_TRUE(Shown(M().AdLoadingScreen));
  // The briefing appears line by line, so just after its start only the first line is there.
  EXPECT_EQ(Box(), c.firstLine);
}

INSTANTIATE_TEST_SUITE_P(Levels, IntroTiming,
                         ::testing::Values(IntroCase{0, 2, 5, "Welcome to Trevalia.\n"},
                                           IntroCase{7, 1, 3, "Drive throught the city.\n"},
                                           IntroCase{10, 1, 14, "Complete the route\n"},
                                           IntroCase{13, 1, 11.4, "Complete the route\n"},
                                           IntroCase{19, 0, 0, "Drive the Bus\n"}));

// The briefing starts at 6 + 1 + 3 = 10 s with lines half a second apart, so the third and last
// comes at 11 s. The timer and the counter panel appear with that line, not with the first.
TEST_F(Manager, LevelSevenEndsItsBriefingWithTheTimerAndTheCounterPanel) {
  withCutScene[7] = true;
  Play(7);
  Until(10 + 1 + kBefore);
  EXPECT_EQ(Box(), "Drive throught the city.\nHit as many Pumpkins as you can.\n");
  EXPECT_FALSE(Shown(M().TimerObj));
  EXPECT_FALSE(Shown(M().coin));
  Until(10 + 1 + kAfter);
  EXPECT_EQ(Box(),
            "Drive throught the city.\nHit as many Pumpkins as you can.\nComplete in 4 minutes.");
  EXPECT_TRUE(Shown(M().TimerObj));
  EXPECT_TRUE(Shown(M().coin));
}

TEST_F(Manager, OtherLevelsShowTheTimerButNotTheCounterPanel) {
  Play(1);  // no cut scene: the briefing starts after the loading screen
  // Four lines half a second apart, the first at once, put the last one 1.5 s after the start.
  Until(6 + 1.5 + kAfter);
  EXPECT_EQ(Box(),
            "Complete the Route.\nFill the Fuel\nPark the bus in the terminal\n"
            "Complete in 4 minutes.");
  EXPECT_TRUE(Shown(M().TimerObj));
  EXPECT_FALSE(Shown(M().coin));
}

// A level object without a CutScene child leaves the manager's reference empty, and the intro's
// times are not waited for: the briefing starts straight at 6 s.
TEST_F(Manager, WithoutACutSceneTheBriefingStartsAfterTheLoadingScreen) {
  Play(4);
  EXPECT_FALSE(M().CutScene);
  Until(6 + kBefore);
  EXPECT_EQ(Box(), "");
  EXPECT_FALSE(Shown(M().objective));
  Until(6 + kAfter);
  EXPECT_FALSE(Shown(M().loadingscreen));
  EXPECT_TRUE(Shown(M().objective));
  EXPECT_TRUE(Shown(M().Engine));
  EXPECT_EQ(Box(), "Cross Toll plaza.\n");
}

// The skip must both start the briefing at once and cancel the running intro, or the intro's end
// at 6 + 1 + 14 = 21 s would start the briefing a second time.
TEST_F(Manager, SkippingLevelTensIntroEndsItForGood) {
  withCutScene[10] = true;
  Play(10);
  host::Ref<host::GameObject> cut = M().CutScene;
  // The control appears at 7 s in this level, so at 8 s it can be used.
  Until(6 + 2);
  ASSERT_TRUE(Shown(M().SkipCutScene));
  M().skipCutScene();
  EXPECT_FALSE(Shown(cut));
  EXPECT_FALSE(Shown(M().SkipCutScene));
  EXPECT_TRUE(Shown(M().objective));
  EXPECT_TRUE(Shown(M().Engine));
  EXPECT_EQ(Box(), "Complete the route\n");
  // The whole briefing is typed 2 s later; the intro's own end (at 21 s) never comes to type it
  // again.
  const std::string all =
      "Complete the route\nComplete in 4 minutes\nPick the passenger\nStop bus for tour\n"
      "Drop the passenger.";
  // The fifth line comes four half-second gaps after the skip.
  Until(6 + 2 + 2 + kAfter);
  EXPECT_EQ(Box(), all);
  // Hidden by hand as a probe: a second run of the briefing would end by showing the timer again.
  M().TimerObj->SetActive(false);
  Until(21 + 1);
  EXPECT_EQ(Box(), all);
  EXPECT_FALSE(Shown(M().TimerObj));
  EXPECT_FALSE(Shown(M().SkipCutScene));
}

// At 0.7 s the lines due at 0 and 0.5 s are typed. The engine start ends the sequence, so the
// third line and the timer panel, which comes with the last line, never appear.
TEST_F(Manager, StartingTheEngineMidBriefingStopsTheTyping) {
  Play(1);
  Until(6 + 0.7);
  M().EngineStart();
  EXPECT_FALSE(Shown(M().Engine));
  EXPECT_TRUE(Shown(M().controllers));
  EXPECT_TRUE(actors::Timer::instance->playfirst);
  Until(6 + 10);
  EXPECT_EQ(Box(), "Complete the Route.\nFill the Fuel\n");
  EXPECT_FALSE(Shown(M().TimerObj));
}

struct TollCase {
  int level;
  int balanceAfter;
  bool paid;
};

class Toll : public HalloweenWorld, public ::testing::WithParamInterface<TollCase> {};

// The touch behaves alike in both levels: button shown, balance displayed, drag 3. Only the
// payment differs. Level 4 takes 100 even from 40 coins, leaving -60, and releases the bus; in
// level 3 the call changes nothing checked here.
TEST_P(Toll, OnlyLevelFourTakesTheToll) {
  const TollCase c = GetParam();
  prefs.SetInt(keys::coinAmount, 40);
  Play(c.level);
  // Lets the bus's handler run its start before the touch.
  Frames(1);
  host::Collider& barrier = Volume("Toll");
  // Placed on the barrier itself, where paying must set the "open" trigger.
  host::Animator* gate = barrier.gameObject().AddComponent<host::Animator>();
  Enter(barrier);
  EXPECT_TRUE(Shown(M().TollTaxBtn));
  EXPECT_EQ(M().CoinAmountOnTollTax->text(), "40");
  EXPECT_FLOAT_EQ(Body().drag, 3);
  M().PayTollTax();
  EXPECT_EQ(prefs.GetInt(keys::coinAmount), c.balanceAfter);
  EXPECT_EQ(Shown(M().TollTaxBtn), !c.paid);
  EXPECT_EQ(gate->HasTrigger("open"), c.paid);
  EXPECT_FLOAT_EQ(Body().drag, c.paid ? 0 : 3);
  EXPECT_EQ(Shown(M().controllers), c.paid);
}

INSTANTIATE_TEST_SUITE_P(Levels, Toll,
                         ::testing::Values(TollCase{3, 40, false}, TollCase{4, -60, true}));

struct NextCase {
  int level;
  int playedLevel;
};

class NextLevel : public HalloweenWorld, public ::testing::WithParamInterface<NextCase> {};

// The rows test both sides of the border, 9 and 10, and the two ends of the range, 0 and 19. The
// value saved in PlayedLevel is 3 up to level 9 and 2 above it.
TEST_P(NextLevel, OpensTheLevelSelectionUpToLevelNineElseTheModes) {
  const NextCase c = GetParam();
  // Both start at 1 so that their reset to 0 can be seen.
  prefs.SetInt(keys::FromMainMenu, 1);
  prefs.SetInt(keys::park, 1);
  Play(c.level);
  // The loading screen is still up from the level's start, so it is hidden first to prove that the
  // call shows it.
  M().loadingscreen->SetActive(false);
  M().NextHallooweenLevel();
  EXPECT_TRUE(Shown(M().loadingscreen));
  EXPECT_EQ(prefs.GetInt(keys::PlayedLevel), c.playedLevel);
  EXPECT_EQ(prefs.GetInt(keys::FromMainMenu), 0);
  EXPECT_EQ(prefs.GetInt(keys::park), 0);
  // The change of scene is not immediate; it is complete after these frames.
  Frames(2);
  EXPECT_EQ(world->activeSceneName(), "MainMenu");
}

INSTANTIATE_TEST_SUITE_P(Levels, NextLevel,
                         ::testing::Values(NextCase{9, 3}, NextCase{10, 2}, NextCase{0, 3},
                                           NextCase{19, 2}));

// Pausing freezes the body and stops the stopwatch but leaves the time scale at 1, so sequences
// that run on game time continue.
TEST_F(Manager, PauseFreezesTheBusButNotTheGameClock) {
  Play(2);
  Until(6 + 0.2);
  M().EngineStart();
  Frames(10);
  M().pause();
  EXPECT_EQ(Body().constraints, host::Constraints::FreezeAll);
  EXPECT_FALSE(actors::Timer::instance->playfirst);
  EXPECT_FLOAT_EQ(host::Time::timeScale(), 1);
  // A hazard warning and the stop scenes go on while the bus is frozen.
  Handler().Warning();
  const float watch = actors::Timer::instance->sec;
  // Just over the five seconds after which a warning empties its line, so the countdown must have
  // run through the pause.
  Seconds(5.1);
  EXPECT_EQ(M().Warning->text(), "");
  EXPECT_FLOAT_EQ(actors::Timer::instance->sec, watch);
  M().resume();
  EXPECT_EQ(Body().constraints, host::Constraints::None);
  EXPECT_TRUE(actors::Timer::instance->playfirst);
  Seconds(1);
  // One second has passed since resuming; the margin of 0.1 allows for frame steps.
  EXPECT_GT(actors::Timer::instance->sec, watch + 0.9f);
}

// Completion hides the drive camera and the controls at once and sends one event, while the final
// panel waits seven seconds.
TEST_F(Manager, LevelCompletionReportsTheLevelAndShowsTheFinalPanelSevenSecondsLater) {
  Play(3);
  Until(6 + 0.1);
  M().EngineStart();
  Mark();
  M().LevelCompleteHandler();
  EXPECT_FALSE(Shown(M().DriveCamera));
  EXPECT_FALSE(Shown(M().controllers));
  runtime::AnalyticsEvent e;
  e.kind = runtime::AnalyticsKind::Progression;
  e.status = host::ProgressionStatus::Complete;
  e.labels = {"Halloween_3", "Career"};
  // The expected event is compared through its own description, and ElementsAre also demands that
  // it is the only one.
  EXPECT_THAT(EventLines(), ::testing::ElementsAre(e.Describe()));
  Until(7 + kBefore);
  // Child 1 is compFinal, which the fixture creates second and hidden.
  EXPECT_FALSE(M().comp->child(1)->activeSelf());
  Until(7 + kAfter);
  EXPECT_TRUE(M().comp->child(1)->activeSelf());
}

// Both exits are taken with the clock stopped. If the scale stayed at 0, the next scene would
// start with its time standing still.
TEST_F(Manager, RestartAndMainMenuLeaveAtTimeScaleOne) {
  Play(5);
  host::Time::SetTimeScale(0);
  M().MainMenu();
  EXPECT_FLOAT_EQ(host::Time::timeScale(), 1);
  EXPECT_TRUE(Shown(M().loadingscreen));
  Frames(2);
  EXPECT_EQ(world->activeSceneName(), "MainMenu");

  // Loads the level again, because the first half of the test ended in the main menu.
  Play(5);
  host::Time::SetTimeScale(0);
  M().RestartLevel();
  EXPECT_FLOAT_EQ(host::Time::timeScale(), 1);
  Frames(2);
  EXPECT_EQ(world->activeSceneName(), "Halloween");
}

}  // namespace
}  // namespace halloween_test
