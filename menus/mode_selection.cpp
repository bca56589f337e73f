/*
 * Keeps the locks and the advert countdowns of the mode page. A button operation starts a sequence
 * that gives RewardedUnlock one reward handler; each call of that handler takes one off its
 * counter and, at zero, stores the unlock in the preferences, refreshes the locks and sends an
 * analytics event. The counters live in the object while the unlocks live in the preferences, so
 * partial progress goes with the page and a finished unlock stays.
 */
#include "menus/mode_selection.h"

#include <string>

#include "foundation/prefs_keys.h"
#include "host/prefs.h"
#include "menus/rewarded_unlock.h"
#include "services/admob_manager.h"
#include "services/analytics_events.h"

namespace menus {

namespace {

namespace ev = services::analytics;

inline constexpr std::string_view kRewardGranted = "Reward Granted";

// Only a stored 1 counts as unlocked; any other value reads as locked.
bool Unlocked(std::string_view key) {
  return host::Prefs().GetInt(key) == 1;
}

}  // namespace

void ModeSelection::Bind(host::Binder<ModeSelection>& b) {
  b.Field("FreeLock", &ModeSelection::FreeLock);
  b.Field("ParkingLock", &ModeSelection::ParkingLock);
  b.Field("PackLock", &ModeSelection::PackLock);
  b.Field("freeAd", &ModeSelection::freeAd);
  b.Field("ParkingAd", &ModeSelection::ParkingAd);
  b.Field("PackAd", &ModeSelection::PackAd);
  b.Field("Granted", &ModeSelection::Granted);
  b.Op("UpdateUI", &ModeSelection::UpdateUI);
  b.Op("UnlockFreeMode", &ModeSelection::UnlockFreeMode);
  b.Op("UnlockParkingMode", &ModeSelection::UnlockParkingMode);
  b.Op("UnclockPack", &ModeSelection::UnclockPack);
  b.Op("FreeModeUnlocked", &ModeSelection::FreeModeUnlocked);
  b.Op("ParkingModeUnlocked", &ModeSelection::ParkingModeUnlocked);
  b.Op("PackUnlocked", &ModeSelection::PackUnlocked);
  b.Instance("ins", &ins);
}

void ModeSelection::Start() {
  ins = this;
  // The pack's lock is settled here and in PackUnlocked, since UpdateUI leaves it alone. Here it
  // depends on the two modes only, not on who owns the bus.
  if (Unlocked(keys::free) && Unlocked(keys::Parking)) PackLock->SetActive(false);
  UpdateUI();
}

void ModeSelection::OnDestroy() {
  // Clears the shared reference only while it still points at this object, so a page that ends
  // late cannot wipe out its successor.
  if (ins.raw() == this) ins = nullptr;
}

void ModeSelection::UpdateUI() {
  FreeLock->SetActive(!Unlocked(keys::free));
  ParkingLock->SetActive(!Unlocked(keys::Parking));
}

// ---------------------------------------------------------------------------- unlocks

host::Sequence ModeSelection::Unlock_free_mode() {
  return RewardedUnlock(services::RewardHandler::Of(*this, &ModeSelection::FreeModeUnlocked),
                        RewardedUnlockEnd::KeepOverlayWhileShowing);
}

host::Sequence ModeSelection::Unlock_Parking_Mode() {
  return RewardedUnlock(services::RewardHandler::Of(*this, &ModeSelection::ParkingModeUnlocked),
                        RewardedUnlockEnd::KeepOverlayWhileShowing);
}

host::Sequence ModeSelection::Unlock_Pack() {
  return RewardedUnlock(services::RewardHandler::Of(*this, &ModeSelection::PackUnlocked),
                        RewardedUnlockEnd::KeepOverlayWhileShowing);
}

void ModeSelection::UnlockFreeMode() {
  StartSequence(Unlock_free_mode());
}

void ModeSelection::UnlockParkingMode() {
  StartSequence(Unlock_Parking_Mode());
}

void ModeSelection::UnclockPack() {
  StartSequence(Unlock_Pack());
}

// ---------------------------------------------------------------------------- rewards

void ModeSelection::FreeModeUnlocked() {
  --free;
  freeAd->SetText(std::to_string(free));
  // Counting from 5, the first reward shows 4 and the fifth reaches 0 and unlocks. Earlier rewards
  // change only the text.
  if (free == 0) {
    host::Prefs().SetInt(keys::free, 1);
    UpdateUI();
    ev::Send(ev::AdPlacement::UnlockFreeMode);
  }
  RewardGranted(&ModeSelection::FreeModeUnlocked);
}

void ModeSelection::ParkingModeUnlocked() {
  --park;
  ParkingAd->SetText(std::to_string(park));
  if (park == 0) {
    host::Prefs().SetInt(keys::Parking, 1);
    UpdateUI();
    ev::Send(ev::AdPlacement::UnlockParkingMode);
  }
  RewardGranted(&ModeSelection::ParkingModeUnlocked);
}

void ModeSelection::PackUnlocked() {
  --pack;
  PackAd->SetText(std::to_string(pack));
  if (pack == 0) {
    host::PrefsStore& prefs = host::Prefs();
    // The mode keys are stored before UpdateUI because it reads them back; in the other order both
    // locks would stay visible.
    prefs.SetInt(keys::free, 1);
    prefs.SetInt(keys::BusOwned(kPackBus), 1);
    prefs.SetInt(keys::Parking, 1);
    UpdateUI();
    PackLock->SetActive(false);
    ev::Send(ev::AdPlacement::UnlockPack);
  }
  RewardGranted(&ModeSelection::PackUnlocked);
}

void ModeSelection::RewardGranted(void (ModeSelection::*handler)()) {
  SetRewardMessage(kRewardGranted);
  ShowRewardOverlay(false);
  // This runs after every reward, not just the last, so each handler passes its own address to
  // have exactly that subscription removed.
  services::AdmobManager::UnsubscribeFromRewardedAdCompletedEvent(this, handler);
}

}  // namespace menus
