// The menu tour: from launch, a player's round of the main menu. It shows every page (the
// opening page, the mode page, the three level lists, the garage, the daily reward, the gift
// calendar, the settings, the exit confirmation, which it cancels), claims the daily gift, lets
// the simulated wall clock move on a day and claims the next one, unlocks a locked mode with
// rewarded adverts watched on the simulated advert network before opening its level list, claims
// the calendar's gift when one is ready, buys a bus in the garage (claiming the daily gifts of the
// days after first while the coins are too few), and changes the control scheme and the music
// volume. It reports one line for each thing it saw or did. What it knows of the menu comes from
// its table in menu_tour.cpp; the game it sees only through the host.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "runtime/engine.h"

namespace autoplay {

struct TourResult {
  int pagesShown = 0;  // the tour's pages, each counted once
  int giftsClaimed = 0;
  int modesUnlocked = 0;  // locked modes unlocked with rewarded adverts to reach their lists
  int busesBought = 0;
  bool everyBusOwned = false;  // nothing left to buy
  int settingsStored = 0;
  bool exitCancelled = false;
  std::string why;  // what went wrong, when something did
  // Every page shown, every gift and bus, both settings and the cancelled exit.
  bool complete() const;
};

// The tour on the engine (launched, its start-up not yet played): every line goes to `say`.
TourResult TourMenus(runtime::Engine& engine, const std::function<void(const std::string&)>& say);

// The number of pages the tour shows (each counted once).
int TourPages();

}  // namespace autoplay
