// The store's promise: once EndFrame has returned, that frame's writes survive the process
// being killed. A child process runs a storm of writes and tells us each frame it has ended;
// we kill it at varied moments and check that the store opens cleanly and holds every frame
// it told us about, and nothing of a frame cut short. In some rounds another program holds the
// database all along, so that the frames the child ends survive in the journal alone; in others
// the child empties its journal whenever its writer has caught up, so that kills land in the
// middle of emptyings too.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <variant>

#include "runtime/prefs/sqlite_prefs.h"
#include "tests/unit/runtime/prefs/database_holder.h"
#include "tests/unit/runtime/prefs/temp_dir.h"

namespace {

using host::PrefEntry;
using host::PrefType;
using prefs_test::DatabaseHolder;
using prefs_test::TempDir;
using runtime::SqlitePrefs;
namespace fs = std::filesystem;

constexpr int kKeys = 300;
constexpr int kWritesPerFrame = 40;
constexpr int kRounds = 20;
// A writer runs this many frames at most, then waits to be killed: however late the test gets
// to kill it (a loaded machine), the frames to check stay few.
constexpr std::int32_t kMaxFramesPerRun = 2000;
// What the writer tells once it has opened the store, before it waits for the go.
constexpr std::int32_t kOpened = -2;

std::string KeyName(int index) {
  if (index % 10 == 0) return "ключ \"" + std::to_string(index) + "\"";
  return "key" + std::to_string(index);
}

// The writes of one frame, a function of the frame number only. One key is written twice.
template <class Sink>
void WriteFrame(Sink& sink, std::int32_t frame) {
  for (int j = 0; j <= kWritesPerFrame; ++j) {
    const int index = (frame * 131 + (j % kWritesPerFrame) * 7) % kKeys;
    const std::string key = KeyName(index);
    switch (index % 3) {
      case 0:
        sink.SetInt(key, frame * 1000 + j);
        break;
      case 1:
        sink.SetFloat(key, static_cast<float>(frame) + static_cast<float>(j) / 64.0f);
        break;
      default:
        sink.SetString(key, "frame " + std::to_string(frame) + " write " + std::to_string(j));
        break;
    }
  }
  sink.SetInt("frame", frame);
}

// What the store must hold after a run of frames.
struct Model {
  void SetInt(const std::string& key, std::int32_t value) { values[key] = value; }
  void SetFloat(const std::string& key, float value) { values[key] = value; }
  void SetString(const std::string& key, std::string value) { values[key] = std::move(value); }
  std::map<std::string, std::variant<std::int32_t, float, std::string>> values;
};

void ExpectHolds(const SqlitePrefs& store, const Model& model) {
  const std::vector<PrefEntry> entries = store.Entries();
  ASSERT_EQ(entries.size(), model.values.size());
  auto expected = model.values.begin();
  for (const PrefEntry& entry : entries) {
    ASSERT_EQ(entry.key, expected->first);
    const auto& value = expected->second;
    switch (entry.type) {
      case PrefType::Int:
        EXPECT_EQ(value, decltype(expected->second)(entry.intValue)) << entry.key;
        break;
      case PrefType::Float:
        EXPECT_EQ(value, decltype(expected->second)(entry.floatValue)) << entry.key;
        break;
      case PrefType::String:
        EXPECT_EQ(value, decltype(expected->second)(entry.stringValue)) << entry.key;
        break;
    }
    ++expected;
  }
}

// The child: opens the store, says so, waits for the go, then goes on from the frame after the
// last one in the store until it is killed.
[[noreturn]] void RunStorm(const fs::path& path, int reportTo, int goFrom,
                           std::size_t emptyJournalAt) {
  auto store = SqlitePrefs::Open(path, {}, emptyJournalAt);
  if (write(reportTo, &kOpened, sizeof kOpened) != sizeof kOpened) _exit(3);
  char go = 0;
  if (read(goFrom, &go, 1) != 1) _exit(4);
  const std::int32_t first = store->GetInt("frame", -1) + 1;
  for (std::int32_t frame = first; frame < first + kMaxFramesPerRun; ++frame) {
    WriteFrame(*store, frame);
    store->EndFrame();
    if (write(reportTo, &frame, sizeof frame) != sizeof frame) _exit(3);
  }
  for (;;) pause();
}

// The store's files as the killed process left them, copied to dir: the checks open the copy,
// so that the next child finds the journal as it was and plays it into the database itself.
fs::path CopyStore(const fs::path& path, const TempDir& dir) {
  const fs::path copy = dir / "prefs.sqlite";
  for (const char* suffix : {"", "-wal", "-frames"}) {
    fs::path from = path;
    from += suffix;
    fs::path to = copy;
    to += suffix;
    if (fs::exists(from)) fs::copy_file(from, to, fs::copy_options::overwrite_existing);
  }
  return copy;
}

bool ReadFrame(int fd, std::int32_t& frame) {
  return read(fd, &frame, sizeof frame) == static_cast<ssize_t>(sizeof frame);
}

TEST(CrashSafety, EveryEndedFrameSurvivesTheProcessBeingKilled) {
  TempDir dir;
  const auto path = dir / "prefs.sqlite";
  std::int32_t inStore = -1;
  Model model;  // the writes of frames 0 to inStore
  for (int round = 0; round < kRounds; ++round) {
    // Every fifth round kills the child while it opens the store (and plays into it the frames
    // the last child left in the journal); the others after a varied number of frames,
    // somewhere inside the frame that follows. Every other round holds the database meanwhile.
    const bool whileOpening = round % 5 == 0;
    const bool held = round % 2 == 1;
    const bool emptying = round % 4 == 2;
    SCOPED_TRACE("round " + std::to_string(round) + (held ? ", database held" : "") +
                 (emptying ? ", emptying often" : ""));
    int reports[2];
    int go[2];
    ASSERT_EQ(pipe(reports), 0);
    ASSERT_EQ(pipe(go), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      close(reports[0]);
      close(go[1]);
      RunStorm(path, reports[1], go[0], emptying ? 1 : SqlitePrefs::kEmptyJournalAt);
    }
    close(reports[1]);
    close(go[0]);

    std::int32_t ended = inStore;
    std::int32_t frame = 0;
    std::optional<DatabaseHolder> holder;
    if (!whileOpening) {
      ASSERT_TRUE(ReadFrame(reports[0], frame));
      ASSERT_EQ(frame, kOpened);
      if (held) holder.emplace(path);
      ASSERT_EQ(write(go[1], "g", 1), 1);
      const int framesBeforeKill = 1 + (round * 37) % 50;
      for (int seen = 0; seen < framesBeforeKill && ReadFrame(reports[0], frame); ++seen) {
        ended = frame;
      }
    }
    kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    while (ReadFrame(reports[0], frame)) {
      if (frame != kOpened) ended = frame;
    }
    close(reports[0]);
    close(go[1]);
    holder.reset();
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
        << "the writer ended by itself, status " << status;

    TempDir check;
    std::vector<std::string> told;
    auto store = SqlitePrefs::Open(CopyStore(path, check),
                                   [&told](std::string_view line) { told.emplace_back(line); });
    EXPECT_THAT(told, testing::IsEmpty());
    // The frame after the last one reported may have been saved just before the kill.
    const std::int32_t stored = store->GetInt("frame", -1);
    ASSERT_TRUE(stored == ended || stored == ended + 1)
        << "store holds frame " << stored << ", last ended frame " << ended;
    for (std::int32_t next = inStore + 1; next <= stored; ++next) WriteFrame(model, next);
    inStore = stored;
    ExpectHolds(*store, model);
  }
  EXPECT_GT(inStore, kRounds);
}

}  // namespace
