// Small behaviours the scenes attach to objects for motion, effects and the mini-map. All motion
// counts scaled time, so everything here stands still while the game is stopped.
#pragma once

#include <string_view>
#include <vector>

#include "host/behaviour.h"
#include "host/components.h"
#include "host/object.h"
#include "host/ref.h"

namespace actors {

// The mini-map camera: follows the bus from above and turns with it.
class MiniMap : public host::BehaviourOf<MiniMap> {
 public:
  static constexpr std::string_view kClassName = "MiniMap";
  static void Bind(host::Binder<MiniMap>& b);

  // Set when the object starts.
  static inline host::Ref<MiniMap> Instance;

  host::Ref<host::GameObject> Player;  // the bus the level manager has just spawned

  void Start() override;
  void LateUpdate() override;
  void OnDestroy() override;
};

// The two halves of a level's mission display.
class MissionHandler : public host::BehaviourOf<MissionHandler> {
 public:
  static constexpr std::string_view kClassName = "MissionHandler";
  static void Bind(host::Binder<MissionHandler>& b);

  static inline host::Ref<MissionHandler> instance;

  std::vector<host::Ref<host::GameObject>> Parts;  // at least two entries, either may be empty

  void Start() override;
  void OnDestroy() override;

  // Switches the display to its second half.
  void ShowParts();
};

// A coin that flies across the screen from one rectangle to another each time it is shown.
class MoveCoin : public host::BehaviourOf<MoveCoin> {
 public:
  static constexpr std::string_view kClassName = "MoveCoin";
  static void Bind(host::Binder<MoveCoin>& b);

  float speed = 300;  // screen units per second
  host::Ref<host::GameObject> Starting;
  host::Ref<host::GameObject> target;
  bool RewardGranted = false;  // the flight is running

  void OnEnable() override;
  void Update() override;
};

// Circles an object around a centre about the world's vertical axis.
class ObjectRotator : public host::BehaviourOf<ObjectRotator> {
 public:
  static constexpr std::string_view kClassName = "ObjectRotator";
  static void Bind(host::Binder<ObjectRotator>& b);

  host::Ref<host::GameObject> centerObject;
  float rotationSpeed = 10;  // degrees per second

  void Update() override;
};

// Blinks an object: shown and hidden in turn every activationDelay seconds.
class ObjectActivation : public host::BehaviourOf<ObjectActivation> {
 public:
  static constexpr std::string_view kClassName = "ObjectActivation";
  static void Bind(host::Binder<ObjectActivation>& b);

  host::Ref<host::GameObject> objectToActivate;
  float activationDelay = 2;

  void Update() override;

 private:
  float currentTime = 0;
};

// Plays a sound and a simple animation each time its object is shown.
class AudioAnimationController : public host::BehaviourOf<AudioAnimationController> {
 public:
  static constexpr std::string_view kClassName = "AudioAnimationController";
  static void Bind(host::Binder<AudioAnimationController>& b);

  host::Ref<host::AudioSource> audioSource;
  host::Ref<host::SimpleAnimation> animationComponent;

  void OnEnable() override;
};

// Cheers as the bus arrives.
class CheeringAnimation : public host::BehaviourOf<CheeringAnimation> {
 public:
  static constexpr std::string_view kClassName = "CheeringAnimation";
  static void Bind(host::Binder<CheeringAnimation>& b);

  host::Ref<host::Animator> ani;  // the object's own animator

  void Start() override;
  void OnTriggerEnter(host::Collider& other) override;
};

// A decal that, on request, snaps onto the surface in front of it.
class decal_shift : public host::BehaviourOf<decal_shift> {
 public:
  static constexpr std::string_view kClassName = "decal_shift";
  static void Bind(host::Binder<decal_shift>& b);

  bool PressHereToMove = false;
  float LookDistance = 10;
  float Bias = 0.05f;

  void Update() override;
};

}  // namespace actors
