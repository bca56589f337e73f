// `busgame prefs list|get|set`, run as the player's shell would run it.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <stdio.h>
#include <sys/wait.h>

#include <bit>
#include <cstdint>
#include <string>
#include <vector>

#include "runtime/prefs/sqlite_prefs.h"
#include "tests/unit/runtime/prefs/temp_dir.h"

namespace {

using prefs_test::ReadFile;
using prefs_test::TempDir;
using testing::HasSubstr;

// Wraps the word in single quotes, inside which the shell takes each character literally except
// the quote itself. That one is written by closing the quotes, adding an escaped quote and opening
// them again, so it's becomes 'it'\''s'. An empty word becomes '' and stays an argument of its
// own, which setting an empty string needs.
std::string ShellQuote(const std::string& word) {
  std::string out = "'";
  for (const char c : word) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

// The code stays -1 when the command could not be started or did not exit normally; no real exit
// status is negative, so such a run fails every check on the code.
struct Outcome {
  int code = -1;
  std::string out;
  std::string err;
};

class PrefsCommand : public testing::Test {
 protected:
  // Runs `busgame prefs ARGS... --prefs <our store>`.
  Outcome Prefs(const std::vector<std::string>& args) const {
    // Built by appending: "text" + std::string trips a false -Wrestrict in GCC 12 at -O3.
    std::string command = ShellQuote(BUSGAME_BINARY);
    command += " prefs";
    for (const std::string& arg : args) {
      command += ' ';
      command += ShellQuote(arg);
    }
    command += " --prefs ";
    command += ShellQuote(store_.string());
    // Stderr goes to a file because popen carries stdout only. The shell empties that file at each
    // run, so err holds the messages of one run and not those before it.
    command += " 2>";
    command += ShellQuote(errors_.string());
    Outcome run;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return run;
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) run.out.append(buffer, n);
    // The pipe has been read to its end by now, so the command cannot be stuck writing to it.
    // pclose waits for the process, so the error file is complete when it is read, and returns a
    // wait status that still has to be decoded into an exit code.
    const int status = pclose(pipe);
    run.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.err = ReadFile(errors_);
    return run;
  }

  // Declared first because the two paths below are built from it, and members are initialized in
  // the order of their declaration.
  TempDir dir_;
  std::filesystem::path store_ = dir_ / "prefs.sqlite";  // where the command is pointed
  std::filesystem::path errors_ = dir_ / "stderr.txt";
};

TEST_F(PrefsCommand, SetGetAndListRoundTrip) {
  ASSERT_EQ(Prefs({"set", "coinAmount", "--int", "-60"}).code, 0);
  ASSERT_EQ(Prefs({"set", "SoundOn", "--float", "0.3"}).code, 0);
  ASSERT_EQ(Prefs({"set", "next time", "--string", "say \"hi\"\\\n\t\x01"}).code, 0);
  ASSERT_EQ(Prefs({"set", "Café", "--string", ""}).code, 0);

  const Outcome list = Prefs({"list"});
  EXPECT_EQ(list.code, 0);
  // Keys come out in byte order, not in the order they were set: C, S, c, n. A key with a space is
  // quoted, while the accented one is printed bare.
  EXPECT_EQ(list.out,
            "Café string \"\"\n"
            "SoundOn float 0.3\n"
            "coinAmount int -60\n"
            "\"next time\" string \"say \\\"hi\\\"\\\\\\n\\t\\x01\"\n");

  struct Get {
    std::vector<std::string> args;
    std::string printed;
  };
  // A value of another type counts as absent: SoundOn holds 0.3, so reading it as an int prints
  // the default 1. With no default given, coinAmount read as a string prints the empty string, and
  // the exit code is still 0.
  const Get gets[] = {
      {{"get", "SoundOn", "--int", "--default", "1"}, "1\n"},
      {{"get", "SoundOn", "--float", "--default", "1"}, "0.3\n"},
      {{"get", "coinAmount", "--int"}, "-60\n"},
      {{"get", "coinAmount", "--string"}, "\"\"\n"},
      {{"get", "absent", "--string", "--default", "x y"}, "\"x y\"\n"},
      {{"get", "absent", "--float", "--default", "-2.5"}, "-2.5\n"},
  };
  for (const Get& get : gets) {
    SCOPED_TRACE(testing::PrintToString(get.args));
    const Outcome run = Prefs(get.args);
    EXPECT_EQ(run.code, 0) << run.err;
    EXPECT_EQ(run.out, get.printed);
  }

  // The game reads exactly what was set.
  const auto store = runtime::SqlitePrefs::Open(store_, {});
  EXPECT_EQ(store->GetFloat("SoundOn"), 0.3f);
  EXPECT_EQ(store->GetString("next time"), "say \"hi\"\\\n\t\x01");
}

TEST_F(PrefsCommand, FloatsPrintedReadBackExactly) {
  // Each text strains the conversion in its own way: 0.1 has no exact binary form, 16777217 is
  // 2^24 + 1 and falls between two floats, then come the highest float, one that rounds to the
  // smallest denormal, and a zero whose sign must survive.
  for (const char* text : {"0.1", "16777217", "3.4028235e+38", "1e-45", "-0"}) {
    SCOPED_TRACE(text);
    ASSERT_EQ(Prefs({"set", "f", "--float", text}).code, 0);
    const float stored = runtime::SqlitePrefs::Open(store_, {})->GetFloat("f");
    const Outcome printed = Prefs({"get", "f", "--float"});
    // The printed text ends in a newline, which is cut off before it is passed back as a value.
    ASSERT_EQ(Prefs({"set", "g", "--float", printed.out.substr(0, printed.out.size() - 1)}).code,
              0);
    // Compared by bits because -0 == 0 holds for floats and would hide a lost sign.
    EXPECT_EQ(std::bit_cast<std::uint32_t>(runtime::SqlitePrefs::Open(store_, {})->GetFloat("g")),
              std::bit_cast<std::uint32_t>(stored));
  }
}

TEST_F(PrefsCommand, BadInputExitsWithTwoAndSaysWhy) {
  struct Bad {
    std::vector<std::string> args;
    std::string message;
  };
  // 2147483648 is one more than the highest 32-bit int, and 1e39 is beyond the highest float,
  // about 3.4e38.
  const Bad cases[] = {
      {{"set", "coinAmount", "--int", "2147483648"}, "not a 32-bit integer"},
      {{"set", "coinAmount", "--int", "12abc"}, "not a 32-bit integer"},
      {{"set", "coinAmount", "--int", "1.5"}, "not a 32-bit integer"},
      {{"set", "SoundOn", "--float", "0.3x"}, "not a 32-bit float"},
      {{"set", "SoundOn", "--float", "1e39"}, "not a 32-bit float"},
      {{"set", "coinAmount", "5"}, "exactly one of"},
      {{"set", "coinAmount", "--int", "--string", "5"}, "exactly one of"},
      {{"get", "coinAmount"}, "exactly one of"},
      {{"get", "coinAmount", "--int", "--default", "lots"}, "not a 32-bit integer"},
      {{}, "give a command: list, get or set"},
      {{"frob"}, "unknown command \"frob\""},
      {{"get"}, "key is required"},
      {{"set", "coinAmount", "--int"}, "value is required"},
      {{"set", "coinAmount", "--int", "5", "6"}, "not expected: 6"},
      {{"list", "coinAmount"}, "not expected: coinAmount"},
  };
  for (const Bad& bad : cases) {
    SCOPED_TRACE(testing::PrintToString(bad.args));
    const Outcome run = Prefs(bad.args);
    EXPECT_EQ(run.code, 2);
    EXPECT_THAT(run.err, HasSubstr(bad.message));
    EXPECT_EQ(run.out, "");
  }
  // None of the rejected set commands left a value behind.
  EXPECT_EQ(Prefs({"list"}).out, "");
}

TEST_F(PrefsCommand, WorksBesideARunningGame) {
  auto game = runtime::SqlitePrefs::Open(store_, {});
  game->SetInt("coinAmount", 75);
  game->EndFrame();
  // The game's last frame is seen at once, applied to the database or not; what the command
  // sets goes into the database beside the game's own writes.
  EXPECT_EQ(Prefs({"get", "coinAmount", "--int"}).out, "75\n");
  ASSERT_EQ(Prefs({"set", "Tutorial", "--int", "1"}).code, 0);
  // This write gets no EndFrame, so the 80 expected below depends on closing the store to save it.
  // The store was opened before the command set Tutorial, and closing it must not undo that.
  game->SetInt("coinAmount", 80);
  game.reset();

  const auto store = runtime::SqlitePrefs::Open(store_, {});
  EXPECT_EQ(store->GetInt("coinAmount"), 80);
  EXPECT_EQ(store->GetInt("Tutorial"), 1);
}

TEST_F(PrefsCommand, SetThatCannotBeSavedExitsWithOne) {
  // A regular file stands where a folder is needed, so the store's folder cannot be made whatever
  // rights the user running the test has.
  prefs_test::WriteFile(dir_ / "file", "a file where the store's folder should be");
  store_ = dir_ / "file" / "prefs.sqlite";
  const Outcome run = Prefs({"set", "coinAmount", "--int", "5"});
  EXPECT_EQ(run.code, 1);
  EXPECT_THAT(run.err, HasSubstr("coinAmount could not be saved"));
}

}  // namespace
