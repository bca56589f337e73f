// The save store of the running game: the player's progress in an SQLite database.
//
// Reads and writes go to an in-memory copy. A write marks its key dirty; EndFrame (called by
// the world at the end of every frame) commits every dirty key in one transaction, so that once
// it returns the frame's writes survive the process being killed. The database runs in WAL mode
// with synchronous=NORMAL: a commit reaches the operating system before EndFrame returns, and
// only a power cut can lose the last frames. Other tables in the same database file (the
// notification simulator keeps its own) are left alone.
//
// A store that cannot be opened or is damaged is set aside under a new name
// (prefs.sqlite.damaged-1, -2, ...), reported, and replaced by a fresh store holding whatever
// rows could still be read from it. When not even a fresh file can be made, the game plays on
// from memory and that is reported too.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "host/prefs.h"

struct sqlite3;
struct sqlite3_stmt;

namespace runtime {

class SqlitePrefs final : public host::PrefsStore {
 public:
  using Report = std::function<void(std::string_view)>;
  using Observer = std::function<void(const host::PrefEntry&)>;

  // Opens (or creates, with its parent folders) the store at path. Never fails: trouble found
  // while opening is told through report (which may be empty) and the store falls back as
  // described above. The report is not kept: it may well be a collector that lives only as long
  // as the call. Later trouble goes to the report given to SetReport.
  static std::unique_ptr<SqlitePrefs> Open(const std::filesystem::path& path, Report report);

  ~SqlitePrefs() override;
  SqlitePrefs(const SqlitePrefs&) = delete;
  SqlitePrefs& operator=(const SqlitePrefs&) = delete;

  std::int32_t GetInt(std::string_view key, std::int32_t fallback = 0) const override;
  float GetFloat(std::string_view key, float fallback = 0.0f) const override;
  std::string GetString(std::string_view key, std::string_view fallback = {}) const override;
  bool HasKey(std::string_view key) const override;

  void SetInt(std::string_view key, std::int32_t value) override;
  void SetFloat(std::string_view key, float value) override;
  void SetString(std::string_view key, std::string_view value) override;

  // Commits at once what EndFrame would commit.
  void Save() override;

  std::vector<host::PrefEntry> Entries() const override;

  // Commits this frame's writes in one transaction. A commit that fails (the disk is full,
  // another process holds the database) is reported once and retried by the next call; the
  // writes stay visible meanwhile.
  void EndFrame();

  // Called on every write, changed value or not.
  void SetObserver(Observer onWrite);

  // Where trouble found after Open (a commit that fails, then works again) is told from now on;
  // none until this is called. The owner points it at the game's log, and back at nothing before
  // that log goes away (the destructor commits what is pending and may report).
  void SetReport(Report report);

  const std::filesystem::path& Path() const { return path_; }

  // True when the store lives in memory only: nothing written will outlive the process.
  bool InMemoryOnly() const { return db_ == nullptr; }

  // Keys written but not yet committed.
  std::size_t PendingWrites() const { return dirty_.size(); }

 private:
  struct Value {
    host::PrefType type = host::PrefType::Int;
    std::int32_t intValue = 0;
    float floatValue = 0.0f;
    std::string stringValue;
    bool dirty = false;
  };

  struct KeyHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view key) const noexcept {
      return std::hash<std::string_view>{}(key);
    }
  };

  using Map = std::unordered_map<std::string, Value, KeyHash, std::equal_to<>>;
  using Node = Map::value_type;

  struct Statements;

  SqlitePrefs(std::filesystem::path path, Report report);
  static std::unique_ptr<SqlitePrefs> OpenReporting(const std::filesystem::path& path,
                                                    Report report);

  const Value* Find(std::string_view key) const;
  Node& Slot(std::string_view key, bool& isNew);
  void Wrote(Node& node, bool changed);
  bool Commit();
  void Tell(std::string_view line) const;

  std::filesystem::path path_;
  Report report_;
  Observer observer_;
  Map values_;
  // Nodes of values_ written since the last commit; an unordered_map's nodes never move.
  std::vector<Node*> dirty_;
  bool failing_ = false;

  sqlite3* db_ = nullptr;
  std::unique_ptr<Statements> statements_;
};

// $XDG_DATA_HOME/busgame/prefs.sqlite, else $HOME/.local/share/busgame/prefs.sqlite.
std::filesystem::path DefaultPrefsPath();

}  // namespace runtime
