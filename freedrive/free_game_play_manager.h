// The free-drive manager: builds the open city (the scenery, the free-drive level object with its
// passenger routes, the selected bus at the first spawn point), shows the speed, types the short
// briefing and holds the objects that the bus's trigger handler, its stop scenes and the
// passenger walkers switch through `Instance`. Free drive has no goal and no failure: the player
// leaves through the pause menu.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "actors/clock.h"
#include "host/assets.h"
#include "host/behaviour.h"
#include "host/components.h"
#include "host/object.h"
#include "host/ref.h"
#include "host/scene.h"
#include "host/sequence.h"

namespace freedrive {

class FreeGamePlayManager : public host::BehaviourOf<FreeGamePlayManager> {
 public:
  static constexpr std::string_view kClassName = "FreeGamePlayManager";
  static void Bind(host::Binder<FreeGamePlayManager>& b);

  // Set when the object wakes and again when it starts; cleared when this one goes.
  static inline host::Ref<FreeGamePlayManager> Instance;

  // The loading screen stays up this long before the briefing.
  static constexpr double kLoadingSeconds = 3;
  // The delayed call of Play after Music.
  static constexpr double kMusicDelaySeconds = 2;
  // The level whose countdown the scene's clock control starts.
  static constexpr int kTimedLevel = 15;
  // The briefing of the city, typed line by line.
  static constexpr std::array<std::string_view, 2> kBriefing = {"Freely drive through the city.\n",
                                                                "Collect the bonus coins."};

  // ------------------------------------------------------------------ level content
  int Level_Index = 0;                                      // which free-drive level object
  std::vector<const host::Prefab*> Missions;                // the free-drive level objects
  host::Ref<host::GameObject> levelPrefab;                  // the one created (route markers)
  const host::Prefab* Environment = nullptr;                // the city scenery, copied once
  std::vector<const host::Prefab*> buses;                   // by selected bus
  int BusNo = 0;                                            // from "SelectedBus"
  int BusIndex = 0;                                         // from "SelectedBus"
  std::vector<host::Ref<host::GameObject>> PlayerPosition;  // spawn points; the first is used
  host::Ref<host::GameObject> playerPrefab;  // the bus: child 0 boarding, child 1 alighting scene

  // ------------------------------------------------------------------ held for the bus
  host::Ref<host::GameObject> DriveCamera;
  host::Ref<host::GameObject> controllers;
  host::Ref<host::GameObject> fade;  // shown while the bus docks at a stop

  // ------------------------------------------------------------------ interface
  host::Ref<host::GameObject> Engine;
  host::Ref<host::GameObject> objective;
  host::Ref<host::Text> Boxtext;
  host::Ref<host::GameObject> loadingscreen;
  host::Ref<host::Text> loadingbar;
  host::Ref<host::Text> SpeedMeter;
  host::Ref<host::GameObject> Transport1;
  host::Ref<host::GameObject> Transport2;
  host::Ref<host::GameObject> checkpoint;
  host::Ref<host::Text> FcoinScore;
  host::Ref<host::Text> checkpointScore;
  host::Ref<host::AudioSource> ButtonSound;
  host::Ref<host::GameObject> SkipCutScene;
  host::Ref<host::GameObject> CutScene;
  host::Ref<actors::clock> timerr;

  // The store page of the first promoted game (configuration).
  std::string PromoGameA;

  // ------------------------------------------------------------------ lifecycle
  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

  // ------------------------------------------------------------------ operations
  void LevelHandler();
  void UIcontroller();
  void Obj();
  void objectext();  // starts the briefing sequence
  void Loadbar(std::string scenname);
  void Music();
  void Play();
  void skipCutScene();
  void StartGamePlay();
  void OldBus();
  void clock();
  void Reset();
  void Resetrigidbody();

  // The briefing itself (public for the tests).
  host::Sequence objectextSequence();

  // The scene load started by Loadbar, if any.
  const std::shared_ptr<host::AsyncLoad>& pendingLoad() const { return load_; }

 private:
  void CreateBus();

  std::shared_ptr<host::AsyncLoad> load_;
  long long shownSpeed_ = -1;  // the speed last written into SpeedMeter
};

}  // namespace freedrive
