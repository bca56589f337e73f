// The command line: unknown words are named, a missing folder is a usage error, and what
// `prefs list` prints `prefs set` and `prefs get --default` take back, dashes and all.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

class CommandLineTest : public ::testing::Test {
 protected:
  CommandLineTest() {
    dir_ = std::filesystem::temp_directory_path() /
           ("busgame-cli-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
            "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
  }
  ~CommandLineTest() override { std::filesystem::remove_all(dir_); }

  // Runs busgame with these arguments; its exit code, its output (both streams) in output_.
  int Run(const std::string& args) {
    const std::filesystem::path out = dir_ / "out.txt";
    const std::string command =
        std::string(BUSGAME_BINARY) + " " + args + " > " + out.string() + " 2>&1";
    const int status = std::system(command.c_str());
    std::ifstream in(out);
    std::stringstream s;
    s << in.rdbuf();
    output_ = s.str();
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  std::string Store() const { return " --prefs " + (dir_ / "prefs.sqlite").string(); }

  std::filesystem::path dir_;
  std::string output_;
};

TEST_F(CommandLineTest, AnUnknownCommandIsNamed) {
  EXPECT_EQ(Run("frob"), 2);
  EXPECT_NE(output_.find("unknown command \"frob\""), std::string::npos) << output_;
  EXPECT_NE(output_.find("play, sim, prefs, validate, autoplay"), std::string::npos) << output_;
}

TEST_F(CommandLineTest, ValidatingAMissingFolderIsAUsageError) {
  const std::string missing = (dir_ / "nowhere").string();
  for (const std::string& args : {"validate " + missing, "validate --content " + missing}) {
    EXPECT_EQ(Run(args), 2) << args;
    EXPECT_NE(output_.find(missing + " is not a folder"), std::string::npos) << output_;
  }
  // A folder that is there but holds a bad game is a content fault.
  std::filesystem::create_directories(dir_ / "bad");
  std::ofstream(dir_ / "bad/game.json") << "{";
  EXPECT_EQ(Run("validate " + (dir_ / "bad").string()), 1) << output_;
}

TEST_F(CommandLineTest, ValuesThatStartWithADashAreValues) {
  ASSERT_EQ(Run("prefs set Name --string -x" + Store()), 0) << output_;
  ASSERT_EQ(Run("prefs set Speed --float -inf" + Store()), 0) << output_;
  ASSERT_EQ(Run("prefs set Coins --int -5" + Store()), 0) << output_;
  ASSERT_EQ(Run("prefs set Dash --string" + Store() + " -- --int"), 0) << output_;
  ASSERT_EQ(Run("prefs list" + Store()), 0) << output_;
  EXPECT_EQ(output_, "Coins int -5\nDash string \"--int\"\nName string \"-x\"\nSpeed float -inf\n");
  // What list printed goes back in.
  ASSERT_EQ(Run("prefs set Speed2 --float -inf" + Store()), 0) << output_;
  ASSERT_EQ(Run("prefs get Speed2 --float" + Store()), 0) << output_;
  EXPECT_EQ(output_, "-inf\n");

  struct Case {
    std::string args;
    std::string printed;
  };
  const Case defaults[] = {
      {"prefs get Absent --float --default -inf", "-inf\n"},
      {"prefs get Absent --int --default -7", "-7\n"},
      {"prefs get Absent --string --default -x", "\"-x\"\n"},
      {"prefs get Absent --string --default=-y", "\"-y\"\n"},
  };
  for (const Case& c : defaults) {
    EXPECT_EQ(Run(c.args + Store()), 0) << c.args << "\n" << output_;
    EXPECT_EQ(output_, c.printed) << c.args;
  }
}

TEST_F(CommandLineTest, ADefaultWithoutItsValueIsRefused) {
  for (const std::string& args : {"prefs get Coins --int --default" + Store(),
                                  "prefs get Coins --int --default" + Store() + " --default 1",
                                  "prefs get Coins --default --int" + Store()}) {
    EXPECT_EQ(Run(args), 2) << args;
    EXPECT_NE(output_.find("prefs get: --default needs a value"), std::string::npos) << args << "\n"
                                                                                     << output_;
  }
  // The store named after it was not taken for the default: nothing was made there.
  EXPECT_FALSE(std::filesystem::exists(dir_ / "prefs.sqlite"));
}

}  // namespace
