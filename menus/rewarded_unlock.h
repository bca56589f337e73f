// The menu's rewarded unlock: the shared advert-loading overlay comes up, a rewarded advert is
// asked for, and five seconds later the screen's reward handler subscribes to the reward event
// and the advert is shown if it loaded. The overlay and its message belong to the menu
// controller ("PopUpMenus"), found by its bound fields.
#pragma once

#include <string_view>

#include "host/sequence.h"
#include "services/admob_manager.h"

namespace menus {

// How the sequence ends.
enum class RewardedUnlockEnd {
  // An advert on screen ends it and the overlay stays until the handler hides it; without one
  // the message says "Ad not available" for a second and the overlay closes.
  KeepOverlayWhileShowing,
  // The overlay closes a second after the show, advert or not, with no message of its own.
  CloseAfterASecond,
};

// Runs on the behaviour the handler belongs to (start it with that behaviour's StartSequence,
// so it ends with it). The handler is added once however often the sequence runs, and stays
// subscribed until it removes itself or its object is destroyed: a reward earned later anywhere
// in the menu still reaches it.
host::Sequence RewardedUnlock(services::RewardHandler handler, RewardedUnlockEnd end);

// The menu's overlay and message.
void ShowRewardOverlay(bool shown);
void SetRewardMessage(std::string_view text);

// Writes `text` into one of the menu controller's text fields ("Coinsshow", "Coinsmode").
void SetMenuText(std::string_view field, std::string_view text);

inline constexpr std::string_view kMenuController = "PopUpMenus";
inline constexpr std::string_view kAdLoadingMessage = "Wait! Ad is loading";
inline constexpr std::string_view kAdNotAvailable = "Ad not available";
inline constexpr double kRewardedLoadWait = 5;
inline constexpr double kOverlayCloseWait = 1;

}  // namespace menus
