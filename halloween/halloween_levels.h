// The Halloween levels' data: how long each level's intro cut scene runs, the briefing lines,
// where the boarding and alighting scenes put the bus, the fuel stop's place, and which levels
// have thunder, the toll and the collectable counter. The pose tables use the career's stop
// pose (career/stop_scenes.h); the Halloween bus is one bus, so a placed pose has one position.
#pragma once

#include <array>
#include <optional>
#include <span>
#include <string_view>

#include "career/stop_scenes.h"

namespace halloween::levels {

// Halloween levels 0 to 19.
inline constexpr int kLevelCount = career::stops::kLevelCount;

// The intro cut scene: shown for `beforeSkip` seconds, then with the skip control for
// `withSkip` seconds.
struct IntroTimes {
  double beforeSkip;
  double withSkip;
};
// None from level 19 on (and below 0): the briefing follows the cut scene at once.
std::optional<IntroTimes> Intro(int level);

// The level's briefing lines, typed one after another; none from level 20 on (and below 0).
std::span<const std::string_view> Briefing(int level);

// The briefing of this level ends by showing the collectable counter.
inline constexpr int kCounterLevel = 7;
// Thunder plays over these levels.
bool HasThunder(int level);
// The toll is paid in this level only.
inline constexpr int kTollLevel = 4;
// The boarding scene ends (fade, bus released, controls back) in these levels only.
bool PickUpSceneCloses(int level);

// The last level after which the main menu opens the Halloween level selection; later levels go
// back to the mode selection.
inline constexpr int kLastLevelBackToLevels = 9;

using career::stops::StopPose;
inline constexpr std::array<StopPose, kLevelCount> kPickUpPoses = [] {
  using career::stops::detail::Place;
  std::array<StopPose, kLevelCount> p{};
  p[0] = Place({492.16f, 651.85f, 683.02f}, {492.16f, 651.85f, 683.02f}, -55.71f);
  p[2] = Place({-58.54f, 651.88f, -637.24f}, {-58.54f, 651.88f, -637.24f}, 90);
  p[3] = Place({780.09f, 651.8f, 311.34f}, {780.09f, 651.8f, 311.34f}, 0);
  p[4] = Place({-154.48f, 651.83f, 400.43f}, {-154.48f, 651.83f, 400.43f}, 133);
  p[5] = Place({182.1f, 651.8f, 419.91f}, {182.1f, 651.8f, 419.91f}, 90);
  return p;
}();

inline constexpr std::array<StopPose, kLevelCount> kDropOffPoses = [] {
  using career::stops::detail::Place;
  using career::stops::detail::Turn;
  std::array<StopPose, kLevelCount> p{};
  p[0] = Place({272.88f, 651.76f, 664.23f}, {272.88f, 651.76f, 664.23f}, -139.6f);
  p[2] = Place({248.84f, 651.8f, -364.6f}, {248.84f, 651.8f, -364.6f}, 90);
  p[4] = Place({182.5f, 651.8f, 420.3f}, {182.5f, 651.8f, 420.3f}, 89.26f);
  p[5] = Place({523.96f, 651.8f, 520.99f}, {523.96f, 651.8f, 520.99f}, 78);
  p[9] = Turn(0);
  p[10] = Turn(123);
  return p;
}();

// Where the fuel stop's dialogue puts the bus (a world pose).
inline constexpr career::stops::FixedPose kFuelStopPose = {{405.93f, 652.14f, 562.73f}, 156.03f};

}  // namespace halloween::levels
