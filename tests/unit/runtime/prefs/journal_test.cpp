// The frame journal: what a killed process leaves in it is played into the database when the
// store is next opened, up to the first record cut short or the unused (zero) space after the
// records; a record gone bad is reported and the journal kept aside; what the database has
// already had is not played again.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "runtime/prefs/sqlite_prefs.h"
#include "tests/unit/runtime/prefs/database_holder.h"
#include "tests/unit/runtime/prefs/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using prefs_test::DatabaseHolder;
using prefs_test::ReadFile;
using prefs_test::TempDir;
using prefs_test::WriteFile;
using runtime::SqlitePrefs;
using testing::HasSubstr;
using testing::IsEmpty;

using prefs_test::OpenCollecting;
using prefs_test::Opened;

void Sql(const fs::path& path, const char* sql) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  sqlite3_busy_timeout(db, 10000);
  ASSERT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
  sqlite3_close(db);
}

constexpr int kFrames = 3;

std::string FrameKey(int frame) {
  return "frame " + std::to_string(frame) + " was here";
}

void WriteFrame(SqlitePrefs& store, int frame) {
  store.SetInt("frame", frame);
  store.SetFloat("odometer", 1.5f * static_cast<float>(frame));
  store.SetString(FrameKey(frame), std::string(static_cast<std::size_t>(frame) * 10, 'x'));
}

// The store holds frames 1 to last, and nothing of the frames after.
void ExpectFrames(const SqlitePrefs& store, int last) {
  EXPECT_EQ(store.GetInt("frame", 0), last);
  EXPECT_EQ(store.GetFloat("odometer", 0.0f), 1.5f * static_cast<float>(last));
  for (int frame = 1; frame <= kFrames; ++frame) {
    EXPECT_EQ(store.HasKey(FrameKey(frame)), frame <= last) << "frame " << frame;
  }
}

// The frame the database file itself holds, read as another program would.
int FrameInTheDatabase(const fs::path& path) {
  sqlite3* db = nullptr;
  sqlite3_stmt* read = nullptr;
  int frame = 0;
  if (sqlite3_open(path.c_str(), &db) == SQLITE_OK &&
      sqlite3_prepare_v2(db, "SELECT value FROM prefs WHERE key = 'frame'", -1, &read, nullptr) ==
          SQLITE_OK &&
      sqlite3_step(read) == SQLITE_ROW) {
    frame = sqlite3_column_int(read, 0);
  }
  sqlite3_finalize(read);
  sqlite3_close(db);
  return frame;
}

// Where each record ends in a journal's bytes: a record is a 12-byte header (a nonzero magic
// word, the body's length, its checksum) and its body; the unused space after them is zeros.
std::vector<std::size_t> RecordEnds(const std::string& journal) {
  std::vector<std::size_t> ends;
  std::size_t at = 0;
  const auto word = [&journal](std::size_t offset) {
    std::uint32_t value = 0;
    for (int i = 3; i >= 0; --i) {
      value =
          value << 8 | static_cast<unsigned char>(journal[offset + static_cast<std::size_t>(i)]);
    }
    return value;
  };
  while (at + 12 <= journal.size() && word(at) != 0) {
    at += 12 + word(at + 4);
    ends.push_back(at);
  }
  return ends;
}

// The journal holds no record: it is empty, or unused space.
bool HoldsNoRecords(const fs::path& journal) {
  const std::string bytes = ReadFile(journal);
  return std::all_of(bytes.begin(), bytes.end(), [](char c) { return c == '\0'; });
}

std::string Zeroed(std::string bytes, std::size_t from, std::size_t to) {
  std::fill(bytes.begin() + static_cast<std::ptrdiff_t>(from),
            bytes.begin() + static_cast<std::ptrdiff_t>(to), '\0');
  return bytes;
}

// A store and its journal as a process killed after ending kFrames frames leaves them, when
// another program held the database all the while: the frames are in the journal only.
struct Leftover {
  std::string database;
  std::string journal;
  std::vector<std::size_t> ends;  // where each frame's record ends in the journal
};

const Leftover& FramesInTheJournalOnly() {
  static const Leftover leftover = [] {
    Leftover made;
    TempDir dir;
    const fs::path path = dir / "prefs.sqlite";
    const fs::path journal = SqlitePrefs::JournalPath(path);
    auto store = SqlitePrefs::Open(path, {});
    auto holder = std::make_unique<DatabaseHolder>(path);
    for (int frame = 1; frame <= kFrames; ++frame) {
      WriteFrame(*store, frame);
      store->EndFrame();
    }
    EXPECT_FALSE(store->Drain());
    made.journal = ReadFile(journal);
    made.ends = RecordEnds(made.journal);
    store.reset();  // gives up on the database and leaves the journal as it is
    EXPECT_EQ(ReadFile(journal), made.journal);
    holder.reset();
    EXPECT_FALSE(fs::exists(dir / "prefs.sqlite-wal"));
    made.database = ReadFile(path);
    return made;
  }();
  return leftover;
}

enum class Database { Sound, Missing, Damaged };

struct JournalCase {
  const char* name;
  std::function<std::string(const Leftover&)> journal;
  Database database;
  int framesKept;
  std::vector<std::string> told;  // what the reports say, one report each
};

std::string Cut(const Leftover& left, std::size_t length) {
  return left.journal.substr(0, length);
}

const std::vector<JournalCase>& JournalCases() {
  static const std::vector<JournalCase> cases = {
      {"every record whole", [](const Leftover& l) { return l.journal; }, Database::Sound, 3, {}},
      {"the last record cut short",
       [](const Leftover& l) { return Cut(l, (l.ends[1] + l.ends[2]) / 2); },
       Database::Sound,
       2,
       {}},
      {"only part of the last record's header",
       [](const Leftover& l) { return Cut(l, l.ends[1] + 5); },
       Database::Sound,
       2,
       {}},
      {"a byte of the middle record changed",
       [](const Leftover& l) {
         std::string bytes = l.journal;
         bytes[(l.ends[0] + l.ends[1]) / 2] ^= 0x10;
         return bytes;
       },
       Database::Sound,
       1,
       {"damaged after its first 1 frames"}},
      {"the middle record gone",
       [](const Leftover& l) { return Cut(l, l.ends[0]) + l.journal.substr(l.ends[1]); },
       Database::Sound,
       1,
       {"damaged after its first 1 frames"}},
      {"junk right after the last record",
       [](const Leftover& l) { return Cut(l, l.ends[2]) + std::string(40, 'Z'); },
       Database::Sound,
       3,
       {"damaged after its first 3 frames"}},
      {"junk in the unused space after the records",
       [](const Leftover& l) { return l.journal + std::string(40, 'Z'); },
       Database::Sound,
       3,
       {"damaged after its first 3 frames"}},
      {"the middle record's magic word gone, the last one whole",
       [](const Leftover& l) { return Zeroed(l.journal, l.ends[0], l.ends[0] + 4); },
       Database::Sound,
       1,
       {"damaged after its first 1 frames"}},
      {"the last record cut short in the unused space: all of it but its magic word",
       [](const Leftover& l) { return Zeroed(l.journal, l.ends[1], l.ends[1] + 4); },
       Database::Sound,
       2,
       {}},
      {"the last record cut short in the unused space: its length and part of its body",
       [](const Leftover& l) {
         return Zeroed(Zeroed(l.journal, l.ends[1], l.ends[1] + 4), l.ends[1] + 12,
                       (l.ends[1] + l.ends[2]) / 2);
       },
       Database::Sound,
       2,
       {}},
      {"junk where the records should be",
       [](const Leftover&) { return std::string(100, '\xa5'); },
       Database::Sound,
       0,
       {"damaged after its first 0 frames"}},
      // A player who deletes the store to start afresh does not get it back from the journal.
      {"the database deleted",
       [](const Leftover& l) { return l.journal; },
       Database::Missing,
       0,
       {}},
      {"the database damaged",
       [](const Leftover& l) { return l.journal; },
       Database::Damaged,
       3,
       {"set aside"}},
  };
  return cases;
}

TEST(Journal, FramesLeftInItArePlayedIntoTheStoreUpToTheFirstBadRecord) {
  for (const JournalCase& c : JournalCases()) {
    SCOPED_TRACE(c.name);
    const Leftover& left = FramesInTheJournalOnly();
    ASSERT_EQ(left.ends.size(), static_cast<std::size_t>(kFrames));
    TempDir dir;
    const fs::path path = dir / "prefs.sqlite";
    const fs::path journal = SqlitePrefs::JournalPath(path);
    const std::string bytes = c.journal(left);
    if (c.database == Database::Sound) WriteFile(path, left.database);
    if (c.database == Database::Damaged) WriteFile(path, "not a database at all");
    WriteFile(journal, bytes);

    {
      Opened opened = OpenCollecting(path);
      ASSERT_EQ(opened.reports.size(), c.told.size());
      for (std::size_t i = 0; i < c.told.size(); ++i) {
        EXPECT_THAT(opened.reports[i], HasSubstr(c.told[i]));
      }
      ExpectFrames(*opened.store, c.framesKept);
      // Played into the database before the journal was emptied, with no frame ended yet.
      EXPECT_EQ(FrameInTheDatabase(path), c.framesKept);
      EXPECT_TRUE(HoldsNoRecords(journal));
      const bool journalDamaged = !c.told.empty() && c.database == Database::Sound;
      if (journalDamaged) {
        const fs::path aside = dir / "prefs.sqlite-frames.damaged-1";
        EXPECT_THAT(opened.reports[0], HasSubstr(aside.string()));
        EXPECT_EQ(ReadFile(aside), bytes);
      }
      // The game plays on and saves as ever.
      opened.store->SetInt("coinAmount", 25);
      opened.store->EndFrame();
    }
    // What was played from the journal is in the database now: it is there without the journal.
    fs::remove(journal);
    Opened again = OpenCollecting(path);
    EXPECT_THAT(again.reports, IsEmpty());
    ExpectFrames(*again.store, c.framesKept);
    EXPECT_EQ(again.store->GetInt("coinAmount"), 25);
  }
}

// As a process killed after its writer had applied the journal, before it emptied it, leaves it.
TEST(Journal, RecordsTheDatabaseHasHadAreNotPlayedAgain) {
  TempDir dir;
  const fs::path path = dir / "prefs.sqlite";
  const fs::path journal = SqlitePrefs::JournalPath(path);
  std::string applied;
  {
    auto store = SqlitePrefs::Open(path, {});
    store->SetInt("coinAmount", 100);
    store->EndFrame();
    store->SetInt("coinAmount", 200);
    store->SetString("nextEnergyTime", "soon");
    store->EndFrame();
    ASSERT_TRUE(store->Drain());
    applied = ReadFile(journal);
  }
  ASSERT_FALSE(applied.empty());
  EXPECT_EQ(fs::file_size(journal), 0u);  // emptied on closing
  // Something else changes the database afterwards (the prefs command, say).
  Sql(path, "UPDATE prefs SET value = 300 WHERE key = 'coinAmount'");
  WriteFile(journal, applied);

  {
    Opened opened = OpenCollecting(path);
    EXPECT_THAT(opened.reports, IsEmpty());
    EXPECT_EQ(opened.store->GetInt("coinAmount"), 300);
    EXPECT_EQ(opened.store->GetString("nextEnergyTime"), "soon");
    EXPECT_TRUE(HoldsNoRecords(journal));
    // Frames saved from now on are numbered after the ones the database has had: one that the
    // database cannot take yet is played at the next opening, not taken for an old one.
    DatabaseHolder holder(path);
    opened.store->SetInt("coinAmount", 400);
    opened.store->EndFrame();
    opened.store.reset();
  }
  EXPECT_FALSE(HoldsNoRecords(journal));
  EXPECT_EQ(SqlitePrefs::Open(path, {})->GetInt("coinAmount"), 400);
}

// An emptying zeroes the records from the last to the first, each its magic word first, then its
// body, then its length: a process killed at any point of it leaves a journal that opens without
// a report, the database holding every frame.
TEST(Journal, AKillWhileItIsEmptiedLeavesNothingToReport) {
  TempDir made;
  const fs::path madePath = made / "prefs.sqlite";
  std::string applied;
  {
    auto store = SqlitePrefs::Open(madePath, {});
    for (int frame = 1; frame <= kFrames; ++frame) {
      WriteFrame(*store, frame);
      store->EndFrame();
    }
    ASSERT_TRUE(store->Drain());
    applied = ReadFile(SqlitePrefs::JournalPath(madePath));
  }
  const std::string database = ReadFile(madePath);
  const std::vector<std::size_t> ends = RecordEnds(applied);
  ASSERT_EQ(ends.size(), static_cast<std::size_t>(kFrames));
  const std::size_t last = ends[1];
  struct Moment {
    const char* name;
    std::string journal;
  };
  const Moment moments[] = {
      {"nothing zeroed yet", applied},
      {"the last record's magic word", Zeroed(applied, last, last + 4)},
      {"and part of its body", Zeroed(Zeroed(applied, last, last + 4), last + 12, ends[2] - 3)},
      {"all of it but its length", Zeroed(Zeroed(applied, last, last + 4), last + 12, ends[2])},
      {"the last two, and the first one's magic word and body",
       Zeroed(Zeroed(applied, ends[0], ends[2]), 0, 4)
           .replace(12, ends[0] - 12, std::string(ends[0] - 12, '\0'))},
      {"all of them", Zeroed(applied, 0, ends[2])},
  };
  for (const Moment& moment : moments) {
    SCOPED_TRACE(moment.name);
    TempDir dir;
    const fs::path path = dir / "prefs.sqlite";
    WriteFile(path, database);
    WriteFile(SqlitePrefs::JournalPath(path), moment.journal);
    Opened opened = OpenCollecting(path);
    EXPECT_THAT(opened.reports, IsEmpty());
    ExpectFrames(*opened.store, kFrames);
    EXPECT_TRUE(HoldsNoRecords(SqlitePrefs::JournalPath(path)));
  }
}

// Frames the database cannot take pile up in the journal past the space reserved for it, which
// then grows; they are all there at the next opening.
TEST(Journal, FramesBeyondItsReservedSpaceAreKept) {
  TempDir dir;
  const fs::path path = dir / "prefs.sqlite";
  constexpr int kBigFrames = 24;
  const std::string big(100 * 1024, 'b');
  {
    auto store = SqlitePrefs::Open(path, {});
    DatabaseHolder holder(path);
    for (int frame = 1; frame <= kBigFrames; ++frame) {
      store->SetInt("frame", frame);
      store->SetString("big " + std::to_string(frame), big);
      store->EndFrame();
      EXPECT_EQ(store->PendingWrites(), 0u) << "frame " << frame;
    }
    EXPECT_GT(fs::file_size(SqlitePrefs::JournalPath(path)), 2u * 1024 * 1024);
    store.reset();
  }
  Opened opened = OpenCollecting(path);
  EXPECT_THAT(opened.reports, IsEmpty());
  EXPECT_EQ(opened.store->GetInt("frame"), kBigFrames);
  for (int frame = 1; frame <= kBigFrames; ++frame) {
    EXPECT_EQ(opened.store->GetString("big " + std::to_string(frame)), big) << "frame " << frame;
  }
}

}  // namespace
