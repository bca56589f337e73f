// The one place through which the game shows adverts. It keeps five advert slots for the whole
// run: the standard banner, the medium rectangle, the main interstitial, the rewarded video and,
// as the video's fallback, a rewarded interstitial. A retry clock reloads the main interstitial
// (5 s after it starts, then every 15 s while nothing is loaded); when the main interstitial is
// not ready the secondary one is shown instead. Rewards reach whoever asked through the
// class-wide reward event.
#pragma once

#include <atomic>
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "host/ads.h"
#include "host/behaviour.h"
#include "host/ref.h"

namespace services {

// One handler of the reward event: an operation of a behaviour. It is held through a weak
// handle, so a handler whose object has been destroyed is dropped instead of called. Two
// handlers are the same when they name the same object and the same operation.
class RewardHandler {
 public:
  template <class C>
  static RewardHandler Of(C& subscriber, void (C::*operation)()) {
    static_assert(std::is_base_of_v<host::Behaviour, C>, "reward handlers are behaviours");
    RewardHandler h;
    h.subscriber_ = static_cast<host::Behaviour*>(&subscriber);
    h.operation_ = std::make_shared<const OperationOf<C>>(operation);
    return h;
  }

  bool SameAs(const RewardHandler& other) const;
  // The subscriber's object still exists.
  bool Alive() const { return static_cast<bool>(subscriber_); }
  // Runs the operation; false (and nothing runs) when the subscriber is gone.
  bool Run() const;

 private:
  struct Operation {
    virtual ~Operation() = default;
    virtual bool Equals(const Operation& other) const = 0;
    virtual void Call(host::Behaviour& subscriber) const = 0;
  };
  template <class C>
  struct OperationOf final : Operation {
    explicit OperationOf(void (C::*f)()) : fn(f) {}
    bool Equals(const Operation& other) const override {
      const auto* o = dynamic_cast<const OperationOf*>(&other);
      return o && o->fn == fn;
    }
    void Call(host::Behaviour& subscriber) const override { (static_cast<C&>(subscriber).*fn)(); }
    void (C::*fn)();
  };

  host::Ref<host::Behaviour> subscriber_;
  std::shared_ptr<const Operation> operation_;
};

class AdmobManager : public host::BehaviourOf<AdmobManager> {
 public:
  static constexpr std::string_view kClassName = "AdmobManager";
  static void Bind(host::Binder<AdmobManager>& b);

  static inline host::Ref<AdmobManager> Instance;

  // The main interstitial is loaded and not yet shown.
  bool IsLoaded = false;
  // A rewarded advert may be shown (the callers read it before ShowRewardedAd).
  bool IsRewardLoaded = false;
  bool _isAdmobInitialized = false;
  // The main interstitial's retry clock: seconds counted, and their whole part.
  float totalsec = 0;
  int Timer = 0;
  // A load of the main interstitial was requested in the current retry cycle.
  bool requested = false;

  std::shared_ptr<host::InterstitialAd> _interstitialAll;
  std::shared_ptr<host::BannerView> _banner;
  std::shared_ptr<host::BannerView> _rectBanner;
  std::shared_ptr<host::RewardedAd> _rewardedAd;
  std::shared_ptr<host::RewardedInterstitialAd> rewardedInterstitialAd;

  // Configuration from the scene: where the rectangle sits (a position by name: "Top",
  // "Bottom", "TopLeft", "TopRight", "BottomLeft", "BottomRight", "Center") and the ad unit ids
  // of the five slots.
  std::string rectBannerPosition;
  std::string interstitialID_All;
  std::string bannerID;
  std::string rectBannerID;
  std::string rewardedAdID;
  std::string rewardedInterAdID;

  bool _isBannerReady = false;
  bool _isRectBannerReady = false;

  void Start() override;
  void Update() override;
  void OnDestroy() override;

  // Banners. ShowBanner("banner") shows the standard banner and hides the rectangle; any other
  // name shows the rectangle and hides the standard banner. A view that has not loaded is
  // replaced by a new request instead of being shown.
  void ShowBanner(std::string bannerName);
  void ShowBanner();
  void ShowRectBanner();
  void HideBanner();
  void HideRectBanner();
  void DestroyBanner();
  void DestroyRectBanner();
  bool IsBannerReady() const { return _isBannerReady; }
  bool IsRectBannerReady() const { return _isRectBannerReady; }
  void CreateAllBanner();
  void RequestBanner();
  void RequestRectBanner();

  // The main interstitial, else the secondary one, else nothing.
  void ShowInterstitial();
  bool IsAdAvailable() const { return IsLoaded; }
  void LoadAds();
  void CreateInterstitial_All();
  void LoadInterstitial_All();
  // Releases the ad-loading screens of the level managers and the main menu after 0.2 s.
  void DelayLoading();

  // Rewarded adverts.
  void RequestRewarded();
  void CreateRewardedInterstitial();
  void ShowRewardedAd();
  void UserEarnedRewardCallback();

  // The class-wide reward event. A handler is added once (the same object and operation a
  // second time is ignored) and stays until it removes itself, across scene changes. One
  // earned reward runs every handler subscribed at that moment, in subscription order.
  template <class C>
  static void SubscribeToRewardedAdCompletedEvent(C* subscriber, void (C::*operation)()) {
    if (subscriber) Subscribe(RewardHandler::Of(*subscriber, operation));
  }
  template <class C>
  static void UnsubscribeFromRewardedAdCompletedEvent(C* subscriber, void (C::*operation)()) {
    if (subscriber) Unsubscribe(RewardHandler::Of(*subscriber, operation));
  }
  static void Subscribe(const RewardHandler& handler);
  static void Unsubscribe(const RewardHandler& handler);
  // Runs every handler subscribed now; handlers of destroyed objects are dropped.
  static void InvokeRewardedAdCompleted();
  static std::size_t RewardedAdCompletedHandlerCount();
  // Forgets every handler (a fresh run of the game).
  static void ClearRewardedAdCompletedEvent();

 private:
  using HandlerList = std::vector<RewardHandler>;
  // Replaced as a whole on every change, so that an invocation from the SDK's thread sees
  // either the old or the new list.
  static inline std::atomic<std::shared_ptr<const HandlerList>> OnRewardedAdCompletedEvent;

  void InitializeAds();
  void RegisterLowInterstitialEvents(host::InterstitialAd& ad);
  void RegisterRewardedEvents(host::RewardedAd& ad);
  void RegisterRewardedInterstitialEvents(host::RewardedInterstitialAd& ad);
  void DropRewardedInterstitial(const host::RewardedInterstitialAd* which);
  void RestartRetryClock();
  host::Sequence DelayLoadingSequence();
};

// The scene's ad manager, or none with one line saying that `who` shows no advert.
AdmobManager* AdsFor(std::string_view who);
// An interstitial from the scene's ad manager, when the scene has one.
void ShowInterstitialFor(std::string_view who);

}  // namespace services
