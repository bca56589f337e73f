// The Halloween bus's trigger handler. When the bus enters a tagged trigger volume it runs the
// matching stop scene (boarding, alighting, fuel stop, railway crossing, police check, toll
// plaza), counts the collectables, warns about hazards, or completes the level. The scenes are
// timed sequences on the handler, except the paid refuelling, which runs on the level manager so
// that starting the engine or skipping the intro ends it.
#pragma once

#include <string_view>

#include "host/behaviour.h"
#include "host/components.h"
#include "host/object.h"
#include "host/ref.h"
#include "host/sequence.h"

namespace halloween {

class ControlScript : public host::BehaviourOf<ControlScript> {
 public:
  static constexpr std::string_view kClassName = "ControlScript";
  static void Bind(host::Binder<ControlScript>& b);

  // The Halloween bus's handler; set when it starts.
  static inline host::Ref<ControlScript> instance;

  // Coins paid at completion.
  static constexpr int kCompletionCoins = 1000;

  host::Ref<host::GameObject> PickCScene;  // the boarding cut scene
  host::Ref<host::GameObject> EndCScene;   // the alighting cut scene
  host::Ref<host::GameObject> EndCam;      // the level-end camera
  host::Ref<host::RigidBody> rigidbody;    // the bus's own body, looked up at the start
  host::Ref<host::AudioSource> Anouncements;
  host::Ref<host::GameObject> Man;      // the fuel attendant at work
  host::Ref<host::GameObject> FuelMan;  // the idle attendant, found by name during refuelling
  int coinAmount = 0;  // collectables; the new saved coin total once the level is complete
  host::Ref<host::Animator> ani;  // the toll barrier's or checkpoint gate's animator

  void Start() override;
  void OnDestroy() override;
  void OnTriggerEnter(host::Collider& other) override;

  // Level end and the toll barrier.
  void CompLevel();
  void openTollPole();
  // The paid refuelling: runs on the level manager.
  void Fill();

  // Each starts its timed sequence on this handler.
  void PickCutScene();
  void EndCutScene();
  void FuelConversation();
  void StartTrainRunning();
  void Warning();
  void CheckCutScene();

  // The timed sequences (public for the tests and for the manager's `FuelFill`).
  host::Sequence FillSequence();
  host::Sequence PickCutSceneSequence();
  host::Sequence EndCutSceneSequence();
  host::Sequence FuelConversationSequence();
  host::Sequence StartTrainRunningSequence();
  host::Sequence WarningSequence();
  host::Sequence CheckCutSceneSequence();

  // The bus's body holds: constraints and linear drag; without a body nothing happens.
  void Hold(host::Constraints constraints);
  void Drag(float drag);
};

}  // namespace halloween
