// The free drive's routes played in a row by the autopilot on the shipped content: each route's
// passengers board in their own lane and alight at their stop, one route after the other, the
// counters read from the manager's texts; a run that cannot finish stops at its game-time limit
// with its reason; and the drop, which lets the bus go with the controls still hidden, is driven
// on from only by a row that says so.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "autoplay/autopilot.h"
#include "autoplay/modes.h"
#include "game/register_game.h"
#include "host/bindings.h"
#include "runtime/engine.h"

namespace {

struct RunCase {
  std::string name;
  double limitSeconds;
  int carried;
  std::string ending;
  // what the first route that was not carried got to: boarded, alighted
  bool boarded;
  bool alighted;
};

class FreeDriveAutopilot : public ::testing::TestWithParam<RunCase> {
 protected:
  FreeDriveAutopilot() {
    game::RegisterGameClasses();
    host::ForgetClassState(host::Classes());
    runtime::EngineOptions o;
    o.contentDir = BUSGAME_SOURCE_CONTENT;
    o.logSink = nullptr;
    std::string error;
    engine = runtime::Engine::Create(std::move(o), error);
    EXPECT_TRUE(engine) << error;
    if (engine) engine->world().logEnabled = false;
  }
  ~FreeDriveAutopilot() override {
    engine.reset();
    host::ForgetClassState(host::Classes());
  }

  std::unique_ptr<runtime::Engine> engine;
};

TEST_P(FreeDriveAutopilot, PlaysTheRoutesInARow) {
  const RunCase& c = GetParam();
  ASSERT_TRUE(engine);
  engine->Launch();
  autoplay::Mode mode = *autoplay::FindMode("freedrive");
  autoplay::Autopilot pilot(*engine, mode);
  pilot.levelLimitSeconds = c.limitSeconds;
  pilot.throughMenu = false;
  int reported = 0;
  const autoplay::RoutesRun run =
      pilot.PlayRoutes([&](const autoplay::RouteResult&) { ++reported; });
  EXPECT_EQ(run.carried(), c.carried) << autoplay::Describe(run, mode.levels);
  EXPECT_EQ(run.ending, c.ending);
  EXPECT_EQ(reported, static_cast<int>(run.routes.size()));
  EXPECT_EQ(run.entry, autoplay::Entry::Direct);
  EXPECT_LE(run.gameSeconds, c.limitSeconds + autoplay::Autopilot::kFrame);
  // every route carried boards after the one before has ended
  double ended = 0;
  for (const autoplay::RouteResult& r : run.routes) {
    SCOPED_TRACE(r.route);
    if (!r.carried) {
      EXPECT_EQ(r.boardedAt >= 0, c.boarded) << autoplay::Describe(r);
      EXPECT_EQ(r.alightedAt >= 0, c.alighted) << autoplay::Describe(r);
      break;
    }
    EXPECT_GT(r.boardedAt, ended);
    EXPECT_GT(r.alightedAt, r.boardedAt);
    EXPECT_GE(r.endedAt, r.alightedAt);
    ended = r.endedAt;
  }
  // the counters as the manager's texts show them; every coin taken is paid into the store
  ASSERT_EQ(run.counters.size(), 2u);
  EXPECT_EQ(run.counters[0].first, "FcoinScore");
  EXPECT_EQ(run.counters[1].first, "checkpointScore");
  EXPECT_EQ(run.coinsBefore, 0);
  EXPECT_EQ(std::to_string(run.coinsAfter - run.coinsBefore), run.counters[0].second);
}

INSTANTIATE_TEST_SUITE_P(
    Runs, FreeDriveAutopilot,
    ::testing::Values(RunCase{"all_four", 1800, 4, "all routes played", false, false},
                      // A minute is not enough for the first route: the run ends there, saying so.
                      RunCase{"out_of_time", 60, 0, "stopped at the game-time limit of 60.0 s",
                              false, false}),
    [](const ::testing::TestParamInfo<RunCase>& i) { return i.param.name; });

}  // namespace
