// The store's promise: once EndFrame has returned, that frame's writes survive the process
// being killed. A child process runs a storm of writes and tells us each frame it has ended;
// we kill it at varied moments and check that the store opens cleanly and holds every frame
// it told us about, and nothing of a frame cut short.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <map>
#include <string>
#include <variant>

#include "runtime/prefs/sqlite_prefs.h"
#include "tests/unit/prefs/temp_dir.h"

namespace {

using host::PrefEntry;
using host::PrefType;
using prefs_test::TempDir;
using runtime::SqlitePrefs;

constexpr int kKeys = 300;
constexpr int kWritesPerFrame = 40;
constexpr int kRounds = 20;
// A writer runs this many frames at most, then waits to be killed: however late the test gets
// to kill it (a loaded machine), the frames to check stay few.
constexpr std::int32_t kMaxFramesPerRun = 2000;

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

// The child: goes on from the frame after the last one in the store until it is killed.
[[noreturn]] void RunStorm(const std::filesystem::path& path, int reportTo) {
  auto store = SqlitePrefs::Open(path, {});
  const std::int32_t first = store->GetInt("frame", -1) + 1;
  for (std::int32_t frame = first; frame < first + kMaxFramesPerRun; ++frame) {
    WriteFrame(*store, frame);
    store->EndFrame();
    if (write(reportTo, &frame, sizeof frame) != sizeof frame) _exit(3);
  }
  for (;;) pause();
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
    SCOPED_TRACE("round " + std::to_string(round));
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      close(fds[0]);
      RunStorm(path, fds[1]);
    }
    close(fds[1]);

    // Every fifth round kills the child while it opens the store; the others after a varied
    // number of frames, somewhere inside the frame that follows.
    const int framesBeforeKill = round % 5 == 0 ? 0 : 1 + (round * 37) % 50;
    std::int32_t ended = inStore;
    std::int32_t frame = 0;
    for (int seen = 0; seen < framesBeforeKill && ReadFrame(fds[0], frame); ++seen) ended = frame;
    kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    while (ReadFrame(fds[0], frame)) ended = frame;
    close(fds[0]);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
        << "the writer ended by itself, status " << status;

    std::vector<std::string> reports;
    auto store =
        SqlitePrefs::Open(path, [&reports](std::string_view line) { reports.emplace_back(line); });
    EXPECT_THAT(reports, testing::IsEmpty());
    // The frame after the last one reported may have been committed just before the kill.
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
