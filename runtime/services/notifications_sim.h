// The simulated local notification package. Channels and notifications live in the save
// database (tables notification_channels and notifications, through a connection of our own),
// so a later run on the same file finds them. A notification moves from scheduled to on
// display when the wall clock passes its fire time; it leaves the tray when the tray is cleared.
//
// The save store writes the same file. Should it hold its write lock when we write, our change
// stays in memory and is written at the next frame's start (Update) or when we close.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/notifications.h"

struct sqlite3;

namespace runtime {

struct NotificationEntry {
  int id = 0;
  std::string channel;
  host::Notification notification;
  host::NotificationStatus status = host::NotificationStatus::Scheduled;
};

class NotificationsSim final : public host::Notifications {
 public:
  // An empty path keeps everything in memory. A file that cannot be opened is reported in the
  // host log and everything is kept in memory.
  explicit NotificationsSim(const std::string& databasePath);
  ~NotificationsSim() override;
  NotificationsSim(const NotificationsSim&) = delete;
  NotificationsSim& operator=(const NotificationsSim&) = delete;

  void RegisterChannel(const host::NotificationChannel& channel) override;
  int SendNotification(const host::Notification& notification, std::string_view channelId) override;
  host::NotificationStatus CheckStatus(int id) const override;
  void CancelScheduled(int id) override;
  void CancelAllScheduled() override;
  void CancelAllDisplayed() override;

  // Shows what is due at now, and writes what could not be written before.
  void Update(const host::DateTime& now);

  // Scheduled and displayed notifications, by id.
  const std::vector<NotificationEntry>& entries() const { return entries_; }
  std::vector<NotificationEntry> Scheduled() const;
  const std::vector<host::NotificationChannel>& channels() const { return channels_; }
  const host::NotificationChannel* FindChannel(std::string_view id) const;

  // Every notification sent since the last ClearSent, in order (the store keeps those still
  // scheduled or displayed; this keeps what was sent).
  const std::vector<NotificationEntry>& sent() const { return sent_; }
  void ClearSent() { sent_.clear(); }

  // Whether the state is in the database file (false: memory only).
  bool persistent() const { return db_ != nullptr; }
  // Whether a change is still waiting to be written.
  bool pendingWrite() const { return dirty_; }

 private:
  NotificationEntry* Find(int id);
  void Changed();
  void Flush();
  bool Load();

  sqlite3* db_ = nullptr;
  std::vector<host::NotificationChannel> channels_;
  std::vector<NotificationEntry> entries_;
  std::vector<NotificationEntry> sent_;
  int nextId_ = 1;
  bool dirty_ = false;
  bool reportedWriteFailure_ = false;
};

}  // namespace runtime
