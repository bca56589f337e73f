// The objective texts the main menu shows beside its level list for the selected career or
// parking level, and the two timed sequences of the main menu controller that write them. The
// controller starts them with its own objects: its objectextAtCareer(i) and
// objectextAtParking() return these.
#pragma once

#include <string_view>

#include "host/components.h"
#include "host/object.h"
#include "host/ref.h"
#include "host/sequence.h"

namespace menus::menu_briefing {

// Seconds between selecting a level and its text appearing.
inline constexpr double kTextDelay = 0.2;

// A career level's objective as the box receives it.
struct CareerObjective {
  std::string_view text;      // written first
  std::string_view appended;  // then added to the box's text; empty for all but one level
  bool atOnce = false;        // written before the wait rather than after it
};

// The objective of career level 0 to 19; nothing (an empty text) outside.
CareerObjective CareerText(int level);
// The objective of parking level 0 to 19; empty outside.
std::string_view ParkingText(int level);

// Shows the career panel, empties its box and writes the objective of career level `i`:
// at once for the levels that have it so, otherwise after the delay.
host::Sequence objectextAtCareer(host::Ref<host::GameObject> LevelTexts,
                                 host::Ref<host::Text> CareerBoxtext, int i);

// Writes the objective of the saved parking level into the parking box after the delay; the
// box keeps its old text until then.
host::Sequence objectextAtParking(host::Ref<host::Text> ParkingBoxtext);

}  // namespace menus::menu_briefing
