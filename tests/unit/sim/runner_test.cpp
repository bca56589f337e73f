// The scenario runner's reading of scripts: numbers out of range and runs longer than allowed are
// refused with the file and line, a byte-order mark is skipped, and the bus takes the same
// volumes and paths as the contract gives it. Plays the runtime's own fixture content.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>

#include "host/behaviour.h"
#include "sim/runner.h"
#include "sim/script.h"

namespace {

// A behaviour with a list field for indexed references; no scene carries it.
class Ledger : public host::BehaviourOf<Ledger> {
 public:
  static constexpr std::string_view kClassName = "Ledger";
  static void Bind(host::Binder<Ledger>& b) { b.Field("entries", &Ledger::entries); }
  std::vector<int> entries;
};

[[maybe_unused]] const bool kRegistered = [] {
  host::Classes().Add<Ledger>();
  return true;
}();

const std::filesystem::path kContent =
    std::filesystem::path(BUSGAME_TEST_SUPPORT).parent_path() / "scenarios/runtime/content";

struct Outcome {
  int exitCode;
  std::string output;
};

Outcome Play(const std::string& script, double maxRunSeconds = 0) {
  sim::RunOptions o;
  o.contentDir = kContent;
  if (maxRunSeconds > 0) o.maxRunSeconds = maxRunSeconds;
  std::ostringstream out;
  sim::Runner runner(o, out);
  sim::ScriptResult r = runner.RunText(script, "test.scn");
  return {r.exitCode, out.str()};
}

TEST(RunnerTest, RefusesNumbersOutOfRangeAndRunsTooLongWithTheLine) {
  struct Case {
    const char* script;
    const char* message;
  };
  const Case cases[] = {
      {"launch\nrun 1e9\n", "test.scn:2: run 1e9 is longer than a run may be (1d"},
      {"launch\nrun 1e7\n", "test.scn:2: run 1e7 is longer than a run may be (1d"},
      {"launch\nrun 2d\n", "test.scn:2: run 2d is longer than a run may be (1d"},
      {"launch\nframes 2147483648\n", "test.scn:2: frames 2147483648 is longer than a run may be"},
      {"launch\nframes 99999999999999999999\n", "test.scn:2: a number of frames is out of range"},
      // At 1 frame a second a day is 86400 frames.
      {"framerate 1\nlaunch\nframes 86401\n", "test.scn:3: frames 86401 is longer than"},
      {"launch\nclock advance 1e20\n", "test.scn:2: clock advance takes at most 100 years"},
      {"launch\nexpect active Ledger.child[99999999999]\n",
       "test.scn:2: index 99999999999 is out of range"},
      {"launch\nexpect field Ledger.entries[2147483648] 1\n",
       "test.scn:2: index 2147483648 is out of range"},
      {"launch\nexpect active bus.child[4294967296]\n",
       "test.scn:2: index 4294967296 is out of range"},
  };
  for (const Case& c : cases) {
    Outcome o = Play(c.script);
    EXPECT_EQ(o.exitCode, 2) << c.script << o.output;
    EXPECT_NE(o.output.find(c.message), std::string::npos) << c.script << o.output;
    EXPECT_EQ(o.output.find("stoi"), std::string::npos) << o.output;
  }
}

TEST(RunnerTest, TheRunLimitCanBeRaised) {
  // A day at 1 frame a second is allowed; more is allowed when the limit is raised.
  EXPECT_EQ(Play("framerate 1\nlaunch\nframes 86400\nexpect scene \"Yard\"\n").exitCode, 0);
  Outcome o = Play("framerate 1\nlaunch\nrun 2d\nexpect scene \"Yard\"\n", 3 * 86400);
  EXPECT_EQ(o.exitCode, 0) << o.output;
  o = Play("framerate 1\nlaunch\nrun 4d\n", 3 * 86400);
  EXPECT_EQ(o.exitCode, 2) << o.output;
  EXPECT_NE(o.output.find("test.scn:3: run 4d is longer than a run may be (3d"), std::string::npos)
      << o.output;
}

TEST(RunnerTest, WholeNumbersOutOfTheIntRangeAreRefused) {
  for (const char* script :
       {"launch\ncall /Bus.Anything 2147483648\n", "launch\nset Ledger.entries[0] 1e20\n"}) {
    Outcome o = Play(script);
    EXPECT_EQ(o.exitCode, 2) << script << o.output;
    EXPECT_NE(o.output.find("test.scn:2: "), std::string::npos) << o.output;
    EXPECT_NE(o.output.find("int range"), std::string::npos) << o.output;
  }
}

TEST(RunnerTest, AByteOrderMarkIsSkipped) {
  Outcome o = Play("\xEF\xBB\xBFlaunch\nexpect scene \"Yard\"\n");
  EXPECT_EQ(o.exitCode, 0) << o.output;
  // Only at the very start: elsewhere it is part of a word.
  o = Play("launch\n\xEF\xBB\xBFlaunch\n");
  EXPECT_EQ(o.exitCode, 2) << o.output;
}

TEST(RunnerTest, BusStayAndExitMakeABareVolumeAsEnterDoes) {
  for (const char* what : {"enter", "stay", "exit"}) {
    Outcome o = Play(std::string("launch\nbus ") + what + " Nowhere\nexpect exists /Nowhere\n");
    EXPECT_EQ(o.exitCode, 0) << what << "\n" << o.output;
    EXPECT_NE(o.output.find("a bare one was made at the bus"), std::string::npos) << o.output;
  }
}

TEST(RunnerTest, TheBusTakesChildAndFieldPaths) {
  // The fixture's bus has no children; its collider is solid and its drag 0.5.
  Outcome o = Play(
      "launch\n"
      "expect gone bus.child[0]\n"
      "expect field bus.isTrigger false\n"
      "expect field bus.drag 0.5\n"
      "set bus.drag 2\n"
      "expect bus drag 2\n"
      "expect field bus.drag 2\n");
  EXPECT_EQ(o.exitCode, 0) << o.output;
  o = Play("launch\nexpect exists bus.child[0]\n");
  EXPECT_EQ(o.exitCode, 1) << o.output;
  EXPECT_NE(o.output.find("no child 0"), std::string::npos) << o.output;
  o = Play("launch\nexpect field bus.nosuchfield 1\n");
  EXPECT_EQ(o.exitCode, 2) << o.output;
  EXPECT_NE(o.output.find("test.scn:2: no class has a field nosuchfield"), std::string::npos)
      << o.output;
}

}  // namespace
