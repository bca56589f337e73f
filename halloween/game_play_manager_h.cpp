/*
 * Builds one Halloween level and steers it from loading screen to exit. Start reads the saved
 * level number, LevelHandler creates the bus and level object, and the intro sequence leads to the
 * briefing, whether it runs out or is skipped. Intro, briefing, refuelling and level end all run
 * as sequences on this one object, so StopAllSequences ends whichever are active; code that starts
 * a new one must do so after that call. Driving begins with EngineStart, and the bus's trigger
 * handler later calls LevelCompleteHandler.
 */
#include "halloween/game_play_manager_h.h"

#include <string>

#include "actors/decorations.h"
#include "actors/stopwatch.h"
#include "foundation/briefing_typer.h"
#include "foundation/prefs_keys.h"
#include "foundation/progress.h"
#include "halloween/control_script.h"
#include "halloween/halloween_levels.h"
#include "halloween/shown.h"
#include "host/driving.h"
#include "host/log.h"
#include "host/prefs.h"
#include "host/scene.h"
#include "host/time.h"
#include "host/vehicle.h"
#include "services/admob_manager.h"
#include "services/analytics_events.h"

namespace halloween {

namespace {

constexpr std::string_view kWho = "GamePlayManager_H";
// LevelHandler looks the intro up by this name, so an object called anything else is treated as no
// intro.
constexpr std::string_view kCutSceneName = "CutScene";
// NextHallooweenLevel loads by this index and MainMenu by the name below, so a changed build order
// affects the first but not the second.
constexpr int kMainMenuBuildIndex = 1;
constexpr std::string_view kMainMenuScene = "MainMenu";
// What the main menu opens after a Halloween level ("PlayedLevel").
constexpr int kOpenHalloweenLevels = 3;
// Written to PlayedLevel for levels above kLastLevelBackToLevels.
constexpr int kOpenModeSelection = 2;
constexpr int kFinalPanelChild = 1;

// `#field` turns the member's name into the text that SetShown logs when the reference is unset,
// so these work only where that member is in scope.
#define SHOW(field) SetShown(field, true, kWho, #field)
#define HIDE(field) SetShown(field, false, kWho, #field)

void ShowInterstitial() {
  services::ShowInterstitialFor(kWho);
}
void ShowBanner(std::string name) {
  if (services::AdmobManager* ads = services::AdsFor(kWho)) ads->ShowBanner(std::move(name));
}

// Runs or halts the stopwatch; the mode has no countdown of its own.
void SetStopwatchRunning(bool running) {
  if (actors::Timer* watch = actors::Timer::instance.get())
    watch->SetRunning(running);
  else
    host::Log("GamePlayManager_H: no stopwatch");
}

// Looks the body up on each call instead of keeping it, since the bus is created at run time.
void SetBusConstraints(host::Constraints constraints) {
  if (host::RigidBody* body = host::vehicles::FindVehicleBody())
    body->constraints = constraints;
  else
    host::Log("GamePlayManager_H: no bus in the scene to hold or release");
}

}  // namespace

void GamePlayManager_H::Bind(host::Binder<GamePlayManager_H>& b) {
  // The quoted names are what the binder receives, so renaming a C++ member does not require
  // changing its string.
  b.Instance("Instance", &Instance);
  b.Field("controllers", &GamePlayManager_H::controllers);
  b.Field("Pick_Drop_fader", &GamePlayManager_H::Pick_Drop_fader);
  b.Field("Missions", &GamePlayManager_H::Missions);
  b.Field("SpawnPoints", &GamePlayManager_H::SpawnPoints);
  b.Field("HalloweenBus", &GamePlayManager_H::HalloweenBus);
  b.Field("SkipCutScene", &GamePlayManager_H::SkipCutScene);
  b.Field("Engine", &GamePlayManager_H::Engine);
  b.Field("loadingscreen", &GamePlayManager_H::loadingscreen);
  b.Field("AdLoadingScreen", &GamePlayManager_H::AdLoadingScreen);
  b.Field("objective", &GamePlayManager_H::objective);
  b.Field("TimerObj", &GamePlayManager_H::TimerObj);
  b.Field("comp", &GamePlayManager_H::comp);
  b.Field("DriveCamera", &GamePlayManager_H::DriveCamera);
  b.Field("fuelconversation", &GamePlayManager_H::fuelconversation);
  b.Field("FuelPopup", &GamePlayManager_H::FuelPopup);
  b.Field("slider", &GamePlayManager_H::slider);
  b.Field("Thunder", &GamePlayManager_H::Thunder);
  b.Field("TollTaxBtn", &GamePlayManager_H::TollTaxBtn);
  b.Field("coin", &GamePlayManager_H::coin);
  b.Field("Boxtext", &GamePlayManager_H::Boxtext);
  b.Field("coinText", &GamePlayManager_H::coinText);
  b.Field("CoinAmountOnFuel", &GamePlayManager_H::CoinAmountOnFuel);
  b.Field("CoinAmountOnTollTax", &GamePlayManager_H::CoinAmountOnTollTax);
  b.Field("Warning", &GamePlayManager_H::Warning);
  b.Field("coinScore", &GamePlayManager_H::coinScore);
  b.Field("Level_Index", &GamePlayManager_H::Level_Index);
  b.Field("levelPrefab", &GamePlayManager_H::levelPrefab);
  b.Field("CutScene", &GamePlayManager_H::CutScene);

  // Timed work is bound through its starters, ShowCutScene and LvlComp; the sequence functions
  // themselves are not bound.
  b.Op("LevelHandler", &GamePlayManager_H::LevelHandler);
  b.Op("ShowCutScene", &GamePlayManager_H::ShowCutScene);
  b.Op("objectext", &GamePlayManager_H::objectext);
  b.Op("skipCutScene", &GamePlayManager_H::skipCutScene);
  b.Op("EngineStart", &GamePlayManager_H::EngineStart);
  b.Op("FuelFill", &GamePlayManager_H::FuelFill);
  b.Op("PayTollTax", &GamePlayManager_H::PayTollTax);
  b.Op("LevelCompleteHandler", &GamePlayManager_H::LevelCompleteHandler);
  b.Op("LvlComp", &GamePlayManager_H::LvlComp);
  b.Op("NextHallooweenLevel", &GamePlayManager_H::NextHallooweenLevel);
  b.Op("RestartLevel", &GamePlayManager_H::RestartLevel);
  b.Op("MainMenu", &GamePlayManager_H::MainMenu);
  b.Op("pause", &GamePlayManager_H::pause);
  b.Op("resume", &GamePlayManager_H::resume);
}

// ------------------------------------------------------------------------------ lifecycle

void GamePlayManager_H::Awake() {
  // Clears any clock scale an earlier scene left behind.
  host::Time::SetTimeScale(1);
  Instance = this;
  host::driving::Publish(*this, DriveCamera.get(), controllers.get());
  host::vehicles::SetMobileController(true);
  host::SetLogEnabled(false);
}

void GamePlayManager_H::Start() {
  HIDE(Pick_Drop_fader);
  Instance = this;
  host::driving::Publish(*this, DriveCamera.get(), controllers.get());

  host::PrefsStore& prefs = host::Prefs();
  // Without a saved number the first level, 0, is played; the number is then copied to
  // Current_Level_H.
  Level_Index = prefs.GetInt(keys::Level_Number_H, 0);
  prefs.SetInt(keys::Current_Level_H, Level_Index);
  if (levels::HasThunder(Level_Index)) SHOW(Thunder);

  LevelHandler();
}

void GamePlayManager_H::OnDestroy() {
  // Another manager may already have taken over Instance, for example while a scene is being
  // replaced, so it is cleared only if it still points here.
  if (Instance.get() == this) Instance.reset();
  host::driving::Withdraw(*this);
}

// ------------------------------------------------------------------------------ building the level

void GamePlayManager_H::LevelHandler() {
  // Read again here because this is also a bound operation and can be called without Start.
  Level_Index = host::Prefs().GetInt(keys::Level_Number_H, 0);
  const auto level = static_cast<std::size_t>(Level_Index);
  // A negative index becomes a huge value in the cast above, so `known` keeps it out of both table
  // lookups.
  const bool known = Level_Index >= 0;

  host::GameObject* spawn =
      known && level < SpawnPoints.size() ? SpawnPoints[level].get() : nullptr;
  if (!spawn || !HalloweenBus) {
    host::Log("GamePlayManager_H: no bus or spawn point for level " + std::to_string(Level_Index));
  } else {
    // The spawn point's local pose is used as the bus's pose.
    host::GameObject* bus = host::Instantiate(*HalloweenBus, spawn->transform().localPosition(),
                                              spawn->transform().localRotation());
    // Falls back to a search of the scene when the mini-map has not set its Instance.
    actors::MiniMap* map = actors::MiniMap::Instance.get();
    if (!map) map = host::FindObjectOfType<actors::MiniMap>();
    if (map) {
      map->Player = bus;
      host::driving::MarkOverviewCamera(map->gameObject());
    } else {
      host::Log("GamePlayManager_H: no mini-map to follow the bus");
    }
  }

  // Checked apart from the spawn point, so a level without a bus still gets its level object, and
  // the reverse.
  if (!known || level >= Missions.size() || !Missions[level])
    host::Log("GamePlayManager_H: no level object for level " + std::to_string(Level_Index));
  else
    levelPrefab = host::Instantiate(*Missions[level]);

  // Searched for after the level object is created, so that a cut scene belonging to it can be
  // found too. A null result leads to the skip path.
  CutScene = host::Find(kCutSceneName);
  ShowCutScene();
}

// ------------------------------------------------------------------------------ the intro

void GamePlayManager_H::ShowCutScene() {
  StartSequence(ShowCutSceneSequence());
}

host::Sequence GamePlayManager_H::ShowCutSceneSequence() {
  HIDE(Engine);
  HIDE(SkipCutScene);
  // Kept inactive behind the loading screen, so that it begins when the screen goes.
  if (CutScene) CutScene->SetActive(false);
  co_await host::WaitForSeconds(kLoadingSeconds);

  HIDE(loadingscreen);
  if (!CutScene) {
    // Gives the same end state as a finished intro. It also stops this very sequence, so nothing
    // may follow except the return.
    skipCutScene();
    co_return;
  }
  CutScene->SetActive(true);
  // Level 0 waits 2 seconds, then 5 with the skip control, so its intro ends 13 seconds after the
  // start, loading included. Level 19 has no times and goes straight to EndIntro.
  if (const std::optional<levels::IntroTimes> times = levels::Intro(Level_Index)) {
    co_await host::WaitForSeconds(times->beforeSkip);
    SHOW(SkipCutScene);
    co_await host::WaitForSeconds(times->withSkip);
  }
  EndIntro();
}

// The natural end of the intro, called from inside its sequence. Unlike skipCutScene it stops no
// sequences, because the caller finishes by itself.
void GamePlayManager_H::EndIntro() {
  SHOW(objective);
  if (CutScene) CutScene->SetActive(false);
  SHOW(Engine);
  HIDE(SkipCutScene);
  SHOW(AdLoadingScreen);
  objectext();
}

void GamePlayManager_H::skipCutScene() {
  HIDE(SkipCutScene);
  if (CutScene) CutScene->SetActive(false);
  SHOW(objective);
  SHOW(Engine);
  // Ends the intro, a briefing being typed and a refuelling started from the fuel offer.
  StopAllSequences();
  // From here on the order matters: the briefing started by objectext would be ended at once if
  // the stop above came after it.
  SHOW(AdLoadingScreen);
  objectext();
}

// ------------------------------------------------------------------------------ the briefing

void GamePlayManager_H::objectext() {
  if (!Boxtext) {
    host::Log("GamePlayManager_H: Boxtext is not set");
    return;
  }
  // Level 7 shows both the timer and the collectable counter when its briefing ends; other levels
  // show the timer alone. The value is captured by copy, so a later change of Level_Index does not
  // affect a briefing under way.
  const bool counter = Level_Index == levels::kCounterLevel;
  StartSequence(typer::TypeLines(Boxtext, levels::Briefing(Level_Index), {}, [this, counter] {
    SHOW(TimerObj);
    if (counter) SHOW(coin);
  }));
}

// ------------------------------------------------------------------------------ play

void GamePlayManager_H::EngineStart() {
  // A briefing still being typed stops where it is.
  StopAllSequences();
  HIDE(Engine);
  SHOW(controllers);
  // Showing TimerObj after the briefing does not call this; the stopwatch is set running here and
  // in resume.
  SetStopwatchRunning(true);
}

// The handler supplies the steps but this object runs them, so stopping the handler's own
// sequences would not end the refuelling.
void GamePlayManager_H::FuelFill() {
  if (ControlScript* handler = ControlScript::instance.get())
    StartSequence(handler->FillSequence());
  else
    host::Log("GamePlayManager_H: no bus trigger handler to run the refuelling");
}

void GamePlayManager_H::PayTollTax() {
  // Outside level 4 a call has no effect at all: no charge, no barrier, no advert.
  if (Level_Index != levels::kTollLevel) return;
  SHOW(controllers);
  progress::AddCoins(host::Prefs(), -kTollPrice);
  // Takes the button away once the toll is charged, so it is not offered a second time.
  HIDE(TollTaxBtn);
  if (ControlScript* handler = ControlScript::instance.get())
    handler->openTollPole();
  else
    host::Log("GamePlayManager_H: no bus trigger handler to open the toll barrier");
  ShowInterstitial();
}

// ------------------------------------------------------------------------------ level end

void GamePlayManager_H::LevelCompleteHandler() {
  HIDE(DriveCamera);
  HIDE(controllers);
  // Returns at once, since the sequence begins with a wait; the analytics event therefore goes out
  // at completion, not after the advert.
  LvlComp();
  services::analytics::SendHalloweenComplete(Level_Index);
}

void GamePlayManager_H::LvlComp() {
  StartSequence(LvlCompSequence());
}

// The advert comes 6 seconds after completion and the final panel at 7. StopAllSequences on this
// object would cancel whatever part is still waiting.
host::Sequence GamePlayManager_H::LvlCompSequence() {
  co_await host::WaitForSeconds(kAdvertAfterSeconds);
  ShowInterstitial();
  co_await host::WaitForSeconds(kPanelAfterAdvertSeconds);
  // An unset comp and a comp without that child both end in the log line, and the banner is still
  // requested.
  if (host::GameObject* panel = comp ? comp->child(kFinalPanelChild) : nullptr)
    panel->SetActive(true);
  else
    host::Log("GamePlayManager_H: comp has no final panel");
  ShowBanner("RectBanner");
}

// ------------------------------------------------------------------------------ leaving

void GamePlayManager_H::NextHallooweenLevel() {
  SHOW(loadingscreen);
  host::PrefsStore& prefs = host::Prefs();
  // Written before the menu loads so that it can read the values. Level 9 stores 3 and level 10
  // stores 2. The saved level number itself is not advanced here.
  prefs.SetInt(keys::PlayedLevel,
               prefs.GetInt(keys::Level_Number_H, 0) <= levels::kLastLevelBackToLevels
                   ? kOpenHalloweenLevels
                   : kOpenModeSelection);
  prefs.SetInt(keys::FromMainMenu, 0);
  prefs.SetInt(keys::park, 0);
  host::scenes::Load(kMainMenuBuildIndex);
  ShowBanner("banner");
}

void GamePlayManager_H::RestartLevel() {
  // The saved level number is untouched, so the reloaded scene builds the same level again.
  host::Time::SetTimeScale(1);
  SHOW(loadingscreen);
  host::scenes::ReloadActive();
  ShowInterstitial();
  ShowBanner("banner");
}

void GamePlayManager_H::MainMenu() {
  host::Time::SetTimeScale(1);
  SHOW(loadingscreen);
  // Leaves PlayedLevel and FromMainMenu as they were, unlike NextHallooweenLevel.
  host::scenes::Load(kMainMenuScene);
  ShowInterstitial();
  ShowBanner("banner");
}

// The game clock keeps running while paused: only the bus and the stopwatch halt.
void GamePlayManager_H::pause() {
  SetBusConstraints(host::Constraints::FreezeAll);
  SetStopwatchRunning(false);
  ShowInterstitial();
}

void GamePlayManager_H::resume() {
  SetBusConstraints(host::Constraints::None);
  SetStopwatchRunning(true);
  // pause does not change the clock scale, so this matters only if something else did.
  host::Time::SetTimeScale(1);
  ShowInterstitial();
  ShowBanner("banner");
}

}  // namespace halloween
