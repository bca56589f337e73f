// The secondary interstitial: a second full-screen advert slot on its own ad unit and its own
// retry clock (4 s after it starts, then every 12 s while nothing is loaded). The ad manager
// shows it when its main interstitial is not ready. It lives for the whole run, like the ad
// manager.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "host/ads.h"
#include "host/behaviour.h"
#include "host/ref.h"

namespace services {

class InterstitialLow : public host::BehaviourOf<InterstitialLow> {
 public:
  static constexpr std::string_view kClassName = "InterstitialLow";
  static void Bind(host::Binder<InterstitialLow>& b);

  static inline host::Ref<InterstitialLow> Ins;

  std::shared_ptr<host::InterstitialAd> _interstitialAll;
  // Configuration from the scene: the ad unit id.
  std::string interstitialID_All;
  float totalsec = 0;
  int Timer = 0;
  bool IsLoaded = false;
  bool requested = false;

  void Start() override;
  void Update() override;
  void OnDestroy() override;

  // Shows the secondary interstitial if it is loaded, else nothing.
  void ShowInterstitial();
  bool IsAdAvailable() const { return IsLoaded; }
  void LoadAds();
  void CreateInterstitial_All();
  void LoadInterstitial_All();

 private:
  void RegisterLowInterstitialEvents(host::InterstitialAd& ad);
  void RestartRetryClock();
};

}  // namespace services
