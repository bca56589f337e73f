// The save store as the running game has it: what a frame writes is saved when the frame is over,
// with no flush by the game, and trouble with the store is told in the host log.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <memory>
#include <string>

#include "game/register_game.h"
#include "runtime/engine.h"
#include "runtime/prefs/sqlite_prefs.h"
#include "tests/unit/runtime/prefs/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using prefs_test::TempDir;
using runtime::SqlitePrefs;
using testing::Contains;
using testing::HasSubstr;

constexpr double kFrame = 1.0 / 60.0;

std::unique_ptr<runtime::Engine> StartGame(const fs::path& prefsPath) {
  game::RegisterGameClasses();
  runtime::EngineOptions options;
  options.contentDir = BUSGAME_SOURCE_CONTENT;
  options.prefsPath = prefsPath;
  std::string error;
  auto engine = runtime::Engine::Create(std::move(options), error);
  EXPECT_NE(engine, nullptr) << error;
  if (engine) engine->Launch();
  return engine;
}

TEST(GameStore, AFrameWritesAreInTheFileWhenItEnds) {
  TempDir dir;
  const fs::path path = dir / "prefs.sqlite";
  auto game = StartGame(path);
  ASSERT_NE(game, nullptr);
  game->Frame(kFrame);

  game->prefs().SetInt("coinAmount", 1234);
  game->prefs().SetFloat("SoundOn", 0.3f);
  EXPECT_FALSE(SqlitePrefs::Open(path, {})->HasKey("coinAmount"));  // its frame is not over
  game->Frame(kFrame);

  // The game still runs and has flushed nothing: the files alone hold the frame's writes.
  const auto other = SqlitePrefs::Open(path, {});
  EXPECT_EQ(other->GetInt("coinAmount"), 1234);
  EXPECT_EQ(other->GetFloat("SoundOn"), 0.3f);

  // The database itself has them a moment later, once the store's writer has applied the frame.
  ASSERT_TRUE(dynamic_cast<SqlitePrefs&>(game->prefs()).Drain());
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  sqlite3_stmt* read = nullptr;
  ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT value FROM prefs WHERE key = 'coinAmount'", -1, &read,
                               nullptr),
            SQLITE_OK);
  ASSERT_EQ(sqlite3_step(read), SQLITE_ROW);
  EXPECT_EQ(sqlite3_column_int(read, 0), 1234);
  sqlite3_finalize(read);
  sqlite3_close(db);
}

TEST(GameStore, ADamagedStoreIsToldInTheLogAndTheGamePlaysOn) {
  TempDir dir;
  const fs::path path = dir / "prefs.sqlite";
  prefs_test::WriteFile(path, "this is no save store, just some text in its place");
  {
    auto game = StartGame(path);
    ASSERT_NE(game, nullptr);
    EXPECT_THAT(game->world().logLines(), Contains(HasSubstr("set aside")));
    game->prefs().SetInt("coinAmount", 50);
    game->Frame(kFrame);
  }
  EXPECT_THAT(prefs_test::ReadFile(dir / "prefs.sqlite.damaged-1"), HasSubstr("no save store"));
  EXPECT_EQ(SqlitePrefs::Open(path, {})->GetInt("coinAmount"), 50);
}

TEST(GameStore, ACommitThatFailsMidGameIsToldInTheLog) {
  TempDir dir;
  const fs::path path = dir / "prefs.sqlite";
  auto game = StartGame(path);
  ASSERT_NE(game, nullptr);
  game->Frame(kFrame);

  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &other), SQLITE_OK);
  // The store's writer may be committing the frame just ended: wait for it.
  sqlite3_busy_timeout(other, 10000);
  ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
  auto& store = dynamic_cast<SqlitePrefs&>(game->prefs());
  game->prefs().SetInt("coinAmount", 70);
  game->Frame(kFrame);
  // The store's writer meets the lock moments after the frame; the game's thread tells it.
  EXPECT_FALSE(store.Drain());
  sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
  sqlite3_close(other);

  EXPECT_THAT(game->world().logLines(), Contains(HasSubstr("could not save")));
  game->Frame(kFrame);
  EXPECT_TRUE(store.Drain());
  EXPECT_THAT(game->world().logLines(), Contains(HasSubstr("saving again")));
  EXPECT_EQ(SqlitePrefs::Open(path, {})->GetInt("coinAmount"), 70);
}

}  // namespace
