#include "runtime/prefs/prefs_table.h"

#include <sqlite3.h>

#include <bit>
#include <cmath>
#include <fstream>
#include <limits>
#include <set>
#include <stdexcept>
#include <system_error>
#include <utility>

#include "runtime/prefs/record_codec.h"
#include "runtime/prefs/store_paths.h"

namespace runtime {
namespace {

namespace fs = std::filesystem;
using host::PrefType;
using Row = PrefsTable::Row;

// How long a commit waits for another process (say, the command line) to finish its own.
constexpr int kBusyTimeoutMs = 200;

// Every SQL text this file runs is one of these constants; keys and values are always bound.
constexpr std::string_view kCreateTable =
    "CREATE TABLE IF NOT EXISTS prefs("
    "key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value) WITHOUT ROWID";
constexpr std::string_view kUpsert =
    "INSERT INTO prefs(key, type, value) VALUES(?1, ?2, ?3) "
    "ON CONFLICT(key) DO UPDATE SET type = excluded.type, value = excluded.value";
constexpr std::string_view kSelectAscending = "SELECT key, type, value FROM prefs ORDER BY key";
constexpr std::string_view kSelectDescending =
    "SELECT key, type, value FROM prefs ORDER BY key DESC";
constexpr std::string_view kCreateFramesTable =
    "CREATE TABLE IF NOT EXISTS prefs_frames(id INTEGER PRIMARY KEY, applied INTEGER NOT NULL)";
constexpr std::string_view kSelectApplied = "SELECT applied FROM prefs_frames WHERE id = 0";
constexpr std::string_view kSetApplied =
    "INSERT INTO prefs_frames(id, applied) VALUES(0, ?1) "
    "ON CONFLICT(id) DO UPDATE SET applied = excluded.applied";

// The files SQLite keeps beside a database.
constexpr std::string_view kCompanions[] = {"-wal", "-shm", "-journal"};

class SqlError : public std::runtime_error {
 public:
  SqlError(int code, const std::string& what) : std::runtime_error(what), code_(code) {}
  int Code() const { return code_; }

 private:
  int code_;
};

struct StatementDeleter {
  void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};
using Statement = std::unique_ptr<sqlite3_stmt, StatementDeleter>;

// Closing a connection whose statements are all finalized cannot fail.
struct ConnectionCloser {
  void operator()(sqlite3* db) const { sqlite3_close(db); }
};
using Connection = std::unique_ptr<sqlite3, ConnectionCloser>;

[[noreturn]] void Fail(sqlite3* db, int code) {
  throw SqlError(code, db != nullptr ? sqlite3_errmsg(db) : sqlite3_errstr(code));
}

Statement Prepare(sqlite3* db, std::string_view sql) {
  sqlite3_stmt* statement = nullptr;
  const int rc = sqlite3_prepare_v3(db, sql.data(), static_cast<int>(sql.size()),
                                    SQLITE_PREPARE_PERSISTENT, &statement, nullptr);
  if (rc != SQLITE_OK) Fail(db, rc);
  return Statement(statement);
}

// Runs a statement and returns the first column of every row it yields.
std::vector<std::string> Column(sqlite3* db, std::string_view sql) {
  Statement statement = Prepare(db, sql);
  std::vector<std::string> values;
  int rc;
  while ((rc = sqlite3_step(statement.get())) == SQLITE_ROW) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement.get(), 0));
    values.emplace_back(text != nullptr ? text : "");
  }
  if (rc != SQLITE_DONE) Fail(db, rc);
  return values;
}

void Exec(sqlite3* db, std::string_view sql) {
  Column(db, sql);
}

// Runs a statement that has been bound; leaves it ready for the next run.
int Step(sqlite3_stmt* statement) {
  const int rc = sqlite3_step(statement);
  sqlite3_reset(statement);
  return rc;
}

// A row of the prefs table; nothing when its type or value is not one of ours.
std::optional<Row> ReadRow(sqlite3_stmt* statement) {
  if (sqlite3_column_type(statement, 0) != SQLITE_TEXT) return std::nullopt;
  if (sqlite3_column_type(statement, 1) != SQLITE_INTEGER) return std::nullopt;
  const std::optional<PrefType> kind = KindFromCode(sqlite3_column_int64(statement, 1));
  if (!kind) return std::nullopt;
  Row row;
  const auto* key = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
  row.key.assign(key, static_cast<std::size_t>(sqlite3_column_bytes(statement, 0)));
  const int valueType = sqlite3_column_type(statement, 2);
  switch (*kind) {
    case PrefType::Int: {
      if (valueType != SQLITE_INTEGER) return std::nullopt;
      const sqlite3_int64 value = sqlite3_column_int64(statement, 2);
      if (value < std::numeric_limits<std::int32_t>::min() ||
          value > std::numeric_limits<std::int32_t>::max()) {
        return std::nullopt;
      }
      row.value.SetInt(static_cast<std::int32_t>(value));
      return row;
    }
    case PrefType::Float:
      // SQLite cannot hold a NaN: it is written as NULL.
      if (valueType == SQLITE_NULL) {
        row.value.SetFloat(std::numeric_limits<float>::quiet_NaN());
      } else if (valueType == SQLITE_FLOAT) {
        row.value.SetFloat(static_cast<float>(sqlite3_column_double(statement, 2)));
      } else {
        return std::nullopt;
      }
      return row;
    case PrefType::String: {
      if (valueType != SQLITE_TEXT) return std::nullopt;
      const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, 2));
      row.value.SetString(
          std::string_view(text, static_cast<std::size_t>(sqlite3_column_bytes(statement, 2))));
      return row;
    }
  }
  return std::nullopt;
}

// Reads the prefs table in key order into rows (rows of an unknown type or value are counted
// in skipped). Returns the SQLite code that ended the scan: SQLITE_DONE when it read them all.
int Scan(sqlite3* db, std::string_view sql, std::vector<Row>& rows, int& skipped) {
  sqlite3_stmt* raw = nullptr;
  int rc = sqlite3_prepare_v2(db, sql.data(), static_cast<int>(sql.size()), &raw, nullptr);
  if (rc != SQLITE_OK) return rc;
  Statement statement(raw);
  while ((rc = sqlite3_step(statement.get())) == SQLITE_ROW) {
    if (auto row = ReadRow(statement.get())) {
      rows.push_back(std::move(*row));
    } else {
      ++skipped;
    }
  }
  return rc;
}

using store_paths::Exists;
using store_paths::WithSuffix;

// Whatever rows of a database can still be read: the table from its first key up to the
// damage, then from its last key back down to it.
std::vector<Row> ReadableRows(sqlite3* db) {
  std::vector<Row> rows;
  int skipped = 0;
  if (Scan(db, kSelectAscending, rows, skipped) == SQLITE_DONE) return rows;
  std::vector<Row> tail;
  Scan(db, kSelectDescending, tail, skipped);
  std::set<std::string> seen;
  for (const Row& row : rows) seen.insert(row.key);
  for (Row& row : tail) {
    if (seen.insert(row.key).second) rows.push_back(std::move(row));
  }
  return rows;
}

// The page size a database file's header declares; 0 when it is not a database file.
std::uint32_t PageSize(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  char header[18] = {};
  if (!in.read(header, sizeof header)) return 0;
  if (std::string_view(header, 16) != std::string_view("SQLite format 3\0", 16)) return 0;
  const std::uint32_t size = static_cast<std::uint32_t>(static_cast<unsigned char>(header[16]))
                                 << 8 |
                             static_cast<unsigned char>(header[17]);
  if (size == 1) return 65536;
  return size >= 512 && size <= 32768 && std::has_single_bit(size) ? size : 0;
}

// Our table must have exactly the columns (key, type, value), keyed by key. Returns whether
// the database has the table yet; throws when it has a prefs table of another shape.
bool HasOurTable(sqlite3* db) {
  const std::vector<std::string> kind =
      Column(db, "SELECT type FROM sqlite_master WHERE name = 'prefs'");
  if (kind.empty()) return false;
  if (kind.size() != 1 || kind.front() != "table") {
    throw SqlError(SQLITE_CORRUPT, "\"prefs\" is not a table");
  }
  Statement info = Prepare(db, "SELECT name, pk FROM pragma_table_info('prefs')");
  std::vector<std::pair<std::string, int>> columns;
  int rc;
  while ((rc = sqlite3_step(info.get())) == SQLITE_ROW) {
    const auto* name = reinterpret_cast<const char*>(sqlite3_column_text(info.get(), 0));
    columns.emplace_back(name != nullptr ? name : "", sqlite3_column_int(info.get(), 1));
  }
  if (rc != SQLITE_DONE) Fail(db, rc);
  const std::vector<std::pair<std::string, int>> expected = {{"key", 1}, {"type", 0}, {"value", 0}};
  if (columns != expected) {
    throw SqlError(SQLITE_CORRUPT, "the prefs table has an unexpected shape");
  }
  return true;
}

Connection OpenConnection(const fs::path& path) {
  sqlite3* raw = nullptr;
  const int rc =
      sqlite3_open_v2(path.c_str(), &raw,
                      SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
  Connection db(raw);
  if (rc != SQLITE_OK) Fail(db.get(), rc);
  // Until the store is known to be sound, closing must not write into it.
  sqlite3_db_config(db.get(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
  sqlite3_busy_timeout(db.get(), kBusyTimeoutMs);
  if (sqlite3_db_readonly(db.get(), "main") == 1) {
    throw SqlError(SQLITE_READONLY, "the file is read-only");
  }
  return db;
}

// Opens a database that cannot be written for reading only. Where not even the files SQLite
// keeps beside a database can be made (a read-only folder), the file alone is read as it stands:
// a database closed cleanly has all of its rows in it.
Connection OpenReadOnly(const fs::path& path) {
  const std::string uri = "file:" + path.string();
  for (const char* query : {"", "?immutable=1"}) {
    sqlite3* raw = nullptr;
    const std::string name = uri + query;
    const int rc = sqlite3_open_v2(
        name.c_str(), &raw, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX, nullptr);
    Connection db(raw);
    if (rc != SQLITE_OK) continue;
    sqlite3_busy_timeout(db.get(), kBusyTimeoutMs);
    // Opening is lazy: the first read shows whether the file can be read this way.
    if (sqlite3_exec(db.get(), "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr) ==
        SQLITE_OK) {
      return db;
    }
  }
  return nullptr;
}

// Whether an SQLite error says the file is damaged or not a database at all (rather than that
// it cannot be written, or read just now).
bool IsDamage(int code) {
  const int primary = code & 0xff;
  return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

// The number of the last journal record the database has had; 0 when it has had none.
std::uint64_t AppliedFrame(sqlite3* db) {
  Statement statement = Prepare(db, kSelectApplied);
  const int rc = sqlite3_step(statement.get());
  if (rc == SQLITE_DONE) return 0;
  if (rc != SQLITE_ROW) Fail(db, rc);
  return static_cast<std::uint64_t>(sqlite3_column_int64(statement.get(), 0));
}

// What SetUp read from a sound database.
struct Contents {
  std::vector<Row> rows;
  int skipped = 0;            // rows of an unknown type or value
  std::uint64_t applied = 0;  // read together with the rows, as one moment of the database
};

// Checks a freshly opened database, readies it for use and reads it. Throws when the database
// is unreadable, damaged or not ours.
Contents SetUp(sqlite3* db) {
  const std::vector<std::string> check = Column(db, "PRAGMA quick_check");
  if (check.size() != 1 || check.front() != "ok") {
    throw SqlError(SQLITE_CORRUPT,
                   "integrity check failed: " + (check.empty() ? std::string() : check.front()));
  }
  const bool hasTable = HasOurTable(db);
  // A commit writes each page it touched to the log, and the whole store (some fifty short
  // entries) fits in a couple of small pages: 1 KiB pages make a commit about a third cheaper
  // than the usual 4 KiB. Only a new file can take it.
  if (Column(db, "PRAGMA page_count") == std::vector<std::string>{"0"}) {
    Exec(db, "PRAGMA page_size = 1024");
  }
  Exec(db, "PRAGMA journal_mode = WAL");
  Exec(db, "PRAGMA synchronous = FULL");
  if (!hasTable) Exec(db, kCreateTable);
  // Only made when missing: a store opened beside a running game must not need the write lock.
  if (Column(db, "SELECT 1 FROM sqlite_master WHERE name = 'prefs_frames'").empty()) {
    Exec(db, kCreateFramesTable);
  }
  Contents contents;
  Exec(db, "BEGIN");
  contents.applied = AppliedFrame(db);
  const int rc = Scan(db, kSelectAscending, contents.rows, contents.skipped);
  if (rc != SQLITE_DONE) Fail(db, rc);
  Exec(db, "COMMIT");
  sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
  return contents;
}

// Moves a database and the files beside it to the first name "<path>.damaged-N" that no
// earlier set-aside copy uses. Returns the new name of the database.
fs::path SetAside(const fs::path& path) {
  std::error_code ec;
  if (fs::is_directory(path, ec)) throw SqlError(SQLITE_CANTOPEN, "it is a folder");
  for (int n = 1; n < 100000; ++n) {
    const fs::path aside = WithSuffix(path, ".damaged-" + std::to_string(n));
    bool taken = Exists(aside);
    for (std::string_view companion : kCompanions) {
      taken = taken || Exists(WithSuffix(aside, companion));
    }
    if (taken) continue;
    // The log and journal go first: were the process killed between the moves, a log left
    // behind at the old name would be played into the new store made there.
    std::vector<std::string_view> moved;
    for (std::string_view companion : kCompanions) {
      const fs::path from = WithSuffix(path, companion);
      if (!Exists(from)) continue;
      fs::rename(from, WithSuffix(aside, companion), ec);
      if (ec) break;
      moved.push_back(companion);
    }
    if (!ec) fs::rename(path, aside, ec);
    if (!ec) return aside;
    std::string why = "could not rename it: " + ec.message();
    for (std::string_view companion : moved) {
      fs::rename(WithSuffix(aside, companion), WithSuffix(path, companion), ec);
      if (ec) why += "; " + QuotedPath(WithSuffix(aside, companion)) + " stays where it went";
    }
    throw SqlError(SQLITE_CANTOPEN, why);
  }
  throw SqlError(SQLITE_CANTOPEN, "no free name to set it aside");
}

// Reads what it can from a damaged database without touching it: from a copy cut down to
// whole pages (SQLite would read the missing end of a cut page as zeros) and opened so as to
// accept a file shorter than its header says. What went wrong on the way is added to problems.
std::vector<Row> Salvage(const fs::path& damaged, std::vector<std::string>& problems) {
  const std::uint32_t pageSize = PageSize(damaged);
  if (pageSize == 0) return {};
  const fs::path copy = WithSuffix(damaged, ".salvage");
  const auto problem = [&problems, &damaged](const char* what, const std::error_code& ec) {
    problems.push_back("save store " + QuotedPath(damaged) + ": " + what + " (" + ec.message() +
                       ")");
  };
  std::vector<Row> rows;
  std::error_code ec;
  if (!fs::copy_file(damaged, copy, fs::copy_options::overwrite_existing, ec)) {
    problem("could not copy it to read what is left of it", ec);
    return rows;
  }
  const std::uintmax_t size = fs::file_size(copy, ec);
  if (!ec) fs::resize_file(copy, size / pageSize * pageSize, ec);
  if (ec) problem("could not cut its copy down to whole pages; read as it is", ec);
  if (Exists(WithSuffix(damaged, "-wal"))) {
    fs::copy_file(WithSuffix(damaged, "-wal"), WithSuffix(copy, "-wal"),
                  fs::copy_options::overwrite_existing, ec);
    if (ec) problem("could not copy its log; read without it", ec);
  }
  try {
    Connection db = OpenConnection(copy);
    // Lets SQLite read past a damaged schema; without it, only less is read.
    if (sqlite3_exec(db.get(), "PRAGMA writable_schema = ON", nullptr, nullptr, nullptr) !=
        SQLITE_OK) {
      problems.push_back("save store " + QuotedPath(damaged) + ": " + sqlite3_errmsg(db.get()));
    }
    rows = ReadableRows(db.get());
  } catch (const SqlError&) {
    rows.clear();  // not even the copy opens: nothing can be read from it
  }
  fs::remove(copy, ec);
  if (ec) problem("could not remove the copy read from it", ec);
  for (std::string_view companion : kCompanions) {
    fs::remove(WithSuffix(copy, companion), ec);
    if (ec) problem("could not remove the copy read from it", ec);
  }
  return rows;
}

// Binds an entry to the upsert statement (the key and the string stay where they are).
void BindEntry(sqlite3_stmt* upsert, std::string_view key, const StoredValue& value) {
  sqlite3_bind_text64(upsert, 1, key.data(), key.size(), SQLITE_STATIC, SQLITE_UTF8);
  sqlite3_bind_int(upsert, 2, KindCode(value.kind));
  switch (value.kind) {
    case PrefType::Int:
      sqlite3_bind_int(upsert, 3, value.intValue);
      break;
    case PrefType::Float:
      if (std::isnan(value.floatValue)) {
        sqlite3_bind_null(upsert, 3);
      } else {
        sqlite3_bind_double(upsert, 3, static_cast<double>(value.floatValue));
      }
      break;
    case PrefType::String:
      sqlite3_bind_text64(upsert, 3, value.stringValue.data(), value.stringValue.size(),
                          SQLITE_STATIC, SQLITE_UTF8);
      break;
  }
}

// Opens the database at path and sets it up. On failure, tells why in problem and code, and
// leaves in db the connection when one was made.
std::optional<Contents> TryOpen(const fs::path& path, Connection& db, std::string& problem,
                                int& code) {
  try {
    db = OpenConnection(path);
    return SetUp(db.get());
  } catch (const SqlError& e) {
    problem = e.what();
    code = e.Code();
    return std::nullopt;
  }
}

}  // namespace

std::string QuotedPath(const fs::path& path) {
  // Appended piece by piece: "\"" + text + "\"" trips a false -Wrestrict in GCC 12 at -O3.
  std::string text;
  text.reserve(path.native().size() + 2);
  text += '"';
  text += path.native();
  text += '"';
  return text;
}

struct PrefsTable::Statements {
  Statement begin;
  Statement upsert;
  Statement setApplied;
  Statement commit;
  Statement rollback;
};

PrefsTable::PrefsTable(fs::path path, sqlite3* db, bool writable)
    : path_(std::move(path)), db_(db) {
  if (writable) Prepared();
}

void PrefsTable::Prepared() {
  auto statements = std::make_unique<Statements>();
  statements->begin = Prepare(db_, "BEGIN IMMEDIATE");
  statements->upsert = Prepare(db_, kUpsert);
  statements->setApplied = Prepare(db_, kSetApplied);
  statements->commit = Prepare(db_, "COMMIT");
  statements->rollback = Prepare(db_, "ROLLBACK");
  statements_ = std::move(statements);
}

PrefsTable::~PrefsTable() {
  statements_.reset();
  if (db_ != nullptr) sqlite3_close(db_);
}

bool PrefsTable::Reopen(std::string& why) {
  Connection db;
  int code = SQLITE_OK;
  if (!TryOpen(path_, db, why, code)) return false;
  statements_.reset();
  const Connection readOnly(db_);  // closed on the way out
  db_ = db.release();
  try {
    Prepared();
  } catch (const SqlError& e) {
    why = e.what();
    statements_.reset();
    return false;
  }
  return true;
}

PrefsTable::Opening PrefsTable::Open(const fs::path& path) {
  Opening out;
  const std::string name = "save store " + QuotedPath(path);
  Connection db;
  std::string problem;
  int code = SQLITE_OK;
  if (std::optional<Contents> contents = TryOpen(path, db, problem, code)) {
    try {
      out.table.reset(new PrefsTable(path, db.get(), true));
      static_cast<void>(db.release());  // the table owns the connection now
    } catch (const SqlError& e) {
      out.reports.push_back(name + " cannot be used (" + e.what() +
                            "); playing from memory, progress will not be saved");
      return out;
    }
    out.rows = std::move(contents->rows);
    out.applied = contents->applied;
    if (contents->skipped > 0) {
      out.reports.push_back(name + ": ignored " + std::to_string(contents->skipped) +
                            " unreadable entries");
    }
    return out;
  }

  if (code == SQLITE_BUSY || code == SQLITE_LOCKED) {
    // Sound, as far as we know, but held by another process: leave it be.
    if (db) {
      out.rows = ReadableRows(db.get());
      try {
        out.applied = AppliedFrame(db.get());
      } catch (const SqlError&) {
        out.applied = 0;  // not known: every frame in the journal is played
      }
    }
    out.reports.push_back(name + " is in use by another program (" + problem +
                          "); playing from memory with its " + std::to_string(out.rows.size()) +
                          " readable entries, progress will not be saved");
    return out;
  }
  db.reset();
  std::error_code ec;
  if (!Exists(path)) {
    // A folder that takes no new file now (full, read-only) may take it later: the writes are
    // kept and tried again. Something else in the way (a file where the folder should be) stays.
    if (fs::is_directory(path.parent_path(), ec)) {
      out.table.reset(new PrefsTable(path, nullptr, false));
      out.unwritable = problem;
      out.reports.push_back(name + " cannot be created (" + problem +
                            "); playing on from memory, progress is saved once it can be");
      return out;
    }
    out.reports.push_back(name + " cannot be created (" + problem +
                          "); playing from memory, progress will not be saved");
    out.unwritable = problem;
    return out;
  }

  // Only a file SQLite finds damaged, or not ours, is set aside. One that cannot be written (a
  // full disk, a read-only file or folder) is read as it is and written once it can be.
  if (!IsDamage(code) && !fs::is_directory(path, ec)) {
    if (Connection readOnly = OpenReadOnly(path)) {
      int skipped = 0;
      int rc = sqlite3_exec(readOnly.get(), "BEGIN", nullptr, nullptr, nullptr);
      try {
        out.applied = AppliedFrame(readOnly.get());
      } catch (const SqlError& e) {
        // A database of ours made before it had the frames' table, or never written to.
        if (!IsDamage(e.Code())) out.applied = 0;
        rc = e.Code();
      }
      std::vector<Row> rows;
      if (rc == SQLITE_OK || !IsDamage(rc))
        rc = Scan(readOnly.get(), kSelectAscending, rows, skipped);
      sqlite3_exec(readOnly.get(), "COMMIT", nullptr, nullptr, nullptr);
      if (!IsDamage(rc)) {
        out.rows = std::move(rows);
        out.table.reset(new PrefsTable(path, readOnly.release(), false));
        out.unwritable = problem;
        out.reports.push_back(name + " cannot be written (" + problem + "); playing on with its " +
                              std::to_string(out.rows.size()) +
                              " entries, progress is saved once it can be");
        if (skipped > 0) {
          out.reports.push_back(name + ": ignored " + std::to_string(skipped) +
                                " unreadable entries");
        }
        return out;
      }
      code = rc;
      problem = sqlite3_errstr(rc);
    } else {
      // Unreadable just now, not known to be damaged: left as it is for a later opening.
      out.reports.push_back(name + " cannot be read (" + problem +
                            "); playing from memory, progress will not be saved");
      out.unwritable = problem;
      return out;
    }
  }

  std::vector<std::string> salvageProblems;
  fs::path aside;
  try {
    aside = SetAside(path);
  } catch (const SqlError& e) {
    out.rows = Salvage(path, salvageProblems);
    out.reports.push_back(name + " cannot be used (" + problem + ") and could not be set aside (" +
                          e.what() + "); playing from memory with " +
                          std::to_string(out.rows.size()) +
                          " recovered entries, progress will not be saved");
    out.reports.insert(out.reports.end(), salvageProblems.begin(), salvageProblems.end());
    return out;
  }

  out.rows = Salvage(aside, salvageProblems);
  const std::string count = std::to_string(out.rows.size());
  std::string freshProblem;
  int freshCode = SQLITE_OK;
  if (TryOpen(path, db, freshProblem, freshCode)) {
    try {
      out.table.reset(new PrefsTable(path, db.get(), true));
      static_cast<void>(db.release());  // the table owns the connection now
    } catch (const SqlError& e) {
      freshProblem = e.what();
    }
  }
  if (!out.table) {
    out.reports.push_back(name + " cannot be used (" + problem + ") and set aside as " +
                          QuotedPath(aside) + "; a new one cannot be created (" + freshProblem +
                          "); playing from memory with " + count +
                          " recovered entries, progress will not be saved");
  } else {
    // Which journal frames the lost database had is not known: all of them are played over what
    // it still had. That is right however many it had, as the journal holds every frame since
    // the last one it does not hold.
    out.rowsUnsaved = true;
    out.reports.push_back(name + " cannot be used (" + problem + ") and set aside as " +
                          QuotedPath(aside) + "; started a new one with " + count +
                          " recovered entries");
  }
  out.reports.insert(out.reports.end(), salvageProblems.begin(), salvageProblems.end());
  return out;
}

PrefsTable::Outcome PrefsTable::Commit(std::string_view records,
                                       std::optional<std::uint64_t> applied) {
  Outcome out;
  if (statements_ == nullptr && !Reopen(out.why)) {
    for (std::string_view rest = records; const auto one = record::Read(rest);) {
      rest.remove_prefix(one->size);
      record::ForEachEntry(*one, [&out](std::string_view, const StoredValue&) { ++out.entries; });
    }
    return out;
  }
  sqlite3_stmt* upsert = statements_->upsert.get();
  int rc = Step(statements_->begin.get());
  while (!records.empty()) {
    const std::optional<record::Record> one = record::Read(records);
    if (!one) {
      // Only ever given records the store encoded itself.
      if (rc == SQLITE_DONE) rc = SQLITE_CORRUPT;
      break;
    }
    records.remove_prefix(one->size);
    record::ForEachEntry(*one, [&](std::string_view key, const StoredValue& value) {
      ++out.entries;
      if (rc != SQLITE_DONE) return;
      BindEntry(upsert, key, value);
      rc = Step(upsert);
    });
  }
  if (rc == SQLITE_DONE && applied) {
    sqlite3_bind_int64(statements_->setApplied.get(), 1, static_cast<sqlite3_int64>(*applied));
    rc = Step(statements_->setApplied.get());
  }
  if (rc == SQLITE_DONE) rc = Step(statements_->commit.get());
  if (rc == SQLITE_DONE) {
    out.committed = true;
    return out;
  }
  out.why = rc == SQLITE_CORRUPT && sqlite3_errcode(db_) != SQLITE_CORRUPT
                ? std::string("a record is damaged")
                : std::string(sqlite3_errmsg(db_));
  if (sqlite3_get_autocommit(db_) == 0) Step(statements_->rollback.get());
  return out;
}

}  // namespace runtime
