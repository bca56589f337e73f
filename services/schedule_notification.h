// Every local notification of the game goes out through ScheduleNotification: clear the tray,
// register the channel, send, and when the package reports the new id as scheduled, cancel it
// and send the same notification once more (that second one is the one that fires).
#pragma once

#include <string>
#include <string_view>

#include "host/device.h"
#include "host/notifications.h"

namespace services {

// The two channels: the parking-mode reminder's and the daily reward's. The ids differ only in
// the case of the first letter and are two separate channels.
inline constexpr std::string_view kParkingChannelId = "channel_id";
inline constexpr std::string_view kDailyChannelId = "Channel_id";

// A channel of the game: "Default Channel", "Generic notifications", the given importance; no
// do-not-disturb bypass, badge, lights or vibration; private on the lock screen.
host::NotificationChannel GameChannel(
    std::string_view id,
    host::NotificationImportance importance = host::NotificationImportance::Default);

// A notification with a large icon only (the package's default small icon is used).
host::Notification MakeNotification(std::string title, std::string text, host::DateTime fireTime,
                                    std::string largeIcon);

void ScheduleNotification(const host::NotificationChannel& channel,
                          const host::Notification& notification);

// The parking-mode reminder in the device's language ("German", else English), 12 hours after
// `now`, with the large icon "icon".
host::Notification ParkingReminder(std::string_view systemLanguage, host::DateTime now);

// Schedules the parking-mode reminder on "channel_id" for 12 hours from the wall clock's now,
// in the device's system language (MobileNotification and the daily reward both send it).
void ScheduleParkingReminder();

}  // namespace services
