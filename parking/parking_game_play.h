// The parking level manager: builds the chosen parking level into the parking scene (the
// scenery, the level's course, the bus at its spawn point), plays the course preview when the
// level has one, types the briefing, and holds the level's interface objects, which the bus's
// trigger handler, the level clock, the ad manager and the level end reach through `Instance`.
#pragma once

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

namespace parking {

class ParkingGamePlay : public host::BehaviourOf<ParkingGamePlay> {
 public:
  static constexpr std::string_view kClassName = "ParkingGamePlay";
  static void Bind(host::Binder<ParkingGamePlay>& b);

  // The manager of the parking scene in play; set when it starts, cleared when it goes.
  static inline host::Ref<ParkingGamePlay> Instance;

  // The loading screen stays up this long before the preview or the briefing.
  static constexpr double kLoadingSeconds = 6;
  // The engine start plays this long before the background music.
  static constexpr double kMusicDelaySeconds = 3;

  // ------------------------------------------------------------------ screens
  host::Ref<host::GameObject> loadingscreen;
  host::Ref<host::GameObject> ConnectionLoading;
  host::Ref<host::GameObject> AdLoadingScreen;
  host::Ref<host::GameObject> ConnectionRetry;
  host::Ref<host::GameObject> controllers;
  host::Ref<host::GameObject> objective;

  // ------------------------------------------------------------------ level content
  const host::Prefab* Environment = nullptr;                // the scenery, copied once
  int BusNo = 0;                                            // from "SelectedBus"
  int BusIndex = 0;                                         // from "SelectedBus"
  std::vector<const host::Prefab*> buses;                   // by selected bus
  int Level_Index = 0;                                      // from "LevelPark_Number"
  host::Ref<host::Text> loading_level;                      // "Level N" on the loading screen
  host::Ref<host::Text> Boxtext;                            // the briefing box
  std::vector<host::Ref<host::GameObject>> PlayerPosition;  // spawn point per level
  host::Ref<host::GameObject> levelPrefab;                  // the course in play
  std::vector<const host::Prefab*> Missions;                // one course per level
  host::Ref<host::GameObject> Engine;

  // ------------------------------------------------------------------ level end
  host::Ref<host::GameObject> Fail;
  host::Ref<host::GameObject> comp;
  host::Ref<host::Text> coinText;
  host::Ref<host::GameObject> DriveCamera;
  host::Ref<host::GameObject> BusCam;        // child 2 of the bus
  host::Ref<host::GameObject> playerPrefab;  // the bus in play

  // ------------------------------------------------------------------ sound and sky
  host::Ref<host::AudioSource> bgSound;
  host::Ref<host::GameObject> Rain;
  host::AudioClip HitSound;
  host::AudioClip EngineStart;
  host::AudioClip ButtonSound;
  host::AudioClip Achieved;
  host::Ref<host::AudioSource> Audio;
  host::Material* skyboxSimple = nullptr;
  host::Material* skyboxRain = nullptr;

  // Store pages of the two promoted games (configuration).
  std::string PromoGameA;
  std::string PromoGameB;

  // ------------------------------------------------------------------ lifecycle
  void Awake() override;
  void Start() override;
  void OnDestroy() override;

  // ------------------------------------------------------------------ operations
  void LevelHandler();
  void CutSceneDelay();  // starts the preview sequence
  void objectext();      // starts the briefing sequence
  void ConnectionAlert();
  void Music();
  void Play();  // starts the engine-then-music sequence
  void ButtonCliked();
  void linkPromoGameB();
  void linkPromoGameA();
  void startTimer();
  void RainnyDay();

  // The timed sequences themselves (public for the tests).
  host::Sequence CutSceneDelaySequence();
  host::Sequence objectextSequence();
  host::Sequence PlaySequence();

  // The preview found by name at set-up, or none.
  const host::Ref<host::GameObject>& preview() const { return Preview; }

 private:
  void CreateBus();

  host::Ref<host::GameObject> Preview;
};

}  // namespace parking
