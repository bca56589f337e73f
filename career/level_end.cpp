// The level end: a career or parking completion pays and unlocks; a hit on the "transport"
// volume fails a career level, a hurdle a parking level.
#include "career/level_end.h"

#include <string>

#include "actors/clock.h"
#include "actors/stopwatch.h"
#include "career/game_play_manager.h"
#include "career/rank.h"
#include "career/stop_scenes_internal.h"
#include "career/trigger_enter.h"
#include "foundation/prefs_keys.h"
#include "foundation/progress.h"
#include "host/device.h"
#include "host/log.h"
#include "host/prefs.h"
#include "host/scene.h"
#include "parking/parking_game_play.h"
#include "parking/parking_ranks.h"
#include "services/analytics_events.h"

namespace career {

// Completion has no guard against a second call in the same level: each call pays again and
// shows the panel again, while the unlock happens once, since the second call finds the unlock
// key already moved on. The panel steps only log a missing object, so that a scene without one
// still pays and unlocks.
void TriggerEnter::CompLevel() {
  // The stopwatch stores the time and the level-end screen pays the time reward.
  if (actors::Timer* watch = actors::Timer::instance.get())
    watch->stop();
  else
    host::Log("CompLevel: no stopwatch in the level");
  if (actors::clock* countdown = actors::clock::_instance.get()) countdown->LevelOver();

  GamePlayManager* m = GamePlayManager::Instance.get();
  if (m && m->comp)
    m->comp->SetActive(true);
  else
    host::Log("CompLevel: no level-complete object to show");
  Drag(level_end::kCompletionDrag);
  if (m && m->coinText)
    m->coinText->SetText(level_end::kCompletionCoinsText);
  else
    host::Log("CompLevel: no reward text");

  host::PrefsStore& prefs = host::Prefs();
  coinAmount = progress::AddCoins(prefs, level_end::kCompletionCoins);
  progress::UnlockAfterCompletion(prefs, progress::CareerKeys());

  std::string time =
      std::to_string(prefs.GetInt(keys::Min, 0)) + ":" + std::to_string(prefs.GetInt(keys::Sec, 0));
  host::Log("CompLevel: level time " + time);
  if (Rank* rank = Rank::instance.get()) rank->CompAnalytics(time);
}

void TriggerEnter::TrafficFailure() {
  internal::SetShown(internal::Career().Fail, true);
  Hold(host::Constraints::FreezePosition);
  if (Rank* rank = Rank::instance.get()) rank->FailAnalytics();
}

// ------------------------------------------------------------------------------ parking

namespace {

parking::ParkingGamePlay& Parking() {
  parking::ParkingGamePlay* m = parking::ParkingGamePlay::Instance.get();
  if (!m) host::ThrowMissingReference("ParkingGamePlay");
  return *m;
}

bool Offline() {
  return host::GetDevice().Reachability() == host::NetworkReachability::NotReachable;
}

void PlayOn(const host::Ref<host::AudioSource>& source, const host::AudioClip& clip) {
  if (source)
    source->PlayOneShot(clip);
  else
    host::Log("TriggerEnter: the parking level has no Audio source");
}

// Colours a hurdle: its material, where it has one, and its renderer.
void Paint(const host::Ref<host::GameObject>& hurdle, host::Color colour) {
  host::Renderer* look = hurdle ? hurdle->GetComponent<host::Renderer>() : nullptr;
  if (!look) {
    host::Log("TriggerEnter: the hurdle hit has no renderer to colour");
    return;
  }
  if (look->material) look->material->SetColor(colour);
  look->color = colour;
}

}  // namespace

void TriggerEnter::ParkingComplete(host::Collider& spot) {
  if (!spot.enabled) return;
  if (actors::Timer* watch = actors::Timer::instance.get())
    watch->stop();
  else
    host::Log("ParkingComplete: no stopwatch in the level");
  if (actors::clock* countdown = actors::clock::_instance.get()) countdown->LevelOver();

  parking::ParkingGamePlay& m = Parking();
  PlayOn(m.Audio, m.Achieved);
  // The parking spot's success mark.
  internal::ChildOf(internal::ChildOf(m.levelPrefab, 0), 1).SetActive(true);
  Drag(level_end::kParkingCompletionDrag);
  internal::SetShown(m.comp, true);

  const int reward = coinsCount + level_end::kParkingCompletionCoins;
  m.coinText->SetText(std::to_string(reward));
  host::PrefsStore& prefs = host::Prefs();
  coinAmount = progress::AddCoins(prefs, reward);
  progress::UnlockAfterCompletion(prefs, progress::ParkingKeys());

  spot.enabled = false;
  internal::SetShown(m.DriveCamera, false);
  internal::SetShown(m.controllers, false);
  internal::SetShown(m.BusCam, true);
  LvlComp1();
  if (parking::parkingRanks* ranks = parking::parkingRanks::instance.get())
    ranks->CompAnalyticsP();
  else
    host::Log("ParkingComplete: no parking rank to report to");
}

void TriggerEnter::LvlComp1() {
  StartSequence(LvlComp1Sequence());
}

host::Sequence TriggerEnter::LvlComp1Sequence() {
  services::analytics::Send(services::analytics::AppEvent::b_ParkinglevelComplete);
  co_await host::WaitForSeconds(level_end::kParkingHoldSeconds);
  Hold(host::Constraints::FreezeAll);
  co_await host::WaitForSeconds(level_end::kParkingPopupSeconds);
  internal::ShowInterstitial();
  parking::ParkingGamePlay& m = Parking();
  internal::ChildOf(m.comp, 1).SetActive(true);
  internal::SetShown(m.ConnectionRetry, Offline());
}

void TriggerEnter::ParkingLevelFail() {
  // One hurdle fails the level; touching more while it fails (or after) changes nothing.
  if (parkingFailed_) return;
  parkingFailed_ = true;
  StartSequence(ParkingLevelFailSequence());
}

host::Sequence TriggerEnter::ParkingLevelFailSequence() {
  parking::ParkingGamePlay& m = Parking();
  PlayOn(m.Audio, m.HitSound);
  services::analytics::Send(services::analytics::AppEvent::c_PakringlevelFail);
  Hold(host::Constraints::FreezeAll);
  if (host::GameObject* main = host::FindWithTag("MainCamera")) {
    if (auto* camera = main->GetComponent<host::Camera>()) camera->enabled = false;
  } else {
    host::Log("ParkingLevelFail: no main camera");
  }
  if (ParkingCam)
    ParkingCam->SetActive(true);
  else
    host::Log("ParkingLevelFail: ParkingCam is not set");
  internal::SetShown(m.controllers, false);
  const host::Ref<host::GameObject> hurdle = ParkingHit;
  Paint(hurdle, kHurdleRed);
  co_await host::WaitForSeconds(kBlinkSeconds);
  for (int change = 0; change < kBlinkChanges; ++change) {
    Paint(hurdle, change % 2 == 0 ? kHurdleGrey : kHurdleRed);
    co_await host::WaitForSeconds(kBlinkSeconds);
  }
  internal::SetShown(Parking().Fail, true);
  if (parking::parkingRanks* ranks = parking::parkingRanks::instance.get())
    ranks->FailAnalyticsP();
  else
    host::Log("ParkingLevelFail: no parking rank to report to");
  internal::ShowInterstitial();
}

}  // namespace career
