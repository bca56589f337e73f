// The Halloween level manager: one Halloween scene plays every Halloween level. The manager reads
// the level to play from saved progress, creates the Halloween bus at the level's spawn point and
// the level object, plays the intro cut scene, types the briefing, and offers the level's controls
// (engine start, paid fuel, toll, pause, resume, restart, next level, main menu). The bus's
// trigger handler (halloween/control_script.h) completes the level through
// `LevelCompleteHandler`. Nothing fails a Halloween level and the mode starts no countdown.
#pragma once

#include <string_view>
#include <vector>

#include "host/assets.h"
#include "host/behaviour.h"
#include "host/components.h"
#include "host/object.h"
#include "host/ref.h"
#include "host/sequence.h"

namespace halloween {

class GamePlayManager_H : public host::BehaviourOf<GamePlayManager_H> {
 public:
  static constexpr std::string_view kClassName = "GamePlayManager_H";
  static void Bind(host::Binder<GamePlayManager_H>& b);

  // The manager of the Halloween scene in play; set when it wakes and again when it starts.
  static inline host::Ref<GamePlayManager_H> Instance;

  // The loading screen stays up this long before the intro.
  static constexpr double kLoadingSeconds = 6;
  // The level end: the advert this long after completion, the final panel a second later.
  static constexpr double kAdvertAfterSeconds = 6;
  static constexpr double kPanelAfterAdvertSeconds = 1;
  // The toll of the toll level.
  static constexpr int kTollPrice = 100;

  // ------------------------------------------------------------------ scene objects
  host::Ref<host::GameObject> controllers;               // on-screen driving controls
  host::Ref<host::GameObject> Pick_Drop_fader;           // the stop scenes' fade overlay
  std::vector<const host::Prefab*> Missions;             // one level object per level
  std::vector<host::Ref<host::GameObject>> SpawnPoints;  // the bus's spawn point per level
  const host::Prefab* HalloweenBus = nullptr;            // the bus of this mode
  host::Ref<host::GameObject> SkipCutScene;
  host::Ref<host::GameObject> Engine;
  host::Ref<host::GameObject> loadingscreen;
  host::Ref<host::GameObject> AdLoadingScreen;
  host::Ref<host::GameObject> objective;
  host::Ref<host::GameObject> TimerObj;
  host::Ref<host::GameObject> comp;  // child 1: the final panel
  host::Ref<host::GameObject> DriveCamera;
  host::Ref<host::GameObject> fuelconversation;
  host::Ref<host::GameObject> FuelPopup;
  host::Ref<host::GameObject> slider;
  host::Ref<host::GameObject> Thunder;
  host::Ref<host::GameObject> TollTaxBtn;
  host::Ref<host::GameObject> coin;  // the collectable counter's panel

  // ------------------------------------------------------------------ texts
  host::Ref<host::Text> Boxtext;
  host::Ref<host::Text> coinText;
  host::Ref<host::Text> CoinAmountOnFuel;
  host::Ref<host::Text> CoinAmountOnTollTax;
  host::Ref<host::Text> Warning;
  host::Ref<host::Text> coinScore;

  // ------------------------------------------------------------------ set at start-up
  int Level_Index = 0;                      // from "Level_Number_H"
  host::Ref<host::GameObject> levelPrefab;  // the level object in play
  host::Ref<host::GameObject> CutScene;     // the intro cut scene found by name, or none

  // ------------------------------------------------------------------ lifecycle
  void Awake() override;
  void Start() override;
  void OnDestroy() override;

  // ------------------------------------------------------------------ operations
  void LevelHandler();
  void ShowCutScene();  // starts the intro sequence
  void objectext();     // starts the briefing sequence
  void skipCutScene();
  void EngineStart();
  void FuelFill();
  void PayTollTax();
  void LevelCompleteHandler();
  void LvlComp();  // starts the level-end sequence
  void NextHallooweenLevel();
  void RestartLevel();
  void MainMenu();
  void pause();
  void resume();

  // The timed sequences themselves (public for the tests).
  host::Sequence ShowCutSceneSequence();
  host::Sequence LvlCompSequence();

 private:
  void EndIntro();
};

}  // namespace halloween
