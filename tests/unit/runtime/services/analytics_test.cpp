/*
 * Tests how the app and game analytics SDKs feed one shared record: a list of events in memory and
 * a text log on disk. Calls go through the host accessors, and the results are read from the world
 * and from the file. The simulated clock stamps both, so the expected lines can be exact.
 */
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "host/analytics.h"
#include "services_fixture.h"

namespace services_test {
namespace {

using runtime::AnalyticsKind;
using Lines = std::vector<std::string>;

// The line ends are dropped, and a file that cannot be opened gives an empty list.
Lines ReadLines(const std::string& path) {
  std::ifstream in(path);
  Lines lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

using AnalyticsTest = ServicesTest;

TEST_F(AnalyticsTest, EveryEventIsRecordedInOrderAndLoggedAsALine) {
  runtime::ServiceConfig config;
  config.analyticsLogPath = Path("analytics.log");
  auto& s = Start(config);
  auto& app = host::Analytics();
  auto& game = host::GameAnalyticsSdk();

  game.Initialize();
  app.SetUserProperty(host::kSignUpMethodProperty, "Google");
  app.LogEvent("Home_Screen", "MainMenu", 0);
  game.AddProgressionEvent(host::ProgressionStatus::Start, "Rookie", "Career");
  // Moves the clock from 10:00:00 to 10:01:01, so the later entries show that each is stamped when
  // it is made.
  s.simulatedClock()->Advance(61);
  app.LogEvent("Career_Level_Complete", "LevelCareer", "Say \"hi\"\n");
  app.LogEvent("ad_impression", {{"ad_platform", "admob"}, {"value", 1500.0}, {"currency", "USD"}});
  game.AddDesignEvent("Interstitial_Ad_Loaded", 5);
  game.AddAdEvent(host::GameAdAction::Show, host::GameAdType::RewardedVideo, "admob", "UnlockPack");
  app.LogEvent("Opened");

  const auto& events = s.analyticsEvents();
  // Nine calls give nine log lines but only seven events: initialising and setting a user property
  // are logged without being recorded as events.
  ASSERT_EQ(events.size(), 7u);
  EXPECT_EQ(events[0].kind, AnalyticsKind::App);
  EXPECT_EQ(events[0].parameters, (std::vector<host::AnalyticsParameter>{{"MainMenu", 0}}));
  EXPECT_EQ(events[1].kind, AnalyticsKind::Progression);
  EXPECT_EQ(events[1].labels, (Lines{"Rookie", "Career"}));
  // Compares with a value built from a double, so the stored type is checked along with the
  // number. The log keeps the difference too: 1500.0 here, but 0 for the integer above.
  EXPECT_EQ(events[3].parameters[1].value, (host::AnalyticsParameter{"v", 1500.0}.value));
  EXPECT_EQ(events[4].kind, AnalyticsKind::Design);
  EXPECT_EQ(events[5].adType, host::GameAdType::RewardedVideo);
  EXPECT_EQ(events[5].placement, "UnlockPack");
  EXPECT_EQ(events[6].time, (host::DateTime{2026, 1, 5, 10, 1, 1}));

  // Quotes and newlines inside text are escaped, so one event stays on one line.
  Lines expected = {
      "2026-01-05 10:00:00 game initialised",
      "2026-01-05 10:00:00 app user property sign_up_method=\"Google\"",
      "2026-01-05 10:00:00 app Home_Screen MainMenu=0",
      "2026-01-05 10:00:00 game progression start \"Rookie\" \"Career\"",
      "2026-01-05 10:01:01 app Career_Level_Complete LevelCareer=\"Say \\\"hi\\\"\\n\"",
      "2026-01-05 10:01:01 app ad_impression ad_platform=\"admob\" value=1500.0 currency=\"USD\"",
      "2026-01-05 10:01:01 game design Interstitial_Ad_Loaded 5.0",
      "2026-01-05 10:01:01 game ad rewardedvideo UnlockPack action=show network=\"admob\"",
      "2026-01-05 10:01:01 app Opened",
  };
  // The file is read while the world still runs, so lines must reach it without waiting for
  // shutdown.
  EXPECT_EQ(ReadLines(config.analyticsLogPath), expected);

  // The next world appends to the same file.
  Start(config);
  // The accessors are called again because app, game and s came from the first world. The new one
  // starts its clock and its event list afresh; only the file carries over.
  host::Analytics().LogEvent("Play_Offline", "connection", 1);
  expected.push_back("2026-01-05 10:00:00 app Play_Offline connection=1");
  EXPECT_EQ(ReadLines(config.analyticsLogPath), expected);
  EXPECT_EQ(services().analyticsEvents().size(), 1u);
}

// Running the main thread queue must not deliver the answer; only Update does. The default app
// exists only when the dependencies are in order.
TEST_F(AnalyticsTest, TheDependencyCheckAnswersAtTheNextFrameOffTheDispatcher) {
  struct Case {
    bool ok;
    host::DependencyStatus status;
  };
  for (const Case& c : {Case{true, host::DependencyStatus::Available},
                        Case{false, host::DependencyStatus::UnavailableMissing}}) {
    runtime::ServiceConfig config;
    config.analyticsDependenciesOk = c.ok;
    auto& s = Start(config);
    std::optional<host::DependencyStatus> answer;
    host::Analytics().CheckAndFixDependencies([&](host::DependencyStatus st) { answer = st; });
    s.RunMainThreadQueue();
    EXPECT_FALSE(answer);
    s.Update(1.0 / 60);
    EXPECT_EQ(answer, c.status);
    EXPECT_EQ(host::Analytics().DefaultApp().has_value(), c.ok);
  }
}

}  // namespace
}  // namespace services_test
