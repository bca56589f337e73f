// The parking-mode reminder and the one procedure every notification goes out by.
#include <gmock/gmock.h>

#include <string>
#include <vector>

#include "host/notifications.h"
#include "services/mobile_notification.h"
#include "services/register_notifications.h"
#include "services/schedule_notification.h"
#include "tests/support/game_world.h"

namespace notification_test {
namespace {

using host::NotificationStatus;

// A fixed start makes fire times exact: twelve hours after 10:00:00 is 22:00:00 on the same day.
const host::DateTime kStart{2026, 1, 5, 10, 0, 0};

// MakeDevice has to come first, because StartReminder needs the world and package() needs the
// services that it sets up. Tests then read the simulated package to see what the reminder or the
// shared procedure left there.
class Notifications : public test_support::GameWorld {
 protected:
  // Language and clock go into the config before Start, so they are in place when the reminder
  // first runs.
  void MakeDevice(const std::string& language) {
    runtime::ServiceConfig config;
    config.systemLanguage = language;
    config.clockStart = kStart;
    Start({{"MainMenu", nullptr}}, 0, config);
  }
  // An object with the reminder behaviour; it starts in the next frame.
  void StartReminder() {
    // Each call makes a new object with its own behaviour, so calling this twice stands for two
    // starts of the game's reminder.
    world->CreateObject("Notifications", nullptr)->AddComponent<services::MobileNotification>();
    Frames(1);
  }
  // The simulated side of the package. What is sent through host::LocalNotifications() appears
  // here too.
  runtime::NotificationsSim& package() { return services->notifications(); }
};

// Holds pointers to string literals, which last for the whole run, so cases can be copied freely.
struct LanguageCase {
  const char* language;
  const char* title;
  const char* text;
};

class ReminderLanguage : public Notifications,
                         public ::testing::WithParamInterface<LanguageCase> {};

TEST_P(ReminderLanguage, TextsFollowTheSystemLanguage) {
  const LanguageCase c = GetParam();
  MakeDevice(c.language);
  StartReminder();
  auto scheduled = package().Scheduled();
  // One remains although the procedure sends two, because the first is cancelled.
  ASSERT_EQ(scheduled.size(), 1u);
  const auto& n = scheduled[0].notification;
  EXPECT_EQ(n.title, c.title);
  EXPECT_EQ(n.text, c.text);
  EXPECT_EQ(n.fireTime, kStart.AddHours(12));
  EXPECT_EQ(n.largeIcon, "icon");
  EXPECT_EQ(n.smallIcon, "") << "the package's default small icon";
  EXPECT_EQ(scheduled[0].channel, "channel_id");
}

constexpr const char* kGermanTitle = "Schalten Sie den Parkmodus frei!";
constexpr const char* kGermanText = "Meistern Sie Ihre Parkfähigkeiten im exklusiven Parkmodus!";
constexpr const char* kEnglishTitle = "Unlock Parking Mode!";
constexpr const char* kEnglishText = "Master your parking skills in the Exclusive Parking Mode!";

// The match is exact: "German" gives the German texts, while "german" falls back to English just
// as "French" does.
INSTANTIATE_TEST_SUITE_P(Languages, ReminderLanguage,
                         ::testing::Values(LanguageCase{"German", kGermanTitle, kGermanText},
                                           LanguageCase{"English", kEnglishTitle, kEnglishText},
                                           LanguageCase{"French", kEnglishTitle, kEnglishText},
                                           LanguageCase{"german", kEnglishTitle, kEnglishText},
                                           LanguageCase{"", kEnglishTitle, kEnglishText}));

TEST_F(Notifications, TheReminderChannelHasItsFixedSettings) {
  MakeDevice("English");
  StartReminder();
  const host::NotificationChannel* channel = package().FindChannel("channel_id");
  ASSERT_NE(channel, nullptr);
  // Equality covers the whole channel, so a member not set here must still have its default value
  // in the registered one.
  host::NotificationChannel want;
  want.id = "channel_id";
  want.name = "Default Channel";
  want.description = "Generic notifications";
  want.importance = host::NotificationImportance::Default;
  want.canBypassDoNotDisturb = false;
  want.canShowBadge = false;
  want.enableLights = false;
  want.enableVibration = false;
  want.lockScreenVisibility = host::LockScreenVisibility::Private;
  EXPECT_EQ(*channel, want);
  EXPECT_EQ(package().FindChannel("Channel_id"), nullptr) << "the daily channel is another one";
}

TEST_F(Notifications, TwoStartsScheduleTwoRemindersTwelveHoursAfterEach) {
  MakeDevice("English");
  StartReminder();
  // 3 * 3600 + 25 is 10825 s, which moves the clock from 10:00:00 to 13:00:25. The reminders are
  // then due at 22:00:00 and at 01:00:25 the next day.
  services->simulatedClock()->Advance(3 * 3600 + 25);
  const host::DateTime second = services->clock().Now();
  StartReminder();

  auto scheduled = package().Scheduled();
  ASSERT_EQ(scheduled.size(), 2u);
  EXPECT_EQ(scheduled[0].notification.fireTime, kStart.AddHours(12));
  EXPECT_EQ(scheduled[1].notification.fireTime, second.AddHours(12));
  EXPECT_EQ(package().channels().size(), 1u) << "registering again keeps one channel";
}

TEST_F(Notifications, EachSendIsCancelledAndSentAgainSoTheSecondOneFires) {
  MakeDevice("English");
  StartReminder();
  // The log keeps cancelled notifications as well, so it holds two entries where Scheduled() would
  // hold one.
  const auto& sent = package().sent();
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent[0].notification, sent[1].notification);
  EXPECT_EQ(sent[1].channel, "channel_id");
  // A cancelled notification is no longer known to the package, while its twin with the same
  // content but another id is still waiting.
  EXPECT_EQ(package().CheckStatus(sent[0].id), NotificationStatus::Unknown);
  EXPECT_EQ(package().CheckStatus(sent[1].id), NotificationStatus::Scheduled);

  // Twelve hours later the one that stayed comes up in the tray.
  services->simulatedClock()->Advance(12 * 3600);
  // Moving the clock is followed by a frame, in which the package can deliver what has become due.
  Frames(1);
  EXPECT_EQ(package().CheckStatus(sent[1].id), NotificationStatus::Delivered);
}

TEST_F(Notifications, SchedulingClearsTheTrayButKeepsEarlierReminders) {
  MakeDevice("English");
  auto& n = host::LocalNotifications();
  // The channel is registered before anything is sent on it.
  n.RegisterChannel(services::GameChannel(services::kDailyChannelId));
  // Due after one second, this one is in the tray before the reminder starts; the other is due in
  // two days and is still waiting then. The pair separates clearing the tray from cancelling what
  // is scheduled.
  int shown = n.SendNotification(
      services::MakeNotification("Claim Reward!", "Don't miss out on your daily reward!",
                                 kStart.AddSeconds(1), "icon_1"),
      services::kDailyChannelId);
  int waiting = n.SendNotification(
      services::MakeNotification("Daily bonus is ready!", "Hurry and take it before time up!",
                                 kStart.AddDays(2), "icon_1"),
      services::kDailyChannelId);
  // Enough frames for the first second to pass, which the assertion below confirms before the tray
  // is tested.
  Frames(120);
  ASSERT_EQ(n.CheckStatus(shown), NotificationStatus::Delivered);

  StartReminder();
  EXPECT_EQ(n.CheckStatus(shown), NotificationStatus::Unknown) << "gone from the tray";
  EXPECT_EQ(n.CheckStatus(waiting), NotificationStatus::Scheduled) << "never cancelled";
  // The waiting one and the new reminder. A procedure that cancelled everything would leave one.
  EXPECT_EQ(package().Scheduled().size(), 2u);
}

TEST_F(Notifications, TheProcedureRegistersTheChannelItIsGiven) {
  MakeDevice("English");
  const auto reminder = services::MakeNotification(
      "Claim Reward!", "Don't miss out on your daily reward!", kStart.AddDays(1), "icon_1");
  // Called directly, with no behaviour in the world, so what is scheduled comes from this call
  // alone. High differs from the reminder's Default importance, which shows that the channel
  // passed in is the one registered.
  services::ScheduleNotification(
      services::GameChannel(services::kDailyChannelId, host::NotificationImportance::High),
      reminder);
  const host::NotificationChannel* channel = package().FindChannel("Channel_id");
  ASSERT_NE(channel, nullptr);
  EXPECT_EQ(channel->importance, host::NotificationImportance::High);
  // The importance is chosen by the caller, while this setting is the same as on the reminder's
  // channel.
  EXPECT_EQ(channel->lockScreenVisibility, host::LockScreenVisibility::Private);
  ASSERT_EQ(package().Scheduled().size(), 1u);
  EXPECT_EQ(package().Scheduled()[0].notification, reminder);
  EXPECT_EQ(package().Scheduled()[0].channel, "Channel_id");
}

// A plain TEST, since registration needs just a registry and no running world.
TEST(NotificationRegistration, TheReminderIsBoundByItsClassName) {
  host::ClassRegistry registry;
  services::RegisterNotificationClasses(registry);
  const host::ClassInfo* info = registry.Find("MobileNotification");
  // Find gives null for an unknown name, so this guards the reads below.
  ASSERT_NE(info, nullptr);
  EXPECT_TRUE(info->fields.empty());
  EXPECT_TRUE(info->ops.empty()) << "it acts when its object starts";
}

}  // namespace
}  // namespace notification_test
