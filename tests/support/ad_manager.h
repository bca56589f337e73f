// The ad manager as the start-up scene carries it, with the unit ids the tests' simulated
// network knows.
#pragma once

#include "host/object.h"
#include "services/admob_manager.h"

namespace test_support {

inline services::AdmobManager* AddAdManager(host::GameObject& o) {
  auto* m = o.AddComponent<services::AdmobManager>();
  m->interstitialID_All = "unit-interstitial";
  m->bannerID = "unit-banner";
  m->rectBannerID = "unit-rect";
  m->rewardedAdID = "unit-rewarded";
  m->rewardedInterAdID = "unit-rewardedinterstitial";
  m->rectBannerPosition = "BottomLeft";
  return m;
}

}  // namespace test_support
