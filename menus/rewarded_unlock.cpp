/*
 * Runs the menu's rewarded advert as a timed sequence and writes to the menu's bound fields along
 * the way. Objects are looked up afresh for each change, so nothing found before a wait is relied
 * on after it, and a missing field ends in a log line. The order is request, wait, subscribe,
 * show.
 */
#include "menus/rewarded_unlock.h"

#include <string>

#include "host/components.h"
#include "host/log.h"
#include "services/instance_lookup.h"

namespace menus {

namespace {

host::GameObject* MenuField(std::string_view field) {
  host::GameObject* o = services::InstanceField(kMenuController, field);
  if (!o) host::Log("menu: no " + std::string(field) + " to show");
  return o;
}

}  // namespace

void ShowRewardOverlay(bool shown) {
  if (host::GameObject* overlay = MenuField("RewardLoadingScreen")) overlay->SetActive(shown);
}

void SetMenuText(std::string_view field, std::string_view text) {
  host::GameObject* o = MenuField(field);
  if (!o) return;
  if (auto* t = o->GetComponent<host::Text>()) {
    t->SetText(text);
  } else {
    host::Log("menu: " + std::string(field) + " holds no text");
  }
}

void SetRewardMessage(std::string_view text) {
  SetMenuText("Message", text);
}

host::Sequence RewardedUnlock(services::RewardHandler handler, RewardedUnlockEnd end) {
  ShowRewardOverlay(true);
  SetRewardMessage(kAdLoadingMessage);
  if (auto* ads = services::AdmobManager::Instance.get()) ads->RequestRewarded();
  co_await host::WaitForSeconds(kRewardedLoadWait);
  // Subscribed before the show, so a reward raised by it finds the handler in place.
  services::AdmobManager::Subscribe(handler);
  bool shown = false;
  // Fetched again because the manager may have come or gone during the wait.
  if (auto* ads = services::AdmobManager::Instance.get(); ads && ads->IsRewardLoaded) {
    ads->ShowRewardedAd();
    shown = true;
  }
  if (end == RewardedUnlockEnd::KeepOverlayWhileShowing) {
    if (shown) co_return;
    SetRewardMessage(kAdNotAvailable);
  }
  co_await host::WaitForSeconds(kOverlayCloseWait);
  ShowRewardOverlay(false);
}

}  // namespace menus
