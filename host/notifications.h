// The local notification package: notification channels, notifications scheduled for a
// wall-clock time on a channel, their status, cancelling, and clearing the ones on display.
// A scheduled notification is shown in the device's tray when the wall clock reaches its fire
// time and stays there until cleared; everything survives the game being closed.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "host/device.h"

namespace host {

enum class NotificationImportance : std::uint8_t { None, Low, Default, High };
enum class LockScreenVisibility : std::uint8_t { Secret, Private, Public };

struct NotificationChannel {
  std::string id;
  std::string name;
  std::string description;
  NotificationImportance importance = NotificationImportance::Default;
  bool canBypassDoNotDisturb = false;
  bool canShowBadge = true;
  bool enableLights = false;
  bool enableVibration = false;
  std::vector<std::int64_t> vibrationPattern;  // milliseconds; empty: none
  LockScreenVisibility lockScreenVisibility = LockScreenVisibility::Public;
  friend bool operator==(const NotificationChannel&, const NotificationChannel&) = default;
};

struct Notification {
  std::string title;
  std::string text;
  DateTime fireTime;      // local wall-clock time
  std::string smallIcon;  // icon resource names; empty: the package's default
  std::string largeIcon;
  friend bool operator==(const Notification&, const Notification&) = default;
};

enum class NotificationStatus : std::uint8_t {
  Unknown,    // never sent, cancelled, or cleared from the tray
  Scheduled,  // waiting for its fire time
  Delivered,  // on display in the tray
};

class Notifications {
 public:
  virtual ~Notifications() = default;

  // Registering an id again changes only its name and description: the other settings are
  // fixed by the first registration, as the device keeps them.
  virtual void RegisterChannel(const NotificationChannel& channel) = 0;
  // Schedules a notification on a channel; returns its id (ids are never reused).
  virtual int SendNotification(const Notification& notification, std::string_view channelId) = 0;
  virtual NotificationStatus CheckStatus(int id) const = 0;
  virtual void CancelScheduled(int id) = 0;
  virtual void CancelAllScheduled() = 0;
  // Clears the tray of the game's notifications.
  virtual void CancelAllDisplayed() = 0;
};

// The package of the running game.
Notifications& LocalNotifications();

}  // namespace host
