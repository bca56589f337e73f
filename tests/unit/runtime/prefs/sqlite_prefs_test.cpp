/*
 * Checks the SQLite prefs store through its public interface: typed reads, saving by frames,
 * listing, observing writes, sharing the database file and choosing the default path. A table of
 * cases goes through Write, Read and Same against both the SQLite store and the in-memory one,
 * then against the SQLite store reopened. The saving tests keep one store open and look at the
 * same path from a second store or from a plain SQLite connection. The two see different things: a
 * second store also reads frames still in the journal, while a connection sees only what the
 * writer has committed. That is why row counts are taken after Drain, or polled for.
 */
#include "runtime/prefs/sqlite_prefs.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <bit>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <thread>
#include <variant>
#include <vector>

#include "runtime/prefs/memory_prefs.h"
#include "tests/unit/runtime/prefs/temp_dir.h"

namespace {

using host::PrefEntry;
using host::PrefType;
using prefs_test::TempDir;
using runtime::SqlitePrefs;
using namespace std::string_literals;

using Value = std::variant<std::int32_t, float, std::string>;

// A variant holds one alternative at a time, so just one of the three branches writes. The type
// held by the value decides the type stored under the key.
void Write(host::PrefsStore& store, const std::string& key, const Value& value) {
  if (const auto* i = std::get_if<std::int32_t>(&value)) store.SetInt(key, *i);
  if (const auto* f = std::get_if<float>(&value)) store.SetFloat(key, *f);
  if (const auto* s = std::get_if<std::string>(&value)) store.SetString(key, *s);
}

// Reads key with the type and default of fallback, as the game does.
Value Read(const host::PrefsStore& store, const std::string& key, const Value& fallback) {
  // The getter follows the type of the fallback, not the type stored, which is how a case asks for
  // a value under the wrong type.
  if (const auto* i = std::get_if<std::int32_t>(&fallback)) return store.GetInt(key, *i);
  if (const auto* f = std::get_if<float>(&fallback)) return store.GetFloat(key, *f);
  return store.GetString(key, std::get<std::string>(fallback));
}

// Floats compare by their bits (so -0 is not 0); every NaN is the same NaN.
bool Same(const Value& a, const Value& b) {
  const auto* fa = std::get_if<float>(&a);
  const auto* fb = std::get_if<float>(&b);
  if (fa != nullptr && fb != nullptr) {
    // NaN is settled before the bits are compared, because many bit patterns are NaN and a NaN is
    // not equal even to itself.
    if (std::isnan(*fa) || std::isnan(*fb)) return std::isnan(*fa) && std::isnan(*fb);
    return std::bit_cast<std::uint32_t>(*fa) == std::bit_cast<std::uint32_t>(*fb);
  }
  // Variants holding different types are unequal whatever their values, so an int 1 is not the
  // same as a float 1.0. Ints and strings are compared by value here.
  return a == b;
}

// Used for failure messages only. std::to_string prints floats with six decimals, so the smallest
// denormal shows as 0.000000 and two floats that differ in their bits can look alike.
std::string Show(const Value& value) {
  if (const auto* i = std::get_if<std::int32_t>(&value)) return "int " + std::to_string(*i);
  if (const auto* f = std::get_if<float>(&value)) return "float " + std::to_string(*f);
  return "string \"" + std::get<std::string>(value) + "\"";
}

// The fallback and the expected value must be of the same type, since Read returns the fallback's
// type and Same tells types apart. Where the key is absent or holds another type, the expected
// value is the fallback itself.
struct ReadCase {
  const char* name;
  std::string key;
  std::vector<Value> writes;  // in order; none: the key is absent
  Value fallback;
  Value expected;
};

const std::vector<ReadCase>& ReadCases() {
  constexpr auto kIntMin = std::numeric_limits<std::int32_t>::min();
  constexpr auto kIntMax = std::numeric_limits<std::int32_t>::max();
  constexpr float kInf = std::numeric_limits<float>::infinity();
  // A mismatched read must not convert: the string 12 read as an int gives the default 0, and the
  // int 5 read as a float gives 2.5. The s suffix matters in the case with zero bytes, as a plain
  // literal turned into a string would end at the first of them. When a key is written twice with
  // different types, the int is gone: reading it as an int gives 0, the default, and not 4.
  static const std::vector<ReadCase> cases = {
      {"float read as int gives the default", "SoundOn", {0.3f}, std::int32_t{1}, std::int32_t{1}},
      {"float read as float", "SoundOn", {0.3f}, 1.0f, 0.3f},
      {"absent int", "coinAmount", {}, std::int32_t{7}, std::int32_t{7}},
      {"absent float", "MusicOn", {}, 1.0f, 1.0f},
      {"absent string", "nextEnergyTime", {}, "now"s, "now"s},
      {"string read as int", "Min", {"12"s}, std::int32_t{0}, std::int32_t{0}},
      {"int read as string", "Sec", {std::int32_t{12}}, "none"s, "none"s},
      {"int read as float", "InFuel", {std::int32_t{5}}, 2.5f, 2.5f},
      {"int32 lowest", "coinAmount", {kIntMin}, std::int32_t{0}, kIntMin},
      {"int32 highest", "coinAmount", {kIntMax}, std::int32_t{0}, kIntMax},
      {"negative balance", "coinAmount", {std::int32_t{-60}}, std::int32_t{0}, std::int32_t{-60}},
      {"float 0.1", "f", {0.1f}, 0.0f, 0.1f},
      {"float smallest denormal",
       "f",
       {std::numeric_limits<float>::denorm_min()},
       0.0f,
       std::numeric_limits<float>::denorm_min()},
      {"float highest",
       "f",
       {std::numeric_limits<float>::max()},
       0.0f,
       std::numeric_limits<float>::max()},
      {"float minus zero", "f", {-0.0f}, 1.0f, -0.0f},
      {"float infinity", "f", {-kInf}, 0.0f, -kInf},
      {"float NaN",
       "f",
       {std::numeric_limits<float>::quiet_NaN()},
       0.0f,
       std::numeric_limits<float>::quiet_NaN()},
      {"empty key", "", {std::int32_t{3}}, std::int32_t{0}, std::int32_t{3}},
      {"empty string is not absent", "s", {""s}, "default"s, ""s},
      {"unicode key and value", "Café ☕ 路线", {"ünïcödé ✓"s}, ""s, "ünïcödé ✓"s},
      {"quotes in key",
       "it's \"quoted\"'); DROP TABLE prefs; --",
       {std::int32_t{9}},
       std::int32_t{0},
       std::int32_t{9}},
      {"zero bytes inside", "nul\0key"s, {"a\0b"s}, ""s, "a\0b"s},
      {"last write wins",
       "k",
       {std::int32_t{1}, std::int32_t{2}, std::int32_t{3}},
       std::int32_t{0},
       std::int32_t{3}},
      {"write of another type replaces",
       "k",
       {std::int32_t{4}, "four"s},
       std::int32_t{0},
       std::int32_t{0}},
      {"and holds the new type", "k", {std::int32_t{4}, "four"s}, ""s, "four"s},
  };
  return cases;
}

// A plain SQLite connection, standing for another program on the same file. It knows nothing of
// the journal, so it sees a frame only once the store's writer has committed it.
struct Connection {
  explicit Connection(const std::filesystem::path& path) {
    EXPECT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    // Like the game's own notification table, it waits while the store's writer commits.
    sqlite3_busy_timeout(db, 10000);
  }
  ~Connection() { sqlite3_close(db); }
  // The assertion needs a function returning void, and its failure leaves only this function: the
  // test that called it runs on.
  void Exec(const char* sql) const {
    ASSERT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
  }
  // Gives -1 when the table does not exist or cannot be read, so a failure is not taken for an
  // empty table. The name is pasted into the SQL, so it must be a plain table name. Finalizing the
  // statement ends its read, which lets the next count see newer commits and lets the destructor
  // close the connection.
  int Count(const char* table) const {
    sqlite3_stmt* statement = nullptr;
    const std::string sql = "SELECT count(*) FROM "s + table;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr) != SQLITE_OK) return -1;
    const int count = sqlite3_step(statement) == SQLITE_ROW ? sqlite3_column_int(statement, 0) : -1;
    sqlite3_finalize(statement);
    return count;
  }
  sqlite3* db = nullptr;
};

TEST(SqlitePrefs, TypedReadsSeeWritesAtOnceAndAfterReopening) {
  for (const ReadCase& c : ReadCases()) {
    SCOPED_TRACE(c.name);
    // A folder for each case, because cases share keys such as coinAmount and an absent key must
    // really be absent.
    TempDir dir;
    const auto path = dir / "prefs.sqlite";
    {
      auto store = SqlitePrefs::Open(path, {});
      runtime::MemoryPrefs memory;  // holds its values the same way
      // Both pointers are cast to the base type because the braced list needs one element type.
      // The in-memory store has to give the same answers as the SQLite one.
      for (host::PrefsStore* each :
           {static_cast<host::PrefsStore*>(store.get()), static_cast<host::PrefsStore*>(&memory)}) {
        for (const Value& value : c.writes) Write(*each, c.key, value);
        const Value now = Read(*each, c.key, c.fallback);
        EXPECT_TRUE(Same(now, c.expected)) << Show(now);
        // The key exists as soon as anything was written to it, even where the typed read just
        // gave the fallback.
        EXPECT_EQ(each->HasKey(c.key), !c.writes.empty());
      }
      // The store closes at the end of this block, so what is read next comes from disk and not
      // from its memory.
      store->EndFrame();
    }
    auto reopened = SqlitePrefs::Open(path, {});
    const Value later = Read(*reopened, c.key, c.fallback);
    EXPECT_TRUE(Same(later, c.expected)) << Show(later);
    EXPECT_EQ(reopened->HasKey(c.key), !c.writes.empty());
  }
}

TEST(SqlitePrefs, EndFrameMakesWritesDurableWithoutSaveOrClose) {
  TempDir dir;
  const auto path = dir / "prefs.sqlite";
  auto game = SqlitePrefs::Open(path, {});
  game->SetInt("coinAmount", 1500);
  game->SetFloat("InFuel", 42.5f);
  game->EndFrame();
  // Left out of the ended frame on purpose: the second store must not see this key until Save is
  // called.
  game->SetString("nextEnergyTime", "tomorrow");  // not yet at the end of its frame

  // The game is still running: a second store on the file sees what the first one's frame
  // saved, whether or not the writer has had it into the database yet.
  auto other = SqlitePrefs::Open(path, {});
  EXPECT_EQ(other->GetInt("coinAmount"), 1500);
  EXPECT_EQ(other->GetFloat("InFuel"), 42.5f);
  EXPECT_FALSE(other->HasKey("nextEnergyTime"));
  other.reset();

  game->Save();
  EXPECT_EQ(SqlitePrefs::Open(path, {})->GetString("nextEnergyTime"), "tomorrow");
  // A program reading the database itself sees the frames once the writer has applied them.
  EXPECT_TRUE(game->Drain());
  // One row each for coinAmount, InFuel and nextEnergyTime.
  EXPECT_EQ(Connection(path).Count("prefs"), 3);
}

// The writer commits the frames it gathers a moment after them, without being asked: a program
// reading the database sees a frame well before the store closes.
TEST(SqlitePrefs, TheWriterCommitsFramesOnItsOwn) {
  TempDir dir;
  const auto path = dir / "prefs.sqlite";
  auto game = SqlitePrefs::Open(path, {});
  game->SetInt("coinAmount", 1500);
  game->EndFrame();
  game->SetInt("Min", 3);
  game->EndFrame();
  const Connection reader(path);
  // The loop ends as soon as both rows are there, so the 20 seconds are a limit for a slow machine
  // and not a wait. Drain is not called, since the point is that the writer commits without being
  // asked.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  // A count of -1, from a read that failed, is also below 2 and just means another try.
  while (reader.Count("prefs") < 2 && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_EQ(reader.Count("prefs"), 2);
}

TEST(SqlitePrefs, EntriesAreOrderedByKeyWithTheirTypes) {
  TempDir dir;
  auto store = SqlitePrefs::Open(dir / "prefs.sqlite", {});
  store->SetString("b", "text");
  store->SetFloat("a", 0.5f);
  store->SetInt("B", 2);
  store->SetInt("a", 1);  // replaces the float
  // The entries come in byte order, where the capital B (0x42) is before a (0x61) and b (0x62).
  // Four writes leave three entries because a was written twice, and the later int took the place
  // of the float. No frame was ended, so the listing includes writes not yet saved.
  const std::vector<PrefEntry> entries = store->Entries();
  ASSERT_EQ(entries.size(), 3u);
  EXPECT_EQ(entries[0].key, "B");
  EXPECT_EQ(entries[0].type, PrefType::Int);
  EXPECT_EQ(entries[0].intValue, 2);
  EXPECT_EQ(entries[1].key, "a");
  EXPECT_EQ(entries[1].type, PrefType::Int);
  EXPECT_EQ(entries[1].intValue, 1);
  EXPECT_EQ(entries[2].key, "b");
  EXPECT_EQ(entries[2].type, PrefType::String);
  EXPECT_EQ(entries[2].stringValue, "text");
}

TEST(SqlitePrefs, ObserverSeesEveryWriteEvenOfAnUnchangedValue) {
  TempDir dir;
  auto store = SqlitePrefs::Open(dir / "prefs.sqlite", {});
  std::vector<PrefEntry> seen;
  store->SetObserver([&seen](const PrefEntry& entry) { seen.push_back(entry); });
  store->SetInt("Tutorial", 1);
  store->EndFrame();
  store->SetInt("Tutorial", 1);
  store->SetFloat("SoundOn", 0.25f);
  store->SetString("lastEnergyTime", "then");
  // Four writes give four calls: the repeated Tutorial counts although its value did not change,
  // and the last three are seen without their frame being ended. The test stops here on a wrong
  // count, as the lines below index up to 3.
  ASSERT_EQ(seen.size(), 4u);
  EXPECT_EQ(seen[1].key, "Tutorial");
  EXPECT_EQ(seen[1].intValue, 1);
  EXPECT_EQ(seen[2].type, PrefType::Float);
  EXPECT_EQ(seen[2].floatValue, 0.25f);
  EXPECT_EQ(seen[3].type, PrefType::String);
  EXPECT_EQ(seen[3].stringValue, "then");
}

TEST(SqlitePrefs, SharesItsFileWithTheNotificationTable) {
  TempDir dir;
  const auto path = dir / "prefs.sqlite";
  // The connection makes its table first, so the store opens a database that already exists and
  // has no prefs table in it.
  Connection notifications(path);
  notifications.Exec("CREATE TABLE notifications(id INTEGER PRIMARY KEY, title TEXT)");
  notifications.Exec("INSERT INTO notifications(title) VALUES('Free coins!')");

  std::vector<std::string> reports;
  auto store = SqlitePrefs::Open(path, [&](std::string_view line) { reports.emplace_back(line); });
  store->SetInt("coinAmount", 10);
  store->EndFrame();
  // Written between two frames while the store is open, so this insert may meet the writer's
  // commit; the connection's busy timeout lets it wait its turn.
  notifications.Exec("INSERT INTO notifications(title) VALUES('Your gift is ready')");
  store->SetInt("coinAmount", 20);
  store->EndFrame();
  store.reset();

  // The report passed to Open serves the opening alone, so this says that opening a database with
  // a foreign table in it is nothing to report.
  EXPECT_THAT(reports, testing::IsEmpty());
  EXPECT_EQ(notifications.Count("notifications"), 2);
  EXPECT_EQ(SqlitePrefs::Open(path, {})->GetInt("coinAmount"), 20);
}

TEST(SqlitePrefs, ACommitBlockedByAnotherProgramIsReportedAndRetried) {
  TempDir dir;
  const auto path = dir / "prefs.sqlite";
  const auto journal = SqlitePrefs::JournalPath(path);
  // The report given to Open may die with the opening, so it is never called afterwards.
  int toldWhileOpening = 0;
  auto store = SqlitePrefs::Open(path, [&](std::string_view) { ++toldWhileOpening; });
  std::vector<std::string> reports;
  store->SetReport([&](std::string_view line) { reports.emplace_back(line); });
  Connection other(path);
  // Takes SQLite's write lock at once, without writing anything. Until the COMMIT below, the
  // store's writer cannot commit, while reading stays possible.
  other.Exec("BEGIN IMMEDIATE");

  store->SetInt("coinAmount", 300);
  store->EndFrame();
  EXPECT_EQ(store->PendingWrites(), 0u);  // safe in the journal
  // Drain gives false because the frame has not reached the database, even though nothing is
  // pending: PendingWrites counts what is not yet in the journal, and Drain asks about the
  // database.
  EXPECT_FALSE(store->Drain());
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_THAT(reports[0], testing::HasSubstr("could not save"));
  EXPECT_EQ(store->GetInt("coinAmount"), 300);
  // The count is 0 and not -1: the opening has already made the table, and only the row is
  // waiting.
  EXPECT_EQ(other.Count("prefs"), 0);
  // A second store on the file reads the frame from the journal and leaves the journal alone.
  const auto journalSize = std::filesystem::file_size(journal);
  EXPECT_EQ(SqlitePrefs::Open(path, {})->GetInt("coinAmount"), 300);
  EXPECT_EQ(std::filesystem::file_size(journal), journalSize);

  other.Exec("COMMIT");
  store->SetInt("Min", 2);
  store->EndFrame();
  EXPECT_TRUE(store->Drain());
  ASSERT_EQ(reports.size(), 2u);
  EXPECT_THAT(reports[1], testing::HasSubstr("saving again"));
  // Two rows, coinAmount and Min: the frame that was blocked went in along with the new one.
  EXPECT_EQ(other.Count("prefs"), 2);
  EXPECT_EQ(toldWhileOpening, 0);
}

TEST(SqlitePrefs, DefaultPathFollowsTheDataFolder) {
  struct Case {
    const char* xdg;  // nullptr: unset
    const char* home;
    const char* expected;
  };
  // An empty or relative XDG_DATA_HOME counts as unset, and the path then falls back to the folder
  // under HOME.
  const Case cases[] = {
      {"/data", "/home/ann", "/data/busgame/prefs.sqlite"},
      {nullptr, "/home/ann", "/home/ann/.local/share/busgame/prefs.sqlite"},
      {"", "/home/ann", "/home/ann/.local/share/busgame/prefs.sqlite"},
      {"relative/ignored", "/home/ann", "/home/ann/.local/share/busgame/prefs.sqlite"},
  };
  const char* savedXdg = getenv("XDG_DATA_HOME");
  const char* savedHome = getenv("HOME");
  // Copied into strings because the pointers from getenv may no longer be valid once setenv
  // changes the variable. The optional keeps an unset variable apart from an empty one, so that
  // each can be put back as it was.
  const std::optional<std::string> xdg =
      savedXdg ? std::optional(std::string(savedXdg)) : std::nullopt;
  const std::optional<std::string> home =
      savedHome ? std::optional(std::string(savedHome)) : std::nullopt;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected);
    if (c.xdg != nullptr) {
      setenv("XDG_DATA_HOME", c.xdg, 1);
    } else {
      unsetenv("XDG_DATA_HOME");
    }
    setenv("HOME", c.home, 1);
    // A failed EXPECT lets the test go on, so the environment is still restored below; an ASSERT
    // would leave the function with the variables changed.
    EXPECT_EQ(runtime::DefaultPrefsPath(), std::filesystem::path(c.expected));
  }
  // The environment belongs to the whole process, so tests run after this one would otherwise find
  // the last case's folders. A variable that was unset is removed again and not set to an empty
  // string.
  auto restore = [](const char* name, const std::optional<std::string>& value) {
    if (value) {
      setenv(name, value->c_str(), 1);
    } else {
      unsetenv(name);
    }
  };
  restore("XDG_DATA_HOME", xdg);
  restore("HOME", home);
}

}  // namespace
