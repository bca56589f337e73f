/*
 * Holds the fixed objective texts of the career levels and the part of the career manager that
 * puts them on screen. Two tables, both indexed by level number, are read through lookups that
 * give an empty result for a number outside them. objectext types a level's lines one by one, and
 * when they are done the sequence brings on the rain, if the level has it, and then the clock.
 * ShowObj2 later replaces the info panel's text with the level's next objective in one go.
 */
#include "career/briefing.h"

#include <array>
#include <string>

#include "career/game_play_manager.h"
#include "career/level_tables.h"
#include "foundation/briefing_typer.h"
#include "foundation/prefs_keys.h"
#include "host/log.h"
#include "host/prefs.h"

namespace career::briefing {

namespace {

using Lines = std::span<const std::string_view>;

// In this array and the ones below, each piece but the last ends in its own line break, because
// the pieces are appended as they stand. A line added at the end therefore needs a break added to
// the line before it. The arrays have static storage, so a span onto them stays valid while a
// briefing is being typed.
constexpr std::string_view k0[] = {"Welcome to Trevalia.\n", "Follow the on Boarding.\n",
                                   "Complete in 4 minutes."};
constexpr std::string_view k1[] = {"Complete the Route.\n", "Fill the Fuel\n",
                                   "Park the bus in the terminal\n", "Complete in 4 minutes."};
constexpr std::string_view k2[] = {
    "Pick passengers from bus stop\n", "Wait for the train to pass\n",
    "Drop passengers at destination.\n", "Complete the Route in 4 minutes."};
constexpr std::string_view k3[] = {"Complete the route\n", "Follow The Arrows\n",
                                   "Pick the passengers & drop them\n", "Complete in 4 minutes."};
constexpr std::string_view k4[] = {"Cross Toll plaza.\n", "Complete the Route.\n",
                                   "Drop the passengers in the city.\n", "Complete in 4 minutes."};
constexpr std::string_view k5[] = {"Drive the Bus to city\n", "Pick the passengers.\n",
                                   "Drop them in the city.\n", "Complete in 4 minutes."};
constexpr std::string_view k6[] = {"Complete the route\n", "Follow The Arrows\n",
                                   "Pass through security checkpoints\n", "Complete in 4 minutes."};
constexpr std::string_view k7[] = {"Drive throught the city.\n",
                                   "Collect as many coins as you can.\n", "Complete in 4 minutes."};
constexpr std::string_view k8[] = {"Complete the route\n", "Complete in 4 minutes\n",
                                   "Collect the checkpoints in given time."};
constexpr std::string_view k9[] = {"Complete the route\n", "Follow the Arrows\n",
                                   "Drop the passenger\n", "Complete in 4 minutes."};
constexpr std::string_view k10[] = {"Complete the route\n", "Complete in 4 minutes\n",
                                    "Pick the passenger\n", "Stop bus for tour\n",
                                    "Drop the passenger."};
constexpr std::string_view k11[] = {"Complete the route\n", "Follow The Arrows\n",
                                    "Speed Limit is 70\n", "Complete in 4 minutes."};
constexpr std::string_view k12[] = {"Complete the route\n", "Complete in 4 minutes\n",
                                    "Go to bus Station\n", "Wash the bus."};
constexpr std::string_view k13[] = {"Complete the route\n", "Complete in 4 minutes\n",
                                    "Pick the passengers & drop them."};
constexpr std::string_view k14[] = {"Complete the route\n", "Complete in 4 minutes\n",
                                    "Collect the bonus coins."};
constexpr std::string_view k15[] = {"Complete the route\n", "Complete in 4 minutes\n",
                                    "Refill your fuel\n", "Pick the Passenger."};
constexpr std::string_view k16[] = {"Complete the route\n", "Pick the passengers\n",
                                    "Complete in 4 minutes"};
constexpr std::string_view k17[] = {"Complete the route\n", "Complete in 4 minutes\n",
                                    "Pick the passengers\n", "Drop passengers on train station"};
constexpr std::string_view k18[] = {"Drive the Bus\n", "Complete in 4 minutes\n",
                                    "Pick the passengers\n", "Drop passengers"};
constexpr std::string_view k19[] = {"Drive the Bus\n", "Pick the passengers \n",
                                    "Complete path without Hitting Traffic\n",
                                    "Complete in 4 minutes"};

// The position is the level number, so entries must not be reordered. Rain falls on the odd levels
// from 5 to 15: entry 5 is {k5, true}, entry 6 is {k6, false}. An entry too many would not
// compile, but one too few would leave an empty briefing at the end.
constexpr std::array<Briefing, levels::kLevelCount> kBriefings{{
    {k0, false},  {k1, false}, {k2, false},  {k3, false},  {k4, false},  {k5, true},   {k6, false},
    {k7, true},   {k8, false}, {k9, true},   {k10, false}, {k11, true},  {k12, false}, {k13, true},
    {k14, false}, {k15, true}, {k16, false}, {k17, false}, {k18, false}, {k19, false},
}};

// Kept in the same level order as kBriefings: level 1 types k1 first and later shows "Now park the
// Bus at the terminal".
constexpr std::array<std::string_view, levels::kLevelCount> kNextObjectives{
    "Drop the Passengers at destination",
    "Now park the Bus at the terminal",
    "Drop passengers at destination\n",
    "Drop the passengers in the city.",
    "Drop the Passengers in the city",
    "Drop the Passengers in the city",
    "Pass through the security checkpoints",
    "Collect 250 coins",
    " Collect the checkpoints in given time",
    "Drop the passenger",
    "Drop the passenger at point",
    "Speed Limit is 70",
    "Wash the bus\n",
    "Pick the passengers & drop them",
    "Collect the coins",
    " Pick the Passenger",
    "Complete the path",
    "Drop passengers on train stationn",
    "Drop the passengers ",
    "Complete path without Hitting Traffic",
};

// Tested before the cast to std::size_t in both lookups, since a negative level would turn into a
// huge index there. 19 is the last level accepted.
bool InRange(int level) {
  return level >= 0 && level < levels::kLevelCount;
}

}  // namespace

Briefing ForLevel(int level) {
  if (!InRange(level)) return {Lines{}, false};
  return kBriefings[static_cast<std::size_t>(level)];
}

// The view points at a string literal, so the caller may keep it. An empty view makes ShowObj2
// blank the panel.
std::string_view NextObjective(int level) {
  if (!InRange(level)) return {};
  return kNextObjectives[static_cast<std::size_t>(level)];
}

}  // namespace career::briefing

// ------------------------------------------------------------------ the career manager's side

namespace career {

void GamePlayManager::objectext() {
  // A restart ends the briefing already typing (it stops at its next line) and types afresh.
  ++briefingRun_;
  // The counter must be raised before this call, because objectextSequence copies its value as the
  // number of the new run.
  StartSequence(objectextSequence());
}

host::Sequence GamePlayManager::objectextSequence() {
  // Copied so that the typing can tell whether it is still the newest. If run 3 is typing when
  // objectext raises briefingRun_ to 4, its test 3 == 4 fails, while the new run compares 4 with
  // 4.
  const unsigned run = briefingRun_;
  const briefing::Briefing text = briefing::ForLevel(Level_Index);
  return typer::TypeLines(
      Boxtext, text.lines, [this, run] { return run == briefingRun_; },
      [this, rain = text.rain] {
        // The flag is captured on its own because the local briefing is gone by the time this
        // callback runs.
        if (rain) RainnyDay();
        CLK->SetActive(true);
      });
}

void GamePlayManager::ShowObj2() {
  if (Info_Box)
    Info_Box->SetActive(true);
  else
    host::Log("GamePlayManager: Info_Box is not set");
  // Records the panel as open, so that the next CheckInfo closes it instead of opening it again.
  host::Prefs().SetInt(keys::Information_No, 1);
  if (Information)
    Information->SetText(briefing::NextObjective(Level_Index));
  else
    host::Log("GamePlayManager: Information is not set");
}

}  // namespace career
