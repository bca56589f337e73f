// Per-level data of the career: the info line, the intro cut-scene timing, the HUD items and the
// paid help of each of the 20 levels, in one table indexed by the level (0 to 19).
#pragma once

#include <array>
#include <optional>
#include <span>
#include <string_view>

namespace career::levels {

inline constexpr int kLevelCount = 20;

// How the intro cut-scene runs once the loading panel has gone.
enum class IntroKind : unsigned char {
  SkipButton,  // wait `beforeSkip`, show the skip button, wait `introTime`, end
  PickUpCam,   // show the bus's pick-up camera for `introTime`, then end (no skip button)
  None,        // end at once
};

// What the HUD shows once the objectives are up.
enum class Hud : unsigned char {
  Untouched,     // leave the HUD as the scene has it
  CoinsOnly,     // coins shown, checkpoints hidden
  Checkpoint1,   // one security checkpoint to pass
  Checkpoint10,  // ten checkpoints to collect
  SpeedLimit,    // coins and checkpoints hidden, speed limit shown
  Transport,     // second transport objective shown, coins and checkpoints hidden
  Plain,         // coins and checkpoints hidden
};

// The paid help the level's help button buys.
enum class PaidHelp : unsigned char { None, Toll, Refuel, Puncture };

struct LevelRow {
  std::array<std::string_view, 2> info;  // the info line, appended piece by piece ("" = none)
  IntroKind intro;
  double beforeSkip;  // seconds from the cut-scene's start to the skip button
  double introTime;   // seconds from the skip button (or the camera) to the intro's end
  Hud hud;
  PaidHelp help;
};

// The row of a level, or nullopt outside 0 to 19.
std::optional<LevelRow> Row(int level);
std::span<const LevelRow> Rows();

}  // namespace career::levels
