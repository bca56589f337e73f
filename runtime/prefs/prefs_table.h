// The save store's table in its SQLite database: prefs(key, type, value), one row a key, and
// prefs_frames, whose one row holds the number of the last journal frame the table has had.
// Other tables in the same file (the notification simulator keeps its own) are left alone.
//
// The database runs in WAL mode with synchronous=FULL: a commit is on the disk when it returns,
// and survives a power cut.
//
// A database that SQLite finds damaged, or that is not ours, is set aside under a new name
// (prefs.sqlite.damaged-1, -2, ...) and replaced by a fresh one; the rows that could still be read
// from it come back with the opening, for the store to save into the fresh one. When not even a
// fresh file can be made, the opening has no table and the store plays from memory. One that
// cannot be written (a full disk, a read-only file or folder) is read as it stands and the
// table commits to it once it can.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/prefs/stored_value.h"

struct sqlite3;

namespace runtime {

// A path in double quotes, as reports show it.
std::string QuotedPath(const std::filesystem::path& path);

class PrefsTable {
 public:
  struct Row {
    std::string key;
    StoredValue value;
  };

  // What opening a store's database found.
  struct Opening {
    std::unique_ptr<PrefsTable> table;  // none: the store plays from memory
    std::vector<Row> rows;
    // The rows were read from a damaged file now set aside: the fresh table does not have them.
    bool rowsUnsaved = false;
    std::uint64_t applied = 0;  // the last journal frame the rows hold; 0 when none
    std::vector<std::string> reports;
    // Why nothing can be saved yet (the file cannot be written or made); empty when it can.
    std::string unwritable;
  };

  // Opens (or creates) the database at path. Never fails: trouble is told in the reports.
  static Opening Open(const std::filesystem::path& path);

  ~PrefsTable();
  PrefsTable(const PrefsTable&) = delete;
  PrefsTable& operator=(const PrefsTable&) = delete;

  struct Outcome {
    bool committed = false;
    std::size_t entries = 0;  // in the records given
    std::string why;          // when not committed
  };

  // Applies the entries of whole journal records (one after another in records), in order and
  // in one transaction, with the last frame applied when given; all of them or none. A table
  // opened while its file could not be written (or made) first tries to open it for writing.
  Outcome Commit(std::string_view records, std::optional<std::uint64_t> applied);

 private:
  struct Statements;
  // db: the connection, none or read-only when not writable.
  PrefsTable(std::filesystem::path path, sqlite3* db, bool writable);
  void Prepared();
  // Opens the database for writing in place of a read-only connection (or none).
  bool Reopen(std::string& why);

  const std::filesystem::path path_;
  sqlite3* db_;
  std::unique_ptr<Statements> statements_;
};

}  // namespace runtime
