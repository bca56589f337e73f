/*
 * Keeps one interstitial slot filled by polling a clock from Update. At second 4 LoadAds creates a
 * fresh ad object, attaches the event handlers and starts the load; the loaded handler sets
 * IsLoaded, which halts the clock. ShowInterstitial clears that flag and restarts the clock before
 * showing, so the next cycle fetches a replacement. The fields totalsec, Timer, requested and
 * IsLoaded are shared by these paths.
 */
#include "services/interstitial_low.h"
#include "services/advert_handlers.h"

#include <string>

#include "host/log.h"
#include "host/scene.h"
#include "host/time.h"
#include "services/admob_manager.h"
#include "services/analytics_events.h"

namespace services {

namespace {

namespace ev = analytics;

// The retry clock asks for a new interstitial 4 s into each 12 s cycle.
constexpr int kRequestSecond = 4;
constexpr int kCycleSeconds = 12;

}  // namespace

void InterstitialLow::Bind(host::Binder<InterstitialLow>& b) {
  b.Field("interstitialID_All", &InterstitialLow::interstitialID_All);
  b.Field("totalsec", &InterstitialLow::totalsec);
  b.Field("Timer", &InterstitialLow::Timer);
  b.Field("IsLoaded", &InterstitialLow::IsLoaded);
  b.Field("requested", &InterstitialLow::requested);
  b.Op("ShowInterstitial", &InterstitialLow::ShowInterstitial);
  b.Instance("Ins", &Ins);
}

void InterstitialLow::Start() {
  // The ad manager calls it from every scene.
  host::DontDestroyOnLoad(&gameObject());
  Ins = this;
}

void InterstitialLow::OnDestroy() {
  if (Ins.raw() == this) Ins = nullptr;
}

// Counts scaled time, like the main interstitial's clock.
void InterstitialLow::Update() {
  if (IsLoaded || Timer > kCycleSeconds - 1) return;
  totalsec += host::Time::deltaTime();
  Timer = static_cast<int>(totalsec);
  // Timer drops the fraction, so the request falls in the first frame with totalsec at 4.0 or
  // more; requested then holds off repeats until the wrap. A single step from 3.9 to 12.1 skips
  // this branch and goes straight to the restart, with no request in that cycle.
  if (Timer >= kRequestSecond && Timer < kCycleSeconds) {
    if (requested) return;
    LoadAds();
    requested = true;
  }
  if (Timer >= kCycleSeconds) RestartRetryClock();
}

void InterstitialLow::RestartRetryClock() {
  totalsec = 0;
  Timer = 0;
  requested = false;
}

void InterstitialLow::LoadAds() {
  ev::Send(ev::AdPlacement::Interstitial_Request_2);
  CreateInterstitial_All();
}

void InterstitialLow::CreateInterstitial_All() {
  // Assigning here drops this slot's hold on the previous ad. Handlers are attached before the
  // load starts, so that an early answer is not missed.
  _interstitialAll = host::Ads().CreateInterstitial(interstitialID_All);
  RegisterLowInterstitialEvents(*_interstitialAll);
  LoadInterstitial_All();
}

void InterstitialLow::LoadInterstitial_All() {
  AdmobManager* manager = AdmobManager::Instance.get();
  // Leaving here still uses up this cycle's attempt, because Update sets requested afterwards; the
  // next one comes a full cycle later.
  if (!manager || !manager->_isAdmobInitialized) return;
  if (!_interstitialAll) {
    CreateInterstitial_All();
    return;
  }
  if (!_interstitialAll->IsLoaded()) _interstitialAll->Load(host::AdRequest{});
}

void InterstitialLow::RegisterLowInterstitialEvents(host::InterstitialAd& ad) {
  host::Ref<InterstitialLow> self = this;
  ad.events.loaded = [self] {
    InterstitialLow* s = self.get();
    if (!s) {
      host::Log("InterstitialLow: interstitial loaded after the slot was gone");
      return;
    }
    s->totalsec = 0;
    s->Timer = 0;
    s->IsLoaded = true;
    s->requested = false;
    host::Ads().RunOnMainThread([] { ev::Send(ev::AppEvent::Interstitial_Ad_Loaded_2); });
  };
  // A failed load changes no clock state; the retry comes from a later cycle.
  ad.events.loadFailed =
      OnMainThread(this, "interstitial failed to load", [](InterstitialLow&, const host::AdError&) {
        ev::Send(ev::AppEvent::Interstitial_Ad_Failed_to_Load_2);
        ev::Send(ev::AdPlacement::Interstitial_Failed_2);
      });
  ad.events.closed = OnMainThread(this, "interstitial closed", [](InterstitialLow&) {
    ev::Send(ev::AdPlacement::Interstitial_Close);
  });
  ad.events.paid =
      OnMainThread(this, "interstitial paid", [](InterstitialLow&, const host::AdValue& value) {
        ev::SendAdImpression(ev::ImpressionSource::Interstitial, value.value);
      });
}

void InterstitialLow::ShowInterstitial() {
  if (!IsLoaded || !_interstitialAll || !_interstitialAll->IsLoaded()) return;
  ev::Send(ev::AdPlacement::Interstitial_Simple_2);
  ev::Send(ev::AppEvent::Request_To_Show_Interstitial_Ad_2);
  IsLoaded = false;
  RestartRetryClock();
  _interstitialAll->Show();
}

}  // namespace services
