// The daily reward's seven-day calendar on the main menu popup: the first run, a claim's coins,
// message, slots and reminders, the 24-hour grid, a gift left unclaimed by an earlier run, a
// stored date-time that cannot be read, and the prize calendar's claims reaching the balance.
#include <gtest/gtest.h>
#include "tests/support/game_world.h"

#include <string>
#include <vector>

#include "foundation/prefs_keys.h"
#include "game/register_game.h"
#include "host/bindings.h"
#include "host/components.h"
#include "host/device.h"
#include "host/notifications.h"
#include "menus/daily_rewards/daily_rewards.h"
#include "menus/energy.h"
#include "menus/integration_daily_rewards.h"
#include "menus/main_canvas.h"
#include "menus/register_daily_reward.h"
#include "runtime/world.h"

namespace {

// Runs the calendar popup in a small main menu scene on a simulated clock and checks it through
// what it stores, shows and schedules. A test fills the preferences first if it needs an earlier
// state, then calls Run, which builds the scene and steps one frame, and after that claims or
// moves the clock. The store carries the calendar between runs: the gifts left, whether one is
// ready, and when the next is due. The slot being played follows from the gifts left, index 7
// minus that number, so 6 left means slot 1, the second day. The times expected below are offsets
// from this start.
constexpr host::DateTime kT0{2026, 1, 5, 10, 0, 0};

// Run must come before any use of the scene pointers, and Stored before Run, so that the calendar
// finds the state when it starts.
class DailyReward : public test_support::GameWorld {
 protected:
  // The main menu with the popup (hidden until the menu canvas opens it) at `now`.
  void Run(host::DateTime now = kT0, std::string language = "English") {
    runtime::ServiceConfig config;
    config.clockStart = now;
    config.systemLanguage = std::move(language);
    Start({{"MainMenu", [this](runtime::World& w) { Build(w); }}}, 0, config);
    // The popup opens during this frame, so the calendar has already started when Run returns.
    Frames(1);
  }

  // The popup is hidden before Energy is added and filled, so the calendar first runs with its
  // texts, slots and camera in place.
  void Build(runtime::World& w) {
    host::GameObject* root = w.CreateObject("Canvas", nullptr);
    canvas = root->AddComponent<host::Canvas>();
    popup = w.CreateObject("DailyReward", root);
    popup->SetActive(false);
    energy = popup->AddComponent<menus::Energy>();
    auto text = [&](const char* name) {
      return w.CreateObject(name, popup)->AddComponent<host::Text>();
    };
    energy->energytext = text("Energy");
    energy->timertext = text("Timer");
    energy->Coins = text("Coins");
    energy->rewardText = text("RewardText");
    // The sprite names do not follow the captions: a slot that is not ready gets "claimed", and
    // the ready one gets "claim_now" and keeps it after its claim.
    energy->Claimed = {"claimed"};
    energy->ClaimNow = {"claim_now"};
    // The texts, Claim and Anim lists are parallel: index k in each belongs to day k + 1, so they
    // must be filled together and in order.
    for (int k = 0; k < 7; ++k) {
      host::GameObject* slot = w.CreateObject("Day" + std::to_string(k + 1), popup);
      host::Text* caption = slot->AddComponent<host::Text>();
      caption->SetText("DAY " + std::to_string(k + 1));
      host::Button* button = slot->AddComponent<host::Button>();
      // Button and animation start off, and the icon below starts with a sprite the calendar does
      // not use, so a change seen by a test was made by the calendar.
      button->interactable = false;
      host::GameObject* icon = w.CreateObject("Icon", slot);
      icon->AddComponent<host::Image>()->sprite = {"gift"};
      host::SimpleAnimation* anim = icon->AddComponent<host::SimpleAnimation>();
      anim->enabled = false;
      energy->texts.emplace_back(caption);
      energy->Claim.emplace_back(button);
      energy->Anim.emplace_back(anim);
    }
    granted = w.CreateObject("RewardGranted", popup);
    // Both start hidden because a claim is what shows them.
    granted->SetActive(false);
    close = w.CreateObject("Close", popup);
    close->SetActive(false);
    energy->RewardGranted = granted;
    energy->CloseButton = close;
    energy->cam = w.CreateObject("ConfettiCam", nullptr)->AddComponent<host::Camera>();

    host::GameObject* menu = w.CreateObject("MainCanvas", nullptr);
    mainCanvas = menu->AddComponent<menus::MainCanvas>();
    // Both fields hold the same popup, so opening either one starts the calendar under test.
    mainCanvas->DailyReward = popup;
    mainCanvas->DailyRewardPannle = popup;
    // The balance labels outside the popup; a claim has to reach these as well as the popup's own
    // coin text.
    mainCanvas->Coinsshow = w.CreateObject("Coinsshow", menu)->AddComponent<host::Text>();
    mainCanvas->Coinsmode = w.CreateObject("Coinsmode", menu)->AddComponent<host::Text>();
    mainCanvas->CoinsReward = w.CreateObject("CoinsReward", menu)->AddComponent<host::Text>();
    mainCanvas->CoinLevelSelection =
        w.CreateObject("CoinLevelSelection", menu)->AddComponent<host::Text>();
  }

  // The store as the calendar leaves it.
  void Stored(int left, int ready, host::DateTime next, host::DateTime last) {
    // Stored(6, 0, kT0 + 24 h, kT0), for example, is the state after the first claim: six gifts
    // left, none ready, the next due a day after the first run.
    prefs.SetInt(keys::currentEnergy, left);
    prefs.SetInt(keys::rewardReady, ready);
    prefs.SetString(keys::nextEnergyTime, next.ToString());
    prefs.SetString(keys::lastEnergyTime, last.ToString());
  }

  // Moves the clock in a single jump and then runs one frame, so the calendar sees the whole span
  // at once and not second by second.
  void Later(std::int64_t seconds) {
    services->simulatedClock()->Advance(static_cast<double>(seconds));
    Frames(1);
  }

  // These helpers count slots from 0, so Caption(0) is the first day's.
  const std::string& Caption(int k) { return energy->texts[static_cast<std::size_t>(k)]->text(); }
  bool Pressable(int k) { return energy->Claim[static_cast<std::size_t>(k)]->interactable; }
  bool Animating(int k) { return energy->Anim[static_cast<std::size_t>(k)]->enabled; }
  // The image is found through the animation's object, which is why Build puts both on the same
  // icon.
  std::string Icon(int k) {
    return energy->Anim[static_cast<std::size_t>(k)]
        ->gameObject()
        .GetComponent<host::Image>()
        ->sprite.name;
  }
  // Returns the entries in the order they were scheduled, which is not the order they fire in.
  std::vector<runtime::NotificationEntry> Scheduled() {
    return services->notifications().Scheduled();
  }

  // Build sets these again in each Run, so a test that runs several cases must not keep a pointer
  // from an earlier one.
  host::Canvas* canvas = nullptr;
  host::GameObject* popup = nullptr;
  host::GameObject* granted = nullptr;
  host::GameObject* close = nullptr;
  menus::Energy* energy = nullptr;
  menus::MainCanvas* mainCanvas = nullptr;
};

// With an empty store the calendar starts at seven gifts and readies one without a wait, so 7 - 7
// = 0 picks the first slot.
TEST_F(DailyReward, FirstRunMakesTheFirstGiftReadyAtOnce) {
  Run();
  ASSERT_TRUE(popup->activeSelf());
  EXPECT_EQ(prefs.GetInt(keys::currentEnergy, -1), 7);
  EXPECT_EQ(prefs.GetInt(keys::rewardReady), 1);
  EXPECT_EQ(energy->energytext->text(), "7/8");
  EXPECT_EQ(Caption(0), "CLAIM NOW");
  EXPECT_TRUE(Pressable(0));
  EXPECT_TRUE(Animating(0));
  EXPECT_EQ(Icon(0), "claim_now");
  for (int k = 1; k < 7; ++k) {
    SCOPED_TRACE(k);
    EXPECT_EQ(Caption(k), "NOT READY");
    EXPECT_FALSE(Pressable(k));
    EXPECT_FALSE(Animating(k));
    EXPECT_EQ(Icon(k), "claimed");
  }
  // The next due time is fixed when the gift becomes ready, before anything is claimed.
  EXPECT_EQ(prefs.GetString(keys::nextEnergyTime), kT0.AddHours(24).ToString());
  // A second key, differing from the first only in the case of its first letter, also holds the
  // count; mixing them up would still compile.
  EXPECT_EQ(prefs.GetInt(keys::CurrentEnergy, -1), 7);
  EXPECT_FALSE(close->activeSelf());
}

// The first day pays 1500, so a balance of 100 becomes 1600 in the store and on the labels.
TEST_F(DailyReward, FirstClaimPaysShowsAndSchedulesReminders) {
  prefs.SetInt(keys::coinAmount, 100);
  Run();
  // Called by name, as the scene does it, which also proves that the name is bound.
  ASSERT_TRUE(energy->CallOperation("UseEnergy"));
  EXPECT_EQ(prefs.GetInt(keys::coinAmount), 1600);
  EXPECT_EQ(energy->Coins->text(), "1600");
  EXPECT_EQ(energy->rewardText->text(), "YOU GOT 1500 COINS");
  EXPECT_EQ(mainCanvas->Coinsshow->text(), "1600");
  EXPECT_EQ(mainCanvas->CoinLevelSelection->text(), "1600");
  EXPECT_EQ(prefs.GetInt(keys::currentEnergy), 6);
  // The default of -1 tells a stored 0 from a key that was never written.
  EXPECT_EQ(prefs.GetInt(keys::rewardReady, -1), 0);
  EXPECT_EQ(energy->energytext->text(), "6/8");
  EXPECT_TRUE(granted->activeSelf());
  EXPECT_TRUE(close->activeSelf());
  EXPECT_EQ(canvas->mode, host::CanvasMode::Camera);

  // The slots are redrawn by the frame after the claim. One second into the 24 hours leaves
  // 23:59:59 for the second day.
  Later(1);
  EXPECT_EQ(Caption(0), "CLAIMED");
  EXPECT_FALSE(Pressable(0));
  EXPECT_EQ(Icon(0), "claim_now");
  EXPECT_EQ(Caption(1), "In 23:59:59");
  // The slot counting down is animated but cannot be pressed yet; the two flags are separate.
  EXPECT_TRUE(Animating(1));
  EXPECT_FALSE(Pressable(1));
  // The slots of the days after keep the look the ready gift gave them.
  EXPECT_EQ(Caption(6), "NOT READY");
  // The timer leaves out the hours, so 23:59:59 reads 59:59 here.
  EXPECT_EQ(energy->timertext->text(), "59:59");
  // The claim keeps the grid of the first run.
  EXPECT_EQ(prefs.GetString(keys::nextEnergyTime), kT0.AddHours(24).ToString());

  energy->changeCanvas();
  EXPECT_EQ(canvas->mode, host::CanvasMode::Overlay);
}

// One claim schedules eight reminders. The title of the parking reminder follows the system
// language, while the daily ones stay in English in both cases.
TEST_F(DailyReward, EveryClaimSchedulesAWeekOfRemindersAndTheParkingReminder) {
  struct Case {
    const char* language;
    const char* parkingTitle;
  };
  const std::vector<Case> cases = {{"English", "Unlock Parking Mode!"},
                                   {"German", "Schalten Sie den Parkmodus frei!"}};
  const std::vector<std::pair<std::string, std::string>> daily = {
      {"Claim Reward!", "Don't miss out on your daily reward!"},
      {"Daily bonus is ready!", "Hurry and take it before time up!"},
      {"Get back to the Game!", "Enter and earn some reward!"},
      {"Daily reward is ready!", "Don't miss out on your daily reward!"},
      {"Reward is ready!", "Enter and claim your daily reward!"},
      {"Claim Reward!", "Don't miss out on your daily reward!"},
      {"Claim Reward!", "Don't miss out on your daily reward!"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.language);
    // Each language needs a first run of its own. With the store of the case before, no gift would
    // be ready and the claim would schedule nothing.
    prefs = runtime::MemoryPrefs();
    Run(kT0, c.language);
    energy->UseEnergy();
    const std::vector<runtime::NotificationEntry> s = Scheduled();
    ASSERT_EQ(s.size(), 8u);
    for (std::size_t n = 0; n < 7; ++n) {
      SCOPED_TRACE(n + 1);
      EXPECT_EQ(s[n].channel, "Channel_id");
      EXPECT_EQ(s[n].notification.title, daily[n].first);
      EXPECT_EQ(s[n].notification.text, daily[n].second);
      // Entry n fires n + 1 days after the claim at the same hour: the first on 6 January at
      // 10:00, the seventh on 12 January.
      EXPECT_EQ(s[n].notification.fireTime, kT0.AddDays(static_cast<int>(n) + 1));
      EXPECT_EQ(s[n].notification.largeIcon, "icon_1");
      EXPECT_EQ(s[n].notification.smallIcon, "");
    }
    // The parking reminder's channel differs from the daily one only in the case of its first
    // letter, so ids have to be compared exactly.
    EXPECT_EQ(s[7].channel, "channel_id");
    EXPECT_EQ(s[7].notification.title, c.parkingTitle);
    // Scheduled last but due first, at 22:00 on the day of the claim.
    EXPECT_EQ(s[7].notification.fireTime, kT0.AddHours(12));
    EXPECT_EQ(s[7].notification.largeIcon, "icon");
    // The first daily reminder registered the channel with the default importance.
    const host::NotificationChannel* channel = services->notifications().FindChannel("Channel_id");
    ASSERT_NE(channel, nullptr);
    EXPECT_EQ(channel->importance, host::NotificationImportance::Default);
  }
}

// Two claims in a row with no time between them: the first takes the only ready gift, and the
// second must change neither coins, count nor reminders.
TEST_F(DailyReward, ClaimWithoutReadyGiftOnlyLogs) {
  prefs.SetInt(keys::coinAmount, 100);
  Run();
  energy->UseEnergy();
  const std::size_t reminders = Scheduled().size();
  // Hidden by hand, since the first claim left it showing; otherwise the check below could not
  // tell whether the second claim opened it.
  granted->SetActive(false);
  energy->UseEnergy();
  EXPECT_TRUE(Logged("Insufficient Energy!!"));
  EXPECT_EQ(prefs.GetInt(keys::coinAmount), 1600);
  EXPECT_EQ(prefs.GetInt(keys::currentEnergy), 6);
  EXPECT_FALSE(granted->activeSelf());
  EXPECT_EQ(Scheduled().size(), reminders);
}

// The gift is claimed five hours late, yet the next is due at 24 hours and not at 29. 5 h plus 19
// h less a second leaves 00:00:01.
TEST_F(DailyReward, NextGiftFollowsTheFirstRunGridNotTheClaim) {
  Run();
  Later(5 * 3600);
  energy->UseEnergy();
  Later(19 * 3600 - 1);
  EXPECT_EQ(prefs.GetInt(keys::rewardReady), 0);
  EXPECT_EQ(Caption(1), "In 00:00:01");
  Later(1);
  EXPECT_EQ(prefs.GetInt(keys::rewardReady), 1);
  EXPECT_EQ(Caption(0), "CLAIMED");
  EXPECT_EQ(Caption(1), "CLAIM NOW");
  EXPECT_TRUE(Pressable(1));
  // Each due time is the one before plus 24 hours, so 24 becomes 48.
  EXPECT_EQ(prefs.GetString(keys::nextEnergyTime), kT0.AddHours(48).ToString());
}

// The due time moves on in steps of 24 hours until it lies ahead: 24 and 48 have passed at hour
// 50, so it stops at 72. However many steps that takes, one gift is readied.
TEST_F(DailyReward, FiftyHoursLaterOneGiftIsReadyAndTheNextAtSeventyTwo) {
  prefs.SetInt(keys::coinAmount, 0);
  Stored(6, 0, kT0.AddHours(24), kT0);
  Run(kT0.AddHours(50));
  EXPECT_EQ(prefs.GetInt(keys::rewardReady), 1);
  EXPECT_EQ(Caption(1), "CLAIM NOW");
  EXPECT_EQ(prefs.GetString(keys::nextEnergyTime), kT0.AddHours(72).ToString());
  energy->UseEnergy();
  // Six left is the second day, which pays 2000.
  EXPECT_EQ(prefs.GetInt(keys::coinAmount), 2000);
  // One gift for the two days away: the next claim waits for the grid.
  energy->UseEnergy();
  EXPECT_EQ(prefs.GetInt(keys::coinAmount), 2000);
  EXPECT_EQ(prefs.GetInt(keys::currentEnergy), 5);
}

// While a stored gift waits, the calendar stands still: captions and counter are not drawn and the
// due time stays at 48 although it is already hour 60. Claiming still works, and five left pays
// the third day's 2500.
TEST_F(DailyReward, GiftLeftFromAnEarlierRunKeepsTheSceneLookAndCanBeClaimed) {
  Stored(5, 1, kT0.AddHours(48), kT0.AddHours(24));
  Run(kT0.AddHours(60));
  // Further frames show that the standstill lasts and is not just a late first refresh.
  Frames(3);
  for (int k = 0; k < 7; ++k) EXPECT_EQ(Caption(k), "DAY " + std::to_string(k + 1));
  EXPECT_EQ(prefs.GetString(keys::nextEnergyTime), kT0.AddHours(48).ToString());
  EXPECT_EQ(energy->energytext->text(), "");

  energy->UseEnergy();
  EXPECT_EQ(energy->rewardText->text(), "YOU GOT 2500 COINS");
  EXPECT_EQ(prefs.GetInt(keys::currentEnergy), 4);
  // The calendar runs again from the stored grid: the gift of 48 hours is due at once.
  Frames(1);
  // Hour 48 is behind hour 60, so the fourth gift, slot 7 - 4 = 3, is ready with no wait and the
  // due time moves to 72.
  EXPECT_EQ(prefs.GetInt(keys::rewardReady), 1);
  EXPECT_EQ(Caption(2), "CLAIMED");
  EXPECT_EQ(Caption(3), "CLAIM NOW");
  EXPECT_EQ(prefs.GetString(keys::nextEnergyTime), kT0.AddHours(72).ToString());
}

// Minutes are padded to two digits and seconds are not: 307 s is 5 min 7 s, shown as "05:7". Whole
// hours are dropped, so 4200 s, or 1 h 10 min, shows as "10:0".
TEST_F(DailyReward, TimerShowsMinutesAndSecondsLeft) {
  struct Case {
    std::int64_t left;
    const char* text;
  };
  const std::vector<Case> cases = {{5 * 60 + 7, "05:7"}, {59, "00:59"}, {3600 + 600, "10:0"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    Stored(6, 0, kT0.AddSeconds(c.left), kT0.AddHours(-24));
    Run();
    EXPECT_EQ(energy->timertext->text(), c.text);
  }
}

TEST_F(DailyReward, UnreadableStoredDateCountsAsNowAndIsLogged) {
  // A different layout, a month out of range and plain text: a date must have the right form and
  // also exist.
  for (const char* bad : {"05/01/2026 10:00:00", "2026-13-01 10:00:00", "tomorrow"}) {
    SCOPED_TRACE(bad);
    prefs = runtime::MemoryPrefs();
    Stored(6, 0, kT0, kT0);
    prefs.SetString(keys::nextEnergyTime, bad);
    // Starting three hours after kT0 shows which time replaced the bad one: now gives a next due
    // time of 3 + 24 = 27 hours, whereas kT0 would give 24.
    Run(kT0.AddHours(3));
    EXPECT_TRUE(Logged("unreadable date-time"));
    EXPECT_EQ(prefs.GetInt(keys::rewardReady), 1);
    EXPECT_EQ(Caption(1), "CLAIM NOW");
    // Rewritten in the form the calendar reads.
    EXPECT_EQ(prefs.GetString(keys::nextEnergyTime), kT0.AddHours(27).ToString());
  }
}

// With no gifts left a claim pays nothing, writes no message and leaves the count at 0 and the
// ready flag set, but the panel, the camera and the reminders behave as for a paid claim.
TEST_F(DailyReward, UsedUpCalendarGrantsNothingButStillReminds) {
  prefs.SetInt(keys::coinAmount, 300);
  Stored(0, 1, kT0.AddHours(24 * 7), kT0.AddHours(24 * 6));
  Run(kT0.AddHours(24 * 7 + 1));
  energy->UseEnergy();
  EXPECT_EQ(prefs.GetInt(keys::coinAmount), 300);
  EXPECT_EQ(prefs.GetInt(keys::currentEnergy, -1), 0);
  EXPECT_EQ(prefs.GetInt(keys::rewardReady), 1);
  EXPECT_EQ(energy->rewardText->text(), "");
  EXPECT_TRUE(granted->activeSelf());
  EXPECT_EQ(Scheduled().size(), 8u);
  EXPECT_EQ(canvas->mode, host::CanvasMode::Camera);
}

// A hidden popup keeps its last caption. On reopening, the time left is worked out from the clock,
// not from refreshes: 24 h less 3601 s is 22:59:59.
TEST_F(DailyReward, ClosedPopupStopsRefreshing) {
  Run();
  energy->UseEnergy();
  Later(1);
  popup->SetActive(false);
  Later(3600);
  EXPECT_EQ(Caption(1), "In 23:59:59");
  popup->SetActive(true);
  Frames(1);
  EXPECT_EQ(Caption(1), "In 22:59:59");
}

// The main menu's prize calendar pays through the game's balance while the link is enabled.
TEST_F(DailyReward, PrizeCalendarClaimReachesTheBalance) {
  // The first prize is 500 coins, so 40 becomes 540, in the store and on the menu's labels.
  prefs.SetInt(keys::coinAmount, 40);
  Run();
  host::GameObject* o = world->CreateObject("Rewards", nullptr);
  auto* calendar = o->AddComponent<menus::daily_rewards::DailyRewards>();
  host::GameObject* link = world->CreateObject("Link", nullptr);
  // The calendar itself pays no coins; this component hears its claim and adds the prize to the
  // balance.
  link->AddComponent<menus::IntegrationDailyRewards>();
  calendar->ClaimPrize();
  EXPECT_EQ(prefs.GetInt(keys::coinAmount), 540);
  EXPECT_EQ(mainCanvas->Coinsshow->text(), "540");
  EXPECT_EQ(mainCanvas->Coinsmode->text(), "540");
  EXPECT_TRUE(Logged("Daily reward unit: coins"));
  EXPECT_TRUE(Logged("Daily reward amount: 500"));

  // With the link off, the second claim still counts as day 2 but its coins do not arrive. The
  // full day in between is needed for that claim to be accepted.
  link->SetActive(false);
  Later(24 * 3600);
  calendar->ClaimPrize();
  EXPECT_EQ(prefs.GetInt(keys::DailyRewardsLastDay), 2);
  EXPECT_EQ(prefs.GetInt(keys::coinAmount), 540);
}

}  // namespace

namespace {

// The menu scene reaches these classes and their operations by name only.
TEST(DailyRewardRegistration, ClassesAndOperationsByName) {
  struct Case {
    const char* cls;
    const char* instance;
    std::vector<std::string> ops;
  };
  const std::vector<Case> cases = {
      {"Energy",
       "",
       {"UseEnergy", "changeCanvas", "Load", "Save", "UpdateEnergy", "UpdateEnergyTimer",
        "UpdateUI", "NotificationDay_1", "NotificationDay_7", "StartNotification"}},
      {"DailyRewards", "Instance", {"ClaimPrize"}},
      {"IntegrationDailyRewards", "", {"OnClaimPrizeDailyRewards"}},
  };
  // A table of its own shows that this one registration call is enough for the three classes,
  // whatever else the game registers.
  host::ClassRegistry registry;
  menus::RegisterDailyRewardClasses(registry);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cls);
    const host::ClassInfo* info = registry.Find(c.cls);
    // Stops here when the class is missing, since the checks below read through the pointer.
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->instanceName, c.instance);
    for (const std::string& op : c.ops) EXPECT_NE(info->FindOp(op), nullptr) << op;
  }
  // The game's full registration must include these classes in the shared table too.
  game::RegisterGameClasses();
  EXPECT_NE(host::Classes().Find("Energy"), nullptr);
}

}  // namespace
