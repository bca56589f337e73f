/*
 * Ties the banner on screen to the panel's own enable and disable callbacks. OnEnable asks the ad
 * manager for "RectBanner" and may start DelayDisable; OnDisable asks for "banner". Both requests
 * go through one helper, which logs and carries on when there is no ad manager.
 */
#include "services/custom_banner.h"

#include "host/device.h"
#include "host/log.h"
#include "host/time.h"
#include "services/admob_manager.h"

namespace services {

namespace {

constexpr double kDisableDelay = 2.0;

void ShowBannerNamed(const char* name) {
  if (AdmobManager* ads = AdmobManager::Instance.get()) {
    ads->ShowBanner(std::string(name));
  } else {
    host::Log("CustomBanner: no ad manager to show the banner");
  }
}

}  // namespace

void CustomBanner::Bind(host::Binder<CustomBanner>& b) {
  b.Field("Disable", &CustomBanner::Disable);
  b.Field("promoGameAURL", &CustomBanner::promoGameAURL);
  b.Field("promoGameBURL", &CustomBanner::promoGameBURL);
  b.Op("linkPromoGameA", &CustomBanner::linkPromoGameA);
  b.Op("linkPromoGameB", &CustomBanner::linkPromoGameB);
}

void CustomBanner::OnEnable() {
  host::Time::SetTimeScale(1);
  ShowBannerNamed("RectBanner");
  if (Disable) StartSequence(DelayDisable());
}

// Hiding the panel also ends a pending DelayDisable (the host stops the sequences of a
// behaviour whose object goes inactive).
void CustomBanner::OnDisable() {
  ShowBannerNamed("banner");
}

host::Sequence CustomBanner::DelayDisable() {
  co_await host::WaitForSeconds(kDisableDelay);
  // Deactivating the object, rather than asking for the banner here, leaves OnDisable as the one
  // place that restores "banner", however the panel is closed.
  gameObject().SetActive(false);
}

void CustomBanner::linkPromoGameA() {
  host::GetDevice().OpenURL(promoGameAURL);
}

void CustomBanner::linkPromoGameB() {
  host::GetDevice().OpenURL(promoGameBURL);
}

}  // namespace services
