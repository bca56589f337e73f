// `busgame play --frames-out DIR --every N`: the picture of every Nth frame as a PNG named by its
// frame, each the same picture `--screenshot` takes of that frame, the last frame's kept in both
// places when it is one of them.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

namespace {

class FramesOutTest : public ::testing::Test {
 protected:
  FramesOutTest() {
    dir_ = std::filesystem::temp_directory_path() /
           ("busgame-frames-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
            "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
  }
  ~FramesOutTest() override { std::filesystem::remove_all(dir_); }

  // Plays without any display; the exit code, both streams in output_.
  int Play(const std::string& args) {
    const std::filesystem::path out = dir_ / "out.txt";
    const std::string command = "env SDL_VIDEODRIVER=dummy " + std::string(BUSGAME_BINARY) +
                                " play " + args + " > " + out.string() + " 2>&1";
    const int status = std::system(command.c_str());
    output_ = Read(out);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  static std::string Read(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  std::set<std::string> Saved() const {
    std::set<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir_ / "clip"))
      names.insert(e.path().filename().string());
    return names;
  }

  std::filesystem::path dir_;
  std::string output_;
};

// From launch: the start-up screen at frame 100, the menu by frame 200.
TEST_F(FramesOutTest, EveryNthFrameIsSavedAsTheScreenshotOfThatFrame) {
  const std::string clip = (dir_ / "clip").string(), last = (dir_ / "last.png").string();
  ASSERT_EQ(Play("--frames 201 --every 100 --frames-out " + clip + " --screenshot " + last), 0)
      << output_;
  EXPECT_EQ(Saved(),
            (std::set<std::string>{"frame-000000.png", "frame-000100.png", "frame-000200.png"}))
      << output_;
  EXPECT_NE(output_.find("3 frames saved in " + clip), std::string::npos) << output_;
  // The last frame is one of them: its picture in both files.
  const std::string lastPicture = Read(last);
  ASSERT_EQ(lastPicture.substr(0, 4), "\x89PNG");
  EXPECT_TRUE(Read(dir_ / "clip/frame-000200.png") == lastPicture);
  // A frame between: the picture a screenshot of it takes, not the last frame's.
  const std::string between = (dir_ / "between.png").string();
  ASSERT_EQ(Play("--frames 101 --screenshot " + between), 0) << output_;
  EXPECT_TRUE(Read(dir_ / "clip/frame-000100.png") == Read(between));
  EXPECT_FALSE(Read(between) == lastPicture);
}

TEST_F(FramesOutTest, NeedsFramesToPlay) {
  EXPECT_EQ(Play("--frames-out " + (dir_ / "clip").string()), 2);
  EXPECT_NE(output_.find("--frames-out needs --frames or --demo"), std::string::npos) << output_;
  EXPECT_EQ(Play("--every 5 --frames 10 --screenshot " + (dir_ / "a.png").string()), 2) << output_;
}

}  // namespace
