/*
 * Runs a set of independent scene behaviours, each driven by host callbacks: a frame update, being
 * enabled, or the player entering a trigger. MiniMap and MissionHandler also publish themselves
 * through a class-wide reference in Start and withdraw it in OnDestroy. References a behaviour
 * cannot work without go through checked(), while optional ones are tested and skipped.
 */
#include "actors/decorations.h"

#include <cmath>

#include "host/log.h"
#include "host/math.h"
#include "host/time.h"

namespace actors {

namespace {
bool IsPlayer(const host::Collider& other) {
  return other.gameObject().CompareTag("Player");
}
}  // namespace

// ------------------------------------------------------------------------------- MiniMap

void MiniMap::Bind(host::Binder<MiniMap>& b) {
  b.Instance("Instance", &Instance);
  b.Field("Player", &MiniMap::Player);
}

void MiniMap::Start() {
  Instance = this;
}

void MiniMap::OnDestroy() {
  // Another MiniMap may have started before this one is destroyed, so the reference is cleared
  // only while it still points here.
  if (Instance.get() == this) Instance = nullptr;
}

void MiniMap::LateUpdate() {
  // Until the level manager has spawned the bus there is nothing to follow.
  host::GameObject* player = Player.get();
  if (!player) return;
  const host::Vec3 at = player->transform().position();
  host::Transform& own = transform();
  // Only x and z follow the bus and the height stays: with the bus at (10, 2, 30) and the camera
  // at height 50, the camera goes to (10, 50, 30).
  own.SetPosition({at.x, own.position().y, at.z});
  // Only the bus's yaw is taken over, so its pitch and roll on a slope do not tilt the map.
  own.SetRotation(host::Quat::Euler(90, player->transform().rotation().Yaw(), 0));
}

// ------------------------------------------------------------------------ MissionHandler

void MissionHandler::Bind(host::Binder<MissionHandler>& b) {
  b.Instance("instance", &instance);
  b.Field("Parts", &MissionHandler::Parts);
  b.Op("ShowParts", &MissionHandler::ShowParts);
}

void MissionHandler::Start() {
  instance = this;
  // With fewer than two entries both halves stay as the scene set them, because the code below
  // indexes 0 and 1.
  if (Parts.size() < 2) {
    host::Log("MissionHandler needs two parts");
    return;
  }
  if (Parts[0]) Parts[0]->SetActive(true);
  if (Parts[1]) Parts[1]->SetActive(false);
}

void MissionHandler::OnDestroy() {
  if (instance.get() == this) instance = nullptr;
}

void MissionHandler::ShowParts() {
  if (Parts.size() < 2) {
    host::Log("MissionHandler needs two parts");
    return;
  }
  if (Parts[0]) Parts[0]->SetActive(false);
  if (Parts[1]) Parts[1]->SetActive(true);
}

// ------------------------------------------------------------------------------ MoveCoin

void MoveCoin::Bind(host::Binder<MoveCoin>& b) {
  b.Field("speed", &MoveCoin::speed);
  b.Field("Starting", &MoveCoin::Starting);
  b.Field("target", &MoveCoin::target);
  b.Field("RewardGranted", &MoveCoin::RewardGranted);
}

// Each showing restarts the flight from Starting, even when hiding the coin cut the last one
// short.
void MoveCoin::OnEnable() {
  transform().SetPosition(Starting.checked()->transform().position());
  RewardGranted = true;
}

void MoveCoin::Update() {
  if (!RewardGranted) return;
  const host::Vec3 to = target.checked()->transform().position();
  const host::Vec3 from = transform().position();
  // Both ends get z 0, so depth adds nothing to the path and the coin itself ends up at z 0. At
  // speed 300 a frame of 0.02 s moves it at most 6 units.
  const host::Vec3 next = host::Vec3::MoveTowards({from.x, from.y, 0}, {to.x, to.y, 0},
                                                  speed * host::Time::deltaTime());
  transform().SetPosition(next);
  // The flight ends only on an exact match, so it relies on MoveTowards landing on the target and
  // not merely near it.
  if (next.x == to.x && next.y == to.y) RewardGranted = false;
}

// ------------------------------------------------------------------------- ObjectRotator

void ObjectRotator::Bind(host::Binder<ObjectRotator>& b) {
  b.Field("centerObject", &ObjectRotator::centerObject);
  b.Field("rotationSpeed", &ObjectRotator::rotationSpeed);
}

void ObjectRotator::Update() {
  const host::Vec3 center = centerObject.checked()->transform().position();
  const host::Quat turn = host::Quat::AngleAxis(rotationSpeed * host::Time::deltaTime(), {0, 1, 0});
  host::Transform& own = transform();
  // The offset from the centre is turned, not the position itself, which keeps the distance and
  // the height: an object 3 units away stays 3 units away. The same turn goes into the rotation
  // below, so the object keeps the same side towards the centre.
  own.SetPosition(center + turn * (own.position() - center));
  own.SetRotation(turn * own.rotation());
}

// ---------------------------------------------------------------------- ObjectActivation

void ObjectActivation::Bind(host::Binder<ObjectActivation>& b) {
  b.Field("objectToActivate", &ObjectActivation::objectToActivate);
  b.Field("activationDelay", &ObjectActivation::activationDelay);
}

void ObjectActivation::Update() {
  currentTime += host::Time::deltaTime();
  if (currentTime < activationDelay) return;
  host::GameObject& blinking = *objectToActivate.checked();
  blinking.SetActive(!blinking.activeSelf());
  // Time beyond the delay is dropped, not carried over: with a delay of 2, a frame that reaches
  // 2.03 restarts the count at 0.
  currentTime = 0;
}

// -------------------------------------------------------------- AudioAnimationController

void AudioAnimationController::Bind(host::Binder<AudioAnimationController>& b) {
  b.Field("audioSource", &AudioAnimationController::audioSource);
  b.Field("animationComponent", &AudioAnimationController::animationComponent);
}

void AudioAnimationController::OnEnable() {
  if (audioSource) audioSource->Play();
  if (animationComponent) animationComponent->Play();
}

// --------------------------------------------------------------------- CheeringAnimation

void CheeringAnimation::Bind(host::Binder<CheeringAnimation>& b) {
  b.Field("ani", &CheeringAnimation::ani);
}

void CheeringAnimation::Start() {
  // Replaces whatever animator the scene bound, so this object has to carry one itself.
  ani = gameObject().GetComponent<host::Animator>();
}

void CheeringAnimation::OnTriggerEnter(host::Collider& other) {
  if (!IsPlayer(other)) return;
  host::Log("playing animation");
  host::Animator& a = *ani.checked();
  a.SetTrigger("open");
  a.Play("open");
}

// --------------------------------------------------------------------------- decal_shift

void decal_shift::Bind(host::Binder<decal_shift>& b) {
  b.Field("PressHereToMove", &decal_shift::PressHereToMove);
  b.Field("LookDistance", &decal_shift::LookDistance);
  b.Field("Bias", &decal_shift::Bias);
}

void decal_shift::Update() {
  if (!PressHereToMove) return;
  // The request is used up before the ray is cast, so a miss is not retried on the next frame.
  PressHereToMove = false;
  host::Transform& own = transform();
  const host::Vec3 forward = own.forward();
  host::RaycastHit hit;
  if (!host::Raycast(own.position(), forward, LookDistance, hit)) return;
  if (!(hit.distance < LookDistance)) return;
  // Stops Bias short of the surface: a hit at 4 with a bias of 0.05 moves the decal 3.95 forward.
  // A hit closer than Bias gives a negative step and moves it back.
  own.SetPosition(own.position() + forward * (hit.distance - Bias));
}

}  // namespace actors
