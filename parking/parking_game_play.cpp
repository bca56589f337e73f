/*
 * Start publishes the manager, reads the stored level and calls LevelHandler, which instantiates
 * the course and then takes one of two paths. With a preview object in the scene,
 * CutSceneDelaySequence waits, shows the preview and only then creates the bus; without one, the
 * bus is created at once. Both paths end in objectext, whose own sequence picks the briefing and
 * passes it to the typer. Level_Index and BusIndex carry the stored choices between these steps,
 * so LevelHandler has to set them before CreateBus runs.
 */
#include "parking/parking_game_play.h"

#include <array>
#include <span>
#include <string>

#include "actors/clock.h"
#include "foundation/briefing_typer.h"
#include "foundation/prefs_keys.h"
#include "host/device.h"
#include "host/driving.h"
#include "host/log.h"
#include "host/prefs.h"
#include "host/time.h"
#include "host/vehicle.h"
#include "menus/slider_settings.h"
#include "parking/parking_briefing.h"
#include "parking/parking_ranks.h"
#include "services/analytics_events.h"

namespace parking {

namespace {

// Looked up twice: LevelHandler keeps the reference, and objectextSequence asks again whether such
// an object is active.
constexpr std::string_view kPreviewName = "CutScene";

// `field` serves only the log line. An object that is not set is logged and skipped, so the steps
// after it still run.
void SetShown(const host::Ref<host::GameObject>& object, bool shown, std::string_view field) {
  if (host::GameObject* o = object.get()) {
    o->SetActive(shown);
  } else {
    host::Log("ParkingGamePlay: " + std::string(field) + " is not set");
  }
}

// #field turns the member's name into text, so SHOW(Rain) becomes SetShown(Rain, true, "Rain") and
// the log names the right field.
#define SHOW(field) SetShown(field, true, #field)
#define HIDE(field) SetShown(field, false, #field)

bool SoundOn() {
  // A setting never stored counts as on; a stored value other than 1, such as 0 or 2, counts as
  // off.
  return host::Prefs().GetInt(keys::SoundOn, 1) == 1;
}

// An active preview object of the scene, or none.
bool PreviewActive() {
  return host::Find(kPreviewName) != nullptr;
}

}  // namespace

// The strings are the names given to the binder, so a C++ member can be renamed while its string
// stays. Preview is left out because LevelHandler finds it by name.
void ParkingGamePlay::Bind(host::Binder<ParkingGamePlay>& b) {
  b.Field("loadingscreen", &ParkingGamePlay::loadingscreen);
  b.Field("ConnectionLoading", &ParkingGamePlay::ConnectionLoading);
  b.Field("AdLoadingScreen", &ParkingGamePlay::AdLoadingScreen);
  b.Field("ConnectionRetry", &ParkingGamePlay::ConnectionRetry);
  b.Field("controllers", &ParkingGamePlay::controllers);
  b.Field("objective", &ParkingGamePlay::objective);
  b.Field("Environment", &ParkingGamePlay::Environment);
  b.Field("BusNo", &ParkingGamePlay::BusNo);
  b.Field("BusIndex", &ParkingGamePlay::BusIndex);
  b.Field("buses", &ParkingGamePlay::buses);
  b.Field("Level_Index", &ParkingGamePlay::Level_Index);
  b.Field("loading_level", &ParkingGamePlay::loading_level);
  b.Field("Boxtext", &ParkingGamePlay::Boxtext);
  b.Field("PlayerPosition", &ParkingGamePlay::PlayerPosition);
  b.Field("levelPrefab", &ParkingGamePlay::levelPrefab);
  b.Field("Missions", &ParkingGamePlay::Missions);
  b.Field("Engine", &ParkingGamePlay::Engine);
  b.Field("Fail", &ParkingGamePlay::Fail);
  b.Field("comp", &ParkingGamePlay::comp);
  b.Field("coinText", &ParkingGamePlay::coinText);
  b.Field("DriveCamera", &ParkingGamePlay::DriveCamera);
  b.Field("BusCam", &ParkingGamePlay::BusCam);
  b.Field("playerPrefab", &ParkingGamePlay::playerPrefab);
  b.Field("bgSound", &ParkingGamePlay::bgSound);
  b.Field("Rain", &ParkingGamePlay::Rain);
  b.Field("HitSound", &ParkingGamePlay::HitSound);
  b.Field("EngineStart", &ParkingGamePlay::EngineStart);
  b.Field("ButtonSound", &ParkingGamePlay::ButtonSound);
  b.Field("Achieved", &ParkingGamePlay::Achieved);
  b.Field("Audio", &ParkingGamePlay::Audio);
  b.Field("skyboxSimple", &ParkingGamePlay::skyboxSimple);
  b.Field("skyboxRain", &ParkingGamePlay::skyboxRain);
  b.Field("PromoGameA", &ParkingGamePlay::PromoGameA);
  b.Field("PromoGameB", &ParkingGamePlay::PromoGameB);
  b.Op("LevelHandler", &ParkingGamePlay::LevelHandler);
  b.Op("CutSceneDelay", &ParkingGamePlay::CutSceneDelay);
  b.Op("objectext", &ParkingGamePlay::objectext);
  b.Op("ConnectionAlert", &ParkingGamePlay::ConnectionAlert);
  b.Op("Music", &ParkingGamePlay::Music);
  b.Op("Play", &ParkingGamePlay::Play);
  b.Op("ButtonCliked", &ParkingGamePlay::ButtonCliked);
  b.Op("linkPromoGameB", &ParkingGamePlay::linkPromoGameB);
  b.Op("linkPromoGameA", &ParkingGamePlay::linkPromoGameA);
  b.Op("startTimer", &ParkingGamePlay::startTimer);
  b.Op("RainnyDay", &ParkingGamePlay::RainnyDay);
  b.Instance("Instance", &Instance);
}

// ------------------------------------------------------------------------------ lifecycle

void ParkingGamePlay::Awake() {
  // Set here, ahead of the timed sequences that Start sets off.
  host::Time::SetTimeScale(1);
  host::vehicles::SetMobileController(true);
}

void ParkingGamePlay::Start() {
  host::SetSkyMaterial(skyboxSimple);
  // Assigned before the scenery and course are instantiated, so that an object reaching for
  // Instance during the build finds this manager.
  Instance = this;
  host::driving::Publish(*this, DriveCamera.get(), controllers.get());
  if (menus::SliderSettings* settings = menus::SliderSettings::instance.get())
    settings->Sound = Audio;
  else
    host::Log("ParkingGamePlay: no sound settings to hand the effects source to");

  host::PrefsStore& prefs = host::Prefs();
  // A missing number counts as level 0. The copy is written before LevelHandler checks the range,
  // so it can hold a level that has no course.
  Level_Index = prefs.GetInt(keys::LevelPark_Number, 0);
  prefs.SetInt(keys::Current_LevelP, Level_Index);
  host::GetDevice().SetSleepTimeout(host::kSleepNever);

  if (Environment)
    host::Instantiate(*Environment);
  else
    host::Log("ParkingGamePlay: Environment is not set");

  // Shown as index + 1, in a wider type so that no stored number overflows it.
  const long long shown = static_cast<long long>(prefs.GetInt(keys::LevelPark_Number, 0)) + 1;
  // Level 0 reads "Level 1"; a stored 2147483647 reads "Level 2147483648" instead of overflowing
  // an int.
  if (loading_level)
    loading_level->SetText("Level " + std::to_string(shown));
  else
    host::Log("ParkingGamePlay: loading_level is not set");

  // LevelHandler starts the timed sequences without waiting for them, so the level start below is
  // reported while the loading screen or preview is still to finish.
  LevelHandler();

  if (parkingRanks* ranks = parkingRanks::instance.get())
    ranks->StartAnalyticsP();
  else
    host::Log("ParkingGamePlay: no parking rank to report the level start to");
}

void ParkingGamePlay::OnDestroy() {
  // Start overwrites Instance unconditionally, so a newer manager may already hold it; only the
  // current holder may clear it.
  if (Instance.get() == this) Instance.reset();
  host::driving::Withdraw(*this);
}

// ------------------------------------------------------------------------------ building the level

void ParkingGamePlay::LevelHandler() {
  // Also bound as an operation, so it reads the level itself instead of relying on Start.
  Level_Index = host::Prefs().GetInt(keys::LevelPark_Number, 0);
  const auto level = static_cast<std::size_t>(Level_Index);
  // With 20 courses, level 19 is the last accepted and 20 is logged. The build goes on without a
  // course, because CreateBus makes its own range checks.
  if (Level_Index < 0 || level >= Missions.size() || !Missions[level])
    host::Log("ParkingGamePlay: no course for parking level " + std::to_string(Level_Index));
  else
    levelPrefab = host::Instantiate(*Missions[level]);

  BusNo = BusIndex = host::Prefs().GetInt(keys::SelectedBus, 0);

  // This look-up comes after the course is instantiated, so a preview that is part of the course
  // can be found, and before SetActive(false), because it finds active objects. The kept reference
  // is what lets the sequence switch the preview on later.
  Preview = host::Find(kPreviewName);
  if (Preview) {
    Preview->SetActive(false);
    SHOW(loadingscreen);
    CutSceneDelay();
    // CutSceneDelaySequence does the remaining steps on this path; falling through would create a
    // second bus.
    return;
  }
  CreateBus();
  SHOW(objective);
  SHOW(Engine);
  objectext();
}

void ParkingGamePlay::CreateBus() {
  const auto level = static_cast<std::size_t>(Level_Index);
  const auto bus = static_cast<std::size_t>(BusIndex);
  // An index out of range and an empty slot both end as null, so the single test below covers
  // them. On failure playerPrefab and BusCam keep their former values.
  host::GameObject* spawn =
      Level_Index >= 0 && level < PlayerPosition.size() ? PlayerPosition[level].get() : nullptr;
  const host::Prefab* prefab = BusIndex >= 0 && bus < buses.size() ? buses[bus] : nullptr;
  if (!spawn || !prefab) {
    host::Log("ParkingGamePlay: no bus " + std::to_string(BusIndex) + " or spawn point for level " +
              std::to_string(Level_Index));
    return;
  }
  // The spawn point's local pose is used as the bus's pose.
  playerPrefab = host::Instantiate(*prefab, spawn->transform().localPosition(),
                                   spawn->transform().localRotation());
  // Picked by position: reordering the children of a bus prefab changes which object BusCam refers
  // to.
  BusCam = playerPrefab->child(2);
}

// ------------------------------------------------------------------------------ the preview

void ParkingGamePlay::CutSceneDelay() {
  StartSequence(CutSceneDelaySequence());
}

// After the preview it runs the same four steps that LevelHandler runs directly when there is
// none; a change to one list belongs in the other too.
host::Sequence ParkingGamePlay::CutSceneDelaySequence() {
  co_await host::WaitForSeconds(kLoadingSeconds);
  HIDE(loadingscreen);
  HIDE(ConnectionLoading);
  // Without a preview LevelHandler has already created the bus, so a separate call of this
  // operation must stop here.
  if (!Preview) co_return;
  Preview->SetActive(true);
  // From level 5 on there is no duration, so the preview goes on and off again with no wait
  // between.
  if (const std::optional<double> seconds = briefing::PreviewSeconds(Level_Index))
    co_await host::WaitForSeconds(*seconds);
  // Tested again because the object may have gone during the wait. It is switched off before
  // objectext, which checks for an active preview.
  if (Preview) Preview->SetActive(false);
  CreateBus();
  SHOW(objective);
  SHOW(Engine);
  objectext();
}

// ------------------------------------------------------------------------------ the briefing

void ParkingGamePlay::objectext() {
  StartSequence(objectextSequence());
}

host::Sequence ParkingGamePlay::objectextSequence() {
  // CutSceneDelaySequence switches its preview off before it gets here, so preview levels normally
  // take this wait as well: 6 seconds before the preview and 6 more before the typing.
  if (!PreviewActive()) {
    co_await host::WaitForSeconds(kLoadingSeconds);
    HIDE(loadingscreen);
    HIDE(ConnectionLoading);
  }
  // A level outside the range still reaches the typer, with no lines.
  const briefing::Briefing text = briefing::ForLevel(Level_Index);
  // The box empties as the typing starts, in the same step as the sky turns.
  if (text.rain) RainnyDay();
  StartSequence(typer::TypeLines(Boxtext, text.lines));
}

// ------------------------------------------------------------------------------ scene controls

void ParkingGamePlay::ConnectionAlert() {
  const bool offline = host::GetDevice().Reachability() == host::NetworkReachability::NotReachable;
  // Calls SetShown directly because the state is computed: a later call with the network back
  // hides the retry screen again.
  SetShown(ConnectionRetry, offline, "ConnectionRetry");
}

void ParkingGamePlay::Music() {
  Play();
}

void ParkingGamePlay::Play() {
  StartSequence(PlaySequence());
}

host::Sequence ParkingGamePlay::PlaySequence() {
  // The sound setting governs only the engine start; the wait and the background music follow
  // whatever it says.
  if (SoundOn()) {
    if (Audio)
      Audio->PlayOneShot(EngineStart);
    else
      host::Log("ParkingGamePlay: Audio is not set");
  }
  co_await host::WaitForSeconds(kMusicDelaySeconds);
  if (bgSound)
    bgSound->Play();
  else
    host::Log("ParkingGamePlay: bgSound is not set");
}

void ParkingGamePlay::ButtonCliked() {
  if (!Audio) {
    host::Log("ParkingGamePlay: Audio is not set");
    return;
  }
  // Set even with the sound off, so after a press Audio holds ButtonSound as its clip.
  Audio->clip = ButtonSound;
  if (SoundOn()) Audio->Play();
}

void ParkingGamePlay::linkPromoGameB() {
  // Sent first, since opening a page can put the app in the background.
  services::analytics::Send(services::analytics::AppEvent::Click_To_Open_Promo_Ad);
  host::GetDevice().OpenURL(PromoGameB);
}

void ParkingGamePlay::linkPromoGameA() {
  host::GetDevice().OpenURL(PromoGameA);
}

void ParkingGamePlay::startTimer() {
  actors::SetLevelClocksRunning(true);
}

void ParkingGamePlay::RainnyDay() {
  // Start sets skyboxSimple, so the rain sky does not carry over into the next level start.
  host::SetSkyMaterial(skyboxRain);
  SHOW(Rain);
}
}  // namespace parking
