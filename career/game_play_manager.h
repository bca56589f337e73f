// The career level manager: builds the chosen career level into the level scene (bus at its
// start point, the level's template, the intro cut-scene, the briefing), offers the level's paid
// helps (toll, refuel, puncture) and holds the level's interface objects, which the bus's trigger
// handler, the stop scenes and the level end switch through `Instance`.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "host/assets.h"
#include "host/behaviour.h"
#include "host/components.h"
#include "host/object.h"
#include "host/ref.h"
#include "host/scene.h"
#include "host/sequence.h"

namespace career {

class GamePlayManager : public host::BehaviourOf<GamePlayManager> {
 public:
  static constexpr std::string_view kClassName = "GamePlayManager";
  static void Bind(host::Binder<GamePlayManager>& b);

  // Set when the object wakes and again when it starts; cleared when this one goes.
  static inline host::Ref<GamePlayManager> Instance;

  // What each paid help costs.
  static constexpr int kTollPrice = 100;
  static constexpr int kRefuelPrice = 100;
  static constexpr int kPuncturePrice = 50;
  // The loading panel stays up this long before the intro starts.
  static constexpr double kLoadingSeconds = 6;

  // ------------------------------------------------------------------ level content
  std::vector<const host::Prefab*> Missions;                // one template per career level
  std::vector<host::Ref<host::GameObject>> PlayerPosition;  // start point per level
  std::vector<const host::Prefab*> buses;                   // one bus per garage index

  // ------------------------------------------------------------------ state
  int Level_Index = 0;
  int BusIndex = 0;
  int BusNo = 0;
  int coinAmount = 0;          // balance after the last paid help
  bool isfuelincrese = false;  // the tank is in use; the fuel gauge drains while set
  float currentvalue = 100;    // the fuel fraction the gauge shows
  host::Ref<host::GameObject> levelPrefab;
  host::Ref<host::GameObject> playerPrefab;  // children 0 to 3: the stop-scene cameras
  host::Ref<host::GameObject> BusCam;        // child 2 of the bus
  host::Ref<host::GameObject> CutScene;      // "CutScene", when the level has an intro
  host::Ref<host::GameObject> AccidentBus;   // "AccidentBus", when the level has one

  // ------------------------------------------------------------------ interface
  host::Ref<host::GameObject> loadingscreen;
  host::Ref<host::Text> loading_level;
  host::Ref<host::Text> loadingbar;
  host::Ref<host::GameObject> objective;
  host::Ref<host::Text> Boxtext;
  host::Ref<host::Text> Information;
  host::Ref<host::GameObject> Info_Box;
  host::Ref<host::GameObject> InfoYes;
  host::Ref<host::GameObject> InfoNo;
  host::Ref<host::GameObject> CLK;
  host::Ref<host::GameObject> SkipCutScene;
  host::Ref<host::GameObject> Engine;
  host::Ref<host::GameObject> AdLoadingScreen;
  host::Ref<host::GameObject> controllers;
  host::Ref<host::Text> SpeedMeter;
  host::Ref<host::Text> coinScore;
  host::Ref<host::GameObject> Coins;
  host::Ref<host::GameObject> checkpoint;
  host::Ref<host::Text> checkpointScore;
  host::Ref<host::GameObject> LimitUI;
  host::Ref<host::GameObject> Transport2;
  host::Ref<host::GameObject> TollTaxBtn;
  host::Ref<host::GameObject> PaidFuelbutton;
  host::Ref<host::GameObject> Pbutton;
  host::Ref<host::GameObject> Reward;
  host::Ref<host::GameObject> Pick_Drop_fader;
  host::Material* skyboxSimple = nullptr;
  host::Material* skyboxRain = nullptr;
  host::Ref<host::Light> lightColor;
  host::Ref<host::GameObject> Rain;

  // Held for the trigger handler, the stop scenes and the level end.
  host::Ref<host::GameObject> DriveCamera;
  host::Ref<host::GameObject> fade;
  host::Ref<host::GameObject> fadeCS;
  host::Ref<host::GameObject> slider;
  host::Ref<host::GameObject> FuelPopup;
  host::Ref<host::GameObject> fuelconversation;
  host::Ref<host::Text> CoinAmountOnFuel;
  host::Ref<host::Text> CoinsAmountOnFuel2;
  host::Ref<host::Text> CoinAmountOnPuncture;
  host::Ref<host::Text> CoinAmountOnTollTax;
  host::Ref<host::Text> SpeedCamera;
  host::Ref<host::GameObject> OverSpeedC;
  host::Ref<host::GameObject> Snap;
  host::Ref<host::Text> TrainTrack;
  host::Ref<host::GameObject> Waterdrop;
  host::Ref<host::GameObject> MinorAccident;
  host::Ref<host::GameObject> ACtext;
  host::Ref<host::GameObject> DrinkText;
  host::Ref<host::GameObject> comp;
  host::Ref<host::Text> coinText;
  host::Ref<host::GameObject> Fail;

  // Store pages of the two promoted games (configuration).
  std::string PromoGameA;
  std::string PromoGameB;

  // ------------------------------------------------------------------ lifecycle
  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

  // ------------------------------------------------------------------ operations
  void LevelHandler();
  void AssignInfo();
  void ShowCutScene();  // starts the intro sequence
  void skipCutScene();
  void startTimer();
  void StartGamePlay();
  void Obj();
  void UIcontroller();
  void CheckInfo();
  void DisableYes();
  void DisableNO();
  void StartFuelFilling();
  void paidRepair();
  void pauseFuel();
  void resumeFuel();
  void TryIt();
  void Music();
  void Play();
  void Loadbar(std::string sceneName);
  void Reset();
  void Resetrigidbody();
  void OldBus();
  void linkPromoGameA();
  void linkPromoGameB();
  void RainnyDay();
  // The briefing (career/briefing.cpp).
  void objectext();  // (re)starts the typing of the level's objectives
  void ShowObj2();   // the next objective in the info panel

  // Takes n coins from the saved balance (no balance check) and shows the new balance.
  void Pay(int n);

  // The timed sequences themselves (public for the tests).
  host::Sequence ShowCutSceneSequence();
  host::Sequence objectextSequence();
  host::Sequence DisableYesSequence();
  host::Sequence DisableNOSequence();

  // The scene load started by Loadbar, if any.
  const std::shared_ptr<host::AsyncLoad>& pendingLoad() const { return load_; }

 private:
  host::Sequence ShowPanelBriefly(host::Ref<host::GameObject> panel);
  void EndIntro();
  // The end of the loading phase: the panel goes and the level's accident bus waits hidden.
  void EndLoading();

  std::shared_ptr<host::AsyncLoad> load_;
  bool loading_ = false;      // the loading panel is up for the intro that has not run yet
  unsigned briefingRun_ = 0;  // each (re)start of the briefing ends the one before
  int shownSpeed_ = -1;       // the speed last written into SpeedMeter
  std::string speedText_;     // reused buffer for the speed display
};

}  // namespace career
