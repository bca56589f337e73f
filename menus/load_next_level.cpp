/*
 * Handles the in-level buttons, from halting and resuming play to moving between levels and
 * scenes, and applies the saved sound and control settings when the scene comes up. Halting takes
 * two forms: stop() zeroes the time scale, while pause() freezes the bus body and halts the
 * clocks, and resume() undoes both. The next-level operations first save the new progress, then
 * reload the active scene, so the saved numbers carry the change across. Most operations end by
 * asking for an interstitial, which is skipped when there is no ad manager.
 */
#include "menus/load_next_level.h"

#include "actors/clock.h"
#include "career/game_play_manager.h"
#include "foundation/prefs_keys.h"
#include "foundation/progress.h"
#include "host/components.h"
#include "host/log.h"
#include "host/prefs.h"
#include "host/scene.h"
#include "host/time.h"
#include "host/vehicle.h"
#include "parking/parking_game_play.h"
#include "services/admob_manager.h"

namespace menus {

namespace {

// Career and parking both have 20 levels, 0 to 19.
constexpr int kLevelsPerMode = 20;

// The click and level sounds play when "SoundOn" reads 1 as a whole number.
bool SoundOn() {
  // A key that was never saved counts as on; a saved value other than 1 counts as off.
  return host::Prefs().GetInt(keys::SoundOn, 1) == 1;
}

// The saved control scheme, when it is one the package knows.
void ApplySavedControls() {
  const int scheme = host::Prefs().GetInt(keys::controls, 0);
  // The range check comes before the cast to the enum: a saved 3 or -1 leaves the controller type
  // untouched, while a missing key reads as 0 and is applied.
  if (scheme < 0 || scheme > 2) return;
  host::vehicles::SetControllerType(static_cast<host::ControllerType>(scheme));
}

void SetBusConstraints(host::Constraints constraints) {
  // The body is looked up on each call. Without one the callers still go on to the clocks and the
  // advert.
  if (host::RigidBody* body = host::vehicles::FindVehicleBody()) {
    body->constraints = constraints;
  } else {
    host::Log("LoadNextLevel: no bus in the scene to hold or release");
  }
}

// Runs or halts the countdown and the stopwatch, those the scene has; the clocks of a level that
// is over stay halted.
void SetClocksRunning(bool running) {
  actors::SetLevelClocksRunning(running);
}

// Advances a mode's level number: 19 goes on to 0 and unlocks the next mode.
void AdvanceLevel(std::string_view number, std::string_view current, std::string_view unlock,
                  std::string_view nextModeFlag, bool parkingHandOver) {
  host::PrefsStore& prefs = host::Prefs();
  const int next = progress::AddToCounter(prefs, number, 1);
  // These two flags are written on each parking advance, not just after the last level.
  if (parkingHandOver) {
    prefs.SetInt(keys::FromMainMenu, 0);
    prefs.SetInt(keys::park, 1);
  }
  // The current level becomes the furthest unlocked one, whatever the level number is: with 9
  // unlocked, moving on to level 5 still saves 9 here.
  prefs.SetInt(current, prefs.GetInt(unlock, 0));
  // From 18, next is 19 and is saved as it is; from 19, next is 20, so 0 is saved and the next
  // mode's flag is set.
  if (next < kLevelsPerMode) {
    prefs.SetInt(number, next);
  } else {
    prefs.SetInt(number, 0);
    prefs.SetInt(nextModeFlag, 1);
  }
}

}  // namespace

void LoadNextLevel::Bind(host::Binder<LoadNextLevel>& b) {
  b.Field("ButtonSound", &LoadNextLevel::ButtonSound);
  b.Op("stop", &LoadNextLevel::stop);
  b.Op("pause", &LoadNextLevel::pause);
  b.Op("resume", &LoadNextLevel::resume);
  b.Op("RestartLevel", &LoadNextLevel::RestartLevel);
  b.Op("MainMenu", &LoadNextLevel::MainMenu);
  b.Op("home", &LoadNextLevel::home);
  b.Op("NextLevel", &LoadNextLevel::NextLevel);
  b.Op("nextmission", &LoadNextLevel::nextmission);
  b.Op("NextCareerLevel", &LoadNextLevel::NextCareerLevel);
  b.Op("ParkNextLevel", &LoadNextLevel::ParkNextLevel);
}

void LoadNextLevel::Awake() {
  if (SoundOn()) {
    host::SetListenerVolume(m_VolumeRef);
    host::SetListenerVolume(1);
  } else {
    // The volume must be read before the mute below, or 0 would be remembered.
    m_VolumeRef = host::ListenerVolume();
    host::SetListenerVolume(0);
  }
  ApplySavedControls();
}

void LoadNextLevel::stop() {
  if (SoundOn()) ButtonSound->Play();
  host::SetListenerVolume(0);
  host::Time::SetTimeScale(0);
}

void LoadNextLevel::pause() {
  SetBusConstraints(host::Constraints::FreezeAll);
  SetClocksRunning(false);
  ShowInterstitial();
}

void LoadNextLevel::resume() {
  SetBusConstraints(host::Constraints::None);
  SetClocksRunning(true);
  // Needed after stop(), which leaves the time scale at 0; pause() does not change it.
  host::Time::SetTimeScale(1);
  ShowInterstitial();
}

void LoadNextLevel::RestartLevel() {
  host::Time::SetTimeScale(1);
  // The loading screens belong to the running scene's managers, so they are shown before the
  // reload is requested.
  ShowManagersLoadingScreens();
  host::scenes::ReloadActive();
  ShowInterstitial();
}

void LoadNextLevel::MainMenu() {
  host::Time::SetTimeScale(1);
  ShowManagersLoadingScreens();
  host::scenes::Load("MainMenu");
  ShowInterstitial();
}

void LoadNextLevel::home() {
  host::Time::SetTimeScale(1);
  host::scenes::Load(1);
  ShowInterstitial();
}

void LoadNextLevel::NextLevel() {
  host::PrefsStore& prefs = host::Prefs();
  // Both flags are saved before the load so that the scene coming up can read them.
  prefs.SetInt(keys::PlayedLevel, 1);
  prefs.SetInt(keys::FromMainMenu, 1);
  host::scenes::Load(1);
}

void LoadNextLevel::nextmission() {
  host::scenes::Load(0);
}

void LoadNextLevel::NextCareerLevel() {
  // A missing manager costs just the loading screen; the level still advances and the scene
  // reloads.
  if (auto* manager = career::GamePlayManager::Instance.get()) {
    manager->loadingscreen->SetActive(true);
  } else {
    host::Log("LoadNextLevel: no career manager, next career level without its loading screen");
  }
  AdvanceLevel(keys::Level_Number, keys::Current_Level, keys::Level_Unlock, keys::Parking,
               /*parkingHandOver=*/false);
  host::scenes::ReloadActive();
  ShowInterstitial();
}

void LoadNextLevel::ParkNextLevel() {
  ShowParkingLoadingScreen();
  AdvanceLevel(keys::LevelPark_Number, keys::Current_LevelP, keys::LevelPark_Unlock, keys::free,
               /*parkingHandOver=*/true);
  host::scenes::ReloadActive();
  ShowInterstitial();
}

void LoadNextLevel::ShowManagersLoadingScreens() {
  // Each manager is checked on its own, since a scene may have one without the other.
  if (auto* manager = career::GamePlayManager::Instance.get())
    manager->loadingscreen->SetActive(true);
  ShowParkingLoadingScreen();
}

void LoadNextLevel::ShowParkingLoadingScreen() {
  if (auto* manager = parking::ParkingGamePlay::Instance.get())
    manager->loadingscreen->SetActive(true);
}

void LoadNextLevel::ShowInterstitial() {
  if (auto* ads = services::AdmobManager::Instance.get()) ads->ShowInterstitial();
}

}  // namespace menus
