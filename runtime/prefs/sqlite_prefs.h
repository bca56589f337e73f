// The save store of the running game: the player's progress in an SQLite database.
//
// Reads and writes go to an in-memory copy. A write marks its key dirty. At the end of a frame
// (EndFrame or Save, which the world calls every frame) the frame's dirty keys are encoded as one
// record (record_codec.h) and copied into the frame journal beside the database
// (prefs.sqlite-frames, journal_file.h), a shared mapping of the file: no system call, and once
// that has returned the frame survives the process being killed. The writer thread
// (frame_writer.h) gathers the records for up to a tenth of a second and commits them to the
// database (prefs_table.h) in one transaction with full sync, with the number of the last frame
// in it: from then on they survive a power cut too. When the writer has caught up and the
// journal has grown past a few hundred kilobytes (and whenever the store is closed), the frame
// thread empties the journal.
//
// Opening a store plays every journal record the database has not had yet into it, up to the
// first one cut short by a kill, or the unused space after the last one, and commits them. One
// that cannot be committed (another program holds the database) stays in the journal until a
// later frame holding its values is in the database. A damaged journal is copied aside
// (prefs.sqlite-frames.damaged-1, ...), reported, and the frames before the damage are kept.
//
// One store at a time owns the journal (it holds a lock on it). A second store opened on the
// same file while the first is open reads the journal (so it sees the first one's frames at
// once) but never writes or empties it: it commits its own writes to the database at the end of
// each frame, on the calling thread, as does a store whose journal cannot be used.
//
// A database that SQLite finds damaged (or that is not ours) is set aside, reported, and replaced
// by a fresh one holding whatever rows could still be read from it (see prefs_table.h). One that
// cannot be written (a full disk, a read-only file or folder) is read as it is and played from
// memory; the writes stay in memory and in the journal, where that can be written, and are
// committed once the database can be written again. When not even a fresh file can be made,
// the game plays on from memory and that is reported too. Trouble() tells what stops saving.
#pragma once

#include <chrono>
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
#include "runtime/prefs/record_codec.h"
#include "runtime/prefs/stored_value.h"

namespace runtime {

class FrameWriter;
class JournalFile;
class PrefsTable;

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

  // Makes this frame's writes durable: one record copied into the journal (or, for a store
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
  bool InMemoryOnly() const { return table_ == nullptr && writer_ == nullptr; }

  // Why progress cannot be saved just now (the database cannot be written, the disk is full,
  // the store plays from memory); empty while saving works. Frame thread, as EndFrame; it
  // changes only in EndFrame, Drain and Open.
  const std::string& Trouble() const;

  // Keys written but not yet saved (in the journal, or in the database for a store without one).
  std::size_t PendingWrites() const { return dirty_.size(); }

 private:
  struct Held {
    StoredValue value;
    bool dirty = false;
  };

  struct KeyHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view key) const noexcept {
      return std::hash<std::string_view>{}(key);
    }
  };

  using Map = std::unordered_map<std::string, Held, KeyHash, std::equal_to<>>;
  using Node = Map::value_type;

  SqlitePrefs(std::filesystem::path path, Report report, std::size_t emptyJournalAt);
  static std::unique_ptr<SqlitePrefs> OpenReporting(const std::filesystem::path& path,
                                                    Report report, std::size_t emptyJournalAt);

  const StoredValue* Find(std::string_view key) const;
  template <class Set>
  void Write(std::string_view key, Set set);
  // Puts a value read while opening; dirty when it must still be saved.
  void Load(std::string_view key, const StoredValue& value, bool dirty);
  // The record of the dirty keys, numbered frame.
  std::string_view EncodeDirty(std::uint64_t frame);
  // Owner: copies the dirty keys' record into the journal and queues it for the writer.
  void AppendFrame();
  // Commits the dirty keys in one transaction on this thread, recording applied as the last
  // journal frame applied when given.
  bool CommitDirectly(std::optional<std::uint64_t> applied);
  void Saved();
  void Failed(const std::string& why);
  void TellWriterReports();
  void Tell(std::string_view line) const;

  std::filesystem::path path_;
  Report report_;
  Observer observer_;
  Map values_;
  // Nodes of values_ written since the last save; an unordered_map's nodes never move.
  std::vector<Node*> dirty_;
  bool failing_ = false;
  std::string failWhy_;        // while failing_
  std::string openTrouble_;    // why the database could not be written when opened
  std::string writerTrouble_;  // the writer's, as last taken with its reports
  std::chrono::steady_clock::time_point retryAt_;  // the next direct commit after a failure
  record::Encoder encoder_;                        // keeps its buffer from frame to frame

  // A store that commits each frame itself has the table; one that owns the journal gives the
  // table to its writer thread, and the frame thread never touches it again.
  std::unique_ptr<PrefsTable> table_;
  std::unique_ptr<JournalFile> journal_;
  std::unique_ptr<FrameWriter> writer_;
  // A store that owns the journal but could not map it marks the journal's frames as had with
  // each commit, so that a later opening does not play them over newer values.
  std::optional<std::uint64_t> directApplied_;
  const std::size_t emptyJournalAt_;
  std::uint64_t nextFrame_ = 1;      // the number of the next journal record
  std::uint64_t lastJournaled_ = 0;  // the number of the last record in the journal
};

// $XDG_DATA_HOME/busgame/prefs.sqlite, else $HOME/.local/share/busgame/prefs.sqlite.
std::filesystem::path DefaultPrefsPath();

}  // namespace runtime
