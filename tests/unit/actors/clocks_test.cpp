// The level clock's countdown and the stopwatch.
#include <string>
#include <vector>

#include "actors/clock.h"
#include "actors/stopwatch.h"
#include "tests/unit/actors/actors_world.h"

namespace actors_test {
namespace {

// The parking mode as the clock meets it: a manager that is present and a rank tracker that
// counts the failures reported to it.
class ParkingGamePlay : public host::BehaviourOf<ParkingGamePlay> {
 public:
  static constexpr std::string_view kClassName = "ParkingGamePlay";
  static void Bind(host::Binder<ParkingGamePlay>&) {}
};
// The seasonal mode's manager, present.
class GamePlayManager_H : public host::BehaviourOf<GamePlayManager_H> {
 public:
  static constexpr std::string_view kClassName = "GamePlayManager_H";
  static void Bind(host::Binder<GamePlayManager_H>&) {}
};
// Counts failures through the operation bound by name below; the counter has no other way to rise,
// so an unexpected extra report shows up in it.
class parkingRanks : public host::BehaviourOf<parkingRanks> {
 public:
  static constexpr std::string_view kClassName = "parkingRanks";
  static void Bind(host::Binder<parkingRanks>& b) {
    b.Op("FailAnalyticsP", &parkingRanks::FailAnalyticsP);
  }
  void FailAnalyticsP() { ++failures; }
  int failures = 0;
};

class ClocksTest : public ActorsTest {
 protected:
  // The build function captures this method's parameters by reference, which works because Make
  // loads the scene before it returns. The scene list keeps that function, so a test must not load
  // the scene again later.
  void MakeClock(int level, bool parking = false, bool seasonal = false) {
    // A test may call this several times on one fixture, so the pointer from an earlier world is
    // dropped; it stays null unless parking is asked for.
    ranksP = nullptr;
    Make(level, [&](runtime::World& w) {
      host::GameObject* o = w.CreateObject("Clock", nullptr);
      countdown = o->AddComponent<actors::clock>();
      countdown->timersec = TextObject(w, "sec", o);
      countdown->timermin = TextObject(w, "min", o);
      // Starts hidden, so finding it active means the clock has run out.
      countdown->TimeOver = Object(w, "TimeOver", false);
      stopwatch = w.CreateObject("Timer", nullptr)->AddComponent<actors::Timer>();
      if (parking) {
        w.CreateObject("Parking", nullptr)->AddComponent<ParkingGamePlay>();
        ranksP = w.CreateObject("ParkingRank", nullptr)->AddComponent<parkingRanks>();
      }
      if (seasonal) w.CreateObject("Halloween", nullptr)->AddComponent<GamePlayManager_H>();
    });
  }
  std::string Sec() const { return countdown->timersec->text(); }
  std::string Min() const { return countdown->timermin->text(); }

  actors::clock* countdown = nullptr;
  actors::Timer* stopwatch = nullptr;
  parkingRanks* ranksP = nullptr;
};

// The text shows whole seconds left, rounded down: after 57.9 s, 59 - 57.9 = 1.1 reads "1". The
// minute then changes at 58 s, checked to within three frames, and the next one starts from 59
// again, reading "58" a frame later.
TEST_F(ClocksTest, CountdownShowsTheDefaultsAndRollsOverAfter58Seconds) {
  MakeClock(3);
  EXPECT_EQ(Min(), "4");
  EXPECT_EQ(Sec(), "59");
  EXPECT_EQ(actors::clock::_instance.get(), countdown);
  countdown->playfirst = true;
  const double from = world->gameTime();
  RunTo(from, 57.9);
  EXPECT_EQ(Min(), "4");
  EXPECT_EQ(Sec(), "1");
  while (countdown->Totalmin == 4 && world->gameTime() < from + 59) Frames(1);
  EXPECT_NEAR(world->gameTime() - from, 58.0, 3 * kStep);
  EXPECT_EQ(Min(), "3");
  EXPECT_EQ(Sec(), "0") << "the seconds read 0 for the frame of the roll-over";
  Frames(1);
  EXPECT_EQ(Sec(), "58");
}

// Where the default 4:59 runs out after 290 s, and what happens then.
struct TimeOutCase {
  const char* name;
  int level;
  bool parking;
  bool seasonal;
  // Whether the time-over object is shown. It is separate from halts because the seasonal
  // countdown stops without showing it.
  bool timesOut;
  // Whether the clock switches its own playfirst off at the end; where it does not, the minutes go
  // on to read "-1".
  bool halts;
  int careerFailures;
  int parkingFailures;
};

// The five minutes shown, 4 down to 0, last 58 s each, which makes 290 s and leaves Totalmin at
// -1. The checks stand half a second either side of that.
TEST_F(ClocksTest, CountdownRunsOutAfter290SecondsOnlyWhereTheLevelHasALimit) {
  const std::vector<TimeOutCase> cases{
      {"career level 15", 15, false, false, true, true, 1, 0},
      {"career level 14", 14, false, false, false, false, 0, 0},
      {"parking level", 4, true, false, true, true, 0, 1},
      {"parking while the career's level is 15", 15, true, false, true, true, 0, 1},
      // Nothing fails in the seasonal mode: its countdown stops at zero, whatever the career's
      // level is.
      {"seasonal level while the career's level is 15", 15, false, true, false, true, 0, 0},
  };
  for (const TimeOutCase& c : cases) {
    SCOPED_TRACE(c.name);
    // The framework sets the fixture up once a test, so each case ends the run and starts a fresh
    // one by hand. The prefs member survives this; MakeClock writes the level into it anew.
    TearDown();
    SetUp();
    MakeClock(c.level, c.parking, c.seasonal);
    countdown->playfirst = true;
    const double from = world->gameTime();
    RunTo(from, 289.5);
    EXPECT_FALSE(countdown->TimeOver->activeSelf());
    EXPECT_TRUE(countdown->playfirst);
    RunTo(from, 290.5);
    EXPECT_EQ(countdown->TimeOver->activeSelf(), c.timesOut);
    EXPECT_EQ(countdown->playfirst, !c.halts);
    EXPECT_EQ(countdown->Totalmin, -1);
    EXPECT_EQ(Min(), c.halts ? "0" : "-1");
    EXPECT_EQ(AppEvents("Career_Level_Fail"), c.careerFailures);
    EXPECT_EQ(Logged("TIMEOVER"), c.careerFailures == 1);
    EXPECT_EQ(ranksP ? ranksP->failures : 0, c.parkingFailures);
    // Running on well past the end shows that a failure is not reported again.
    RunTo(from, 400);
    EXPECT_EQ(AppEvents("Career_Level_Fail"), c.careerFailures) << "reported once";
    EXPECT_EQ(ranksP ? ranksP->failures : 0, c.parkingFailures);
  }
}

// Level 15 has a limit, and 291 s is one second past its end, so the time-out has to come without
// either text to write to.
TEST_F(ClocksTest, MissingTextsStillTimeOut) {
  MakeClock(15);
  countdown->timersec = nullptr;
  countdown->timermin = nullptr;
  countdown->playfirst = true;
  RunTo(world->gameTime(), 291);
  EXPECT_TRUE(countdown->TimeOver->activeSelf());
}

// The stopwatch's stored time after a given drive.
struct StopCase {
  double seconds;
  int min;
  int sec;
  // The seconds are not padded with a zero: "1 : 6", not "1 : 06".
  const char* shown;
  int reward;
};

// 65.5 s is stored as 1 minute and 6 seconds, not 5, so the stopwatch's first minute is about 59 s
// long. The slower drive earns 3000 coins, the one under a minute 4000.
TEST_F(ClocksTest, StopwatchStoresItsTimeAndTheScreenPaysForIt) {
  const std::vector<StopCase> cases{
      {65.5, 1, 6, "1 : 6", 3000},
      {58.9, 0, 58, "0 : 58", 4000},
  };
  for (const StopCase& c : cases) {
    SCOPED_TRACE(c.shown);
    TearDown();
    SetUp();
    MakeClock(3);
    // The balance is reset in each case, since the store keeps the coins paid in the one before.
    prefs.SetInt("coinAmount", 100);
    stopwatch->playfirst = true;
    RunTo(world->gameTime(), c.seconds);
    stopwatch->stop();
    EXPECT_FALSE(stopwatch->playfirst);
    EXPECT_EQ(prefs.GetInt("Min", -1), c.min);
    EXPECT_EQ(prefs.GetInt("Sec", -1), c.sec);
    EXPECT_EQ(menus::GoToMainMenu::instance->TimerTaken->text(), c.shown);
    EXPECT_EQ(prefs.GetInt("coinAmount"), 100 + c.reward);
  }
}

// After 10.5 s the clock reads 48 (59 - 10.5 = 48.5) and the stopwatch 10. The 19.5 s or more
// spent paused must not count, so 5 s more give 43 and 15.
TEST_F(ClocksTest, PauseKeepsBothCounts) {
  MakeClock(3);
  countdown->playfirst = true;
  stopwatch->playfirst = true;
  RunTo(world->gameTime(), 10.5);
  countdown->playfirst = false;
  stopwatch->playfirst = false;
  RunTo(world->gameTime(), 30);
  EXPECT_EQ(Sec(), "48");
  EXPECT_EQ(stopwatch->seconds(), 10);
  countdown->playfirst = true;
  stopwatch->playfirst = true;
  RunTo(world->gameTime(), 5);
  EXPECT_EQ(Sec(), "43");
  EXPECT_EQ(stopwatch->seconds(), 15);
  // Game time stands still at scale 0, so this part counts frames; RunTo waits for game time and
  // would never return.
  world->SetTimeScale(0);
  Frames(120);
  EXPECT_EQ(Sec(), "43");
  EXPECT_EQ(stopwatch->seconds(), 15);
}

TEST_F(ClocksTest, StopWithoutLevelEndScreenStillStoresTheTime) {
  MakeClock(3);
  // Takes away the screen that the common scene lays, then lets a frame pass before the stopwatch
  // is used. The time must still reach the store, with a log line in place of the screen's text.
  menus::GoToMainMenu::instance->gameObject().SetActive(false);
  host::Destroy(&menus::GoToMainMenu::instance->gameObject());
  Frames(1);
  stopwatch->playfirst = true;
  RunTo(world->gameTime(), 3.5);
  stopwatch->stop();
  EXPECT_EQ(prefs.GetInt("Sec", -1), 3);
  EXPECT_TRUE(Logged("no level-end screen"));
}

}  // namespace
}  // namespace actors_test
