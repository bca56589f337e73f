// The save store of the running game: the player's progress in an SQLite database.
//
// Reads and writes go to an in-memory copy. A write marks its key dirty. At the end of a frame
// (EndFrame or Save, which the world calls every frame) the frame's dirty keys are encoded as one
// record and appended to the frame journal beside the database (prefs.sqlite-frames): copied
// into a shared memory mapping of the file, whose space is reserved when the store opens (or,
// when it cannot be mapped, with a single write). Once that has returned the frame's writes are
// with the operating system and survive the process being killed; only a power cut can lose the
// last frames.
//
// A writer thread then applies the journal's records to the database, one transaction per frame,
// together with the number of the last frame applied. When it has caught up and the journal has
// grown past a few hundred kilobytes (and whenever the store is closed), the journal is emptied.
// Opening a store plays every journal record the database has not had yet into it, up to the
// first one cut short by a kill, or the unused space after the last one. Another program reading
// the database (the prefs command while the game runs) therefore sees a frame's writes a few
// milliseconds after the frame; a second SqlitePrefs on the same file sees them at once, as it
// reads the journal too.
//
// One store at a time owns the journal (it holds a lock on it). A second store opened on the
// same file while the first is open leaves the journal alone and commits its own writes to the
// database at the end of each frame, on the calling thread, as does a store whose journal cannot
// be opened.
//
// The database runs in WAL mode with synchronous=NORMAL. Other tables in the same file (the
// notification simulator keeps its own) are left alone.
//
// A store that cannot be opened or is damaged is set aside under a new name
// (prefs.sqlite.damaged-1, -2, ...), reported, and replaced by a fresh store holding whatever
// rows could still be read from it, brought up to date from the journal. A damaged journal is
// copied aside the same way (prefs.sqlite-frames.damaged-1, ...), reported, and the frames before
// the damage are kept. When not even a fresh file can be made, the game plays on from memory and
// that is reported too.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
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
  //
  // The journal is emptied once the writer has caught up with it and it holds emptyJournalAt
  // bytes or more (a frame of the game's records is some tens of bytes).
  static constexpr std::size_t kEmptyJournalAt = 256 * 1024;
  static std::unique_ptr<SqlitePrefs> Open(const std::filesystem::path& path, Report report,
                                           std::size_t emptyJournalAt = kEmptyJournalAt);

  // The frame journal of the store at path: path with "-frames" added.
  static std::filesystem::path JournalPath(const std::filesystem::path& path);

  // Saves what is pending, waits for the writer thread to apply it (or to fail to) and stops it.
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

  // The same as EndFrame.
  void Save() override;

  std::vector<host::PrefEntry> Entries() const override;

  // Makes this frame's writes durable: one record appended to the journal (or, for a store
  // without one, one transaction). A save that fails (the disk is full, another program holds
  // the database) is reported once and retried by the next call; the writes stay visible
  // meanwhile. Also tells what the writer thread has had to report since the last call.
  void EndFrame();

  // Waits until the writer thread has applied every frame saved so far to the database, or has
  // failed to apply one (it tries again a moment later); true when all are applied. Writes not
  // yet saved are not saved by this. Tells what the writer has had to report, as EndFrame does.
  bool Drain();

  // Called on every write, changed value or not.
  void SetObserver(Observer onWrite);

  // Where trouble found after Open (a save that fails, then works again) is told from now on;
  // none until this is called. It is only ever called on the thread that calls EndFrame, Drain
  // and the destructor. The owner points it at the game's log, and back at nothing before that
  // log goes away (the destructor saves what is pending and may report).
  void SetReport(Report report);

  const std::filesystem::path& Path() const { return path_; }

  // True when the store lives in memory only: nothing written will outlive the process.
  bool InMemoryOnly() const { return db_ == nullptr; }

  // Keys written but not yet saved (in the journal, or in the database for a store without one).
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
  class Writer;

  SqlitePrefs(std::filesystem::path path, Report report);
  static std::unique_ptr<SqlitePrefs> OpenReporting(const std::filesystem::path& path,
                                                    Report report, std::size_t emptyJournalAt);

  const Value* Find(std::string_view key) const;
  Node& Slot(std::string_view key, bool& isNew);
  void Wrote(Node& node, bool changed);
  // Commits the dirty keys in one transaction on this thread, recording applied as the last
  // journal frame applied when given.
  bool Commit(std::optional<std::uint64_t> applied = std::nullopt);
  void AppendFrame();
  void TellWriterReports();
  void Tell(std::string_view line) const;

  std::filesystem::path path_;
  Report report_;
  Observer observer_;
  Map values_;
  // Nodes of values_ written since the last save; an unordered_map's nodes never move.
  std::vector<Node*> dirty_;
  bool failing_ = false;

  sqlite3* db_ = nullptr;
  std::unique_ptr<Statements> statements_;

  // The journal and its writer thread, when this store owns the journal. The thread has the
  // database to itself: the frame thread then never touches db_ or statements_.
  int journal_ = -1;
  std::unique_ptr<Writer> writer_;
  std::uint64_t nextFrame_ = 1;  // the number of the next journal record
  std::string record_;           // the record being encoded, kept for its capacity
};

// $XDG_DATA_HOME/busgame/prefs.sqlite, else $HOME/.local/share/busgame/prefs.sqlite.
std::filesystem::path DefaultPrefsPath();

}  // namespace runtime
