/*
 * Holds the objective texts of both modes in tables indexed by level number, and writes the
 * selected one into a menu text box through timed sequences. The career sequence gets its level as
 * an argument, shows its panel and clears the box first; the parking one reads the saved level and
 * touches the box only after the wait. Both check the level before the table lookup and check the
 * box again after waiting, because the scene can change while they are suspended.
 */
#include "menus/menu_briefing.h"

#include <array>
#include <cstddef>
#include <string>

#include "foundation/prefs_keys.h"
#include "host/log.h"
#include "host/prefs.h"

namespace menus::menu_briefing {
namespace {

// Sizes both tables and bounds IsLevel(). An entry's position is its level number, so inserting
// one shifts the levels after it. A table with too few entries still compiles, its tail filled
// with empty ones.
constexpr int kLevels = 20;

// By career level number.
constexpr std::array<CareerObjective, kLevels> kCareer = {{
    {"Welcome to Trevalia. Follow the on boarding to get to know the game.", {}, false},
    {"Your bus might ran out of fuel. Go to fuel station for refueling and then park the bus at "
     "terminal.",
     {},
     false},
    {"Don't rush, wait for the train to pass and then drop the passengers at bus stop.\n",
     {},
     true},
    {"Bus to Route No 3 had an accident. Pick up the passengers of that bus and drop them at "
     "their destination.",
     {},
     false},
    {"Drop the passengers in the city.\n", "You have to pay toll tax to enter in city.", false},
    {"Pick up the passengers and drop them in the city. Collect the coins on your way", {}, false},
    {"Pass through the security checkpoint. Let the Officer inspect your bus.", {}, false},
    {"Explore the city and collect bonus coins. Collect as many coins as you can.\n", {}, false},
    {"Drive the bus throught the city while passing through all the check flags.\n", {}, false},
    {"Drive the passenger to destination point. Drop the passengers.\n", {}, false},
    {"Pick the tourist. Drive throught the city while providing the tourists on boarding and "
     "drop the tourists.\n",
     {},
     true},
    {"It's heavily raining. Avoid over speeding while driving. Speed Limit is 70 Km/h", {}, false},
    {"While exploring the city your bus is quite mucky. Drive to the service station and wash "
     "your bus.\n",
     {},
     false},
    {"Pick the passengers & drop them\n", {}, false},
    {"Collect the coins\n", {}, false},
    {"Collect the checkpoints in given time\n", {}, false},
    {"Complete the path\n", {}, false},
    {"Drop passengers on train station\n", {}, false},
    {"Drop passengers\n", {}, false},
    {" Complete path without Hitting Traffic\n", {}, false},
}};

// By parking level number.
constexpr std::array<std::string_view, kLevels> kParking = {
    " Reach at the final point\n",
    " Reach at the destination\n",
    " Complete the level\n",
    " Be a smart driver\n",
    "Reach at the final point\n",
    " Reach at the final point\n",
    " Reach at the final point\n",
    " Reach at the destination\n",
    " Be a smart driver & complete the level\n",
    " Complete path without Hitting hurdles\n",
    " Be a smart driver & Complete path without Hitting hurdles\n",
    "Reach at the destination & Complete path without Hitting hurdles\n",
    "Be a smart driver & complete the level \n",
    " Complete the path without Hitting hurdles\n",
    "Reach at the destination & Complete path without Hitting hurdles\n",
    "Reach at the final point\n",
    " Complete the path\n",
    "Reach at the destination\n",
    "Reach at the final point\n",
    " Complete the path without Hitting Hurdles\n",
};

// Must be asked before the casts to size_t below, where -1 would turn into a huge index.
bool IsLevel(int level) {
  return level >= 0 && level < kLevels;
}

// Writes the objective into the box, the appended part after the box's text as it then stands.
void Write(host::Text* box, const CareerObjective& objective) {
  // Level 4 is the one with an appended part: its text ends in a newline, so the toll sentence
  // starts on a line of its own.
  box->SetText(objective.text);
  if (!objective.appended.empty()) box->SetText(box->text() + std::string(objective.appended));
}

}  // namespace

// The result is a copy whose views point at string literals, so it stays valid while a sequence is
// suspended.
CareerObjective CareerText(int level) {
  return IsLevel(level) ? kCareer[static_cast<std::size_t>(level)] : CareerObjective{};
}

std::string_view ParkingText(int level) {
  return IsLevel(level) ? kParking[static_cast<std::size_t>(level)] : std::string_view{};
}

host::Sequence objectextAtCareer(host::Ref<host::GameObject> LevelTexts,
                                 host::Ref<host::Text> CareerBoxtext, int i) {
  if (!LevelTexts || !CareerBoxtext) {
    host::Log("PopUpMenus: no career objective panel or text");
    co_return;
  }
  LevelTexts->SetActive(true);
  // Cleared before the wait, or the previously selected level's objective would stay visible for
  // the 0.2 s.
  CareerBoxtext->SetText("");
  // A level such as 20 or -1 leaves the panel open with an empty box.
  if (!IsLevel(i)) co_return;
  const CareerObjective objective = CareerText(i);
  // Levels 2 and 10 take this path. The wait after the write changes nothing on screen; it makes
  // the sequence last as long as for the other levels.
  if (objective.atOnce) {
    Write(CareerBoxtext.get(), objective);
    co_await host::WaitForSeconds(kTextDelay);
    co_return;
  }
  co_await host::WaitForSeconds(kTextDelay);
  // The text object may have been destroyed during the wait, so the check at the top no longer
  // holds.
  if (!CareerBoxtext) co_return;
  Write(CareerBoxtext.get(), objective);
}

host::Sequence objectextAtParking(host::Ref<host::Text> ParkingBoxtext) {
  // Read before the wait: a level saved during the 0.2 s does not change which text this sequence
  // writes.
  const int level = host::Prefs().GetInt(keys::LevelPark_Number, 0);
  if (!IsLevel(level)) co_return;
  co_await host::WaitForSeconds(kTextDelay);
  // This one check covers both a box that was missing from the start and one destroyed during the
  // wait.
  if (!ParkingBoxtext) {
    host::Log("PopUpMenus: no parking objective text");
    co_return;
  }
  ParkingBoxtext->SetText(ParkingText(level));
}

}  // namespace menus::menu_briefing
