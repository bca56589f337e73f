// The bus's trigger handler: every bus template carries it. When the bus drives into a tagged
// trigger volume the handler looks the tag up in one table and acts: it stops the bus for a stop
// scene, counts coins and checkpoints, flashes the speed camera, plays announcements, and
// completes or fails the level. The stop scenes it starts are timed sequences owned by the handler
// (career/stop_scenes.cpp); the level end lives in career/level_end.cpp.
#pragma once

#include <span>
#include <string_view>

#include "host/behaviour.h"
#include "host/components.h"
#include "host/object.h"
#include "host/ref.h"
#include "host/sequence.h"

namespace career {

class TriggerEnter;

// Which scenes a tag is placed in. A tag only ever appears in the scenes of its own mode.
enum class TagGroup : unsigned char {
  CareerAndParking,  // career rows, plus the coins that count in parking levels too
  Parking,           // parking-only rows
  FreeDrive,         // free-drive city rows
  Traffic,           // any mode, tested last
};

// One row of the enter table: a volume tag and what entering it does.
struct TagRow {
  std::string_view tag;
  TagGroup group;
  void (*enter)(TriggerEnter& handler, host::Collider& volume);
};

// One row of the stay/leave table (the free-drive route boxes).
struct BoxRow {
  std::string_view tag;
  void (*stay)(TriggerEnter& handler, host::Collider& volume);
  void (*leave)(TriggerEnter& handler, host::Collider& volume);
};

class TriggerEnter : public host::BehaviourOf<TriggerEnter> {
 public:
  static constexpr std::string_view kClassName = "TriggerEnter";
  static void Bind(host::Binder<TriggerEnter>& b);

  // The handler of the bus in play; set when the object starts.
  static inline host::Ref<TriggerEnter> Instance;

  // The enter rows, in the order they are tested, and the stay/leave rows.
  static std::span<const TagRow> EnterRows();
  static std::span<const BoxRow> BoxRows();

  // Plays announcements, coin, hit and traffic sounds (the toll barrier plays its clip on it too).
  host::Ref<host::AudioSource> Anouncements;
  int coinsCount = 0;                   // coins picked up in this career or parking level
  int FcoinsCount = 0;                  // coins picked up in this free-drive run
  int checkpointcount = 0;              // checkpoints passed in this level or run
  int coinAmount = 0;                   // the balance after the handler's last coin credit
  host::Ref<host::GameObject> stopBus;  // the free-drive stop the bus is docked to
  // The alighting passenger figures of the free-drive routes 0 to 3; career levels use passenger.
  host::Ref<host::GameObject> passenger;
  host::Ref<host::GameObject> passenger1;
  host::Ref<host::GameObject> passenger2;
  host::Ref<host::GameObject> passenger3;
  host::Ref<host::GameObject> Man;      // the fuel attendant at work
  host::Ref<host::GameObject> FuelMan;  // the idle attendant, found by name during the refill
  host::Ref<host::Animator> anim;       // the animator of the last security checkpoint entered
  host::Ref<host::GameObject> Cam;      // the stop-scene camera shown while passengers walk
  host::Ref<host::GameObject> ParkingCam;
  host::Ref<host::GameObject> ParkingHit;

  void Start() override;
  void OnDestroy() override;
  void OnTriggerEnter(host::Collider& other) override;
  void OnTriggerStay(host::Collider& other) override;
  void OnTriggerExit(host::Collider& other) override;

  // Small operations: delayed-call targets of the tag rows, or bound to animation events.
  void resetsnap();
  void destroy();
  void destroyy();
  void destroy3();
  void busFreeze();
  void busFreeze1();
  void Resetrigidbody();
  void ResetBdy();
  void Cont();
  void cont1();
  void Reset();
  void movePassenger();

  // Stop scenes: each operation starts its timed sequence on this handler.
  void PickCutScene();
  void EndCutScene();
  void FuelConversation();
  void CheckCutScene();
  void Tour();
  void OpenGate();
  void freeze1();
  void ETrainn();
  void STrainn();
  void UserText();
  void hold();
  void setRotation();
  void Hit();  // the minor-accident warning
  // The free-drive stop scenes: boarding, alighting and the two stop holds.
  void FPickCutScene();
  void FEndCutScene();
  void Fhold();
  void FdropHold();
  // The paid refill: started on the career manager, which owns it (its StartFuelFilling runs
  // `manager.StartSequence(TriggerEnter::Instance->FillSequence())`). Fill() does the same from
  // a scene binding.
  void Fill();
  host::Sequence FillSequence();

  // Level end.
  void CompLevel();       // career completion
  void TrafficFailure();  // career failure by hitting traffic (the "transport" volume)
  // Parking completion by the parking spot's volume: pays, unlocks, starts LvlComp1. A spot
  // whose box is already switched off (the level is complete) does nothing.
  void ParkingComplete(host::Collider& spot);
  void LvlComp1();          // the completion's closing sequence (freeze, advert, popup)
  void ParkingLevelFail();  // the hurdle-hit failure sequence on ParkingHit; runs once a level

  // The bus's rigid-body holds: constraints and linear drag. Nothing happens without a body.
  void Hold(host::Constraints constraints);
  void Drag(float drag);
  host::RigidBody* Body() const;

  // The stop-scene sequences (public for the tag rows and the tests).
  host::Sequence PickCutSceneSequence();
  host::Sequence EndCutSceneSequence();
  host::Sequence FuelConversationSequence();
  host::Sequence CheckCutSceneSequence();
  host::Sequence TourSequence();
  host::Sequence OpenGateSequence();
  host::Sequence freeze1Sequence();
  host::Sequence ETrainnSequence();
  host::Sequence STrainnSequence();
  host::Sequence UserTextSequence();
  host::Sequence holdSequence();
  host::Sequence setRotationSequence();
  host::Sequence HitSequence();
  host::Sequence FPickCutSceneSequence();
  host::Sequence FEndCutSceneSequence();
  host::Sequence FholdSequence();
  host::Sequence FdropHoldSequence();
  host::Sequence LvlComp1Sequence();
  host::Sequence ParkingLevelFailSequence();

  // The hurdle colours of the failure blink, and its steps.
  static constexpr host::Color kHurdleRed{1, 0, 0, 1};
  static constexpr host::Color kHurdleGrey{0.5f, 0.5f, 0.5f, 1};
  static constexpr double kBlinkSeconds = 0.6;
  static constexpr int kBlinkChanges = 7;

 private:
  bool parkingFailed_ = false;  // a hurdle has failed this level
};

// Registered with the other career stop classes (career/register_stops.h).
}  // namespace career
