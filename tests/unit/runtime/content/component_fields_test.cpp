// The scenario runner reaches the fields of built-in components through their declarations: set
// and expect field round-trip, enumerations take their words, and refused values are reported.
#include <gtest/gtest.h>

#include <sstream>

#include "game/register_game.h"
#include "sim/runner.h"

namespace {

struct Case {
  const char* lines;  // after the career city is open
  int exitCode;
  int passed;          // expectations that held
  const char* output;  // a part of what the runner prints ("": anything)
};

TEST(ComponentFields, SetAndExpectFieldReadTheDeclarations) {
  game::RegisterGameClasses();
  const Case cases[] = {
      {"set GamePlayManager.coinText.fontSize 40\n"
       "expect field GamePlayManager.coinText.fontSize 40\n"
       "set GamePlayManager.coinText.text \"123\"\n"
       "expect text GamePlayManager.coinText \"123\"\n"
       "expect field GamePlayManager.coinText.text \"123\"\n",
       0, 3, ""},
      {"set SoundHandler.BGAudio.volume 0.25\n"
       "expect audio SoundHandler.BGAudio volume 0.25\n"
       "expect field SoundHandler.BGAudio.volume 0.25\n"
       "expect not field SoundHandler.BGAudio.volume 1\n",
       0, 3, ""},
      // The bus's rigid body, through the object the minimap follows.
      {"expect field MiniMap.Player.constraints none\n"
       "set MiniMap.Player.constraints rotation\n"
       "expect bus constraints rotation\n"
       "expect field MiniMap.Player.constraints rotation\n"
       "set MiniMap.Player.drag 2\n"
       "expect bus drag 2\n",
       0, 4, ""},
      {"set MiniMap.Player.constraints frozen\n", 2, 0,
       "constraints is one of none, position, rotation, all, not frozen"},
      {"expect field GamePlayManager.coinText.fontSise 40\n", 2, 0, "fontSise"},
      {"set GamePlayManager.coinText.fontSize 1.5\n", 2, 0, "whole number"},
      {"set SoundHandler.BGAudio.volume -1\n", 1, 0,
       "set SoundHandler.BGAudio.volume: must not be negative"},
  };
  for (const Case& c : cases) {
    std::ostringstream out;
    sim::Runner runner({BUSGAME_SOURCE_CONTENT, std::nullopt, false}, out);
    const std::string script = std::string("launch\nrun 3\nprefs int Level_Unlock 7\n") +
                               "prefs int Level_Number 7\nscene \"New City1\"\nframes 1\n" +
                               c.lines;
    sim::ScriptResult result = runner.RunText(script, "fields.scn");
    EXPECT_EQ(result.exitCode, c.exitCode) << c.lines << out.str();
    EXPECT_EQ(result.passed, c.passed) << c.lines << out.str();
    EXPECT_NE(out.str().find(c.output), std::string::npos) << c.lines << out.str();
  }
}

}  // namespace
