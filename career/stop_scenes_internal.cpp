/*
 * Gives the trigger handler and its scenes one place to reach managers, children, sounds and saved
 * values. Failures come in two kinds. Things a scene can't do without, such as a manager, a child
 * or an animator, raise a missing reference that ends the caller, while a missing sound handler,
 * announcement source or mission display is passed over so that play goes on.
 */
#include "career/stop_scenes_internal.h"

#include <string>

#include "actors/decorations.h"
#include "career/game_play_manager.h"
#include "foundation/prefs_keys.h"
#include "freedrive/free_game_play_manager.h"
#include "host/log.h"
#include "host/prefs.h"
#include "services/admob_manager.h"

namespace career::internal {

GamePlayManager& Career() {
  GamePlayManager* m = GamePlayManager::Instance.get();
  if (!m) host::ThrowMissingReference("GamePlayManager");
  return *m;
}

freedrive::FreeGamePlayManager& Free() {
  freedrive::FreeGamePlayManager* m = freedrive::FreeGamePlayManager::Instance.get();
  if (!m) host::ThrowMissingReference("FreeGamePlayManager");
  return *m;
}

void SetShown(const host::Ref<host::GameObject>& object, bool shown) {
  object->SetActive(shown);
}

void SetShown(const host::Ref<host::Text>& text, bool shown) {
  text->gameObject().SetActive(shown);
}

host::GameObject& ChildOf(host::GameObject& parent, int index) {
  host::GameObject* child = parent.child(index);
  if (!child) {
    // The exception names only a type, so the parent and index are logged first to show which
    // child is missing.
    host::Log("TriggerEnter: \"" + parent.name() + "\" has no child " + std::to_string(index));
    host::ThrowMissingReference("GameObject");
  }
  return *child;
}

host::GameObject& ChildOf(const host::Ref<host::GameObject>& parent, int index) {
  return ChildOf(*parent, index);
}

void EnableAnimator(host::GameObject& object) {
  host::Animator* animator = object.GetComponent<host::Animator>();
  if (!animator) host::ThrowMissingReference("Animator");
  animator->enabled = true;
}

int Balance() {
  // A balance that was never saved reads as 0, and likewise the selected bus below.
  return host::Prefs().GetInt(keys::coinAmount, 0);
}
int SelectedBus() {
  return host::Prefs().GetInt(keys::SelectedBus, 0);
}

void ShowBalance(const host::Ref<host::Text>& text) {
  text->SetText(std::to_string(Balance()));
}

const host::AudioClip* Clip(host::AudioClip menus::SoundHandler::*clip) {
  menus::SoundHandler* sounds = menus::SoundHandler::ins.get();
  if (!sounds) {
    host::Log("TriggerEnter: no sound handler in the level; the announcement stays silent");
    return nullptr;
  }
  // Points into the sound handler itself, so use it before the next wait and don't keep it.
  return &(sounds->*clip);
}

void PlayOnce(TriggerEnter& handler, host::AudioClip menus::SoundHandler::*clip) {
  const host::AudioClip* c = Clip(clip);
  if (!c) return;
  if (!handler.Anouncements) {
    host::Log("TriggerEnter: the bus has no announcement source");
    return;
  }
  handler.Anouncements->PlayOneShot(*c);
}

void TurnBus(host::Transform& bus, float yaw) {
  // Also sets pitch and roll to zero, so a tilted bus ends up level.
  bus.SetEulerAngles({0, yaw, 0});
}

void PlaceBus(host::Transform& bus, host::Vec3 position, float yaw) {
  bus.SetPosition(position);
  TurnBus(bus, yaw);
}

int Level() {
  // Needs the career manager; in free drive, without one, this raises a missing reference.
  return Career().Level_Index;
}

void ShowMissionParts() {
  if (actors::MissionHandler* mission = actors::MissionHandler::instance.get())
    mission->ShowParts();
}

void ShowInterstitial() {
  services::ShowInterstitialFor("TriggerEnter");
}

}  // namespace career::internal
