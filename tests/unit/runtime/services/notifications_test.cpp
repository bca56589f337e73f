/*
 * Checks local notifications against a real SQLite save file: scheduling, delivery by the clock,
 * cancelling, channel registration and reloading. Each test starts the services through the
 * fixture, sends through host::LocalNotifications() and reads the outcome there and on the service
 * that Start returned. A second Start on the same path plays the next run of the game, so what it
 * knows of earlier notifications has come from the file. Start destroys the running services
 * first, so references taken from them end there.
 */
#include <sqlite3.h>

#include <string>
#include <vector>

#include "host/notifications.h"
#include "services_fixture.h"

namespace services_test {
namespace {

using host::NotificationStatus;

host::Notification Reminder(const host::DateTime& fire,
                            std::string title = "Unlock Parking Mode!") {
  return {std::move(title), "Master your parking skills in the Exclusive Parking Mode!", fire, "",
          "icon"};
}

host::NotificationChannel Channel(std::string id, std::string name, std::string description,
                                  host::NotificationImportance importance) {
  host::NotificationChannel c;
  c.id = std::move(id);
  c.name = std::move(name);
  c.description = std::move(description);
  c.importance = importance;
  return c;
}

class NotificationsTest : public ServicesTest {
 public:
  // The file lies in the test's own folder, so every Start with this config inside one test opens
  // the same database, and TearDown removes it with the folder.
  runtime::ServiceConfig Config() {
    runtime::ServiceConfig config;
    config.saveDatabasePath = Path("save.db");
    return config;
  }
};

TEST_F(NotificationsTest, ANewWorldOnTheSameFileFindsChannelsAndNotifications) {
  auto& s = Start(Config());
  ASSERT_TRUE(s.notifications().persistent());
  auto& n = host::LocalNotifications();
  auto channel = Channel("Channel_id", "Default Channel", "Generic notifications",
                         host::NotificationImportance::High);
  channel.canShowBadge = false;
  channel.lockScreenVisibility = host::LockScreenVisibility::Private;
  n.RegisterChannel(channel);
  auto now = host::Clock().Now();
  // The three notifications get different fates. This one falls due within the 60 frames below (60
  // × 1/60 s = 1 s), the second stays two days ahead, and the third is cancelled while still
  // scheduled.
  int displayed = n.SendNotification(Reminder(now.AddSeconds(1)), "Channel_id");
  int kept = n.SendNotification(Reminder(now.AddDays(2), "Claim Reward!"), "Channel_id");
  int cancelled = n.SendNotification(Reminder(now.AddDays(3)), "Channel_id");
  n.CancelScheduled(cancelled);
  Frames(60);
  ASSERT_EQ(n.CheckStatus(displayed), NotificationStatus::Delivered);
  // Held by value, because the next Start destroys the service the entries came from.
  auto before = s.notifications().entries();

  auto& next = Start(Config());
  auto& again = host::LocalNotifications();
  EXPECT_EQ(again.CheckStatus(displayed), NotificationStatus::Delivered);
  EXPECT_EQ(again.CheckStatus(kept), NotificationStatus::Scheduled);
  EXPECT_EQ(again.CheckStatus(cancelled), NotificationStatus::Unknown);
  // The delivered and the waiting notification remain, in the order they were sent, and the
  // cancelled one has left no entry. The assertion stops the test before index 1 could run past
  // the end.
  ASSERT_EQ(next.notifications().entries().size(), 2u);
  EXPECT_EQ(next.notifications().entries()[1].notification, before[1].notification);
  EXPECT_EQ(next.notifications().entries()[1].channel, "Channel_id");
  ASSERT_NE(next.notifications().FindChannel("Channel_id"), nullptr);
  EXPECT_EQ(*next.notifications().FindChannel("Channel_id"), channel);
  EXPECT_TRUE(next.notifications().sent().empty());  // what this world sent: nothing yet
  // Ids are never reused, not even the cancelled highest one.
  EXPECT_GT(again.SendNotification(Reminder(now), "Channel_id"), cancelled);
}

TEST_F(NotificationsTest, ANotificationGoesToTheTrayWhenTheWallClockPassesItsTime) {
  struct Case {
    const char* how;
    double lead;  // seconds from now to the fire time
    void (*moveAlmost)(NotificationsTest&, runtime::Services&);
    void (*moveRest)(NotificationsTest&, runtime::Services&);
  };
  // Both cases stop just short of the fire time and then reach it exactly. At 60 frames a second,
  // 2 s is 120 frames, split 119 + 1; twelve hours is 43200 s, split 43199 + 1.
  const Case cases[] = {
      {"real frames", 2, [](NotificationsTest& t, runtime::Services&) { t.Frames(119); },
       [](NotificationsTest& t, runtime::Services&) { t.Frames(1); }},
      {"clock advance", 12 * 3600,
       [](NotificationsTest& t, runtime::Services& s) {
         s.simulatedClock()->Advance(12 * 3600 - 1);
         // The clock has already been moved by hand, so the frame adds no time; it is still needed
         // for the services to notice the new time.
         t.Frames(1, 0);
       },
       [](NotificationsTest& t, runtime::Services& s) {
         s.simulatedClock()->Advance(1);
         t.Frames(1, 0);
       }},
  };
  for (const Case& c : cases) {
    auto& s = Start(Config());
    auto& n = host::LocalNotifications();
    int id = n.SendNotification(
        Reminder(host::Clock().Now().AddSeconds(static_cast<std::int64_t>(c.lead))), "channel_id");
    c.moveAlmost(*this, s);
    EXPECT_EQ(n.CheckStatus(id), NotificationStatus::Scheduled) << c.how;
    // Clears the tray while the notification is still waiting. Were scheduled ones cleared too,
    // the check after moveRest would read Unknown instead of Delivered.
    n.CancelAllDisplayed();
    c.moveRest(*this, s);
    EXPECT_EQ(n.CheckStatus(id), NotificationStatus::Delivered) << c.how;
    n.CancelScheduled(id);  // not scheduled any more: stays in the tray
    EXPECT_EQ(n.CheckStatus(id), NotificationStatus::Delivered) << c.how;
    n.CancelAllDisplayed();
    EXPECT_EQ(n.CheckStatus(id), NotificationStatus::Unknown) << c.how;
    // Also leaves the shared file without entries for the next case, which starts on the same
    // database.
    EXPECT_TRUE(s.notifications().entries().empty());
  }
}

TEST_F(NotificationsTest, RegisteringAChannelAgainChangesOnlyItsNameAndDescription) {
  auto& s = Start(Config());
  auto first = Channel("Channel_id", "Default Channel", "Generic notifications",
                       host::NotificationImportance::Default);
  auto second =
      Channel("Channel_id", "Rewards", "Daily rewards", host::NotificationImportance::High);
  // Vibration and High importance differ from the first registration on purpose: the expected
  // channel is the first one with two texts replaced, so both settings must be ignored.
  second.enableVibration = true;
  host::LocalNotifications().RegisterChannel(first);
  host::LocalNotifications().RegisterChannel(second);
  host::NotificationChannel expected = first;
  expected.name = "Rewards";
  expected.description = "Daily rewards";
  ASSERT_EQ(s.notifications().channels().size(), 1u);
  EXPECT_EQ(s.notifications().channels()[0], expected);
}

TEST_F(NotificationsTest, AChangeMadeWhileTheSaveStoreWritesIsWrittenAtTheNextFrame) {
  auto config = Config();
  auto& s = Start(config);
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(config.saveDatabasePath.c_str(), &other), SQLITE_OK);
  // The table is created before BEGIN and so commits by itself. BEGIN IMMEDIATE then takes
  // SQLite's write lock at once and keeps it, which blocks writes from the services' connection
  // until the COMMIT below.
  ASSERT_EQ(sqlite3_exec(other,
                         "CREATE TABLE prefs (key TEXT PRIMARY KEY, value TEXT);"
                         "BEGIN IMMEDIATE; INSERT INTO prefs VALUES ('coinAmount', '100');",
                         nullptr, nullptr, nullptr),
            SQLITE_OK);

  int id = host::LocalNotifications().SendNotification(Reminder(host::Clock().Now().AddHours(12)),
                                                       "channel_id");
  EXPECT_TRUE(s.notifications().pendingWrite());
  // A frame under the lock must keep the change pending rather than drop it.
  Frames(1);
  EXPECT_TRUE(s.notifications().pendingWrite());
  ASSERT_EQ(sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);
  Frames(1);
  EXPECT_FALSE(s.notifications().pendingWrite());

  // A restart proves that the delayed write reached the file and not just the memory of the old
  // services.
  Start(config);
  EXPECT_EQ(host::LocalNotifications().CheckStatus(id), NotificationStatus::Scheduled);
  sqlite3_stmt* read = nullptr;
  ASSERT_EQ(sqlite3_prepare_v2(other, "SELECT value FROM prefs WHERE key = 'coinAmount'", -1, &read,
                               nullptr),
            SQLITE_OK);
  ASSERT_EQ(sqlite3_step(read), SQLITE_ROW);
  EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(read, 0)), "100");
  // The statement has to be finalized first, since sqlite3_close refuses to close a connection
  // that still has one open.
  sqlite3_finalize(read);
  sqlite3_close(other);
}

}  // namespace
}  // namespace services_test
