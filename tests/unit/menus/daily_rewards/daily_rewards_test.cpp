// The main menu's prize calendar: which day a claim gives after how long, its saved claim state,
// a stored claim time that cannot be read, and its prize-claimed event.
#include <gtest/gtest.h>
#include "tests/support/game_world.h"

#include <string>
#include <vector>

#include "foundation/prefs_keys.h"
#include "host/behaviour.h"
#include "host/device.h"
#include "host/scene.h"
#include "menus/daily_rewards/daily_rewards.h"
#include "runtime/world.h"

namespace {

using menus::daily_rewards::DailyRewards;

// Checks the prize calendar's rules for time and day, and how it tells others of a claim. Its
// saved state is the last day claimed and the time of that claim; from these and the clock it
// decides whether a prize is due and which day comes next. An accepted claim saves the new state
// and raises an event with the day's number, which the listener in the scene records. The
// subscriber list belongs to the class and not to one calendar, so it outlives a scene and must
// cope with handlers whose objects are gone.
constexpr host::DateTime kStart{2026, 3, 10, 9, 30, 0};

// Records the days it hears of.
class Listener : public host::BehaviourOf<Listener> {
 public:
  static constexpr std::string_view kClassName = "TestPrizeListener";
  static void Bind(host::Binder<Listener>&) {}
  // Subscribing follows the enabled state, so the listener also leaves the list when its scene is
  // unloaded. Both calls must name the same object and method for the handler to be found again.
  void OnEnable() override { DailyRewards::SubscribeToPrizeClaimed(this, &Listener::Heard); }
  void OnDisable() override { DailyRewards::UnsubscribeFromPrizeClaimed(this, &Listener::Heard); }
  void Heard(int day) { days.push_back(day); }
  std::vector<int> days;
};

// Subscribes from outside and never unsubscribes.
class Forgetful : public host::BehaviourOf<Forgetful> {
 public:
  static constexpr std::string_view kClassName = "TestForgetfulListener";
  static void Bind(host::Binder<Forgetful>&) {}
  void Heard(int) { ++calls; }
  // Static, so the count can still be read after the scene change has destroyed the object.
  static inline int calls = 0;
};

// Claimed writes the store directly, so a test can begin on any day without making the claims
// before it.
class Calendar : public test_support::GameWorld {
 protected:
  void Run(host::DateTime now = kStart) {
    runtime::ServiceConfig config;
    config.clockStart = now;
    // The empty second scene gives a test somewhere to go, so that everything in the first is
    // destroyed.
    Start({{"MainMenu",
            [this](runtime::World& w) {
              host::GameObject* o = w.CreateObject("DailyRewards", nullptr);
              calendar = o->AddComponent<DailyRewards>();
              listener = w.CreateObject("Listener", nullptr)->AddComponent<Listener>();
            }},
           {"Other", [](runtime::World&) {}}},
          0, config);
    Frames(1);
  }
  // The store as after a claim of `day` at `when`.
  void Claimed(int day, host::DateTime when) {
    prefs.SetInt(keys::DailyRewardsLastDay, day);
    prefs.SetString(keys::DailyRewardsLastClaim, when.ToString());
  }

  DailyRewards* calendar = nullptr;
  Listener* listener = nullptr;
};

// With nothing stored the first prize is due at once. Claiming again right away is refused and
// logged, and the listener's list stays at one entry.
TEST_F(Calendar, FirstClaimGivesDayOneAndSavesTheClaim) {
  Run();
  ASSERT_TRUE(calendar->CanClaim());
  EXPECT_EQ(calendar->NextDay(), 1);
  ASSERT_TRUE(calendar->CallOperation("ClaimPrize"));
  EXPECT_EQ(listener->days, std::vector<int>{1});
  EXPECT_EQ(prefs.GetInt(keys::DailyRewardsLastDay), 1);
  EXPECT_EQ(prefs.GetString(keys::DailyRewardsLastClaim), kStart.ToString());
  // The next prize waits a whole day.
  EXPECT_FALSE(calendar->CanClaim());
  EXPECT_EQ(calendar->SecondsUntilClaim(), 24 * 3600);
  calendar->ClaimPrize();
  EXPECT_EQ(listener->days, std::vector<int>{1});
  EXPECT_TRUE(Logged("no prize to claim yet"));
}

// A prize can be claimed from 24 hours after the last one. Up to 48 hours the next day follows,
// and from exactly 48 the count restarts at 1. Day 7 also leads back to 1. Before 24 hours NextDay
// already names the coming day, as for 3 then 4.
TEST_F(Calendar, DayAfterTimeSinceLastClaim) {
  struct Case {
    int lastDay;
    std::int64_t secondsLater;
    bool canClaim;
    int nextDay;
  };
  // The last case has the clock an hour before the stored claim: the negative span permits no
  // claim and does not reset the count, so 5 is still followed by 6.
  const std::vector<Case> cases = {
      {3, 24 * 3600 - 1, false, 4}, {3, 24 * 3600, true, 4}, {3, 48 * 3600 - 1, true, 4},
      {3, 48 * 3600, true, 1},      {7, 24 * 3600, true, 1}, {5, -3600, false, 6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.lastDay) + " then " + std::to_string(c.secondsLater) + " s");
    Claimed(c.lastDay, kStart);
    Run(kStart.AddSeconds(c.secondsLater));
    EXPECT_EQ(calendar->CanClaim(), c.canClaim);
    EXPECT_EQ(calendar->NextDay(), c.nextDay);
    calendar->ClaimPrize();
    // A refused claim must raise no event, so the list is then expected to be empty.
    EXPECT_EQ(listener->days, c.canClaim ? std::vector<int>{c.nextDay} : std::vector<int>{});
  }
}

TEST_F(Calendar, PrizesByDayFromTheScene) {
  Run();
  EXPECT_EQ(calendar->GetPrize(1), (menus::daily_rewards::Prize{"coins", 500}));
  EXPECT_EQ(calendar->GetPrize(7), (menus::daily_rewards::Prize{"coins", 3000}));
  // The two lists may differ in length. Day 2 has an amount but no unit and falls back to coins;
  // day 3 has neither and day 0 is before the first, so both give an amount of 0.
  calendar->units = {"gems"};
  calendar->amounts = {10, 20};
  EXPECT_EQ(calendar->GetPrize(1), (menus::daily_rewards::Prize{"gems", 10}));
  EXPECT_EQ(calendar->GetPrize(2), (menus::daily_rewards::Prize{"coins", 20}));
  EXPECT_EQ(calendar->GetPrize(3).amount, 0);
  EXPECT_EQ(calendar->GetPrize(0).amount, 0);
  // Two days in all: the day after the second is the first again.
  Claimed(2, kStart.AddHours(-25));
  // The claim is 25 hours old, inside the window that continues the count, so the return to 1
  // comes from the calendar's length and not from a missed day.
  EXPECT_EQ(calendar->NextDay(), 1);
}

// The bad time is taken as now, so the full 24 hours must be waited, but the day count survives: 2
// is still followed by 3.
TEST_F(Calendar, UnreadableClaimTimeCountsAsNow) {
  for (const std::string bad : {"10/03/2026 09:30:00", "2026-02-30 10:00:00", "garbage", ""}) {
    SCOPED_TRACE(bad);
    // Both keys are written anew in each pass, so nothing carries over from the case before.
    prefs.SetInt(keys::DailyRewardsLastDay, 2);
    prefs.SetString(keys::DailyRewardsLastClaim, bad);
    Run();
    EXPECT_FALSE(calendar->CanClaim());
    EXPECT_EQ(calendar->SecondsUntilClaim(), 24 * 3600);
    EXPECT_EQ(calendar->NextDay(), 3);
    EXPECT_TRUE(Logged("unreadable last claim time"));
  }
}

TEST_F(Calendar, HandlerOfDestroyedObjectIsDroppedNotCalled) {
  Run();
  // The static count would otherwise keep calls from an earlier test in the same process.
  Forgetful::calls = 0;
  auto* forgetful = world->CreateObject("Forgetful", nullptr)->AddComponent<Forgetful>();
  DailyRewards::SubscribeToPrizeClaimed(forgetful, &Forgetful::Heard);
  // Subscribing again adds nothing.
  DailyRewards::SubscribeToPrizeClaimed(forgetful, &Forgetful::Heard);
  // The scene's listener and this object make two; the repeated subscription is not counted, and
  // the single call below confirms it.
  EXPECT_EQ(DailyRewards::SubscriberCount(), 2u);
  DailyRewards::RaisePrizeClaimed(1);
  EXPECT_EQ(Forgetful::calls, 1);
  // The scene change destroys it while it is still subscribed.
  host::scenes::Load(1);
  Frames(2);
  // The listener left the list when it was disabled, so the one entry remaining is the handler of
  // the destroyed object.
  EXPECT_EQ(DailyRewards::SubscriberCount(), 1u);
  // Raising the event is what clears out the dead entry: it is skipped without a call, and the
  // count falls to 0.
  DailyRewards::RaisePrizeClaimed(4);
  EXPECT_EQ(Forgetful::calls, 1);
  EXPECT_EQ(DailyRewards::SubscriberCount(), 0u);
}

// A claim made while the listener is off is not delivered later. Switching it on subscribes it
// again, so it hears day 2 but never day 1.
TEST_F(Calendar, DisabledListenerHearsNothing) {
  Run();
  listener->gameObject().SetActive(false);
  calendar->ClaimPrize();
  EXPECT_TRUE(listener->days.empty());
  listener->gameObject().SetActive(true);
  DailyRewards::RaisePrizeClaimed(2);
  EXPECT_EQ(listener->days, std::vector<int>{2});
}

}  // namespace
