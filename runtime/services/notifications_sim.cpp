/*
 * Keeps notification channels and notifications in memory and mirrors them to two SQLite tables.
 * The constructor loads the tables; registering, sending and cancelling then edit the vectors and
 * call Changed, which marks them dirty and lets Flush rewrite the tables. Update turns due
 * notifications into delivered ones and also retries a write that failed earlier. When there is no
 * usable database db_ is null, Flush does nothing and the rest works from memory. The sent_ list
 * is separate: it holds each notification as it was sent and is not stored.
 */
#include "runtime/services/notifications_sim.h"

#include <sqlite3.h>

#include <algorithm>
#include <charconv>
#include <utility>

#include "host/log.h"

namespace runtime {

namespace {

// The save store's writer thread commits to the same file; a write here waits for it this long.
constexpr int kBusyTimeoutMs = 2000;

// AUTOINCREMENT makes SQLite keep the highest id in its sqlite_sequence table, which Load and
// Flush both rely on. IF NOT EXISTS lets the same text run at opening and again before each
// rewrite.
constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS notification_channels ("
    " id TEXT PRIMARY KEY, name TEXT NOT NULL, description TEXT NOT NULL,"
    " importance INTEGER NOT NULL, bypass_dnd INTEGER NOT NULL, show_badge INTEGER NOT NULL,"
    " lights INTEGER NOT NULL, vibration INTEGER NOT NULL, vibration_pattern TEXT NOT NULL,"
    " lock_screen INTEGER NOT NULL);"
    "CREATE TABLE IF NOT EXISTS notifications ("
    " id INTEGER PRIMARY KEY AUTOINCREMENT, channel TEXT NOT NULL, title TEXT NOT NULL,"
    " body TEXT NOT NULL, fire_time TEXT NOT NULL, small_icon TEXT NOT NULL,"
    " large_icon TEXT NOT NULL, status TEXT NOT NULL);";

// A prepared statement that finalises itself.
class Statement {
 public:
  // A failed prepare leaves stmt_ null, so callers test ok() before they bind or step. Finalising
  // a null statement does nothing, so the destructor needs no test.
  Statement(sqlite3* db, const char* sql) {
    if (sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr) != SQLITE_OK) stmt_ = nullptr;
  }
  ~Statement() { sqlite3_finalize(stmt_); }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  bool ok() const { return stmt_ != nullptr; }
  void Bind(int i, std::string_view text) {
    // SQLITE_TRANSIENT makes SQLite copy the text at once. This is needed because some callers
    // pass a temporary, such as the result of PatternText, which is gone before Step runs.
    // Parameters count from 1, while the columns read by Text and Int count from 0.
    sqlite3_bind_text(stmt_, i, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
  }
  void Bind(int i, std::int64_t v) { sqlite3_bind_int64(stmt_, i, v); }
  // SQLITE_ROW, SQLITE_DONE or an error.
  int Step() { return sqlite3_step(stmt_); }
  // sqlite3_reset alone keeps the old bindings. Clearing them makes a forgotten Bind fail on a NOT
  // NULL column instead of silently repeating the previous row's value.
  void Reset() {
    sqlite3_reset(stmt_);
    sqlite3_clear_bindings(stmt_);
  }
  // A NULL column reads as empty text. The pointer belongs to SQLite and is valid only until the
  // next step or conversion, so the text is copied out.
  std::string Text(int col) const {
    const unsigned char* t = sqlite3_column_text(stmt_, col);
    return t ? std::string(reinterpret_cast<const char*>(t)) : std::string();
  }
  std::int64_t Int(int col) const { return sqlite3_column_int64(stmt_, col); }

 private:
  sqlite3_stmt* stmt_ = nullptr;
};

std::string PatternText(const std::vector<std::int64_t>& pattern) {
  std::string s;
  for (auto v : pattern) {
    if (!s.empty()) s += ',';
    s += std::to_string(v);
  }
  return s;
}

// Reverses PatternText: "0,200,100" gives 0, 200 and 100. Parsing stops at the first piece that is
// not a number or does not fit, and keeps what came before, so "100,x" gives just 100.
std::vector<std::int64_t> ParsePattern(std::string_view s) {
  std::vector<std::int64_t> out;
  while (!s.empty()) {
    std::int64_t v = 0;
    auto r = std::from_chars(s.data(), s.data() + s.size(), v);
    if (r.ec != std::errc()) break;
    out.push_back(v);
    s.remove_prefix(static_cast<std::size_t>(r.ptr - s.data()));
    if (!s.empty() && s.front() == ',') s.remove_prefix(1);
  }
  return out;
}

// Load compares against "displayed" and takes any other word as scheduled, so changing these words
// changes how existing databases are read.
const char* StatusText(host::NotificationStatus s) {
  return s == host::NotificationStatus::Delivered ? "displayed" : "scheduled";
}

template <class E>
E ClampedEnum(std::int64_t v, E last) {
  // Keeps a number from the file inside the enum: -1 becomes 0, and anything above last becomes
  // last. This relies on last being the highest enumerator.
  return static_cast<E>(std::clamp<std::int64_t>(v, 0, static_cast<std::int64_t>(last)));
}

}  // namespace

NotificationsSim::NotificationsSim(const std::string& databasePath) {
  if (databasePath.empty()) return;
  // The chain stops at the first step that fails, and each step needs the ones before it: the
  // timeout must be set before the schema may have to wait, and Load needs the tables to exist.
  if (sqlite3_open_v2(databasePath.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                      nullptr) != SQLITE_OK ||
      // The save store's writer thread commits to the same file: wait for it, briefly.
      sqlite3_busy_timeout(db_, kBusyTimeoutMs) != SQLITE_OK ||
      sqlite3_exec(db_, kSchema, nullptr, nullptr, nullptr) != SQLITE_OK || !Load()) {
    // The message is read before the handle is closed, because it belongs to the handle. SQLite
    // can return a handle even when opening fails, so it is closed here as well. Load may have
    // filled the vectors halfway, hence the clearing. With db_ null no later Flush can overwrite
    // the file that could not be read.
    host::Log("notifications: cannot use the save database " + databasePath + " (" +
              (db_ ? sqlite3_errmsg(db_) : "out of memory") + "); notifications kept in memory");
    sqlite3_close(db_);
    db_ = nullptr;
    channels_.clear();
    entries_.clear();
    nextId_ = 1;
  }
}

NotificationsSim::~NotificationsSim() {
  // The last chance to write changes whose earlier write failed. Closing a null handle does
  // nothing, so memory-only use needs no special case.
  Flush();
  sqlite3_close(db_);
}

// Returns false on any SQL error while reading the two tables, perhaps with the vectors partly
// filled; the constructor clears them. Channels come back in rowid order, which is the order Flush
// inserted them and so the order of registration.
bool NotificationsSim::Load() {
  Statement channels(db_,
                     "SELECT id, name, description, importance, bypass_dnd, show_badge, lights,"
                     " vibration, vibration_pattern, lock_screen FROM notification_channels"
                     " ORDER BY rowid");
  if (!channels.ok()) return false;
  int rc;
  while ((rc = channels.Step()) == SQLITE_ROW) {
    host::NotificationChannel c;
    c.id = channels.Text(0);
    c.name = channels.Text(1);
    c.description = channels.Text(2);
    c.importance = ClampedEnum(channels.Int(3), host::NotificationImportance::High);
    c.canBypassDoNotDisturb = channels.Int(4) != 0;
    c.canShowBadge = channels.Int(5) != 0;
    c.enableLights = channels.Int(6) != 0;
    c.enableVibration = channels.Int(7) != 0;
    c.vibrationPattern = ParsePattern(channels.Text(8));
    c.lockScreenVisibility = ClampedEnum(channels.Int(9), host::LockScreenVisibility::Public);
    channels_.push_back(std::move(c));
  }
  if (rc != SQLITE_DONE) return false;

  Statement rows(db_,
                 "SELECT id, channel, title, body, fire_time, small_icon, large_icon, status"
                 " FROM notifications ORDER BY id");
  if (!rows.ok()) return false;
  while ((rc = rows.Step()) == SQLITE_ROW) {
    NotificationEntry e;
    e.id = static_cast<int>(rows.Int(0));
    e.channel = rows.Text(1);
    e.notification.title = rows.Text(2);
    e.notification.text = rows.Text(3);
    auto fire = host::DateTime::Parse(rows.Text(4));
    if (!fire) {
      host::Log("notifications: dropped notification " + std::to_string(e.id) +
                " with an unreadable fire time");
      // Marking the data dirty makes the next Flush remove the row from the file too. Its id is
      // skipped by the nextId_ step below, but the sequence read after the loop still covers it.
      dirty_ = true;
      continue;
    }
    e.notification.fireTime = *fire;
    e.notification.smallIcon = rows.Text(5);
    e.notification.largeIcon = rows.Text(6);
    e.status = rows.Text(7) == "displayed" ? host::NotificationStatus::Delivered
                                           : host::NotificationStatus::Scheduled;
    nextId_ = std::max(nextId_, e.id + 1);
    entries_.push_back(std::move(e));
  }
  if (rc != SQLITE_DONE) return false;

  // Ids are never reused, also after every notification is gone.
  Statement seq(db_, "SELECT seq FROM sqlite_sequence WHERE name = 'notifications'");
  // With rows up to id 5 and a stored sequence of 7, the next id is 8. A missing sequence row is
  // not an error: the value worked out from the rows stands.
  if (seq.ok() && seq.Step() == SQLITE_ROW) {
    nextId_ = std::max<std::int64_t>(nextId_, seq.Int(0) + 1);
  }
  return true;
}

void NotificationsSim::Changed() {
  dirty_ = true;
  Flush();
}

// Rewrites both tables in one transaction. The tables are small (a few reminders per run).
void NotificationsSim::Flush() {
  // With nothing to write this returns at once, which makes it cheap to call from every Update.
  if (!db_ || !dirty_) return;
  // Leaves dirty_ set, so the next Flush tries again. The failure is logged once and not again
  // until a write has succeeded, since Update may retry many times. The message is read before
  // ROLLBACK, which would replace it.
  auto fail = [&] {
    if (!reportedWriteFailure_) {
      host::Log(std::string("notifications: save database busy or failing (") +
                sqlite3_errmsg(db_) + "); will write again");
      reportedWriteFailure_ = true;
    }
    // Autocommit is on when no transaction is open, as when BEGIN itself failed or SQLite already
    // rolled back after an error. ROLLBACK is sent only when there is something to undo.
    if (!sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
  };
  // IMMEDIATE takes the write lock now, so waiting for another writer happens here, before any row
  // is deleted. The caller can be held up for about kBusyTimeoutMs.
  if (sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) return fail();
  if (sqlite3_exec(db_, kSchema, nullptr, nullptr, nullptr) != SQLITE_OK ||
      sqlite3_exec(db_, "DELETE FROM notification_channels; DELETE FROM notifications;", nullptr,
                   nullptr, nullptr) != SQLITE_OK) {
    return fail();
  }
  {
    Statement insert(db_,
                     "INSERT INTO notification_channels (id, name, description, importance,"
                     " bypass_dnd, show_badge, lights, vibration, vibration_pattern, lock_screen)"
                     " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    if (!insert.ok()) return fail();
    for (const auto& c : channels_) {
      insert.Bind(1, c.id);
      insert.Bind(2, c.name);
      insert.Bind(3, c.description);
      insert.Bind(4, static_cast<std::int64_t>(c.importance));
      insert.Bind(5, std::int64_t{c.canBypassDoNotDisturb});
      insert.Bind(6, std::int64_t{c.canShowBadge});
      insert.Bind(7, std::int64_t{c.enableLights});
      insert.Bind(8, std::int64_t{c.enableVibration});
      insert.Bind(9, PatternText(c.vibrationPattern));
      insert.Bind(10, static_cast<std::int64_t>(c.lockScreenVisibility));
      if (insert.Step() != SQLITE_DONE) return fail();
      insert.Reset();
    }
  }
  {
    Statement insert(db_,
                     "INSERT INTO notifications (id, channel, title, body, fire_time, small_icon,"
                     " large_icon, status) VALUES (?, ?, ?, ?, ?, ?, ?, ?)");
    if (!insert.ok()) return fail();
    for (const auto& e : entries_) {
      // The id is written explicitly, not left to AUTOINCREMENT, so that an id returned by
      // SendNotification still names the same notification after a rewrite and a restart.
      insert.Bind(1, std::int64_t{e.id});
      insert.Bind(2, e.channel);
      insert.Bind(3, e.notification.title);
      insert.Bind(4, e.notification.text);
      insert.Bind(5, e.notification.fireTime.ToString());
      insert.Bind(6, e.notification.smallIcon);
      insert.Bind(7, e.notification.largeIcon);
      insert.Bind(8, StatusText(e.status));
      if (insert.Step() != SQLITE_DONE) return fail();
      insert.Reset();
    }
  }
  // Keeps the highest id ever given out even when no row holds it any more.
  if (nextId_ > 1) {
    // Deleting rows does not lower the sequence, and max never lets it fall. With nextId_ at 8 the
    // value stored is at least 7, and Load then starts from 8 again.
    Statement update(db_,
                     "UPDATE sqlite_sequence SET seq = max(seq, ?) WHERE name = 'notifications'");
    if (!update.ok()) return fail();
    update.Bind(1, std::int64_t{nextId_ - 1});
    if (update.Step() != SQLITE_DONE) return fail();
    // No row changed means the table has no sequence entry yet. That happens when ids were given
    // out but no notification ever reached the file, for example when one was cancelled before the
    // first successful write.
    if (sqlite3_changes(db_) == 0) {
      Statement insert(db_, "INSERT INTO sqlite_sequence (name, seq) VALUES ('notifications', ?)");
      if (!insert.ok()) return fail();
      insert.Bind(1, std::int64_t{nextId_ - 1});
      if (insert.Step() != SQLITE_DONE) return fail();
    }
  }
  if (sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) return fail();
  // Cleared only after COMMIT succeeds; any earlier return keeps the changes pending.
  dirty_ = false;
  reportedWriteFailure_ = false;
}

// The pointer refers into entries_ and is valid only until that vector is next changed.
NotificationEntry* NotificationsSim::Find(int id) {
  auto it = std::find_if(entries_.begin(), entries_.end(), [&](auto& e) { return e.id == id; });
  return it == entries_.end() ? nullptr : &*it;
}

const host::NotificationChannel* NotificationsSim::FindChannel(std::string_view id) const {
  auto it = std::find_if(channels_.begin(), channels_.end(), [&](auto& c) { return c.id == id; });
  return it == channels_.end() ? nullptr : &*it;
}

// Registering a known id again updates its name and description only. Importance, lights,
// vibration and the other settings keep the values from the first registration.
void NotificationsSim::RegisterChannel(const host::NotificationChannel& channel) {
  auto it =
      std::find_if(channels_.begin(), channels_.end(), [&](auto& c) { return c.id == channel.id; });
  if (it == channels_.end()) {
    channels_.push_back(channel);
  } else {
    it->name = channel.name;
    it->description = channel.description;
  }
  Changed();
}

// An unregistered channel is only logged: the notification is still stored, gets an id and is
// delivered. A fire time already past stays scheduled until the next Update.
int NotificationsSim::SendNotification(const host::Notification& notification,
                                       std::string_view channelId) {
  if (!FindChannel(channelId)) {
    host::Log("notifications: sent on channel \"" + std::string(channelId) +
              "\", which is not registered");
  }
  NotificationEntry e{nextId_++, std::string(channelId), notification,
                      host::NotificationStatus::Scheduled};
  // The two lists get separate copies. The one in entries_ changes status and can be cancelled,
  // while the one in sent_ keeps its scheduled status.
  entries_.push_back(e);
  sent_.push_back(std::move(e));
  Changed();
  return sent_.back().id;
}

// Unknown covers both an id never given out and one whose notification was cancelled.
host::NotificationStatus NotificationsSim::CheckStatus(int id) const {
  auto it = std::find_if(entries_.begin(), entries_.end(), [&](auto& e) { return e.id == id; });
  return it == entries_.end() ? host::NotificationStatus::Unknown : it->status;
}

void NotificationsSim::CancelScheduled(int id) {
  // An unknown or already delivered id is left alone and causes no write.
  if (auto* e = Find(id); e && e->status == host::NotificationStatus::Scheduled) {
    std::erase_if(entries_, [&](auto& x) { return x.id == id; });
    Changed();
  }
}

void NotificationsSim::CancelAllScheduled() {
  // erase_if returns how many entries it removed, so the tables are rewritten only when something
  // was cancelled.
  if (std::erase_if(entries_,
                    [](auto& e) { return e.status == host::NotificationStatus::Scheduled; })) {
    Changed();
  }
}

void NotificationsSim::CancelAllDisplayed() {
  if (std::erase_if(entries_,
                    [](auto& e) { return e.status == host::NotificationStatus::Delivered; })) {
    Changed();
  }
}

// A notification fires when its time equals now as well as when it is past. Setting the clock back
// later does not make it scheduled again.
void NotificationsSim::Update(const host::DateTime& now) {
  bool fired = false;
  for (auto& e : entries_) {
    if (e.status == host::NotificationStatus::Scheduled && e.notification.fireTime <= now) {
      e.status = host::NotificationStatus::Delivered;
      fired = true;
    }
  }
  if (fired) dirty_ = true;
  // Called even when nothing fired, which is how a failed write gets retried. Notifications that
  // fire together share one transaction, because the loop only marks them.
  Flush();
}

// Returns copies in the order of entries_, which is the order of sending and not of fire time.
std::vector<NotificationEntry> NotificationsSim::Scheduled() const {
  std::vector<NotificationEntry> out;
  for (const auto& e : entries_) {
    if (e.status == host::NotificationStatus::Scheduled) out.push_back(e);
  }
  return out;
}

}  // namespace runtime
