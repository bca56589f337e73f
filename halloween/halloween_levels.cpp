/*
 * Holds the fixed intro times, briefing texts and level lists, and answers lookups by level
 * number. The tables are compile-time constants indexed by level, and the two level lists are
 * searched by value. Levels outside a table yield an empty result or false, so callers can pass a
 * saved number without checking it first.
 */
#include "halloween/halloween_levels.h"

#include <algorithm>

namespace halloween::levels {

namespace {

// The position is the level number. There are 19 entries, so level 19 has no times. Level 8 runs 1
// + 11.5 = 12.5 seconds.
constexpr std::array<IntroTimes, 19> kIntro{{
    {2, 5},     // 0
    {1, 5},     // 1
    {2, 5},     // 2
    {1, 8},     // 3
    {1, 11},    // 4
    {1, 8},     // 5
    {1, 4.5},   // 6
    {1, 3},     // 7
    {1, 11.5},  // 8
    {1, 9},     // 9
    {1, 14},    // 10
    {1, 7},     // 11
    {1, 12},    // 12
    {1, 11.4},  // 13
    {1, 5},     // 14
    {1, 6},     // 15
    {1, 12.4},  // 16
    {1, 7.5},   // 17
    {1, 5},     // 18
}};

// The lines, each exactly as it is typed.
constexpr std::string_view kRoute = "Complete the route\n";
// Differs from kRoute in its capital and full stop, so the two cannot be merged without changing
// what is typed.
constexpr std::string_view kRouteCap = "Complete the Route.\n";
// Has no newline because it closes a briefing wherever it is used; kInFourLine is the form for use
// before further lines.
constexpr std::string_view kInFour = "Complete in 4 minutes.";
constexpr std::string_view kInFourLine = "Complete in 4 minutes\n";
constexpr std::string_view kArrows = "Follow The Arrows\n";

// These arrays need static storage, since kBriefings keeps views of them rather than copies. Their
// lengths may differ: level 0 has three lines, level 10 has five.
constexpr std::string_view k0[] = {"Welcome to Trevalia.\n", "Follow the on Boarding.\n", kInFour};
constexpr std::string_view k1[] = {kRouteCap, "Fill the Fuel\n", "Park the bus in the terminal\n",
                                   kInFour};
constexpr std::string_view k2[] = {
    "Pick passengers from bus stop\n", "Wait for the train to pass\n",
    "Drop passengers at destination.\n", "Complete the Route in 4 minutes."};
constexpr std::string_view k3[] = {"Complete the route\n", kArrows,
                                   "Pick the passengers & drop them\n", kInFour};
constexpr std::string_view k4[] = {"Cross Toll plaza.\n", kRouteCap,
                                   "Drop the passengers in the city.\n", kInFour};
constexpr std::string_view k5[] = {"Drive the Bus to city\n", "Pick the passengers.\n",
                                   "Drop them in the city.\n", kInFour};
constexpr std::string_view k6[] = {kRoute, kArrows, "Pass through security checkpoints\n", kInFour};
constexpr std::string_view k7[] = {"Drive throught the city.\n",
                                   "Hit as many Pumpkins as you can.\n", kInFour};
constexpr std::string_view k8[] = {kRoute, kInFourLine, "Collect the checkpoints in given time."};
constexpr std::string_view k9[] = {kRoute, "Follow the Arrows\n", "Drop the passenger\n", kInFour};
constexpr std::string_view k10[] = {kRoute, kInFourLine, "Pick the passenger\n",
                                    "Stop bus for tour\n", "Drop the passenger."};
constexpr std::string_view k11[] = {kRoute, kArrows, "Speed Limit is 70\n", kInFour};
constexpr std::string_view k12[] = {kRoute, kInFourLine, "Go to bus Station\n", "Wash the bus."};
constexpr std::string_view k13[] = {kRoute, kInFourLine, "Pick the passengers & drop them."};
constexpr std::string_view k14[] = {kRoute, kInFourLine, "Collect the bonus coins."};
constexpr std::string_view k15[] = {kRoute, kInFourLine, "Refill your fuel\n",
                                    "Pick the Passenger."};
constexpr std::string_view k16[] = {kRoute, "Pick the passengers\n", "Complete in 4 minutes"};
constexpr std::string_view k17[] = {kRoute, kInFourLine, "Pick the passengers\n",
                                    "Drop passengers on train station"};
constexpr std::string_view k18[] = {"Drive the Bus\n", kInFourLine, "Pick the passengers\n",
                                    "Drop passengers"};
constexpr std::string_view k19[] = {"Drive the Bus\n", "Pick the passengers \n",
                                    "Complete path without Hitting Traffic\n",
                                    "Complete in 4 minutes"};

// The order ties each text to its level, so an insertion shifts all later briefings. A missing
// entry at the end would compile and give an empty briefing.
constexpr std::array<std::span<const std::string_view>, kLevelCount> kBriefings{
    {k0, k1, k2, k3, k4, k5, k6, k7, k8, k9, k10, k11, k12, k13, k14, k15, k16, k17, k18, k19}};

// The array size is deduced, so adding a level means adding its number; order does not matter to
// the search.
constexpr std::array kThunderLevels = {1, 3, 5, 7, 9};
// The same levels that are given a placed pose in kPickUpPoses.
constexpr std::array kClosingPickUpLevels = {0, 2, 3, 4, 5};

// A template because lists of different lengths are different array types.
template <class Table>
bool Holds(const Table& table, int level) {
  return std::find(table.begin(), table.end(), level) != table.end();
}

}  // namespace

std::optional<IntroTimes> Intro(int level) {
  // The negative test must come before the cast, which would wrap. Level 18 gives {1, 5}; level 19
  // gives nullopt, which callers can tell apart from zero waits.
  if (level < 0 || level >= static_cast<int>(kIntro.size())) return std::nullopt;
  return kIntro[static_cast<std::size_t>(level)];
}

std::span<const std::string_view> Briefing(int level) {
  if (level < 0 || level >= kLevelCount) return {};
  // The view points at static data, so it stays valid for a typing sequence that outlives this
  // call.
  return kBriefings[static_cast<std::size_t>(level)];
}

bool HasThunder(int level) {
  // Needs no range check, as an unknown level is simply not found: 7 gives true, 11 gives false.
  return Holds(kThunderLevels, level);
}

bool PickUpSceneCloses(int level) {
  return Holds(kClosingPickUpLevels, level);
}

}  // namespace halloween::levels
