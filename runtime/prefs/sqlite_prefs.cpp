#include "runtime/prefs/sqlite_prefs.h"

#include <errno.h>
#include <fcntl.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <limits>
#include <mutex>
#include <optional>
#include <set>
#include <stdexcept>
#include <system_error>
#include <thread>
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
// The number of the last journal record the database has had, in its one row.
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

// The number of the last journal record the database has had; 0 when it has had none.
std::uint64_t AppliedFrame(sqlite3* db) {
  Statement statement = Prepare(db, kSelectApplied);
  const int rc = sqlite3_step(statement.get());
  if (rc == SQLITE_DONE) return 0;
  if (rc != SQLITE_ROW) Fail(db, rc);
  return static_cast<std::uint64_t>(sqlite3_column_int64(statement.get(), 0));
}

// Checks a freshly opened database, readies it for use and reads its rows, with the number of
// the last journal record they hold (the two read together, as one moment of the database).
// Throws when the database is unreadable, damaged or not ours.
void SetUp(sqlite3* db, std::vector<Row>& rows, int& skipped, std::uint64_t& applied) {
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
  // Only made when missing: a store opened beside a running game must not need the write lock.
  if (Column(db, "SELECT 1 FROM sqlite_master WHERE name = 'prefs_frames'").empty()) {
    Exec(db, kCreateFramesTable);
  }
  Exec(db, "BEGIN");
  applied = AppliedFrame(db);
  const int rc = Scan(db, kSelectAscending, rows, skipped);
  if (rc != SQLITE_DONE) Fail(db, rc);
  Exec(db, "COMMIT");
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

// A journal record is a header of three little-endian 32-bit words (kRecordMagic, the body's
// length, the CRC-32 of the body) and the body: the record's frame number (64 bits), its number
// of entries (32 bits), and the entries, each a type byte (the type column's code), the key's
// length (32 bits) and bytes, and the value: an int32, the bits of a float32, or a string's
// length (32 bits) and bytes.
constexpr std::uint32_t kRecordMagic = 0x31524642;
constexpr std::size_t kRecordHeader = 12;
constexpr std::size_t kBodyHeader = 12;

// The space the journal is given when the store opens (beyond what it holds then), so that a full
// disk shows then rather than in the middle of a game, and the records are written into a shared
// mapping of it: a copy into memory that is in the file as soon as it is made.
constexpr std::size_t kJournalReserve = 1024 * 1024;
// Having caught up, the writer waits this long for more frames before it goes to sleep. While it
// waits the frame thread need not wake it: a frame's save costs no system call but the write.
constexpr auto kLinger = std::chrono::milliseconds(25);
// A commit that failed is tried again this much later, or at once when Drain asks.
constexpr auto kRetryDelay = std::chrono::milliseconds(500);

constexpr std::array<std::uint32_t, 256> MakeCrcTable() {
  std::array<std::uint32_t, 256> table{};
  for (std::uint32_t n = 0; n < 256; ++n) {
    std::uint32_t c = n;
    for (int k = 0; k < 8; ++k) c = (c & 1u) != 0 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    table[n] = c;
  }
  return table;
}
constexpr std::array<std::uint32_t, 256> kCrcTable = MakeCrcTable();

std::uint32_t Crc32(std::string_view bytes) {
  std::uint32_t c = 0xFFFFFFFFu;
  for (const char ch : bytes)
    c = kCrcTable[(c ^ static_cast<unsigned char>(ch)) & 0xFFu] ^ (c >> 8);
  return c ^ 0xFFFFFFFFu;
}

void PutU32(std::string& out, std::uint32_t value) {
  const char bytes[4] = {static_cast<char>(value), static_cast<char>(value >> 8),
                         static_cast<char>(value >> 16), static_cast<char>(value >> 24)};
  out.append(bytes, 4);
}

void PutU64(std::string& out, std::uint64_t value) {
  PutU32(out, static_cast<std::uint32_t>(value));
  PutU32(out, static_cast<std::uint32_t>(value >> 32));
}

void SetU32(char* at, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) at[i] = static_cast<char>(value >> (8 * i));
}

std::uint32_t GetU32(const char* at) {
  std::uint32_t value = 0;
  for (int i = 3; i >= 0; --i) value = value << 8 | static_cast<unsigned char>(at[i]);
  return value;
}

std::uint64_t GetU64(const char* at) {
  return static_cast<std::uint64_t>(GetU32(at + 4)) << 32 | GetU32(at);
}

int TypeCode(PrefType type) {
  switch (type) {
    case PrefType::Int:
      return kTypeInt;
    case PrefType::Float:
      return kTypeFloat;
    case PrefType::String:
      return kTypeString;
  }
  return kTypeInt;
}

struct JournalEntry {
  std::string_view key;
  PrefType type = PrefType::Int;
  std::int32_t intValue = 0;
  float floatValue = 0.0f;
  std::string_view stringValue;
};

// Reads a record's body, calling onEntry with each entry in turn. False when the body is not
// one (onEntry may have seen some of its entries by then).
template <class OnEntry>
bool DecodeBody(std::string_view body, std::uint64_t& frame, OnEntry&& onEntry) {
  if (body.size() < kBodyHeader) return false;
  const char* at = body.data();
  const char* const end = at + body.size();
  frame = GetU64(at);
  std::uint32_t count = GetU32(at + 8);
  at += kBodyHeader;
  const auto left = [&at, end] { return static_cast<std::size_t>(end - at); };
  for (; count > 0; --count) {
    if (left() < 5) return false;
    const int type = static_cast<unsigned char>(at[0]);
    const std::uint32_t keyLength = GetU32(at + 1);
    at += 5;
    if (left() < keyLength) return false;
    JournalEntry entry;
    entry.key = std::string_view(at, keyLength);
    at += keyLength;
    if (left() < 4) return false;
    const std::uint32_t word = GetU32(at);
    at += 4;
    switch (type) {
      case kTypeInt:
        entry.type = PrefType::Int;
        entry.intValue = static_cast<std::int32_t>(word);
        break;
      case kTypeFloat:
        entry.type = PrefType::Float;
        entry.floatValue = std::bit_cast<float>(word);
        break;
      case kTypeString:
        if (left() < word) return false;
        entry.type = PrefType::String;
        entry.stringValue = std::string_view(at, word);
        at += word;
        break;
      default:
        return false;
    }
    onEntry(entry);
  }
  return at == end;
}

// The sound records at the start of a journal's bytes.
struct JournalScan {
  std::vector<std::string_view> bodies;  // in order, their frame numbers one apart
  std::size_t soundBytes = 0;            // the length of those records together
  std::uint64_t lastFrame = 0;           // the frame of the last one; 0 when there is none
  bool damaged = false;  // what follows them is not the end of a journal: it has gone bad
};

// A whole, sound record at the start of rest: its length with the header, and its frame.
std::optional<std::pair<std::size_t, std::uint64_t>> SoundRecord(std::string_view rest) {
  if (rest.size() < kRecordHeader || GetU32(rest.data()) != kRecordMagic) return std::nullopt;
  const std::uint32_t length = GetU32(rest.data() + 4);
  if (length > rest.size() - kRecordHeader) return std::nullopt;
  const std::string_view body = rest.substr(kRecordHeader, length);
  std::uint64_t frame = 0;
  if (Crc32(body) != GetU32(rest.data() + 8) ||
      !DecodeBody(body, frame, [](const JournalEntry&) {})) {
    return std::nullopt;
  }
  return std::pair{kRecordHeader + length, frame};
}

// Whether what follows the sound records is the way a journal ends: the file's end, a record
// cut short by a kill (by one write: its header came first and the file ends inside it; or into
// the mapping: everything but its magic word, which comes last, was in), space never written
// (zeros), or records already in the database. A record being emptied away looks like one cut
// short: its magic word goes first, its length last. Anything else is damage.
bool EndsCleanly(std::string_view rest, std::uint64_t old) {
  for (;;) {
    if (rest.size() < kRecordHeader) return true;
    const std::uint32_t magic = GetU32(rest.data());
    if (magic == kRecordMagic) {
      if (GetU32(rest.data() + 4) > rest.size() - kRecordHeader) return true;
      const auto record = SoundRecord(rest);
      if (!record || record->second > old) return false;
      rest.remove_prefix(record->first);
      continue;
    }
    if (magic != 0) return false;
    const std::uint32_t length = GetU32(rest.data() + 4);
    if (length > rest.size() - kRecordHeader) return false;
    const std::string_view after = rest.substr(kRecordHeader + length);
    return std::all_of(after.begin(), after.end(), [](char c) { return c == '\0'; });
  }
}

// applied is the last frame the database has had.
JournalScan ScanJournal(std::string_view bytes, std::uint64_t applied) {
  JournalScan scan;
  while (scan.soundBytes < bytes.size()) {
    const auto record = SoundRecord(bytes.substr(scan.soundBytes));
    if (!record || (!scan.bodies.empty() && record->second != scan.lastFrame + 1)) break;
    scan.bodies.push_back(
        bytes.substr(scan.soundBytes + kRecordHeader, record->first - kRecordHeader));
    scan.lastFrame = record->second;
    scan.soundBytes += record->first;
  }
  scan.damaged = !EndsCleanly(bytes.substr(scan.soundBytes), std::max(applied, scan.lastFrame));
  return scan;
}

// Binds an entry to the upsert statement (the key and the string stay where they are).
void BindEntry(sqlite3_stmt* upsert, std::string_view key, PrefType type, std::int32_t intValue,
               float floatValue, std::string_view stringValue) {
  sqlite3_bind_text64(upsert, 1, key.data(), key.size(), SQLITE_STATIC, SQLITE_UTF8);
  sqlite3_bind_int(upsert, 2, TypeCode(type));
  switch (type) {
    case PrefType::Int:
      sqlite3_bind_int(upsert, 3, intValue);
      break;
    case PrefType::Float:
      if (std::isnan(floatValue)) {
        sqlite3_bind_null(upsert, 3);
      } else {
        sqlite3_bind_double(upsert, 3, static_cast<double>(floatValue));
      }
      break;
    case PrefType::String:
      sqlite3_bind_text64(upsert, 3, stringValue.data(), stringValue.size(), SQLITE_STATIC,
                          SQLITE_UTF8);
      break;
  }
}

// All of a regular file, read from its start.
std::string ReadAll(int fd) {
  std::string bytes;
  struct stat info {};
  if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) return bytes;
  bytes.resize(static_cast<std::size_t>(info.st_size));
  std::size_t got = 0;
  while (got < bytes.size()) {
    const ssize_t n = pread(fd, bytes.data() + got, bytes.size() - got, static_cast<off_t>(got));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    got += static_cast<std::size_t>(n);
  }
  bytes.resize(got);
  return bytes;
}

// Writes all of bytes at offset: one system call unless the kernel takes them piecemeal. False,
// with errno set, when it could not.
bool WriteAt(int fd, std::string_view bytes, off_t offset) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n =
        pwrite(fd, bytes.data() + done, bytes.size() - done, offset + static_cast<off_t>(done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      if (n == 0) errno = EIO;
      return false;
    }
    done += static_cast<std::size_t>(n);
  }
  return true;
}

struct JournalFile {
  int fd = -1;
  bool owned = false;  // we hold its lock: no other store writes it
  int error = 0;       // why it cannot be used at all, when it cannot
};

// Opens a journal and takes its lock when no other store holds it. The lock is an flock(2):
// it belongs to this opening of the file, so a second store in the same process is kept out
// as well, and it goes with the process however that ends.
JournalFile OpenJournal(const fs::path& path) {
  JournalFile journal;
  journal.fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  if (journal.fd < 0) {
    journal.error = errno;
    return journal;
  }
  int rc;
  while ((rc = flock(journal.fd, LOCK_EX | LOCK_NB)) != 0 && errno == EINTR) {
  }
  if (rc == 0) {
    journal.owned = true;
  } else if (errno != EWOULDBLOCK) {
    journal.error = errno;
    close(journal.fd);
    journal.fd = -1;
  }
  return journal;
}

// Copies a damaged journal's bytes to the first name "<journal>.damaged-N" not yet taken.
// Returns the copy's name, or nothing when no copy could be made.
std::optional<fs::path> CopyAside(const fs::path& journal, std::string_view bytes) {
  for (int n = 1; n < 100000; ++n) {
    const fs::path aside = WithSuffix(journal, ".damaged-" + std::to_string(n));
    if (Exists(aside)) continue;
    std::ofstream out(aside, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.close();
    if (!out) return std::nullopt;
    return aside;
  }
  return std::nullopt;
}

}  // namespace

struct SqlitePrefs::Statements {
  Statement begin;
  Statement upsert;
  Statement setApplied;
  Statement commit;
  Statement rollback;
};

// Applies the journal's records to the database on a thread of its own, in order, one
// transaction per record. Only the frame thread touches the journal file: it appends a record,
// then hands its bytes to the writer under the lock (the copy or write itself is outside it, so
// the writer never has to wait for it). It empties the journal
// itself, just before an append, when the writer has applied every record in it, so an append
// and an emptying never meet. What the writer has to report waits for the frame thread to take
// it.
class SqlitePrefs::Writer {
 public:
  // applied: the last frame in the database; inJournal: the last frame in the journal (later
  // than applied when the opening could not commit the journal's frames: the journal is then
  // kept until a frame written from now on, which holds their values too, is in the database).
  Writer(sqlite3* db, Statements& statements, int journal, off_t journalSize, off_t emptyAt,
         std::uint64_t applied, std::uint64_t inJournal, std::string store)
      : db_(db),
        statements_(statements),
        journal_(journal),
        store_(std::move(store)),
        journaled_(applied),
        applied_(applied),
        emptyAt_(emptyAt),
        journalSize_(journalSize),
        lastJournaled_(inJournal) {
    Map();
    thread_ = std::thread([this] { Run(); });
  }

  ~Writer() {
    Stop();
    if (map_ != nullptr) munmap(map_, mapSize_);
  }
  Writer(const Writer&) = delete;
  Writer& operator=(const Writer&) = delete;

  // Frame thread: appends a record (frame number frame) to the journal and queues it. False,
  // with the reason in error, when the journal did not take it whole.
  bool Append(std::string_view record, std::uint64_t frame, int& error) {
    if (journalSize_ >= emptyAt_) EmptyIfApplied();
    if (map_ != nullptr) {
      if (!CopyIn(record, error)) return false;
    } else if (!WriteAt(journal_, record, journalSize_)) {
      error = errno;
      // What part of the record got in is cut off again; the next try goes in its place.
      if (ftruncate(journal_, journalSize_) != 0) {
      }
      return false;
    }
    journalSize_ += static_cast<off_t>(record.size());
    lastJournaled_ = frame;
    bool wake = false;
    {
      std::lock_guard lock(mutex_);
      pending_.append(record);
      journaled_ = frame;
      wake = asleep_;
    }
    if (wake) work_.notify_one();
    return true;
  }

  // Frame thread: see SqlitePrefs::Drain.
  bool Drain() {
    std::unique_lock lock(mutex_);
    const std::uint64_t failures = failures_;
    now_ = true;
    work_.notify_one();
    progress_.wait(lock, [&] { return applied_ == journaled_ || failures_ != failures; });
    now_ = false;
    return applied_ == journaled_;
  }

  // Frame thread: applies what is queued, giving up at the first commit that fails, and ends
  // the thread. The journal is emptied when all is applied; frames not applied stay in it for
  // the next opening.
  void Stop() {
    {
      std::lock_guard lock(mutex_);
      stopping_ = true;
    }
    work_.notify_one();
    if (thread_.joinable()) thread_.join();
    if (journalSize_ > 0 && applied_.load(std::memory_order_acquire) == lastJournaled_ &&
        ftruncate(journal_, 0) == 0) {
      journalSize_ = 0;
    }
  }

  bool HasReports() const { return hasReports_.load(std::memory_order_relaxed); }

  std::vector<std::string> TakeReports() {
    std::lock_guard lock(mutex_);
    hasReports_.store(false, std::memory_order_relaxed);
    return std::exchange(reports_, {});
  }

 private:
  void Run() {
    std::unique_lock lock(mutex_);
    std::string batch;  // records taken from pending_, applied from at on
    std::size_t at = 0;
    bool lingered = false;
    const auto hasWork = [this] { return !pending_.empty() || stopping_; };
    for (;;) {
      if (at == batch.size()) {
        batch.clear();
        at = 0;
        if (pending_.empty()) {
          if (stopping_) return;
          if (!lingered) {
            lingered = true;
            work_.wait_for(lock, kLinger, hasWork);
          } else {
            asleep_ = true;
            work_.wait(lock, hasWork);
            asleep_ = false;
            lingered = false;
          }
          continue;
        }
        batch.swap(pending_);  // the two buffers take turns and keep their capacity
        lingered = false;
      }
      if (failing_ && !stopping_ && !now_ && std::chrono::steady_clock::now() < retryAt_) {
        work_.wait_until(lock, retryAt_, [this] { return stopping_ || now_; });
        continue;
      }
      now_ = false;
      // Every record taken goes in one transaction: a writer that fell behind catches up in
      // one commit, and each frame still goes in whole or not at all.
      const std::string_view records(batch.data() + at, batch.size() - at);
      lock.unlock();
      std::uint64_t frame = 0;
      std::size_t entries = 0;
      std::string why;
      const bool applied = Apply(records, frame, entries, why);
      lock.lock();
      if (applied) {
        at = batch.size();
        applied_.store(frame, std::memory_order_release);
        if (failing_) Report("save store " + store_ + ": saving again");
        failing_ = false;
      } else {
        ++failures_;
        if (!failing_) {
          Report("save store " + store_ + ": could not save " + std::to_string(entries) +
                 " entries (" + why + "); they are kept in its journal and tried again");
        }
        failing_ = true;
        retryAt_ = std::chrono::steady_clock::now() + kRetryDelay;
      }
      progress_.notify_all();
      if (!applied && stopping_) return;
    }
  }

  // The entries of whole records, and the last record's frame number, in one transaction.
  bool Apply(std::string_view records, std::uint64_t& frame, std::size_t& entries,
             std::string& why) {
    sqlite3_stmt* upsert = statements_.upsert.get();
    int rc = Step(statements_.begin.get());
    while (!records.empty()) {
      const std::size_t size = kRecordHeader + GetU32(records.data() + 4);
      const std::string_view body = records.substr(kRecordHeader, size - kRecordHeader);
      records.remove_prefix(size);
      DecodeBody(body, frame, [&](const JournalEntry& entry) {
        ++entries;
        if (rc != SQLITE_DONE) return;
        BindEntry(upsert, entry.key, entry.type, entry.intValue, entry.floatValue,
                  entry.stringValue);
        rc = Step(upsert);
      });
    }
    if (rc == SQLITE_DONE) {
      sqlite3_bind_int64(statements_.setApplied.get(), 1, static_cast<sqlite3_int64>(frame));
      rc = Step(statements_.setApplied.get());
    }
    if (rc == SQLITE_DONE) rc = Step(statements_.commit.get());
    if (rc == SQLITE_DONE) return true;
    why = sqlite3_errmsg(db_);
    if (sqlite3_get_autocommit(db_) == 0) Step(statements_.rollback.get());
    return false;
  }

  // Maps the journal's space, reserved first, when it can; else records go in by pwrite.
  // Everything in the file after its records is zero, as the mapped records need.
  void Map() {
    const std::size_t page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    const std::size_t size =
        (static_cast<std::size_t>(journalSize_) + kJournalReserve + page - 1) / page * page;
    if (posix_fallocate(journal_, 0, static_cast<off_t>(size)) != 0) return;
    void* map = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, journal_, 0);
    if (map == MAP_FAILED) {
      if (ftruncate(journal_, journalSize_) != 0) {
      }
      return;
    }
    map_ = static_cast<char*>(map);
    mapSize_ = size;
  }

  // Frame thread: copies a record into the mapping after the last one, making room first when
  // there is none: by emptying the journal when all of it is applied, else by growing it. A kill
  // in the middle leaves the record without its magic word, which goes in last: cut short.
  bool CopyIn(std::string_view record, int& error) {
    const auto fits = [&] {
      return static_cast<std::size_t>(journalSize_) + record.size() <= mapSize_;
    };
    if (!fits()) EmptyIfApplied();
    if (!fits() && !Grow(static_cast<std::size_t>(journalSize_) + record.size(), error)) {
      return false;
    }
    char* const at = map_ + journalSize_;
    std::memcpy(at + 4, record.data() + 4, kRecordHeader - 4);
    std::memcpy(at + kRecordHeader, record.data() + kRecordHeader, record.size() - kRecordHeader);
    std::atomic_thread_fence(std::memory_order_release);
    std::memcpy(at, record.data(), 4);
    return true;
  }

  // Frame thread: a larger mapping, when the writer has fallen far behind.
  bool Grow(std::size_t needed, int& error) {
    const std::size_t size = std::max(mapSize_ * 2, (needed + mapSize_ - 1) / mapSize_ * mapSize_);
    const int rc = posix_fallocate(journal_, 0, static_cast<off_t>(size));
    if (rc != 0) {
      error = rc;
      return false;
    }
    void* map = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, journal_, 0);
    if (map == MAP_FAILED) {
      error = errno;
      return false;
    }
    munmap(map_, mapSize_);
    map_ = static_cast<char*>(map);
    mapSize_ = size;
    return true;
  }

  // Frame thread: empties the journal when the writer has applied every record in it. A mapped
  // journal's records are zeroed from the last to the first, each its magic word first and its
  // length last: a kill at any point leaves sound records, then one that looks cut short, then
  // zeros.
  void EmptyIfApplied() {
    if (applied_.load(std::memory_order_acquire) != lastJournaled_) return;
    if (map_ == nullptr) {
      if (ftruncate(journal_, 0) == 0) journalSize_ = 0;
      return;
    }
    starts_.clear();
    for (std::size_t at = 0; at < static_cast<std::size_t>(journalSize_);
         at += kRecordHeader + GetU32(map_ + at + 4)) {
      starts_.push_back(at);
    }
    for (auto it = starts_.rbegin(); it != starts_.rend(); ++it) {
      char* const record = map_ + *it;
      const std::size_t length = GetU32(record + 4);
      std::memset(record, 0, 4);
      std::atomic_thread_fence(std::memory_order_release);
      std::memset(record + kRecordHeader, 0, length);
      std::atomic_thread_fence(std::memory_order_release);
      std::memset(record + 4, 0, kRecordHeader - 4);
      std::atomic_thread_fence(std::memory_order_release);
    }
    journalSize_ = 0;
  }

  void Report(std::string line) {
    reports_.push_back(std::move(line));
    hasReports_.store(true, std::memory_order_relaxed);
  }

  sqlite3* const db_;
  Statements& statements_;
  const int journal_;
  const std::string store_;  // the store's path, quoted, for reports

  std::mutex mutex_;
  std::condition_variable work_;        // the writer waits here for records
  std::condition_variable progress_;    // Drain waits here for the writer
  std::string pending_;                 // records in the journal not yet taken by the writer
  std::uint64_t journaled_;             // the last frame in the journal, as the writer knows it
  std::atomic<std::uint64_t> applied_;  // the last frame in the database

  // The frame thread's own.
  const off_t emptyAt_;
  off_t journalSize_;
  std::uint64_t lastJournaled_;  // the last frame in the journal
  char* map_ = nullptr;          // the journal's mapping, when it has one
  std::size_t mapSize_ = 0;
  std::vector<std::size_t> starts_;  // where the records start, while they are emptied

  std::uint64_t failures_ = 0;
  bool failing_ = false;
  bool asleep_ = false;  // waiting with no time-out: the frame thread must wake it
  bool stopping_ = false;
  bool now_ = false;  // Drain is waiting: no pause before a retry
  std::chrono::steady_clock::time_point retryAt_;
  std::vector<std::string> reports_;
  std::atomic<bool> hasReports_{false};
  std::thread thread_;
};

SqlitePrefs::SqlitePrefs(std::filesystem::path path, Report report)
    : path_(std::move(path)), report_(std::move(report)) {}

SqlitePrefs::~SqlitePrefs() {
  if (writer_) {
    AppendFrame();
    writer_->Stop();
    TellWriterReports();
    writer_.reset();
  } else {
    Commit();
  }
  statements_.reset();
  if (db_ != nullptr) sqlite3_close(db_);
  if (journal_ >= 0) close(journal_);
}

std::filesystem::path SqlitePrefs::JournalPath(const std::filesystem::path& path) {
  return WithSuffix(path, "-frames");
}

std::unique_ptr<SqlitePrefs> SqlitePrefs::Open(const std::filesystem::path& path, Report report,
                                               std::size_t emptyJournalAt) {
  std::unique_ptr<SqlitePrefs> store = OpenReporting(path, std::move(report), emptyJournalAt);
  store->report_ = nullptr;
  return store;
}

std::unique_ptr<SqlitePrefs> SqlitePrefs::OpenReporting(const std::filesystem::path& path,
                                                        Report report, std::size_t emptyJournalAt) {
  std::error_code ec;
  fs::path absolute = fs::absolute(path, ec);
  if (ec) absolute = path;
  std::unique_ptr<SqlitePrefs> store(new SqlitePrefs(absolute, std::move(report)));

  if (absolute.has_parent_path()) fs::create_directories(absolute.parent_path(), ec);

  // A journal without its database belongs to a store that is gone (deleted, say, to start the
  // game afresh): its frames must not come back.
  const bool existed = Exists(absolute);
  const fs::path journalPath = JournalPath(absolute);
  JournalFile journal = OpenJournal(journalPath);
  std::string journalBytes;
  // Another store owns the journal and goes on with it. Read before the database, whatever that
  // store has applied and emptied from the journal meanwhile is in the database read after.
  if (journal.fd >= 0 && !journal.owned) journalBytes = ReadAll(journal.fd);

  // Takes over a connection whose database passed SetUp.
  auto attach = [&store](sqlite3* db) {
    auto statements = std::make_unique<Statements>();
    statements->begin = Prepare(db, "BEGIN IMMEDIATE");
    statements->upsert = Prepare(db, kUpsert);
    statements->setApplied = Prepare(db, kSetApplied);
    statements->commit = Prepare(db, "COMMIT");
    statements->rollback = Prepare(db, "ROLLBACK");
    store->statements_ = std::move(statements);
    store->db_ = db;
  };
  auto put = [&store](std::string_view key, PrefType type, std::int32_t intValue, float floatValue,
                      std::string_view stringValue, bool dirty) {
    bool isNew = false;
    Node& node = store->Slot(key, isNew);
    Value& value = node.second;
    value.type = type;
    value.intValue = intValue;
    value.floatValue = floatValue;
    value.stringValue.assign(stringValue);
    if (dirty && !value.dirty) {
      value.dirty = true;
      store->dirty_.push_back(&node);
    }
  };
  auto load = [&put](std::vector<Row>& rows, bool dirty) {
    for (Row& row : rows) {
      put(row.key, row.type, row.intValue, row.floatValue, row.stringValue, dirty);
    }
  };

  // The database: the store's rows, and the last journal frame they hold.
  std::uint64_t applied = 0;
  auto openDatabase = [&] {
    sqlite3* db = nullptr;
    std::vector<Row> rows;
    int skipped = 0;
    std::string problem;
    int code = SQLITE_OK;
    try {
      db = OpenConnection(absolute);
      SetUp(db, rows, skipped, applied);
      attach(db);
      load(rows, false);
      if (skipped > 0) {
        store->Tell("save store " + Quoted(absolute) + ": ignored " + std::to_string(skipped) +
                    " unreadable entries");
      }
      return;
    } catch (const SqlError& e) {
      problem = e.what();
      code = e.Code();
    }
    store->statements_.reset();
    store->db_ = nullptr;

    if (code == SQLITE_BUSY || code == SQLITE_LOCKED) {
      // Sound, as far as we know, but held by another process: leave it be.
      std::vector<Row> readable = db != nullptr ? ReadableRows(db) : std::vector<Row>();
      try {
        if (db != nullptr) applied = AppliedFrame(db);
      } catch (const SqlError&) {
      }
      sqlite3_close(db);
      load(readable, false);
      store->Tell("save store " + Quoted(absolute) + " is in use by another program (" + problem +
                  "); playing from memory with its " + std::to_string(readable.size()) +
                  " readable entries, progress will not be saved");
      return;
    }
    if (db != nullptr) sqlite3_close(db);
    if (!Exists(absolute)) {
      store->Tell("save store " + Quoted(absolute) + " cannot be created (" + problem +
                  "); playing from memory, progress will not be saved");
      return;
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
      return;
    }

    std::vector<Row> salvaged = Salvage(aside);
    const std::string count = std::to_string(salvaged.size());
    db = nullptr;
    try {
      db = OpenConnection(absolute);
      std::vector<Row> none;
      std::uint64_t noneApplied = 0;
      SetUp(db, none, skipped, noneApplied);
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
      return;
    }
    // Which journal frames the lost database had is not known: all of them are played over what
    // it still had. That is right however many it had, as the journal holds every frame since
    // the last one it does not hold.
    load(salvaged, true);
    store->Tell("save store " + Quoted(absolute) + " cannot be used (" + problem +
                ") and set aside as " + Quoted(aside) + "; started a new one with " + count +
                " recovered entries");
  };
  openDatabase();

  // The journal: every frame the database has not had yet is played into the store.
  const bool owner = journal.owned && store->db_ != nullptr;
  if (journal.owned) journalBytes = ReadAll(journal.fd);
  JournalScan scan;
  if (existed) scan = ScanJournal(journalBytes, applied);
  for (const std::string_view body : scan.bodies) {
    if (GetU64(body.data()) <= applied) continue;
    std::uint64_t frame = 0;
    DecodeBody(body, frame, [&put, owner](const JournalEntry& entry) {
      put(entry.key, entry.type, entry.intValue, entry.floatValue, entry.stringValue, owner);
    });
  }
  if (journal.owned && scan.damaged) {
    const std::optional<fs::path> aside = CopyAside(journalPath, journalBytes);
    const std::string frames = std::to_string(scan.bodies.size());
    store->Tell("save store journal " + Quoted(journalPath) + " is damaged after its first " +
                frames + " frames and was " +
                (aside ? "set aside as " + Quoted(*aside) : std::string("dropped")) +
                "; playing on with those " + frames + " frames");
  }

  if (owner) {
    // Committed, the journal's frames are done with; when they cannot be, they stay (without
    // what follows the last sound one) for the next opening, and go into the first frame's
    // record as well.
    off_t size = static_cast<off_t>(journalBytes.size());
    const bool committed = store->Commit(std::max(applied, scan.lastFrame));
    const off_t keep = committed ? 0 : static_cast<off_t>(scan.soundBytes);
    if (size != keep && ftruncate(journal.fd, keep) == 0) size = keep;
    store->nextFrame_ = std::max(applied, scan.lastFrame) + 1;
    store->journal_ = journal.fd;
    store->writer_ = std::make_unique<Writer>(
        store->db_, *store->statements_, journal.fd, size, static_cast<off_t>(emptyJournalAt),
        committed ? store->nextFrame_ - 1 : applied, store->nextFrame_ - 1, Quoted(absolute));
    return store;
  }
  if (journal.fd >= 0) close(journal.fd);
  if (store->db_ != nullptr) {
    if (journal.error != 0) {
      store->Tell("save store journal " + Quoted(journalPath) + " cannot be used (" +
                  std::strerror(journal.error) + "); saving each frame straight to the database");
    }
    store->Commit();
  }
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
  EndFrame();
}

void SqlitePrefs::EndFrame() {
  if (writer_) {
    AppendFrame();
    TellWriterReports();
  } else {
    Commit();
  }
}

bool SqlitePrefs::Drain() {
  if (!writer_) return !failing_;
  const bool applied = writer_->Drain();
  TellWriterReports();
  return applied;
}

void SqlitePrefs::AppendFrame() {
  if (dirty_.empty()) return;
  record_.assign(kRecordHeader, '\0');
  PutU64(record_, nextFrame_);
  PutU32(record_, static_cast<std::uint32_t>(dirty_.size()));
  for (const Node* node : dirty_) {
    const std::string& key = node->first;
    const Value& value = node->second;
    record_ += static_cast<char>(TypeCode(value.type));
    PutU32(record_, static_cast<std::uint32_t>(key.size()));
    record_ += key;
    switch (value.type) {
      case PrefType::Int:
        PutU32(record_, static_cast<std::uint32_t>(value.intValue));
        break;
      case PrefType::Float:
        PutU32(record_, std::bit_cast<std::uint32_t>(value.floatValue));
        break;
      case PrefType::String:
        PutU32(record_, static_cast<std::uint32_t>(value.stringValue.size()));
        record_ += value.stringValue;
        break;
    }
  }
  const std::string_view body = std::string_view(record_).substr(kRecordHeader);
  SetU32(record_.data(), kRecordMagic);
  SetU32(record_.data() + 4, static_cast<std::uint32_t>(body.size()));
  SetU32(record_.data() + 8, Crc32(body));

  int error = 0;
  if (!writer_->Append(record_, nextFrame_, error)) {
    if (!failing_) {
      Tell("save store " + Quoted(path_) + ": could not save " + std::to_string(dirty_.size()) +
           " entries (" + std::strerror(error) + "); trying again next frame");
    }
    failing_ = true;
    return;
  }
  if (failing_) Tell("save store " + Quoted(path_) + ": saving again");
  failing_ = false;
  ++nextFrame_;
  for (Node* node : dirty_) node->second.dirty = false;
  dirty_.clear();
}

void SqlitePrefs::TellWriterReports() {
  if (!writer_->HasReports()) return;
  for (const std::string& line : writer_->TakeReports()) Tell(line);
}

bool SqlitePrefs::Commit(std::optional<std::uint64_t> applied) {
  if (dirty_.empty()) return true;
  if (db_ != nullptr) {
    sqlite3_stmt* upsert = statements_->upsert.get();
    int rc = Step(statements_->begin.get());
    if (rc == SQLITE_DONE) {
      for (const Node* node : dirty_) {
        const Value& value = node->second;
        BindEntry(upsert, node->first, value.type, value.intValue, value.floatValue,
                  value.stringValue);
        rc = Step(upsert);
        if (rc != SQLITE_DONE) break;
      }
      if (rc == SQLITE_DONE && applied) {
        sqlite3_bind_int64(statements_->setApplied.get(), 1, static_cast<sqlite3_int64>(*applied));
        rc = Step(statements_->setApplied.get());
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
