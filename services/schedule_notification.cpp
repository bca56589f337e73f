/*
 * Builds channels and notifications as plain values and hands them to the local-notification
 * package. ScheduleParkingReminder joins the pieces: GameChannel and ParkingReminder make the two
 * values, and ScheduleNotification sends them. The builders touch no package state; time and
 * language come in as arguments, so the same input gives the same result.
 */
#include "services/schedule_notification.h"

#include <utility>

namespace services {

host::NotificationChannel GameChannel(std::string_view id,
                                      host::NotificationImportance importance) {
  host::NotificationChannel channel;
  channel.id = std::string(id);
  channel.name = "Default Channel";
  channel.description = "Generic notifications";
  channel.importance = importance;
  channel.canBypassDoNotDisturb = false;
  channel.canShowBadge = false;
  channel.enableLights = false;
  channel.enableVibration = false;
  channel.vibrationPattern.clear();
  channel.lockScreenVisibility = host::LockScreenVisibility::Private;
  return channel;
}

host::Notification MakeNotification(std::string title, std::string text, host::DateTime fireTime,
                                    std::string largeIcon) {
  host::Notification n;
  n.title = std::move(title);
  n.text = std::move(text);
  n.fireTime = fireTime;
  n.largeIcon = std::move(largeIcon);
  return n;
}

void ScheduleNotification(const host::NotificationChannel& channel,
                          const host::Notification& notification) {
  host::Notifications& package = host::LocalNotifications();
  package.CancelAllDisplayed();
  package.RegisterChannel(channel);
  // The channel is registered first because the send refers to it by id alone.
  int id = package.SendNotification(notification, channel.id);
  // With any other status the first send stands and there is no second.
  if (package.CheckStatus(id) == host::NotificationStatus::Scheduled) {
    package.CancelScheduled(id);
    package.SendNotification(notification, channel.id);
  }
}

host::Notification ParkingReminder(std::string_view systemLanguage, host::DateTime now) {
  // The match is exact and case-sensitive: "german" or "de" gets the English text.
  const bool german = systemLanguage == "German";
  // With now at 20:30 the reminder fires at 08:30 the next day.
  return MakeNotification(german ? "Schalten Sie den Parkmodus frei!" : "Unlock Parking Mode!",
                          german ? "Meistern Sie Ihre Parkfähigkeiten im exklusiven Parkmodus!"
                                 : "Master your parking skills in the Exclusive Parking Mode!",
                          now.AddHours(12), "icon");
}

void ScheduleParkingReminder() {
  ScheduleNotification(GameChannel(kParkingChannelId),
                       ParkingReminder(host::GetDevice().SystemLanguage(), host::Clock().Now()));
}

}  // namespace services
