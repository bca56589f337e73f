/*
 * Runs the end of a career level as two timed sequences. Enabling the object quiets the level and
 * starts LvlComp, which brings up the popup and perhaps the parking offer; the offer's button
 * starts the second sequence, which loads an advert and subscribes the reward handler. That
 * handler stores the unlock and leaves for another scene. The level manager must exist, while the
 * ad manager and the sound handler may be absent.
 */
#include "menus/partyy.h"

#include "career/game_play_manager.h"
#include "foundation/prefs_keys.h"
#include "host/log.h"
#include "host/prefs.h"
#include "host/scene.h"
#include "menus/sound_handler.h"
#include "services/admob_manager.h"
#include "services/analytics_events.h"

namespace menus {

void Partyy::Bind(host::Binder<Partyy>& b) {
  b.Field("UnlockParkingMode", &Partyy::UnlockParkingMode);
  b.Field("RewardLoading", &Partyy::RewardLoading);
  b.Field("RewardText", &Partyy::RewardText);
  b.Op("ClaimParkingMode", &Partyy::ClaimParkingMode);
  b.Op("ParkingModeUnlocked", &Partyy::ParkingModeUnlocked);
}

void Partyy::OnEnable() {
  // The manager is dereferenced with no test, so this object may be enabled only while a level's
  // manager is set.
  career::GamePlayManager& manager = *career::GamePlayManager::Instance;
  manager.DriveCamera->SetActive(false);
  manager.controllers->SetActive(false);
  if (auto* sounds = SoundHandler::ins.get()) {
    sounds->BGAudio->Stop();
  } else {
    host::Log("Partyy: no sound handler, the music goes on");
  }
  manager.BusCam->SetActive(true);
  StartSequence(LvlComp());
}

void Partyy::OnDisable() {
  if (auto* ads = services::AdmobManager::Instance.get()) ads->ShowBanner("banner");
}

void Partyy::OnDestroy() {
  // The offer ends with its level: a reward watched after the scene has gone unlocks nothing.
  services::AdmobManager::UnsubscribeFromRewardedAdCompletedEvent(this,
                                                                  &Partyy::ParkingModeUnlocked);
}

host::Sequence Partyy::LvlComp() {
  services::analytics::Send(services::analytics::AppEvent::a_CareerlevelComplete);
  // The popup appears 7 seconds after enabling: 6 here and 1 more after the interstitial is
  // requested.
  co_await host::WaitForSeconds(6);
  // The level-complete popup is the second child of the level-complete object.
  host::Ref<host::GameObject> popup = career::GamePlayManager::Instance->comp->child(1);
  // A missing popup stops the sequence before the interstitial is requested.
  if (!popup) host::ThrowMissingReference("level-complete popup");
  if (auto* ads = services::AdmobManager::Instance.get()) ads->ShowInterstitial();
  co_await host::WaitForSeconds(1);
  popup->SetActive(true);
  if (auto* ads = services::AdmobManager::Instance.get()) ads->ShowBanner("RectBanner");
  // The level number is read after the waits, so it must still be that of the finished level; 6
  // opens the offer, 5 or 7 does not.
  if (host::Prefs().GetInt(keys::Level_Number) == kParkingOfferLevel) {
    UnlockParkingMode->SetActive(true);
    if (auto* ads = services::AdmobManager::Instance.get()) ads->ShowBanner("banner");
  }
}

void Partyy::ClaimParkingMode() {
  StartSequence(Unlock_Parking_Mode());
}

host::Sequence Partyy::Unlock_Parking_Mode() {
  RewardLoading->SetActive(true);
  RewardText->SetText("Ad is loading...");
  if (auto* ads = services::AdmobManager::Instance.get()) ads->RequestRewarded();
  // The request gets a fixed 5 seconds to load. If no advert is ready by then, the overlay just
  // closes a second later.
  co_await host::WaitForSeconds(5);
  // Subscribed before the advert is shown, so a completion cannot arrive with no handler in place.
  services::AdmobManager::SubscribeToRewardedAdCompletedEvent(this, &Partyy::ParkingModeUnlocked);
  if (auto* ads = services::AdmobManager::Instance.get(); ads && ads->IsRewardLoaded)
    ads->ShowRewardedAd();
  co_await host::WaitForSeconds(1);
  RewardLoading->SetActive(false);
}

void Partyy::ParkingModeUnlocked() {
  host::PrefsStore& prefs = host::Prefs();
  prefs.SetInt(keys::Parking, 1);
  // PopUpMenus::OnEnable reads this 2 as a request for the mode page, so it is stored before the
  // scene load.
  prefs.SetInt(keys::PlayedLevel, 2);
  RewardText->SetText("Reward Granted");
  prefs.SetInt(keys::OnBoardParking, 0);
  host::scenes::Load(1);
  services::AdmobManager::UnsubscribeFromRewardedAdCompletedEvent(this,
                                                                  &Partyy::ParkingModeUnlocked);
}

}  // namespace menus
