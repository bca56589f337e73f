/*
 * Starts two independent sequences on each enable: one writes 100 steps of 0.05 seconds, the other
 * times the interstitial and the hiding without looking at the count.
 */
#include "foundation/startup/loading.h"

#include <string>

#include "services/admob_manager.h"

namespace foundation {

void Loading::OnEnable() {
  StartSequence(LoadingBar());
  StartSequence(delay());
}

host::Sequence Loading::LoadingBar() {
  i = 0;
  Progress->SetText(std::to_string(i));
  while (i < 100) {
    co_await host::WaitForSeconds(0.05);
    ++i;
    Progress->SetText(std::to_string(i));
  }
}

host::Sequence Loading::delay() {
  co_await host::WaitForSeconds(5);
  services::ShowInterstitialFor("Loading");
  co_await host::WaitForSeconds(0.5);
  gameObject().SetActive(false);
}

}  // namespace foundation
