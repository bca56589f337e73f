/*
 * Turns the bus's entry into tagged trigger volumes into the events of a level. OnTriggerEnter
 * finds the handler for the tag, which brakes or freezes the bus where needed and often starts a
 * sequence that waits, switches scenes and gives the controls back. The toll and the fuel stop
 * pause for a separate operation, openTollPole or Fill, before the bus is released. The level
 * manager supplies the interface objects, while the body's drag and constraints and the ani field
 * carry state from one step to the next.
 */
#include "halloween/control_script.h"

#include <array>
#include <string>

#include "actors/decorations.h"
#include "actors/fuel.h"
#include "actors/stopwatch.h"
#include "career/stop_scenes.h"
#include "foundation/prefs_keys.h"
#include "foundation/progress.h"
#include "halloween/game_play_manager_h.h"
#include "halloween/halloween_levels.h"
#include "halloween/shown.h"
#include "host/log.h"
#include "host/missing_reference.h"
#include "host/prefs.h"
#include "host/scene.h"
#include "menus/sound_handler.h"
#include "services/admob_manager.h"

namespace halloween {

namespace {

using host::Constraints;
using host::WaitForSeconds;
using Clip = host::AudioClip menus::SoundHandler::*;

constexpr std::string_view kWho = "ControlScript";
constexpr std::string_view kHazardWarning = "AVOID ALERTING DAZORO BY HITTING!";
// This object name, the animator state and the trigger below are looked up in the scene's content,
// so their odd spelling and capitals have to stay in step with it.
constexpr std::string_view kIdleFuelAttendant = "Fuel men Idle";
constexpr std::string_view kGateOpens = "Open GAte";
constexpr std::string_view kBarrierOpens = "open";
constexpr double kWarningSeconds = 5;

// The bus's check scene, and the level object's children used by the railway crossing.
constexpr int kCheckScene = 3;
// These are positions, not names: reordering a level object's children changes what the crossing
// switches on.
constexpr int kFirstTrain = 0;
constexpr int kSecondTrain = 1;
constexpr int kWarningLight = 8;
constexpr int kCrossingOpen = 9;

// Macros, because #field passes on the argument's own text: SHOW(m.slider) hands SetShown the
// string "m.slider" together with kWho.
#define SHOW(field) SetShown(field, true, kWho, #field)
#define HIDE(field) SetShown(field, false, kWho, #field)

// The level manager; a missing one ends the callback with a log line.
GamePlayManager_H& Manager() {
  // Read afresh on each call. The sequences ask again after a wait instead of keeping the
  // reference, which could otherwise outlive the manager.
  GamePlayManager_H* m = GamePlayManager_H::Instance.get();
  if (!m) host::ThrowMissingReference("GamePlayManager_H");
  return *m;
}

int Level() {
  return Manager().Level_Index;
}

// Logs the parent and the index before it gives up, so callers may use the result without a check
// of their own.
host::GameObject& ChildOf(host::GameObject& parent, int index) {
  host::GameObject* child = parent.child(index);
  if (!child) {
    host::Log("ControlScript: \"" + parent.name() + "\" has no child " + std::to_string(index));
    host::ThrowMissingReference("GameObject");
  }
  return *child;
}

// Shows the saved balance, 0 when nothing is saved yet. The handler's own coinAmount plays no part
// here.
void WriteBalance(const host::Ref<host::Text>& text) {
  text->SetText(std::to_string(host::Prefs().GetInt(keys::coinAmount, 0)));
}

// A Clip is a pointer to a member, so a handler can name a clip without knowing whether a sound
// handler exists. Null means silence, and the callers carry on without the sound.
const host::AudioClip* ClipOf(Clip clip) {
  menus::SoundHandler* sounds = menus::SoundHandler::ins.get();
  if (!sounds) {
    host::Log("ControlScript: no sound handler; the clip stays silent");
    return nullptr;
  }
  return &(sounds->*clip);
}

// Plays a clip of the sound handler once on the announcement source.
void PlayOnce(ControlScript& h, Clip clip) {
  const host::AudioClip* c = ClipOf(clip);
  if (!c) return;
  if (!h.Anouncements) {
    host::Log("ControlScript: the bus has no announcement source");
    return;
  }
  h.Anouncements->PlayOneShot(*c);
}

// A scene without a mission handler is normal here: nothing happens and nothing is logged.
void ShowMissionParts() {
  if (actors::MissionHandler* mission = actors::MissionHandler::instance.get())
    mission->ShowParts();
}

void ShowInterstitial() {
  services::ShowInterstitialFor(kWho);
}

// Position and heading are applied independently, so a level's pose may set both, one or neither,
// and the part not set stays as the bus arrived. A turn also levels the bus, since the other two
// angles become 0.
void ApplyPose(host::Transform& bus, const career::stops::StopPose& pose) {
  if (pose.placed) bus.SetPosition(pose.otherBuses);
  if (pose.turned) bus.SetEulerAngles({0, pose.yaw, 0});
}

// Switches off the whole object, so the volume cannot be entered again. The toll and the
// checkpoint disable only the collider, because the animator they need later sits on the same
// object.
void HideVolume(host::Collider& volume) {
  volume.gameObject().SetActive(false);
}

// ------------------------------------------------------------------ the trigger rows

void OnPickCut(ControlScript& h, host::Collider& volume) {
  HIDE(Manager().controllers);
  HideVolume(volume);
  // Slows the bus during the sequence's first 0.2 seconds; the full freeze comes only when the bus
  // is put in its pose.
  h.Drag(4);
  h.PickCutScene();
}

void OnDropCut(ControlScript& h, host::Collider& volume) {
  HIDE(Manager().controllers);
  HideVolume(volume);
  h.Drag(4);
  h.EndCutScene();
}

void OnFuel(ControlScript& h, host::Collider& volume) {
  h.FuelConversation();
  GamePlayManager_H& m = Manager();
  WriteBalance(m.CoinAmountOnFuel);
  HIDE(m.controllers);
  // This freeze lasts through the conversation and the offer, until the fill sequence lifts it.
  h.Hold(Constraints::FreezeAll);
  HideVolume(volume);
  ShowMissionParts();
}

void OnLevelComplete(ControlScript& h, host::Collider& volume) {
  HideVolume(volume);
  h.CompLevel();
}

void OnTrain(ControlScript& h, host::Collider& volume) {
  HideVolume(volume);
  h.StartTrainRunning();
}

void OnStop(ControlScript&, host::Collider& volume) {
  HideVolume(volume);
}

void OnToll(ControlScript& h, host::Collider& volume) {
  h.Drag(3);
  GamePlayManager_H& m = Manager();
  SHOW(m.TollTaxBtn);
  WriteBalance(m.CoinAmountOnTollTax);
  HIDE(m.controllers);
  volume.enabled = false;
  PlayOnce(h, &menus::SoundHandler::TollTax);
  // Kept for openTollPole, which runs later. The animator has to be on the volume's own object.
  h.ani = volume.gameObject().GetComponent<host::Animator>();
}

// The volume stays active, so a hazard hit again warns again.
void OnHazard(ControlScript& h, host::Collider&) {
  h.Warning();
}

void OnChecking(ControlScript& h, host::Collider& volume) {
  GamePlayManager_H& m = Manager();
  SHOW(m.Pick_Drop_fader);
  // This pose is in the space of the bus's parent, unlike the boarding, alighting and fuel poses,
  // which use the plain position and angles.
  h.transform().SetLocalPosition(career::stops::kCheckpointPose.position);
  h.transform().SetLocalEulerAngles({0, career::stops::kCheckpointPose.yaw, 0});
  HIDE(m.controllers);
  h.ani = volume.gameObject().GetComponent<host::Animator>();
  volume.enabled = false;
  h.Hold(Constraints::FreezePosition);
  h.CheckCutScene();
}

void OnCoins(ControlScript& h, host::Collider& volume) {
  host::Destroy(&volume.gameObject());
  PlayOnce(h, &menus::SoundHandler::CoinsCollect);
  // Counts this handler's pick-ups for the score text; the saved balance is not written here.
  ++h.coinAmount;
  Manager().coinScore->SetText(std::to_string(h.coinAmount));
}

// A new kind of volume needs a handler and a row in the table below.
struct Row {
  std::string_view tag;
  void (*enter)(ControlScript& handler, host::Collider& volume);
};

// Tested in this order; the first matching row acts.
constexpr std::array kRows = {
    Row{"PickCut", &OnPickCut},   Row{"DropCut", &OnDropCut},
    Row{"fuel", &OnFuel},         Row{"LevelComplete", &OnLevelComplete},
    Row{"train", &OnTrain},       Row{"Stop", &OnStop},
    Row{"Toll", &OnToll},         Row{"EnemyH", &OnHazard},
    Row{"Checking", &OnChecking}, Row{"Coins", &OnCoins},
};

}  // namespace

// The strings are the names this class is known by outside the code, so a renamed member should
// keep its string. The sequence functions are not bound, only the plain methods that start them.
void ControlScript::Bind(host::Binder<ControlScript>& b) {
  b.Instance("instance", &instance);
  b.Field("PickCScene", &ControlScript::PickCScene);
  b.Field("EndCScene", &ControlScript::EndCScene);
  b.Field("EndCam", &ControlScript::EndCam);
  b.Field("rigidbody", &ControlScript::rigidbody);
  b.Field("Anouncements", &ControlScript::Anouncements);
  b.Field("Man", &ControlScript::Man);
  b.Field("FuelMan", &ControlScript::FuelMan);
  b.Field("coinAmount", &ControlScript::coinAmount);
  b.Field("ani", &ControlScript::ani);

  b.Op("CompLevel", &ControlScript::CompLevel);
  b.Op("openTollPole", &ControlScript::openTollPole);
  b.Op("Fill", &ControlScript::Fill);
  b.Op("PickCutScene", &ControlScript::PickCutScene);
  b.Op("EndCutScene", &ControlScript::EndCutScene);
  b.Op("FuelConversation", &ControlScript::FuelConversation);
  b.Op("StartTrainRunning", &ControlScript::StartTrainRunning);
  b.Op("Warning", &ControlScript::Warning);
  b.Op("CheckCutScene", &ControlScript::CheckCutScene);
}

// The handler started last becomes the instance.
void ControlScript::Start() {
  instance = this;
  rigidbody = gameObject().GetComponent<host::RigidBody>();
}

void ControlScript::OnDestroy() {
  // The check keeps a handler that goes late from clearing the instance of one that has since
  // taken its place.
  if (instance.get() == this) instance = nullptr;
}

// The tag must match exactly, capitals included; a volume whose tag has no row has no effect.
void ControlScript::OnTriggerEnter(host::Collider& other) {
  const std::string& tag = other.gameObject().tag();
  for (const Row& row : kRows) {
    if (row.tag != tag) continue;
    row.enter(*this, other);
    return;
  }
}

// ------------------------------------------------------------------------ body holds

void ControlScript::Hold(host::Constraints constraints) {
  // Replaces the whole set of constraints instead of adding to it, so None lifts whatever an
  // earlier step froze.
  if (host::RigidBody* body = rigidbody.get())
    body->constraints = constraints;
  else
    host::Log("ControlScript: the bus has no rigid body to hold");
}

// A drag of 3 or 4 brakes the bus and 0 lets it roll freely again. Drag only slows it, which is
// why the scenes that need it still also call Hold.
void ControlScript::Drag(float drag) {
  if (host::RigidBody* body = rigidbody.get())
    body->drag = drag;
  else
    host::Log("ControlScript: the bus has no rigid body to brake");
}

// ------------------------------------------------------------------ the operations start them

void ControlScript::PickCutScene() {
  StartSequence(PickCutSceneSequence());
}
void ControlScript::EndCutScene() {
  StartSequence(EndCutSceneSequence());
}
void ControlScript::FuelConversation() {
  StartSequence(FuelConversationSequence());
}
void ControlScript::StartTrainRunning() {
  StartSequence(StartTrainRunningSequence());
}
void ControlScript::Warning() {
  StartSequence(WarningSequence());
}
void ControlScript::CheckCutScene() {
  StartSequence(CheckCutSceneSequence());
}

void ControlScript::Fill() {
  Manager().StartSequence(FillSequence());
}

// ------------------------------------------------------------------------------ boarding

host::Sequence ControlScript::PickCutSceneSequence() {
  co_await WaitForSeconds(0.2);
  // The fader is shown before the bus jumps to its pose and hidden half a second later, so the
  // jump falls within that time.
  SHOW(Manager().Pick_Drop_fader);
  ApplyPose(transform(), career::stops::PoseOf(levels::kPickUpPoses, Level()));
  Hold(Constraints::FreezeAll);
  SHOW(PickCScene);
  co_await WaitForSeconds(0.5);

  HIDE(Manager().Pick_Drop_fader);
  co_await WaitForSeconds(10);

  // Elsewhere the scene stays as it is: the level objects carry boarding volumes only here.
  if (!levels::PickUpSceneCloses(Level())) co_return;
  // Reached 10.7 seconds after the start (0.2, 0.5 and 10). The fader covers the change back, and
  // the controls return at 11.2 seconds.
  SHOW(Manager().Pick_Drop_fader);
  HIDE(PickCScene);
  co_await WaitForSeconds(0.5);

  GamePlayManager_H& m = Manager();
  HIDE(m.Pick_Drop_fader);
  Hold(Constraints::None);
  // Undoes the drag of 4 set on entering the volume; lifting the freeze alone would leave the bus
  // braked.
  Drag(0);
  SHOW(m.controllers);
  ShowInterstitial();
  ShowMissionParts();
}

// ----------------------------------------------------------------------------- alighting

host::Sequence ControlScript::EndCutSceneSequence() {
  co_await WaitForSeconds(0.2);
  SHOW(Manager().Pick_Drop_fader);
  ApplyPose(transform(), career::stops::PoseOf(levels::kDropOffPoses, Level()));
  Hold(Constraints::FreezeAll);
  SHOW(EndCScene);
  co_await WaitForSeconds(0.5);

  HIDE(Manager().Pick_Drop_fader);
  co_await WaitForSeconds(10);

  // Neither the freeze nor the drag is undone and the controls stay hidden, since the level ends
  // here.
  HIDE(EndCScene);
  CompLevel();
}

// ------------------------------------------------------------------------------ fuel stop

host::Sequence ControlScript::FuelConversationSequence() {
  SHOW(Manager().Pick_Drop_fader);
  co_await WaitForSeconds(0.5);

  // The bus is moved midway through the fader's one second, half a second after it appears and
  // half a second before it goes.
  transform().SetPosition(levels::kFuelStopPose.position);
  transform().SetEulerAngles({0, levels::kFuelStopPose.yaw, 0});
  co_await WaitForSeconds(0.5);

  static constexpr Clip kVoices[] = {&menus::SoundHandler::PleaseFillTank,
                                     &menus::SoundHandler::HowManyLitters,
                                     &menus::SoundHandler::litter5};
  // Voices and lines are paired by index, so a line added without its clip stops the build instead
  // of reading past the end of kVoices.
  static_assert(std::size(kVoices) == career::stops::kFuelDialogue.size());
  HIDE(Manager().Pick_Drop_fader);
  SHOW(Manager().fuelconversation);
  for (std::size_t i = 0; i < career::stops::kFuelDialogue.size(); ++i) {
    // Fetched anew for each line, because a wait lies between one line and the next.
    host::Text* line = Manager().fuelconversation->GetComponentInChildren<host::Text>(true);
    if (!line) host::ThrowMissingReference("Text");
    line->SetText(career::stops::kFuelDialogue[i].text);
    PlayOnce(*this, kVoices[i]);
    co_await WaitForSeconds(career::stops::kFuelDialogue[i].wait);
  }

  GamePlayManager_H& m = Manager();
  HIDE(m.fuelconversation);
  PlayOnce(*this, &menus::SoundHandler::Pay100);
  // The bus stays frozen until the player takes the offer.
  SHOW(m.FuelPopup);
}

// The refuelling runs on the level manager, so the handler is looked up again after each wait.
host::Sequence ControlScript::FillSequence() {
  // Once the sequence has waited, the bare this may no longer be valid, so the bus is reached
  // through self from here on.
  host::Ref<ControlScript> self = this;
  HIDE(Manager().FuelPopup);
  co_await WaitForSeconds(0.1);

  {
    // The block ends before the next wait, so this reference cannot be carried across it.
    ControlScript& h = *self;
    SHOW(Manager().Pick_Drop_fader);
    // The freeze still holds the bus at this point. It can move only when Hold lifts it 5.5
    // seconds later (1 and 4.5).
    h.Drag(0);
    if (actors::Fuel* fuel = actors::Fuel::Instance.get())
      fuel->currentvalue = 100;
    else
      host::Log("ControlScript: no fuel gauge to fill");
    SHOW(h.Man);
    // The idle attendant gives way to Man during the refuelling and is kept in FuelMan, so that
    // the last step can swap them back.
    h.FuelMan = host::Find(kIdleFuelAttendant);
    if (h.FuelMan)
      h.FuelMan->SetActive(false);
    else
      host::Log("ControlScript: no idle fuel attendant in the scene");
  }
  co_await WaitForSeconds(1);

  HIDE(Manager().Pick_Drop_fader);
  SHOW(Manager().slider);
  co_await WaitForSeconds(4.5);

  ControlScript& h = *self;
  GamePlayManager_H& m = Manager();
  HIDE(m.slider);
  h.Hold(Constraints::None);
  HIDE(h.Man);
  SHOW(h.FuelMan);
  SHOW(m.controllers);
  ShowInterstitial();
}

// ------------------------------------------------------------------------ railway crossing

host::Sequence ControlScript::StartTrainRunningSequence() {
  {
    Drag(4);
    GamePlayManager_H& m = Manager();
    HIDE(m.controllers);
    ChildOf(*m.levelPrefab, kFirstTrain).SetActive(true);
    ChildOf(*m.levelPrefab, kWarningLight).SetActive(true);
    if (const host::AudioClip* clip = ClipOf(&menus::SoundHandler::TrainPassing)) {
      // Set on the source and played from there, not as a one-shot, so that it can be taken off
      // again when the crossing opens.
      Anouncements->clip = *clip;
      Anouncements->Play();
    }
  }
  co_await WaitForSeconds(7.5);

  GamePlayManager_H& m = Manager();
  Anouncements->clip = {};
  host::Animator* train = ChildOf(*m.levelPrefab, kSecondTrain).GetComponent<host::Animator>();
  if (!train) host::ThrowMissingReference("Animator");
  // Only the animator is switched on for this train, where the first one had its whole object
  // activated.
  train->enabled = true;
  ChildOf(*m.levelPrefab, kWarningLight).SetActive(false);
  ChildOf(*m.levelPrefab, kCrossingOpen).SetActive(true);
  Drag(0);
  SHOW(m.controllers);
}

// ---------------------------------------------------------------------------- police check

host::Sequence ControlScript::CheckCutSceneSequence() {
  // This index counts the children of the bus itself, not those of the level object as at the
  // crossing.
  ChildOf(gameObject(), kCheckScene).SetActive(true);
  HIDE(Manager().Pick_Drop_fader);
  co_await WaitForSeconds(5.5);

  PlayOnce(*this, &menus::SoundHandler::CopInspect);
  co_await WaitForSeconds(16);

  ChildOf(gameObject(), kCheckScene).SetActive(false);
  // Uses the animator OnChecking stored 21.5 seconds earlier (5.5 and 16). The toll writes the
  // same field, but the bus's position is frozen in between.
  ani->Play(kGateOpens);
  // The checkpoint sets no drag, so lifting the hold is enough to let the bus go.
  Hold(Constraints::None);
  SHOW(Manager().controllers);
}

// ------------------------------------------------------------------------------ hazards

host::Sequence ControlScript::WarningSequence() {
  Manager().Warning->SetText(kHazardWarning);
  co_await WaitForSeconds(kWarningSeconds);
  Manager().Warning->SetText("");
}

// ------------------------------------------------------------------------------ toll and end

void ControlScript::openTollPole() {
  // Acts on the animator stored last. With none stored it logs, and the drag is released all the
  // same.
  if (host::Animator* barrier = ani.get())
    barrier->SetTrigger(kBarrierOpens);
  else
    host::Log("ControlScript: no toll barrier entered to open");
  Drag(0);
}

// Reached from the LevelComplete volume or from the end of the alighting scene.
void ControlScript::CompLevel() {
  GamePlayManager_H& m = Manager();
  SHOW(EndCam);
  SHOW(m.comp);
  m.LevelCompleteHandler();
  // After a LevelComplete volume the bus is still rolling, so it is braked here; after the
  // alighting scene it is already frozen.
  Drag(3);
  m.coinText->SetText(std::to_string(kCompletionCoins));
  host::PrefsStore& prefs = host::Prefs();
  // Adds the fixed award to the saved coins; what AddCoins returns replaces the pick-up count in
  // coinAmount.
  coinAmount = progress::AddCoins(prefs, kCompletionCoins);
  // A replayed earlier level unlocks nothing.
  progress::UnlockAfterCompletion(prefs, progress::HalloweenKeys());
  if (actors::Timer* watch = actors::Timer::instance.get())
    watch->stop();
  else
    host::Log("ControlScript: no stopwatch to stop");
}

}  // namespace halloween
