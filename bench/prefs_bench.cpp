// What the save store costs the frame thread, and what its writer thread pays for a commit.
//
//   Read                a read of a key that is there: a hash lookup, no allocation.
//   Write               a write: the value is set in memory and its key marked for saving.
//   EndFrame/writes:N   the end of a frame that made N writes: its record encoded and copied
//                       into the journal's mapping; only that is timed. N=0 is the frame that
//                       wrote nothing.
//   Frame/writes:N      N writes and the end of their frame together, as the frame thread pays
//                       for them; the "per_write" counter is one write's share.
//                       In both, every 1024 frames the benchmark waits, untimed, for the writer to
//                       commit them (a game's frames come 16 ms apart and the writer commits every
//                       tenth of a second), so the journal is emptied now and then as in a game,
//                       and that is timed with the frame that does it.
//   Writer/writes:N     the writer thread's commit of one frame of N writes with full sync: the
//                       frame is ended, then waited for until it is in the database (Drain makes
//                       the writer commit at once instead of gathering frames).
//   SqlitePerWrite      for comparison: one autocommit transaction per write on the calling thread
//                       (the same table, WAL and 1 KiB pages; the statement prepared once), at
//                       synchronous=NORMAL: a write survives the process being killed once it
//                       returns, as a frame's writes do with the journal.
//   RewriteFile/fsync:F for comparison: the whole store (50 keys, one line each) written to a
//                       temporary file and renamed over the old one on every write, with (F=1)
//                       or without (F=0) an fsync before the rename.
//
// The keys are the game's fifty or so. All files live in a fresh temporary folder.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sqlite3.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "runtime/prefs/sqlite_prefs.h"

namespace {

namespace fs = std::filesystem;

class TempDir {
 public:
  TempDir() {
    std::string pattern = (fs::temp_directory_path() / "busgame-prefs-bench-XXXXXX").string();
    if (mkdtemp(pattern.data()) != nullptr) path_ = pattern;
  }
  ~TempDir() {
    std::error_code ec;
    if (!path_.empty()) fs::remove_all(path_, ec);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  fs::path operator/(const char* name) const { return path_ / name; }

 private:
  fs::path path_;
};

const char* const kGameKeys[] = {
    "coinAmount",
    "Level_Number",
    "Level_Unlock",
    "Current_Level",
    "LevelPark_Number",
    "LevelPark_Unlock",
    "Current_LevelP",
    "Level_Number_H",
    "Level_Unlock_H",
    "Current_Level_H",
    "Parking",
    "free",
    "FromMainMenu",
    "park",
    "Free",
    "PlayedLevel",
    "SelectedBus",
    "selectedBus",
    "Bus0",
    "Bus1",
    "Bus2",
    "Bus3",
    "Bus4",
    "Bus5",
    "controls",
    "SoundOn",
    "MusicOn",
    "Min",
    "Sec",
    "InFuel",
    "currentEnergy",
    "CurrentEnergy",
    "rewardReady",
    "nextEnergyTime",
    "lastEnergyTime",
    "Tutorial",
    "OnBoardCareer",
    "OnBoardParking",
    "Information_No",
    "PrivacyAccepted",
    "Offline",
    "DailyRewardDay",
    "DailyRewardTime",
    "NotifiedToday",
    "AdsRemoved",
    "RateShown",
    "SessionCount",
    "LastScene",
    "GarageOpened",
    "BestTime",
};
constexpr int kGameKeyCount = sizeof kGameKeys / sizeof kGameKeys[0];

// The store of this game: some fifty keys.
std::vector<std::string> GameKeys() {
  return {kGameKeys, kGameKeys + kGameKeyCount};
}

// The n-th write of a run: an int most of the time, now and then a float or a text, never the
// value the key already holds.
template <class Store>
void NthWrite(Store& store, const std::vector<std::string>& keys, std::int64_t n) {
  const std::string& key =
      keys[static_cast<std::size_t>(n * 7 % static_cast<std::int64_t>(keys.size()))];
  const auto value = static_cast<std::int32_t>(n);
  switch (n % 8) {
    case 0:
      store.SetFloat(key, static_cast<float>(value) * 0.25f);
      break;
    case 1:
      store.SetString(key, "2024-06-01 12:00:" + std::to_string(value % 60));
      break;
    default:
      store.SetInt(key, value);
  }
}

void PerWriteCounter(benchmark::State& state, std::int64_t writesPerIteration) {
  state.counters["per_write"] = benchmark::Counter(
      static_cast<double>(writesPerIteration),
      benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// A store holding every key of the game, committed.
std::unique_ptr<runtime::SqlitePrefs> FullStore(const TempDir& dir,
                                                const std::vector<std::string>& keys) {
  auto store = runtime::SqlitePrefs::Open(dir / "prefs.sqlite", {});
  for (std::int64_t n = 0; n < static_cast<std::int64_t>(keys.size()); ++n)
    NthWrite(*store, keys, n);
  store->EndFrame();
  return store;
}

void Read(benchmark::State& state) {
  TempDir dir;
  const std::vector<std::string> keys = GameKeys();
  auto store = FullStore(dir, keys);
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(store->GetInt(keys[i], 0));
    i = i + 1 == keys.size() ? 0 : i + 1;
  }
}
BENCHMARK(Read);

// Ints, as most of the game's writes are; every one changes its key's value.
void Write(benchmark::State& state) {
  TempDir dir;
  const std::vector<std::string> keys = GameKeys();
  auto store = FullStore(dir, keys);
  std::size_t i = 0;
  std::int32_t value = 0;
  for (auto _ : state) {
    store->SetInt(keys[i], ++value);
    i = i + 1 == keys.size() ? 0 : i + 1;
  }
  benchmark::ClobberMemory();
}
BENCHMARK(Write);

// Frames between two waits for the writer in EndFrame and Frame.
constexpr std::int64_t kFramesPerDrain = 1024;

void EndFrame(benchmark::State& state) {
  TempDir dir;
  const std::vector<std::string> keys = GameKeys();
  auto store = FullStore(dir, keys);
  const std::int64_t writesPerFrame = state.range(0);
  std::int64_t n = 0;
  std::int64_t frames = 0;
  for (auto _ : state) {
    for (std::int64_t i = 0; i < writesPerFrame; ++i) NthWrite(*store, keys, n++);
    const auto start = std::chrono::steady_clock::now();
    store->EndFrame();
    const auto end = std::chrono::steady_clock::now();
    state.SetIterationTime(std::chrono::duration<double>(end - start).count());
    if (++frames % kFramesPerDrain == 0 && !store->Drain()) state.SkipWithError("a commit failed");
  }
  if (store->PendingWrites() != 0 || !store->Drain()) state.SkipWithError("a save failed");
}
BENCHMARK(EndFrame)->ArgName("writes")->Arg(0)->Arg(1)->Arg(20)->UseManualTime();

void Frame(benchmark::State& state) {
  TempDir dir;
  const std::vector<std::string> keys = GameKeys();
  auto store = FullStore(dir, keys);
  const std::int64_t writesPerFrame = state.range(0);
  std::int64_t n = 0;
  std::int64_t frames = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    for (std::int64_t i = 0; i < writesPerFrame; ++i) NthWrite(*store, keys, n++);
    store->EndFrame();
    const auto end = std::chrono::steady_clock::now();
    state.SetIterationTime(std::chrono::duration<double>(end - start).count());
    if (++frames % kFramesPerDrain == 0 && !store->Drain()) state.SkipWithError("a commit failed");
  }
  if (store->PendingWrites() != 0 || !store->Drain()) state.SkipWithError("a save failed");
  PerWriteCounter(state, writesPerFrame);
}
BENCHMARK(Frame)->ArgName("writes")->Arg(1)->Arg(20)->UseManualTime();

void Writer(benchmark::State& state) {
  TempDir dir;
  const std::vector<std::string> keys = GameKeys();
  auto store = FullStore(dir, keys);
  const std::int64_t writesPerFrame = state.range(0);
  std::int64_t n = 0;
  for (auto _ : state) {
    for (std::int64_t i = 0; i < writesPerFrame; ++i) NthWrite(*store, keys, n++);
    store->EndFrame();
    if (!store->Drain()) state.SkipWithError("a commit failed");
  }
}
BENCHMARK(Writer)->ArgName("writes")->Arg(1)->Arg(20)->UseRealTime();

// One autocommit transaction per write.
class SqlitePerWriteStore {
 public:
  explicit SqlitePerWriteStore(const fs::path& path) {
    sqlite3_open(path.c_str(), &db_);
    sqlite3_exec(db_, "PRAGMA page_size = 1024", nullptr, nullptr, nullptr);
    sqlite3_exec(db_, "PRAGMA journal_mode = WAL", nullptr, nullptr, nullptr);
    sqlite3_exec(db_, "PRAGMA synchronous = NORMAL", nullptr, nullptr, nullptr);
    sqlite3_exec(db_,
                 "CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY NOT NULL, "
                 "type INTEGER NOT NULL, value) WITHOUT ROWID",
                 nullptr, nullptr, nullptr);
    sqlite3_prepare_v2(db_,
                       "INSERT INTO prefs(key, type, value) VALUES(?1, ?2, ?3) ON CONFLICT(key) "
                       "DO UPDATE SET type = excluded.type, value = excluded.value",
                       -1, &upsert_, nullptr);
  }
  ~SqlitePerWriteStore() {
    sqlite3_finalize(upsert_);
    sqlite3_close(db_);
  }
  SqlitePerWriteStore(const SqlitePerWriteStore&) = delete;
  SqlitePerWriteStore& operator=(const SqlitePerWriteStore&) = delete;

  void SetInt(const std::string& key, std::int32_t value) {
    Bind(key, 0);
    sqlite3_bind_int(upsert_, 3, value);
    Run();
  }
  void SetFloat(const std::string& key, float value) {
    Bind(key, 1);
    sqlite3_bind_double(upsert_, 3, static_cast<double>(value));
    Run();
  }
  void SetString(const std::string& key, const std::string& value) {
    Bind(key, 2);
    sqlite3_bind_text(upsert_, 3, value.data(), static_cast<int>(value.size()), SQLITE_STATIC);
    Run();
  }

 private:
  void Bind(const std::string& key, int type) {
    sqlite3_bind_text(upsert_, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    sqlite3_bind_int(upsert_, 2, type);
  }
  void Run() {
    if (sqlite3_step(upsert_) != SQLITE_DONE) abort();
    sqlite3_reset(upsert_);
  }

  sqlite3* db_ = nullptr;
  sqlite3_stmt* upsert_ = nullptr;
};

void SqlitePerWrite(benchmark::State& state) {
  TempDir dir;
  SqlitePerWriteStore store(dir / "prefs.sqlite");
  const std::vector<std::string> keys = GameKeys();
  std::int64_t n = 0;
  for (auto _ : state) NthWrite(store, keys, n++);
  PerWriteCounter(state, 1);
}
BENCHMARK(SqlitePerWrite)->UseRealTime();

// The whole store rewritten to a temporary file and renamed over the old one on every write.
class RewriteFileStore {
 public:
  RewriteFileStore(const fs::path& path, bool fsync)
      : path_(path), temp_(path.string() + ".tmp"), fsync_(fsync) {}

  void SetInt(const std::string& key, std::int32_t value) {
    Put(key, "int", std::to_string(value));
  }
  void SetFloat(const std::string& key, float value) { Put(key, "float", std::to_string(value)); }
  void SetString(const std::string& key, const std::string& value) { Put(key, "string", value); }

 private:
  void Put(const std::string& key, const char* type, const std::string& value) {
    std::string& line = lines_[key];
    line = key;
    line += '\t';
    line += type;
    line += '\t';
    line += value;
    line += '\n';
    std::string text;
    for (const auto& [name, entry] : lines_) text += entry;
    const int fd = open(temp_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0 || write(fd, text.data(), text.size()) != static_cast<ssize_t>(text.size())) abort();
    if (fsync_ && fsync(fd) != 0) abort();
    close(fd);
    if (rename(temp_.c_str(), path_.c_str()) != 0) abort();
  }

  fs::path path_;
  fs::path temp_;
  bool fsync_;
  std::map<std::string, std::string> lines_;
};

void RewriteFile(benchmark::State& state) {
  TempDir dir;
  RewriteFileStore store(dir / "prefs.txt", state.range(0) != 0);
  const std::vector<std::string> keys = GameKeys();
  std::int64_t n = 0;
  for (std::int64_t i = 0; i < kGameKeyCount; ++i) NthWrite(store, keys, n++);  // all 50 keys
  for (auto _ : state) NthWrite(store, keys, n++);
  PerWriteCounter(state, 1);
}
BENCHMARK(RewriteFile)->ArgName("fsync")->Arg(0)->Arg(1)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
