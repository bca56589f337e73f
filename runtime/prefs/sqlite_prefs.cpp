#include "runtime/prefs/sqlite_prefs.h"

#include <sqlite3.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <optional>
#include <set>
#include <stdexcept>
#include <system_error>
#include <utility>

namespace runtime {
namespace {

namespace fs = std::filesystem;
using host::PrefEntry;
using host::PrefType;

// The type column of the prefs table.
constexpr int kTypeInt = 0;
constexpr int kTypeFloat = 1;
constexpr int kTypeString = 2;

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

struct Row {
  std::string key;
  PrefType type = PrefType::Int;
  std::int32_t intValue = 0;
  float floatValue = 0.0f;
  std::string stringValue;
};

std::string Quoted(const fs::path& path) {
  // Appended piece by piece: "\"" + text + "\"" trips a false -Wrestrict in GCC 12 at -O3.
  std::string text;
  text.reserve(path.native().size() + 2);
  text += '"';
  text += path.native();
  text += '"';
  return text;
}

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

void Exec(sqlite3* db, std::string_view sql) {
  Statement statement = Prepare(db, sql);
  int rc;
  while ((rc = sqlite3_step(statement.get())) == SQLITE_ROW) {
  }
  if (rc != SQLITE_DONE) Fail(db, rc);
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

// Runs a statement that has been bound; leaves it ready for the next run.
int Step(sqlite3_stmt* statement) {
  const int rc = sqlite3_step(statement);
  sqlite3_reset(statement);
  return rc;
}

std::optional<Row> Decode(sqlite3_stmt* statement) {
  if (sqlite3_column_type(statement, 0) != SQLITE_TEXT) return std::nullopt;
  if (sqlite3_column_type(statement, 1) != SQLITE_INTEGER) return std::nullopt;
  Row row;
  const auto* key = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
  row.key.assign(key, static_cast<std::size_t>(sqlite3_column_bytes(statement, 0)));
  const int valueType = sqlite3_column_type(statement, 2);
  switch (sqlite3_column_int64(statement, 1)) {
    case kTypeInt: {
      if (valueType != SQLITE_INTEGER) return std::nullopt;
      const sqlite3_int64 value = sqlite3_column_int64(statement, 2);
      if (value < std::numeric_limits<std::int32_t>::min() ||
          value > std::numeric_limits<std::int32_t>::max()) {
        return std::nullopt;
      }
      row.type = PrefType::Int;
      row.intValue = static_cast<std::int32_t>(value);
      return row;
    }
    case kTypeFloat:
      // SQLite cannot hold a NaN: it is written as NULL.
      if (valueType == SQLITE_NULL) {
        row.floatValue = std::numeric_limits<float>::quiet_NaN();
      } else if (valueType == SQLITE_FLOAT) {
        row.floatValue = static_cast<float>(sqlite3_column_double(statement, 2));
      } else {
        return std::nullopt;
      }
      row.type = PrefType::Float;
      return row;
    case kTypeString: {
      if (valueType != SQLITE_TEXT) return std::nullopt;
      const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, 2));
      row.type = PrefType::String;
      row.stringValue.assign(text, static_cast<std::size_t>(sqlite3_column_bytes(statement, 2)));
      return row;
    }
    default:
      return std::nullopt;
  }
}

// Reads the prefs table in key order into rows (rows of an unknown type or value are counted
// in skipped). Returns the SQLite code that ended the scan: SQLITE_DONE when it read them all.
int Scan(sqlite3* db, std::string_view sql, std::vector<Row>& rows, int& skipped) {
  sqlite3_stmt* raw = nullptr;
  int rc = sqlite3_prepare_v2(db, sql.data(), static_cast<int>(sql.size()), &raw, nullptr);
  if (rc != SQLITE_OK) return rc;
  Statement statement(raw);
  while ((rc = sqlite3_step(statement.get())) == SQLITE_ROW) {
    if (auto row = Decode(statement.get())) {
      rows.push_back(std::move(*row));
    } else {
      ++skipped;
    }
  }
  return rc;
}

bool Exists(const fs::path& path) {
  std::error_code ec;
  return fs::symlink_status(path, ec).type() != fs::file_type::not_found && !ec;
}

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

fs::path WithSuffix(const fs::path& path, std::string_view suffix) {
  fs::path result = path;
  result += std::string(suffix);
  return result;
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

sqlite3* OpenConnection(const fs::path& path) {
  sqlite3* db = nullptr;
  const int rc = sqlite3_open_v2(
      path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
  if (rc != SQLITE_OK) {
    const std::string what = db != nullptr ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    sqlite3_close(db);
    throw SqlError(rc, what);
  }
  // Until the store is known to be sound, closing must not write into it.
  sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
  sqlite3_busy_timeout(db, kBusyTimeoutMs);
  if (sqlite3_db_readonly(db, "main") == 1) {
    sqlite3_close(db);
    throw SqlError(SQLITE_READONLY, "the file is read-only");
  }
  return db;
}

// Reads what it can from a damaged database without touching it: from a copy cut down to
// whole pages (SQLite would read the missing end of a cut page as zeros) and opened so as to
// accept a file shorter than its header says.
std::vector<Row> Salvage(const fs::path& damaged) {
  const std::uint32_t pageSize = PageSize(damaged);
  if (pageSize == 0) return {};
  const fs::path copy = WithSuffix(damaged, ".salvage");
  std::vector<Row> rows;
  std::error_code ec;
  if (fs::copy_file(damaged, copy, fs::copy_options::overwrite_existing, ec)) {
    const std::uintmax_t size = fs::file_size(copy, ec);
    if (!ec) fs::resize_file(copy, size / pageSize * pageSize, ec);
    if (Exists(WithSuffix(damaged, "-wal"))) {
      fs::copy_file(WithSuffix(damaged, "-wal"), WithSuffix(copy, "-wal"),
                    fs::copy_options::overwrite_existing, ec);
    }
    try {
      sqlite3* db = OpenConnection(copy);
      sqlite3_exec(db, "PRAGMA writable_schema = ON", nullptr, nullptr, nullptr);
      rows = ReadableRows(db);
      sqlite3_close(db);
    } catch (const SqlError&) {
    }
  }
  fs::remove(copy, ec);
  for (std::string_view companion : kCompanions) fs::remove(WithSuffix(copy, companion), ec);
  return rows;
}

// Checks a freshly opened database, readies it for use and reads its rows. Throws when the
// database is unreadable, damaged or not ours.
void SetUp(sqlite3* db, std::vector<Row>& rows, int& skipped) {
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
  Column(db, "PRAGMA journal_mode = WAL");
  Exec(db, "PRAGMA synchronous = NORMAL");
  if (!hasTable) Exec(db, kCreateTable);
  const int rc = Scan(db, kSelectAscending, rows, skipped);
  if (rc != SQLITE_DONE) Fail(db, rc);
  sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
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
    for (std::string_view companion : kCompanions) {
      const fs::path from = WithSuffix(path, companion);
      if (Exists(from)) fs::rename(from, WithSuffix(aside, companion), ec);
    }
    fs::rename(path, aside, ec);
    if (ec) {
      const std::string why = ec.message();
      for (std::string_view companion : kCompanions) {
        const fs::path moved = WithSuffix(aside, companion);
        if (Exists(moved)) fs::rename(moved, WithSuffix(path, companion), ec);
      }
      throw SqlError(SQLITE_CANTOPEN, "could not rename it: " + why);
    }
    return aside;
  }
  throw SqlError(SQLITE_CANTOPEN, "no free name to set it aside");
}

}  // namespace

struct SqlitePrefs::Statements {
  Statement begin;
  Statement upsert;
  Statement commit;
  Statement rollback;
};

SqlitePrefs::SqlitePrefs(std::filesystem::path path, Report report)
    : path_(std::move(path)), report_(std::move(report)) {}

SqlitePrefs::~SqlitePrefs() {
  Commit();
  statements_.reset();
  if (db_ != nullptr) sqlite3_close(db_);
}

std::unique_ptr<SqlitePrefs> SqlitePrefs::Open(const std::filesystem::path& path, Report report) {
  std::unique_ptr<SqlitePrefs> store = OpenReporting(path, std::move(report));
  store->report_ = nullptr;
  return store;
}

std::unique_ptr<SqlitePrefs> SqlitePrefs::OpenReporting(const std::filesystem::path& path,
                                                        Report report) {
  std::error_code ec;
  fs::path absolute = fs::absolute(path, ec);
  if (ec) absolute = path;
  std::unique_ptr<SqlitePrefs> store(new SqlitePrefs(absolute, std::move(report)));

  if (absolute.has_parent_path()) fs::create_directories(absolute.parent_path(), ec);

  // Takes over a connection whose database passed SetUp.
  auto attach = [&store](sqlite3* db) {
    auto statements = std::make_unique<Statements>();
    statements->begin = Prepare(db, "BEGIN IMMEDIATE");
    statements->upsert = Prepare(db, kUpsert);
    statements->commit = Prepare(db, "COMMIT");
    statements->rollback = Prepare(db, "ROLLBACK");
    store->statements_ = std::move(statements);
    store->db_ = db;
  };
  auto load = [&store](std::vector<Row>& rows, bool dirty) {
    for (Row& row : rows) {
      bool isNew = false;
      Node& node = store->Slot(row.key, isNew);
      Value& value = node.second;
      value.type = row.type;
      value.intValue = row.intValue;
      value.floatValue = row.floatValue;
      value.stringValue = std::move(row.stringValue);
      if (dirty && !value.dirty) {
        value.dirty = true;
        store->dirty_.push_back(&node);
      }
    }
  };

  sqlite3* db = nullptr;
  std::vector<Row> rows;
  int skipped = 0;
  std::string problem;
  int code = SQLITE_OK;
  try {
    db = OpenConnection(absolute);
    SetUp(db, rows, skipped);
    attach(db);
    load(rows, false);
    if (skipped > 0) {
      store->Tell("save store " + Quoted(absolute) + ": ignored " + std::to_string(skipped) +
                  " unreadable entries");
    }
    return store;
  } catch (const SqlError& e) {
    problem = e.what();
    code = e.Code();
  }
  store->statements_.reset();
  store->db_ = nullptr;

  if (code == SQLITE_BUSY || code == SQLITE_LOCKED) {
    // Sound, as far as we know, but held by another process: leave it be.
    std::vector<Row> readable = db != nullptr ? ReadableRows(db) : std::vector<Row>();
    sqlite3_close(db);
    load(readable, false);
    store->Tell("save store " + Quoted(absolute) + " is in use by another program (" + problem +
                "); playing from memory with its " + std::to_string(readable.size()) +
                " readable entries, progress will not be saved");
    return store;
  }
  if (db != nullptr) sqlite3_close(db);
  if (!Exists(absolute)) {
    store->Tell("save store " + Quoted(absolute) + " cannot be created (" + problem +
                "); playing from memory, progress will not be saved");
    return store;
  }

  fs::path aside;
  try {
    aside = SetAside(absolute);
  } catch (const SqlError& e) {
    std::vector<Row> salvaged = Salvage(absolute);
    load(salvaged, false);
    const std::string count = std::to_string(salvaged.size());
    store->Tell("save store " + Quoted(absolute) + " cannot be used (" + problem +
                ") and could not be set aside (" + e.what() + "); playing from memory with " +
                count + " recovered entries, progress will not be saved");
    return store;
  }

  std::vector<Row> salvaged = Salvage(aside);
  const std::string count = std::to_string(salvaged.size());
  db = nullptr;
  try {
    db = OpenConnection(absolute);
    std::vector<Row> none;
    SetUp(db, none, skipped);
    attach(db);
  } catch (const SqlError& e) {
    if (db != nullptr) sqlite3_close(db);
    store->statements_.reset();
    store->db_ = nullptr;
    load(salvaged, false);
    store->Tell("save store " + Quoted(absolute) + " cannot be used (" + problem +
                ") and set aside as " + Quoted(aside) + "; a new one cannot be created (" +
                e.what() + "); playing from memory with " + count +
                " recovered entries, progress will not be saved");
    return store;
  }
  load(salvaged, true);
  store->Commit();
  store->Tell("save store " + Quoted(absolute) + " cannot be used (" + problem +
              ") and set aside as " + Quoted(aside) + "; started a new one with " + count +
              " recovered entries");
  return store;
}

const SqlitePrefs::Value* SqlitePrefs::Find(std::string_view key) const {
  const auto it = values_.find(key);
  return it == values_.end() ? nullptr : &it->second;
}

std::int32_t SqlitePrefs::GetInt(std::string_view key, std::int32_t fallback) const {
  const Value* value = Find(key);
  return value != nullptr && value->type == PrefType::Int ? value->intValue : fallback;
}

float SqlitePrefs::GetFloat(std::string_view key, float fallback) const {
  const Value* value = Find(key);
  return value != nullptr && value->type == PrefType::Float ? value->floatValue : fallback;
}

std::string SqlitePrefs::GetString(std::string_view key, std::string_view fallback) const {
  const Value* value = Find(key);
  return value != nullptr && value->type == PrefType::String ? value->stringValue
                                                             : std::string(fallback);
}

bool SqlitePrefs::HasKey(std::string_view key) const {
  return Find(key) != nullptr;
}

SqlitePrefs::Node& SqlitePrefs::Slot(std::string_view key, bool& isNew) {
  auto it = values_.find(key);
  isNew = it == values_.end();
  if (isNew) it = values_.emplace(std::string(key), Value{}).first;
  return *it;
}

void SqlitePrefs::Wrote(Node& node, bool changed) {
  Value& value = node.second;
  // A write that leaves a committed value as it was has nothing to commit.
  if (changed && !value.dirty) {
    value.dirty = true;
    dirty_.push_back(&node);
  }
  if (observer_) {
    PrefEntry entry;
    entry.key = node.first;
    entry.type = value.type;
    entry.intValue = value.intValue;
    entry.floatValue = value.floatValue;
    entry.stringValue = value.stringValue;
    observer_(entry);
  }
}

void SqlitePrefs::SetInt(std::string_view key, std::int32_t value) {
  bool isNew = false;
  Node& node = Slot(key, isNew);
  Value& slot = node.second;
  const bool changed = isNew || slot.type != PrefType::Int || slot.intValue != value;
  slot.type = PrefType::Int;
  slot.intValue = value;
  slot.stringValue.clear();
  Wrote(node, changed);
}

void SqlitePrefs::SetFloat(std::string_view key, float value) {
  bool isNew = false;
  Node& node = Slot(key, isNew);
  Value& slot = node.second;
  const bool changed =
      isNew || slot.type != PrefType::Float ||
      std::bit_cast<std::uint32_t>(slot.floatValue) != std::bit_cast<std::uint32_t>(value);
  slot.type = PrefType::Float;
  slot.floatValue = value;
  slot.stringValue.clear();
  Wrote(node, changed);
}

void SqlitePrefs::SetString(std::string_view key, std::string_view value) {
  bool isNew = false;
  Node& node = Slot(key, isNew);
  Value& slot = node.second;
  const bool changed = isNew || slot.type != PrefType::String || slot.stringValue != value;
  slot.type = PrefType::String;
  slot.stringValue.assign(value);
  Wrote(node, changed);
}

void SqlitePrefs::Save() {
  Commit();
}

void SqlitePrefs::EndFrame() {
  Commit();
}

bool SqlitePrefs::Commit() {
  if (dirty_.empty()) return true;
  if (db_ != nullptr) {
    sqlite3_stmt* upsert = statements_->upsert.get();
    int rc = Step(statements_->begin.get());
    if (rc == SQLITE_DONE) {
      for (const Node* node : dirty_) {
        const std::string& key = node->first;
        const Value& value = node->second;
        sqlite3_bind_text64(upsert, 1, key.data(), key.size(), SQLITE_STATIC, SQLITE_UTF8);
        switch (value.type) {
          case PrefType::Int:
            sqlite3_bind_int(upsert, 2, kTypeInt);
            sqlite3_bind_int(upsert, 3, value.intValue);
            break;
          case PrefType::Float:
            sqlite3_bind_int(upsert, 2, kTypeFloat);
            if (std::isnan(value.floatValue)) {
              sqlite3_bind_null(upsert, 3);
            } else {
              sqlite3_bind_double(upsert, 3, static_cast<double>(value.floatValue));
            }
            break;
          case PrefType::String:
            sqlite3_bind_int(upsert, 2, kTypeString);
            sqlite3_bind_text64(upsert, 3, value.stringValue.data(), value.stringValue.size(),
                                SQLITE_STATIC, SQLITE_UTF8);
            break;
        }
        rc = Step(upsert);
        if (rc != SQLITE_DONE) break;
      }
      if (rc == SQLITE_DONE) rc = Step(statements_->commit.get());
    }
    if (rc != SQLITE_DONE) {
      const std::string why = sqlite3_errmsg(db_);
      if (sqlite3_get_autocommit(db_) == 0) Step(statements_->rollback.get());
      if (!failing_) {
        Tell("save store " + Quoted(path_) + ": could not save " + std::to_string(dirty_.size()) +
             " entries (" + why + "); trying again next frame");
      }
      failing_ = true;
      return false;
    }
    if (failing_) Tell("save store " + Quoted(path_) + ": saving again");
    failing_ = false;
  }
  for (Node* node : dirty_) node->second.dirty = false;
  dirty_.clear();
  return true;
}

std::vector<host::PrefEntry> SqlitePrefs::Entries() const {
  std::vector<PrefEntry> entries;
  entries.reserve(values_.size());
  for (const auto& [key, value] : values_) {
    PrefEntry& entry = entries.emplace_back();
    entry.key = key;
    entry.type = value.type;
    entry.intValue = value.intValue;
    entry.floatValue = value.floatValue;
    entry.stringValue = value.stringValue;
  }
  std::sort(entries.begin(), entries.end(),
            [](const PrefEntry& a, const PrefEntry& b) { return a.key < b.key; });
  return entries;
}

void SqlitePrefs::SetObserver(Observer onWrite) {
  observer_ = std::move(onWrite);
}

void SqlitePrefs::SetReport(Report report) {
  report_ = std::move(report);
}

void SqlitePrefs::Tell(std::string_view line) const {
  if (report_) report_(line);
}

std::filesystem::path DefaultPrefsPath() {
  const char* data = std::getenv("XDG_DATA_HOME");
  if (data != nullptr && data[0] == '/') return fs::path(data) / "busgame" / "prefs.sqlite";
  const char* home = std::getenv("HOME");
  std::error_code ec;
  const fs::path base = home != nullptr && home[0] != '\0' ? fs::path(home) : fs::current_path(ec);
  return base / ".local" / "share" / "busgame" / "prefs.sqlite";
}

}  // namespace runtime
