// `busgame autoplay career`: plays career levels as a player would and reports each one; says so
// plainly when the content cannot be played.
#include <unistd.h>

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

class AutoplayCommandTest : public ::testing::Test {
 protected:
  AutoplayCommandTest() {
    dir_ = std::filesystem::temp_directory_path() /
           ("busgame-autoplay-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_ / "maps");
    std::filesystem::copy_file(std::filesystem::path(BUSGAME_SOURCE_CONTENT) / "maps/new_city1.tmj",
                               dir_ / "maps/new_city1.tmj");
  }
  ~AutoplayCommandTest() override { std::filesystem::remove_all(dir_); }

  void Write(const std::string& name, const std::string& text) {
    std::ofstream(dir_ / name) << text;
  }
  // Runs the program; its exit code, and its output in `output`.
  int Run(const std::string& args, const std::string& content = {}) {
    return RunProgram("autoplay career --content " + (content.empty() ? dir_.string() : content) +
                      " " + args);
  }
  int RunProgram(const std::string& args) {
    const std::filesystem::path out = dir_ / "out.txt";
    const std::string command =
        std::string(BUSGAME_BINARY) + " " + args + " > " + out.string() + " 2>&1";
    int status = std::system(command.c_str());
    std::ifstream in(out);
    std::stringstream s;
    s << in.rdbuf();
    output = s.str();
    return WEXITSTATUS(status);
  }

  std::filesystem::path dir_;
  std::string output;
};

// A level of the game's own career, played from a fresh store: the completion pay, the level-end
// screen's pay for the stopwatch time, the toll taken on the way, and the unlock.
TEST_F(AutoplayCommandTest, PlaysATollLevelOfTheCareerToItsEnd) {
  ASSERT_EQ(Run("--level 4 --prefs " + (dir_ / "store.sqlite").string(), BUSGAME_SOURCE_CONTENT), 0)
      << output;
  EXPECT_NE(output.find("level 4: completed, stopwatch "), std::string::npos) << output;
  // 1000 for the completion, 4000 or 3000 by the stopwatch minute, less the toll's 100.
  const bool paid = output.find("coins 0 -> 4900, unlock 0 -> 0") != std::string::npos ||
                    output.find("coins 0 -> 3900, unlock 0 -> 0") != std::string::npos;
  EXPECT_TRUE(paid) << output;
}

// The menu tour on a store of its own: its report, what the store keeps, and a second tour
// that goes on from there.
TEST_F(AutoplayCommandTest, TheMenuTourKeepsItsProgressInTheStore) {
  const std::string store = (dir_ / "tour.sqlite").string();
  const std::string tour =
      std::string("autoplay menus --content ") + BUSGAME_SOURCE_CONTENT + " --prefs " + store;
  ASSERT_EQ(RunProgram(tour), 0) << output;
  EXPECT_NE(output.find("bus bought: bus 1 for 5000 coins (coins 5000 -> 0)\n"), std::string::npos)
      << output;
  EXPECT_NE(output.find("10 of 10 pages shown, 5 gifts claimed, 2 modes unlocked, 1 bus bought, "
                        "2 settings stored; "
                        "coins 0 -> 0\n"),
            std::string::npos)
      << output;
  ASSERT_EQ(RunProgram("prefs get Bus1 --int --prefs " + store), 0) << output;
  EXPECT_EQ(output, "1\n");
  ASSERT_EQ(RunProgram(tour), 0) << output;
  EXPECT_NE(output.find("gift claimed: day 5, "), std::string::npos) << output;
  EXPECT_NE(output.find("bus bought: bus 2 "), std::string::npos) << output;
}

// Content whose career scene has no level manager: nothing to play, and the reason is given.
TEST_F(AutoplayCommandTest, ACareerSceneWithoutALevelFails) {
  Write("game.json", R"({"scenes": [{"name": "Startup", "file": "empty.json"},
                                   {"name": "New City1", "file": "empty.json"}]})");
  Write("empty.json", R"({"objects": [{"name": "Nothing"}]})");
  EXPECT_EQ(Run("--level 7"), 1);
  EXPECT_NE(output.find("level 7: failed (no bus in the career scene)"), std::string::npos)
      << output;
}

TEST_F(AutoplayCommandTest, ContentWithoutTheCareerSceneIsAClearFailure) {
  Write("game.json", R"({"scenes": [{"name": "Startup", "file": "empty.json"}]})");
  Write("empty.json", R"({"objects": [{"name": "Nothing"}]})");
  EXPECT_EQ(Run("--all"), 1);
  EXPECT_NE(output.find("the content has no scene \"New City1\""), std::string::npos) << output;
}

}  // namespace
