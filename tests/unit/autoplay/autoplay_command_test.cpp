// `busgame autoplay career`: plays the career scene's levels along their routes, and says so
// plainly when the content has no career scene.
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
    dir_ =
        std::filesystem::temp_directory_path() /
        ("busgame-autoplay-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
         "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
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
  int Run(const std::string& args) {
    const std::filesystem::path out = dir_ / "out.txt";
    const std::string command = std::string(BUSGAME_BINARY) + " autoplay career --content " +
                                dir_.string() + " " + args + " > " + out.string() + " 2>&1";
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

// A career scene with the city and a bus at the start of level 3's route, facing along it.
TEST_F(AutoplayCommandTest, DrivesTheLevelsRouteToItsEnd) {
  Write("game.json", R"({"scenes": [{"name": "Splash", "file": "splash.json"},
                                     {"name": "New City1", "file": "city.json"}]})");
  Write("splash.json", R"({"objects": []})");
  Write("city.json", R"({"objects": [
    {"name": "City", "map": "maps/new_city1.tmj"},
    {"name": "Bus", "position": [780, 651.8, 150], "components": [
      {"type": "RigidBody"}, {"type": "Collider", "size": [2.5, 3, 11]},
      {"type": "VehicleController"}]}]})");
  EXPECT_EQ(Run("--level 3"), 0) << output;
  EXPECT_NE(output.find("level 3: point 5/5 reached"), std::string::npos) << output;
  EXPECT_NE(output.find("1 of 1 levels driven to the end"), std::string::npos) << output;
}

TEST_F(AutoplayCommandTest, ALevelWithoutARouteFails) {
  Write("game.json", R"({"scenes": [{"name": "Splash", "file": "splash.json"},
                                     {"name": "New City1", "file": "city.json"}]})");
  Write("splash.json", R"({"objects": []})");
  Write("city.json", R"({"objects": [
    {"name": "Bus", "components": [{"type": "RigidBody"}, {"type": "Collider"},
                                   {"type": "VehicleController"}]}]})");
  EXPECT_EQ(Run("--level 7"), 1);
  EXPECT_NE(output.find("level 7: no route \"Route 7\" to drive in \"New City1\""),
            std::string::npos)
      << output;
}

TEST_F(AutoplayCommandTest, ContentWithoutTheCareerSceneIsAClearFailure) {
  Write("game.json", R"({"scenes": [{"name": "Splash", "file": "splash.json"}]})");
  Write("splash.json", R"({"objects": []})");
  EXPECT_EQ(Run("--all"), 1);
  EXPECT_NE(output.find("the content has no scene \"New City1\" yet"), std::string::npos) << output;
}

}  // namespace
