// A save store that is damaged or cannot be opened is set aside under a new name, reported,
// and replaced by a fresh one holding whatever could be read from it.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "runtime/prefs/sqlite_prefs.h"
#include "tests/unit/runtime/prefs/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using prefs_test::ReadFile;
using prefs_test::TempDir;
using prefs_test::WriteFile;
using runtime::SqlitePrefs;
using testing::HasSubstr;

using prefs_test::OpenCollecting;
using prefs_test::Opened;

// Runs the statements on a plain SQLite connection of its own, so a test can shape the file
// without going through the store. A failed assertion here returns from this function only; the
// calling test goes on, though marked as failed.
void Sql(const fs::path& path, const std::string& sql) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK)
      << sqlite3_errmsg(db);
  sqlite3_close(db);
}

// Appends to the file name itself, where operator/ would start a new path component:
// "prefs.sqlite" becomes "prefs.sqlite.damaged-1".
fs::path WithSuffix(fs::path path, const char* suffix) {
  path += suffix;
  return path;
}

// Adding 10000 gives the keys used here, 0 to 599, the same length, so their text order is their
// number order. The test undoes this to get i back from a key, so both places must change
// together.
std::string Key(int i) {
  return "key" + std::to_string(10000 + i);
}
// Made from i alone, so a salvaged value can be checked against its key without keeping a list of
// what was written.
std::string Text(int i) {
  return "value of entry " + std::to_string(i) + " padded to span pages";
}

// A sound store with many entries, spread over many pages of the file.
void MakeBigStore(const fs::path& path) {
  auto store = SqlitePrefs::Open(path, {});
  // The 600 entries are the base for the lower limits of 300 and 500 in the cases built on this
  // store.
  for (int i = 0; i < 600; ++i) store->SetString(Key(i), Text(i));
  store->Save();
}

struct DamageCase {
  const char* name;
  // Makes the file at the given path from nothing; the test calls it in an empty folder.
  std::function<void(const fs::path&)> damage;
  // Which of the big store's keys are lost depends on how its pages are laid out, so those cases
  // leave this empty and rely on the count below.
  std::map<std::string, std::string> salvaged;  // string entries that must survive
  std::size_t atLeast;                          // entries that must survive, at least
};

const std::vector<DamageCase>& DamageCases() {
  static const std::vector<DamageCase> cases = {
      {"garbage bytes",
       [](const fs::path& path) {
         std::string junk;
         // The same bytes on each run, starting 0, 138, 25, so a failure can be repeated. They do
         // not begin with the header text of an SQLite file.
         for (int i = 0; i < 9000; ++i) junk += static_cast<char>((i * 7919) % 251);
         WriteFile(path, junk);
       },
       {},
       0},
      {"text file", [](const fs::path& path) { WriteFile(path, "coinAmount=99999\n"); }, {}, 0},
      // The entries before the cut, about three quarters of them.
      {"truncated database",
       [](const fs::path& path) {
         MakeBigStore(path);
         // A page count times 1024, times 3/4, is a multiple of 256, so the extra 100 bytes keep
         // the cut off a page boundary. With 80 pages the cut falls at 61540, 100 bytes past the
         // end of the 60th page.
         fs::resize_file(path, fs::file_size(path) * 3 / 4 + 100);  // mid-page
       },
       {},
       300},
      // The entries on both sides of the damage: all but the few of one page.
      {"a page in the middle overwritten",
       [](const fs::path& path) {
         MakeBigStore(path);
         const std::uintmax_t pages = fs::file_size(path) / 1024;
         // Opening for both reading and writing keeps the contents; opening for output alone would
         // empty the file.
         std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
         // The division comes first and drops any remainder, so the offset is the start of a page:
         // with 81 pages it is 40 * 1024 = 40960. The junk then covers that one page exactly.
         file.seekp(static_cast<std::streamoff>(pages / 2 * 1024));
         const std::string junk(1024, '\xa5');
         file.write(junk.data(), static_cast<std::streamsize>(junk.size()));
       },
       {},
       500},
      {"a prefs table of another shape",
       [](const fs::path& path) {
         // The table has the right name but no key, type or value column, so no entry can be taken
         // from it.
         Sql(path,
             "CREATE TABLE prefs(name TEXT, data BLOB);"
             "INSERT INTO prefs VALUES('coinAmount', x'0102')");
       },
       {},
       0},
      {"extra column, rows still readable",
       [](const fs::path& path) {
         // The added column makes the shape wrong while the three known columns can still be read.
         // Of the two rows only the first has a usable type, hence one salvaged entry.
         Sql(path,
             "CREATE TABLE prefs(key TEXT, type INTEGER, value, note TEXT);"
             "INSERT INTO prefs VALUES('nextEnergyTime', 2, 'soon', 'x');"
             "INSERT INTO prefs VALUES('broken', 7, 'unknown type', 'x')");
       },
       {{"nextEnergyTime", "soon"}},
       1},
  };
  return cases;
}

TEST(DamagedStore, IsSetAsideReportedAndReplacedWithWhatCouldBeRead) {
  for (const DamageCase& c : DamageCases()) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const fs::path path = dir / "prefs.sqlite";
    c.damage(path);
    // Taken before the opening, which puts a fresh store at this path. The file set aside must
    // match it byte for byte.
    const std::string damagedBytes = ReadFile(path);
    const fs::path aside = dir / "prefs.sqlite.damaged-1";

    Opened opened = OpenCollecting(path);
    ASSERT_EQ(opened.reports.size(), 1u);
    EXPECT_THAT(opened.reports[0], HasSubstr(path.string()));
    EXPECT_THAT(opened.reports[0], HasSubstr(aside.string()));
    EXPECT_EQ(ReadFile(aside), damagedBytes);
    // The replacement must be a store on disk; one that only lived in memory would pass the checks
    // on entries below.
    EXPECT_FALSE(opened.store->InMemoryOnly());

    const auto entries = opened.store->Entries();
    for (const auto& [key, value] : c.salvaged) EXPECT_EQ(opened.store->GetString(key), value);
    EXPECT_GE(entries.size(), c.atLeast);
    // Nothing made up: every entry found is one that was written.
    for (const auto& entry : entries) {
      if (c.salvaged.count(entry.key) > 0) continue;
      // Undoes Key: "key10042" gives 42. A key of another form, such as "broken" from the case
      // above, makes stoi throw and so fails the test.
      const int i = std::stoi(entry.key.substr(3)) - 10000;
      EXPECT_EQ(entry.stringValue, Text(i)) << entry.key;
    }

    // The game goes on with a sound store.
    opened.store->SetInt("coinAmount", 5);
    opened.store->EndFrame();
    // Closes the store first, so that the next opening has to read the files and finds no damage
    // to report.
    opened.store.reset();
    Opened again = OpenCollecting(path);
    EXPECT_THAT(again.reports, testing::IsEmpty());
    EXPECT_EQ(again.store->GetInt("coinAmount"), 5);
    // No case salvages a coinAmount, so the write above adds exactly one entry to those found at
    // first.
    EXPECT_EQ(again.store->Entries().size(), entries.size() + 1);
  }
}

TEST(DamagedStore, SuccessiveDamagedFilesKeepTheirOwnCopies) {
  TempDir dir;
  const fs::path path = dir / "prefs.sqlite";
  WriteFile(path, "first damaged file, not a database at all........................");
  // The temporary Opened lives to the end of this statement, so the first store is closed before
  // the next line overwrites its file.
  OpenCollecting(path).store->SetInt("coinAmount", 1);
  WriteFile(path, "second damaged file, no database either..........................");
  Opened second = OpenCollecting(path);

  ASSERT_EQ(second.reports.size(), 1u);
  // The number moves on to 2 because damaged-1 is taken; the first copy must not be overwritten.
  EXPECT_THAT(second.reports[0], HasSubstr((dir / "prefs.sqlite.damaged-2").string()));
  EXPECT_THAT(ReadFile(dir / "prefs.sqlite.damaged-1"), HasSubstr("first damaged"));
  EXPECT_THAT(ReadFile(dir / "prefs.sqlite.damaged-2"), HasSubstr("second damaged"));
}

// Nothing is moved out of the way here: a folder at the store's path may be anything of the
// player's, and a file where a folder should be is not the store.
TEST(DamagedStore, StoreThatCannotBeMadePlaysFromMemory) {
  struct Case {
    const char* name;
    const char* inTheWay;  // a file of the player's that must stay as it is
    const char* store;
  };
  const Case cases[] = {
      {"a file where its folder should be", "file", "file/busgame/prefs.sqlite"},
      {"a folder at its path", "prefs.sqlite/photo.jpg", "prefs.sqlite"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    // For "file" the parent is the temporary folder, which is already there; for
    // "prefs.sqlite/photo.jpg" this makes a folder at the store's own path.
    fs::create_directories((dir / c.inTheWay).parent_path());
    WriteFile(dir / c.inTheWay, "the player's own file");
    const fs::path path = dir / c.store;

    Opened opened = OpenCollecting(path);
    ASSERT_EQ(opened.reports.size(), 1u);
    EXPECT_THAT(opened.reports[0], HasSubstr(path.string()));
    EXPECT_THAT(opened.reports[0], HasSubstr("memory"));
    EXPECT_TRUE(opened.store->InMemoryOnly());
    opened.store->SetInt("coinAmount", 40);
    opened.store->EndFrame();
    EXPECT_EQ(opened.store->GetInt("coinAmount"), 40);
    // A store in memory counts a frame as done when it ends, so writes do not pile up waiting for
    // a disk.
    EXPECT_EQ(opened.store->PendingWrites(), 0u);
    opened.store.reset();

    EXPECT_EQ(ReadFile(dir / c.inTheWay), "the player's own file");
    EXPECT_FALSE(fs::exists(WithSuffix(path, ".damaged-1")));
  }
}

TEST(DamagedStore, FolderIsCreatedForANewStore) {
  TempDir dir;
  const fs::path path = dir / "a" / "b" / "prefs.sqlite";
  Opened opened = OpenCollecting(path);
  EXPECT_THAT(opened.reports, testing::IsEmpty());
  opened.store->SetInt("Level_Unlock", 3);
  opened.store->EndFrame();
  EXPECT_TRUE(fs::exists(path));
  // The first store is still open and has not been drained: an ended frame must already be visible
  // to a second opening.
  EXPECT_EQ(SqlitePrefs::Open(path, {})->GetInt("Level_Unlock"), 3);
}

TEST(DamagedStore, AnEntryOfUnknownTypeIsIgnoredAndTheRestLoads) {
  TempDir dir;
  const fs::path path = dir / "prefs.sqlite";
  {
    auto store = SqlitePrefs::Open(path, {});
    store->SetInt("coinAmount", 700);
    store->SetString("nextEnergyTime", "later");
  }
  // The store above is closed by now. Each row breaks one rule: an unknown type 9, a number beyond
  // 32 bits, and a blob where text belongs.
  Sql(path,
      "INSERT INTO prefs VALUES('weird', 9, 1);"
      "INSERT INTO prefs VALUES('huge', 0, 5000000000);"
      "INSERT INTO prefs VALUES('blob', 2, x'00')");

  Opened opened = OpenCollecting(path);
  ASSERT_EQ(opened.reports.size(), 1u);
  EXPECT_THAT(opened.reports[0], HasSubstr("ignored 3"));
  // Bad rows in a sound table are skipped one by one; the file itself stays in place.
  EXPECT_FALSE(fs::exists(dir / "prefs.sqlite.damaged-1"));
  EXPECT_EQ(opened.store->GetInt("coinAmount"), 700);
  EXPECT_EQ(opened.store->GetString("nextEnergyTime"), "later");
  EXPECT_FALSE(opened.store->HasKey("weird"));
  EXPECT_FALSE(opened.store->HasKey("huge"));
  EXPECT_FALSE(opened.store->HasKey("blob"));
}

}  // namespace
