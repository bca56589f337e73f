/*
 * Runs the game's adverts from one behaviour: two banners, an interstitial with a timed retry, and
 * a rewarded video with a rewarded interstitial as its fallback. Start publishes the instance and
 * initialises the network, whose answer allows interstitial loads and requests both banners. After
 * that, Update keeps asking for an interstitial until one loads, and the network's callbacks set
 * the flags that the show methods and the retry clock go by. Rewards reach the game through a
 * static list of handlers that is never edited in place: each change publishes a new copy, so a
 * reward can walk its copy while others subscribe.
 */
#include "services/admob_manager.h"
#include "services/advert_handlers.h"

#include <array>
#include <optional>
#include <string>
#include <utility>

#include "host/log.h"
#include "host/missing_reference.h"
#include "host/scene.h"
#include "host/sequence.h"
#include "host/time.h"
#include "services/analytics_events.h"
#include "services/instance_lookup.h"
#include "services/interstitial_low.h"

namespace services {

namespace {

namespace ev = analytics;

// The retry clock asks for a new interstitial 5 s into each 15 s cycle.
constexpr int kRequestSecond = 5;
constexpr int kCycleSeconds = 15;
constexpr double kLoadingScreenDelay = 0.2;

// The managers whose ad-loading screen is released after an interstitial.
constexpr std::array<std::string_view, 4> kLoadingScreenOwners = {
    "ParkingGamePlay", "GamePlayManager", "GamePlayManager_H", "PopUpMenus"};

// Handlers that run on the manager only while it still exists.
template <class F>
auto OnManager(AdmobManager* self, std::string_view what, F body) {
  return OnBehaviour(self, what, body);
}

}  // namespace

// ---------------------------------------------------------------------------- reward handler

bool RewardHandler::SameAs(const RewardHandler& other) const {
  // Address and id must both match, so a handler for a new behaviour that happens to sit at a
  // freed one's address is not taken for the old one.
  return subscriber_.raw() == other.subscriber_.raw() &&
         subscriber_.id() == other.subscriber_.id() && operation_->Equals(*other.operation_);
}

// False means the subscriber is gone, which tells InvokeRewardedAdCompleted to prune the list.
// Whatever the operation throws passes through to the caller.
bool RewardHandler::Run() const {
  host::Behaviour* b = subscriber_.get();
  if (!b) return false;
  operation_->Call(*b);
  return true;
}

// ---------------------------------------------------------------------------- bindings

void AdmobManager::Bind(host::Binder<AdmobManager>& b) {
  b.Field("IsLoaded", &AdmobManager::IsLoaded);
  b.Field("IsRewardLoaded", &AdmobManager::IsRewardLoaded);
  b.Field("_isAdmobInitialized", &AdmobManager::_isAdmobInitialized);
  b.Field("totalsec", &AdmobManager::totalsec);
  b.Field("Timer", &AdmobManager::Timer);
  b.Field("requested", &AdmobManager::requested);
  b.Field("rectBannerPosition", &AdmobManager::rectBannerPosition);
  b.Field("interstitialID_All", &AdmobManager::interstitialID_All);
  b.Field("bannerID", &AdmobManager::bannerID);
  b.Field("rectBannerID", &AdmobManager::rectBannerID);
  b.Field("rewardedAdID", &AdmobManager::rewardedAdID);
  b.Field("rewardedInterAdID", &AdmobManager::rewardedInterAdID);
  b.Field("_isBannerReady", &AdmobManager::_isBannerReady);
  b.Field("_isRectBannerReady", &AdmobManager::_isRectBannerReady);
  // ShowBanner also has a form without arguments, so the cast is needed to pick the one that takes
  // a name.
  b.Op("ShowBanner", static_cast<void (AdmobManager::*)(std::string)>(&AdmobManager::ShowBanner));
  b.Op("ShowRectBanner", &AdmobManager::ShowRectBanner);
  b.Op("HideBanner", &AdmobManager::HideBanner);
  b.Op("HideRectBanner", &AdmobManager::HideRectBanner);
  b.Op("DestroyBanner", &AdmobManager::DestroyBanner);
  b.Op("DestroyRectBanner", &AdmobManager::DestroyRectBanner);
  b.Op("ShowInterstitial", &AdmobManager::ShowInterstitial);
  b.Op("RequestRewarded", &AdmobManager::RequestRewarded);
  b.Op("ShowRewardedAd", &AdmobManager::ShowRewardedAd);
  b.Op("DelayLoading", &AdmobManager::DelayLoading);
  b.Instance("Instance", &Instance);
  // The handler list is static and outlives any one manager, so the function that empties it is
  // registered with the class.
  b.ClassState(&ClearRewardedAdCompletedEvent);
}

// ---------------------------------------------------------------------------- lifecycle

void AdmobManager::Start() {
  host::DontDestroyOnLoad(&gameObject());
  Instance = this;
  InitializeAds();
}

void AdmobManager::OnDestroy() {
  // Clears the pointer only while it still names this object; a manager that has since taken its
  // place stays registered.
  if (Instance.raw() == this) Instance = nullptr;
}

void AdmobManager::InitializeAds() {
  // ShowInterstitial can start initialisation again, so this answer may arrive more than once. The
  // banner requests cope with that because each destroys the view it replaces.
  host::Ads().Initialize(OnManager(this, "the network's initialisation", [](AdmobManager& m) {
    m._isAdmobInitialized = true;
    m.CreateAllBanner();
  }));
}

// The main interstitial's retry clock. It counts scaled time, so it stands still at time
// scale 0. A frame long enough to jump past a whole second still requests once per cycle and
// still ends the cycle.
void AdmobManager::Update() {
  // A loaded interstitial stops the clock; ShowInterstitial clears the flag and sets the clock
  // going again from zero.
  if (IsLoaded || Timer > kCycleSeconds - 1) return;
  totalsec += host::Time::deltaTime();
  Timer = static_cast<int>(totalsec);
  // When totalsec reaches 5.02, Timer is 5 and the request goes out. From then until 14 the flag
  // returns early, and at 15 the clock restarts. With nothing loaded, the next request therefore
  // comes about 15 s after the last.
  if (Timer >= kRequestSecond && Timer < kCycleSeconds) {
    if (requested) return;
    LoadAds();
    requested = true;
  }
  if (Timer >= kCycleSeconds) RestartRetryClock();
}

void AdmobManager::RestartRetryClock() {
  requested = false;
  totalsec = 0;
  Timer = 0;
}

// ---------------------------------------------------------------------------- banners

void AdmobManager::CreateAllBanner() {
  RequestBanner();
  RequestRectBanner();
}

void AdmobManager::RequestBanner() {
  // A view held from an earlier request goes before its replacement is made.
  DestroyBanner();
  host::AdNetwork& ads = host::Ads();
  _banner = ads.CreateBannerView(bannerID, ads.AnchoredAdaptiveBannerSize(host::kFullWidth),
                                 host::AdPosition::Top);
  _isBannerReady = false;  // a new view has loaded nothing yet
  // The raw pointer serves only for comparison and is never followed. An event arriving late from
  // a replaced view no longer matches _banner, so it cannot change the flag of the current one.
  host::BannerView* view = _banner.get();
  _banner->events.loaded = OnManager(this, "banner loaded", [view](AdmobManager& m) {
    if (m._banner.get() == view) m._isBannerReady = true;
  });
  _banner->events.loadFailed =
      OnManager(this, "banner failed to load", [view](AdmobManager& m, const host::AdError&) {
        if (m._banner.get() == view) m._isBannerReady = false;
      });
  // Load comes after both handlers are attached, so that even an immediate answer finds them.
  _banner->Load(host::AdRequest{});
}

void AdmobManager::RequestRectBanner() {
  std::optional<host::AdPosition> position = host::ParseAdPosition(rectBannerPosition);
  if (!position) {
    host::Log("AdmobManager: rectBannerPosition \"" + rectBannerPosition +
              "\" is not a screen position; the rectangle goes to the centre");
    position = host::AdPosition::Center;
  }
  DestroyRectBanner();
  _rectBanner = host::Ads().CreateBannerView(rectBannerID, host::kMediumRectangleSize, *position);
  _isRectBannerReady = false;
  // The handler has to call the view, so a bare pointer will not do, and a shared pointer stored
  // in the view's own events would keep the view alive for ever. The weak one is locked for as
  // long as the handler runs.
  std::weak_ptr<host::BannerView> weak = _rectBanner;
  _rectBanner->events.loaded = OnManager(this, "rectangle loaded", [weak](AdmobManager& m) {
    std::shared_ptr<host::BannerView> view = weak.lock();
    if (!view) return;
    // Only the current view may set the flag, but a replaced one that still loads is hidden all
    // the same.
    if (m._rectBanner == view) m._isRectBannerReady = true;
    view->Hide();  // a fresh rectangle waits until it is asked for
  });
  _rectBanner->events.loadFailed =
      OnManager(this, "rectangle failed to load", [weak](AdmobManager& m, const host::AdError&) {
        // If both pointers are null they compare equal, and false is then the fitting value, as
        // there is no rectangle.
        if (m._rectBanner == weak.lock()) m._isRectBannerReady = false;
      });
  _rectBanner->Load(host::AdRequest{});
}

void AdmobManager::ShowBanner() {
  // Before the banner is ready, a call replaces the view and starts a new load, dropping one that
  // may still be under way.
  if (!_isBannerReady) {
    RequestBanner();
    return;
  }
  if (_banner) _banner->Show();
}

void AdmobManager::ShowRectBanner() {
  // This path only requests the rectangle. Its loaded handler hides it, so another call is needed
  // to put it on screen.
  if (!_isRectBannerReady) {
    RequestRectBanner();
    return;
  }
  if (_rectBanner) _rectBanner->Show();
}

void AdmobManager::ShowBanner(std::string bannerName) {
  // The match is exact: "banner" selects the top banner, and every other text, "Banner" or an
  // empty one included, selects the rectangle. The one not selected is hidden.
  if (bannerName == "banner") {
    ShowBanner();
    HideRectBanner();
  } else {
    ShowRectBanner();
    HideBanner();
  }
}

void AdmobManager::HideBanner() {
  if (_banner) _banner->Hide();
}

void AdmobManager::HideRectBanner() {
  if (_rectBanner) _rectBanner->Hide();
}

void AdmobManager::DestroyBanner() {
  if (!_banner) return;
  // Views are shared pointers, so reset alone would only let go of this reference; Destroy ends
  // the view itself.
  _banner->Destroy();
  _banner.reset();
  _isBannerReady = false;
}

void AdmobManager::DestroyRectBanner() {
  if (!_rectBanner) return;
  _rectBanner->Destroy();
  _rectBanner.reset();
  _isRectBannerReady = false;
}

// ---------------------------------------------------------------------------- interstitial

void AdmobManager::LoadAds() {
  CreateInterstitial_All();
  ev::Send(ev::AppEvent::Request_To_Load_Interstitial_Ad);
  ev::Send(ev::AdPlacement::Interstitial_Request);
}

void AdmobManager::CreateInterstitial_All() {
  // The old advert is dropped, not destroyed: if it is still on screen it stays there until
  // the player closes it, and its closing still reaches us.
  _interstitialAll = host::Ads().CreateInterstitial(interstitialID_All);
  // Handlers belong to one advert object, so each new interstitial needs them attached before it
  // loads.
  RegisterLowInterstitialEvents(*_interstitialAll);
  LoadInterstitial_All();
}

void AdmobManager::LoadInterstitial_All() {
  if (!_isAdmobInitialized) return;
  // This and CreateInterstitial_All call each other, but only one level deep: by the time the
  // other calls back, the advert is set and this test fails.
  if (!_interstitialAll) {
    CreateInterstitial_All();
    return;
  }
  if (_interstitialAll->IsLoaded()) return;
  _interstitialAll->Load(host::AdRequest{});
}

void AdmobManager::RegisterLowInterstitialEvents(host::InterstitialAd& ad) {
  ad.events.loaded = OnManager(this, "interstitial loaded", [](AdmobManager& m) {
    // The report must come before the restart, which zeroes Timer. A load arriving at second 7
    // reports 7; in the other order it would report 0.
    ev::SendInterstitialLoadedDesign(m.Timer);
    m.RestartRetryClock();
    m.IsLoaded = true;
    host::Ads().RunOnMainThread([] { ev::Send(ev::AppEvent::Interstitial_Ad_Loaded); });
  });
  // A failure leaves the clock alone, so the retry waits for the next cycle: after a failure at
  // second 6, the clock runs on to 15 and asks again 5 s later.
  ad.events.loadFailed =
      OnMainThread(this, "interstitial failed to load", [](AdmobManager&, const host::AdError&) {
        ev::Send(ev::AppEvent::Interstitial_Ad_Failed_to_Load);
        ev::Send(ev::AdPlacement::Interstitial_Failed);
      });
  ad.events.closed = OnMainThread(this, "interstitial closed", [](AdmobManager& m) {
    ev::Send(ev::AdPlacement::Interstitial_Close);
    m.DelayLoading();
  });
  ad.events.paid =
      OnMainThread(this, "interstitial paid", [](AdmobManager&, const host::AdValue& value) {
        ev::SendAdImpression(ev::ImpressionSource::Interstitial, value.value);
      });
}

void AdmobManager::ShowInterstitial() {
  // Without the network there is nothing to show, so this call starts initialisation and releases
  // the loading screens; it does not show an advert later by itself.
  if (!_isAdmobInitialized) {
    InitializeAds();
    DelayLoading();
    return;
  }
  if (!IsLoaded) {
    // While the main interstitial is not loaded, the call passes to the other interstitial
    // manager, if there is one.
    if (InterstitialLow* low = InterstitialLow::Ins.get()) low->ShowInterstitial();
    return;
  }
  if (!_interstitialAll || !_interstitialAll->IsLoaded()) return;
  ev::Send(ev::AdPlacement::Interstitial_Simple);
  ev::Send(ev::AppEvent::Request_To_Show_Interstitial_Ad);
  // Cleared before Show, so anything called back from Show already finds this advert spent.
  IsLoaded = false;
  RestartRetryClock();  // the next load is asked for 5 s from now
  _interstitialAll->Show();
}

void AdmobManager::DelayLoading() {
  StartSequence(DelayLoadingSequence());
}

host::Sequence AdmobManager::DelayLoadingSequence() {
  co_await host::WaitForSeconds(kLoadingScreenDelay);
  for (std::string_view owner : kLoadingScreenOwners) {
    // The lookup happens after the wait, so it finds the screens that exist at that moment. Owners
    // without one are skipped, and overlapping sequences merely switch the same screens off again.
    if (host::GameObject* screen = InstanceField(owner, "AdLoadingScreen"))
      screen->SetActive(false);
  }
}

// ---------------------------------------------------------------------------- rewarded

void AdmobManager::RequestRewarded() {
  if (_rewardedAd) {
    _rewardedAd->Destroy();
    _rewardedAd.reset();
  }
  // A new round: the flag waits for this round's video, or for its fallback.
  IsRewardLoaded = false;
  _rewardedAd = host::Ads().CreateRewarded(rewardedAdID);
  RegisterRewardedEvents(*_rewardedAd);
  _rewardedAd->Load(host::AdRequest{});
}

void AdmobManager::RegisterRewardedEvents(host::RewardedAd& ad) {
  // Used only to compare: a video replaced by a later RequestRewarded can neither raise the flag
  // nor start the fallback.
  host::RewardedAd* which = &ad;
  ad.events.loaded = OnManager(this, "rewarded video loaded", [which](AdmobManager& m) {
    if (m._rewardedAd.get() == which) m.IsRewardLoaded = true;
  });
  ad.events.loadFailed = OnManager(this, "rewarded video failed to load",
                                   [which](AdmobManager& m, const host::AdError&) {
                                     if (m._rewardedAd.get() == which)
                                       m.CreateRewardedInterstitial();
                                   });
  // No manager is captured, because the handler list is static; the reward is delivered whether or
  // not the manager still exists.
  ad.events.rewardEarned = [](const host::Reward&) { InvokeRewardedAdCompleted(); };
}

void AdmobManager::CreateRewardedInterstitial() {
  host::Ads().LoadRewardedInterstitial(
      rewardedInterAdID, host::AdRequest{},
      OnManager(this, "rewarded interstitial loaded",
                [](AdmobManager& m, const std::shared_ptr<host::RewardedInterstitialAd>& ad,
                   const host::AdError* error) {
                  // On failure IsRewardLoaded keeps the value it had, and a fallback held from
                  // earlier stays in place.
                  if (error || !ad) return;
                  m.rewardedInterstitialAd = ad;
                  m.RegisterRewardedInterstitialEvents(*ad);
                  m.IsRewardLoaded = true;  // the fallback can be shown
                }));
}

void AdmobManager::RegisterRewardedInterstitialEvents(host::RewardedInterstitialAd& ad) {
  const host::RewardedInterstitialAd* which = &ad;
  ad.events.showFailed = OnManager(
      this, "rewarded interstitial failed to present",
      [which](AdmobManager& m, const host::AdError&) { m.DropRewardedInterstitial(which); });
  ad.events.paid =
      OnManager(this, "rewarded interstitial paid", [](AdmobManager&, const host::AdValue& value) {
        ev::SendAdImpression(ev::ImpressionSource::RewardedInterstitial, value.value);
      });
}

void AdmobManager::DropRewardedInterstitial(const host::RewardedInterstitialAd* which) {
  // The identity test keeps a newer fallback from being dropped by a callback that belongs to an
  // older one.
  if (rewardedInterstitialAd.get() == which) rewardedInterstitialAd.reset();
}

void AdmobManager::ShowRewardedAd() {
  ev::AdPlacement placement;
  // The choice goes by the adverts held, not by IsRewardLoaded, and the video comes before the
  // fallback.
  if (_rewardedAd && _rewardedAd->IsLoaded()) {
    _rewardedAd->Show();
    placement = ev::AdPlacement::RewardedVideo;
  } else if (rewardedInterstitialAd) {
    const host::RewardedInterstitialAd* which = rewardedInterstitialAd.get();
    rewardedInterstitialAd->Show(OnManager(this, "rewarded interstitial reward",
                                           [which](AdmobManager& m, const host::Reward&) {
                                             // The handlers run first and may ask for a new round,
                                             // so the drop that follows names the advert that was
                                             // shown and not whichever is held by then.
                                             InvokeRewardedAdCompleted();
                                             m.DropRewardedInterstitial(which);
                                           }));
    placement = ev::AdPlacement::RewardedInterstitial;
  } else {
    return;
  }
  // Reached only when an advert was handed to Show; with neither available, the return above
  // leaves the screen, the analytics and the flag untouched.
  if (host::GameObject* granted = InstanceField("ModeSelection", "Granted"))
    granted->SetActive(true);
  ev::Send(placement);
  // No new load starts here, so the flag stays false until RequestRewarded is called and its video
  // or fallback arrives.
  IsRewardLoaded = false;
}

void AdmobManager::UserEarnedRewardCallback() {
  InvokeRewardedAdCompleted();
  rewardedInterstitialAd.reset();
}

// ---------------------------------------------------------------------------- reward event

namespace {

// Applies a change to a copy of the list and publishes the copy, unless the change says there
// is nothing to change. Handlers of destroyed objects leave the list on the way.
template <class List, class F>
void Replace(std::atomic<std::shared_ptr<const List>>& event, F change) {
  std::shared_ptr<const List> old = event.load();
  // When another thread has published first, the exchange fails and puts the current list in old,
  // and the copy is rebuilt from that. The change can thus run several times and must depend only
  // on the list it is given.
  for (;;) {
    auto next = std::make_shared<List>();
    if (old) {
      for (const auto& h : *old)
        if (h.Alive()) next->push_back(h);
    }
    // Measured before the change runs, since the change alters the size too.
    bool pruned = old && next->size() != old->size();
    // The change must stand on the left: with the tests swapped, a pruned list would skip it. Say
    // three handlers are held, one dead, and a duplicate is subscribed: the change returns false,
    // but the copy has two entries against three, so it is still published.
    if (!change(*next) && !pruned) return;
    if (event.compare_exchange_weak(old, std::shared_ptr<const List>(std::move(next)))) return;
  }
}

}  // namespace

void AdmobManager::Subscribe(const RewardHandler& handler) {
  if (!handler.Alive()) return;
  Replace(OnRewardedAdCompletedEvent, [&](HandlerList& list) {
    // The same operation on the same subscriber is kept once, so subscribing twice does not pay a
    // reward twice.
    for (const RewardHandler& h : list)
      if (h.SameAs(handler)) return false;
    list.push_back(handler);
    return true;
  });
}

void AdmobManager::Unsubscribe(const RewardHandler& handler) {
  Replace(OnRewardedAdCompletedEvent, [&](HandlerList& list) {
    // A handler that is not in the list erases nothing, and the list is then replaced only if dead
    // handlers were pruned.
    return std::erase_if(list, [&](const RewardHandler& h) { return h.SameAs(handler); }) > 0;
  });
}

void AdmobManager::InvokeRewardedAdCompleted() {
  // The loop walks this snapshot even if a handler changes the subscriptions. One removed
  // meanwhile still runs this time, and one added waits for the next reward.
  std::shared_ptr<const HandlerList> list = OnRewardedAdCompletedEvent.load();
  if (!list || list->empty()) return;
  bool dropped = false;
  for (const RewardHandler& h : *list) {
    try {
      // The catch sits inside the loop so that one handler's missing reference does not cost the
      // others their call. Other exceptions leave the method.
      if (!h.Run()) dropped = true;
    } catch (const host::MissingReference& e) {
      host::Log(std::string("AdmobManager: a reward handler ended: ") + e.what());
    }
  }
  if (dropped) {
    host::Log("AdmobManager: reward handlers of destroyed objects were dropped");
    // A change that returns false leaves just the pruning. It works on the list as it is now, so
    // subscriptions made by the handlers above are kept.
    Replace(OnRewardedAdCompletedEvent, [](HandlerList&) { return false; });
  }
}

// Counts entries as stored, including handlers whose object has died since the last change to the
// list.
std::size_t AdmobManager::RewardedAdCompletedHandlerCount() {
  std::shared_ptr<const HandlerList> list = OnRewardedAdCompletedEvent.load();
  return list ? list->size() : 0;
}

void AdmobManager::ClearRewardedAdCompletedEvent() {
  // Readers take null as an empty list. A reward already being delivered holds its own snapshot
  // and finishes with it.
  OnRewardedAdCompletedEvent.store(nullptr);
}

// Can return null, so callers must test the result; the name given serves only the log line.
AdmobManager* AdsFor(std::string_view who) {
  AdmobManager* ads = AdmobManager::Instance.get();
  if (!ads) host::Log(std::string(who) + ": no ad manager; no advert");
  return ads;
}

void ShowInterstitialFor(std::string_view who) {
  if (AdmobManager* ads = AdsFor(who)) ads->ShowInterstitial();
}

}  // namespace services
