// The stop scenes: each takes control away from the player, holds the bus, shows a stop scene
// through one of the bus's camera children or plays a short dialogue, and then gives control back,
// moves the level's objectives on or completes the level. Every step after a wait looks the
// handler and the career manager up again: either may have gone with the scene meanwhile.
#include "career/stop_scenes.h"

#include <string>

#include "actors/fuel.h"
#include "career/game_play_manager.h"
#include "career/stop_scenes_internal.h"
#include "career/trigger_enter.h"
#include "freedrive/free_game_play_manager.h"
#include "freedrive/free_routes.h"
#include "host/log.h"
#include "host/scene.h"

namespace career {

namespace {

using host::Constraints;
using host::WaitForSeconds;
using internal::Career;
using internal::Free;
using internal::SetShown;
namespace routes = freedrive::routes;

// The bus's camera children.
constexpr int kPickUpScene = 0;
constexpr int kDropOffScene = 1;
constexpr int kAfterDropView = 2;
constexpr int kCheckpointScene = 3;
// In free drive: child 0 is the boarding scene, child 1 the alighting scene.
constexpr int kBoardingScene = 0;
constexpr int kAlightingScene = 1;

// Children of the career level template used by the railway crossing and the tour.
constexpr int kCrossingFirstTrain = 0;  // also the tour's view
constexpr int kCrossingSecondTrain = 1;
constexpr int kCrossingWarningLight = 8;
constexpr int kCrossingOpen = 9;

constexpr std::string_view kIdleFuelAttendant = "Fuel men Idle";
// Played on the animator that OnChecking stores in anim, so the spelling must match the name used
// there.
constexpr std::string_view kCheckpointGateOpens = "Open GAte";

// An index without a child is logged by ChildOf and ends the running scene, so the bus needs all
// the camera children a scene uses.
void SetBusChild(TriggerEnter& h, int index, bool shown) {
  internal::ChildOf(h.gameObject(), index).SetActive(shown);
}

void ApplyPose(TriggerEnter& h, const stops::StopPose& pose) {
  host::Transform& bus = h.transform();
  if (pose.placed) bus.SetPosition(pose.PositionFor(internal::SelectedBus()));
  if (pose.turned) internal::TurnBus(bus, pose.yaw);
}

// A scene without a fuel gauge raises a missing reference here, before the caller can write to it.
actors::Fuel& FuelGauge() {
  actors::Fuel* fuel = actors::Fuel::Instance.get();
  if (!fuel) host::ThrowMissingReference("Fuel");
  return *fuel;
}

}  // namespace

// ------------------------------------------------------------------ the operations start them

void TriggerEnter::PickCutScene() {
  StartSequence(PickCutSceneSequence());
}
void TriggerEnter::EndCutScene() {
  StartSequence(EndCutSceneSequence());
}
void TriggerEnter::FuelConversation() {
  StartSequence(FuelConversationSequence());
}
void TriggerEnter::CheckCutScene() {
  StartSequence(CheckCutSceneSequence());
}
void TriggerEnter::Tour() {
  StartSequence(TourSequence());
}
void TriggerEnter::OpenGate() {
  StartSequence(OpenGateSequence());
}
void TriggerEnter::freeze1() {
  StartSequence(freeze1Sequence());
}
void TriggerEnter::ETrainn() {
  StartSequence(ETrainnSequence());
}
void TriggerEnter::STrainn() {
  StartSequence(STrainnSequence());
}
void TriggerEnter::UserText() {
  StartSequence(UserTextSequence());
}
void TriggerEnter::hold() {
  StartSequence(holdSequence());
}
void TriggerEnter::setRotation() {
  StartSequence(setRotationSequence());
}
void TriggerEnter::Hit() {
  StartSequence(HitSequence());
}
void TriggerEnter::FPickCutScene() {
  StartSequence(FPickCutSceneSequence());
}
void TriggerEnter::FEndCutScene() {
  StartSequence(FEndCutSceneSequence());
}
void TriggerEnter::Fhold() {
  StartSequence(FholdSequence());
}
void TriggerEnter::FdropHold() {
  StartSequence(FdropHoldSequence());
}

// Unlike the operations above, this one is started on the career manager, so without a manager the
// call ends before any refill step runs.
void TriggerEnter::Fill() {
  Career().StartSequence(FillSequence());
}

// ------------------------------------------------------------------------------- pick-up

host::Sequence TriggerEnter::PickCutSceneSequence() {
  // Counted from the start, the bus is posed and frozen at 0.2 s, the fader goes at 0.7 s, the
  // departure announcement plays at 4.7 s and the ending is chosen at 10.7 s.
  co_await WaitForSeconds(0.2);
  SetShown(Career().Pick_Drop_fader, true);
  ApplyPose(*this, stops::PoseOf(stops::kPickUpPoses, internal::Level()));
  // The freeze and the drag set by OnPickCut outlast the waits. Of the endings below, DriveOn and
  // FuelRunsShort undo both.
  Hold(Constraints::FreezeAll);
  SetBusChild(*this, kPickUpScene, true);
  co_await WaitForSeconds(0.5);

  SetShown(Career().Pick_Drop_fader, false);
  co_await WaitForSeconds(4);

  internal::PlayOnce(*this, &menus::SoundHandler::DepartureTime);
  co_await WaitForSeconds(6);

  // Level 0 drives on, level 8 completes, level 13 runs short of fuel, and level 1 waits for the
  // walkers. A level outside the table, such as 20, also counts as WalkerFinishes.
  switch (stops::PickUpEndingOf(internal::Level())) {
    case stops::PickUpEnding::DriveOn:
      // The fader covers the switch away from the scene's camera child. This is the one case that
      // breaks out of the switch, so the steps below it belong to DriveOn alone.
      SetShown(Career().Pick_Drop_fader, true);
      SetBusChild(*this, kPickUpScene, false);
      co_await WaitForSeconds(0.5);
      break;
    case stops::PickUpEnding::CompleteLevel:
      // This ending leaves the freeze and the camera child as they are and gives back just the
      // controls, once CompLevel has returned.
      CompLevel();
      SetShown(Career().controllers, true);
      co_return;
    case stops::PickUpEnding::FuelRunsShort: {
      SetBusChild(*this, kPickUpScene, false);
      // The gauge drops to 20 here, and FillSequence later puts it at 100.
      FuelGauge().currentvalue = stops::kLowFuel;
      GamePlayManager& m = Career();
      internal::ShowBalance(m.CoinsAmountOnFuel2);
      SetShown(m.PaidFuelbutton, true);
      // The bus is released while its controls are hidden, so the player can't drive off past the
      // refuel offer. FillSequence shows the controls again in its last steps.
      Hold(Constraints::None);
      Drag(0);
      SetShown(m.controllers, false);
      internal::ShowMissionParts();
      co_return;
    }
    case stops::PickUpEnding::WalkerFinishes:
      // The bus stays frozen, the controls hidden and the boarding child shown; whoever finishes
      // the scene has to undo all three.
      co_return;
  }

  // This reference is good up to the next wait. The reminder ten seconds later therefore goes
  // through the handler and doesn't use m.
  GamePlayManager& m = Career();
  SetShown(m.Pick_Drop_fader, false);
  Hold(Constraints::None);
  Drag(0);
  SetShown(m.controllers, true);
  m.ShowObj2();
  internal::ShowInterstitial();
  internal::ShowMissionParts();
  co_await WaitForSeconds(10);

  internal::PlayOnce(*this, &menus::SoundHandler::Belongging);
}

// ------------------------------------------------------------------------------ drop-off

host::Sequence TriggerEnter::EndCutSceneSequence() {
  // The level completes 10.7 s after the start (0.2 + 0.5 + 10). The bus is neither released nor
  // given its controls back, because the scene ends in CompLevel.
  co_await WaitForSeconds(0.2);
  SetShown(Career().Pick_Drop_fader, true);
  ApplyPose(*this, stops::PoseOf(stops::kDropOffPoses, internal::Level()));
  Hold(Constraints::FreezeAll);
  SetBusChild(*this, kDropOffScene, true);
  co_await WaitForSeconds(0.5);

  SetShown(Career().Pick_Drop_fader, false);
  co_await WaitForSeconds(10);

  SetBusChild(*this, kDropOffScene, false);
  SetBusChild(*this, kAfterDropView, true);
  CompLevel();
}

// ---------------------------------------------------------------------------- fuel stop

host::Sequence TriggerEnter::FuelConversationSequence() {
  // OnFuel has just set a drag of 5, and this half second lets it slow the bus before the freeze
  // stops it outright.
  co_await WaitForSeconds(0.5);
  Hold(Constraints::FreezeAll);
  // Level 5 is absent here because OnFuel has already placed the bus there.
  if (internal::Level() == stops::kFuelDialogueMoveLevel)
    internal::PlaceBus(transform(), stops::kFuelDialoguePose.position,
                       stops::kFuelDialoguePose.yaw);
  co_await WaitForSeconds(0.5);

  // The clips run parallel to kFuelDialogue and share its index. A fourth dialogue line without a
  // fourth clip would read past the end of this array.
  static constexpr host::AudioClip menus::SoundHandler::*kVoices[] = {
      &menus::SoundHandler::PleaseFillTank, &menus::SoundHandler::HowManyLitters,
      &menus::SoundHandler::litter5};
  SetShown(Career().fuelconversation, true);
  for (std::size_t i = 0; i < stops::kFuelDialogue.size(); ++i) {
    // The manager is fetched inside the loop because each pass ends in a wait.
    GamePlayManager& m = Career();
    host::Text* line = m.fuelconversation->GetComponentInChildren<host::Text>(true);
    if (!line) host::ThrowMissingReference("Text");
    line->SetText(stops::kFuelDialogue[i].text);
    internal::PlayOnce(*this, kVoices[i]);
    co_await WaitForSeconds(stops::kFuelDialogue[i].wait);
  }

  // With waits of 2, 4 and 2 s after the first second, the dialogue ends and the popup appears at
  // 9 s; the bus is released at 10 s.
  GamePlayManager& m = Career();
  SetShown(m.fuelconversation, false);
  internal::PlayOnce(*this, &menus::SoundHandler::Pay100);
  SetShown(m.FuelPopup, true);
  co_await WaitForSeconds(1);

  // The controls stay hidden after the release, as in the low-fuel pick-up, until FillSequence
  // shows them.
  Hold(Constraints::None);
  Drag(0);
}

// The paid refill runs on the career manager, so the handler is looked up again after each wait.
host::Sequence TriggerEnter::FillSequence() {
  // The sequence belongs to the manager and can outlive the handler, so code after a wait must go
  // through self; the plain this pointer could dangle.
  host::Ref<TriggerEnter> self = this;
  SetShown(Career().FuelPopup, false);
  co_await WaitForSeconds(0.1);

  {
    // The block closes before the wait so that h can't be used after it.
    TriggerEnter& h = *self;
    SetShown(Career().fade, true);
    h.Drag(0);
    // The tank is full at once, under the fade; the slider that follows comes up 1 s later and is
    // shown for 4.5 s.
    FuelGauge().currentvalue = 100;
    SetShown(h.Man, true);
    // The found attendant is kept in FuelMan so that the last step can show the same object again.
    // Without one, the refill goes on with Man alone.
    h.FuelMan = host::Find(kIdleFuelAttendant);
    if (h.FuelMan)
      h.FuelMan->SetActive(false);
    else
      host::Log("TriggerEnter: no idle fuel attendant in the scene");
  }
  co_await WaitForSeconds(1);

  SetShown(Career().fade, false);
  SetShown(Career().slider, true);
  co_await WaitForSeconds(4.5);

  // Reached 5.6 s after the start (0.1 + 1 + 4.5). Both references are fetched afresh here and
  // serve to the end, since no wait follows.
  TriggerEnter& h = *self;
  GamePlayManager& m = Career();
  m.isfuelincrese = true;
  SetShown(m.slider, false);
  h.Hold(Constraints::None);
  SetShown(h.Man, false);
  if (h.FuelMan) h.FuelMan->SetActive(true);
  SetShown(m.controllers, true);
  internal::ShowInterstitial();
  m.ShowObj2();
}

// ------------------------------------------------------------------- security checkpoint

host::Sequence TriggerEnter::CheckCutSceneSequence() {
  // Undoes what OnChecking set up: that row shows fadeCS, hides the controls, holds the bus and
  // stores the gate's animator. The stop lasts 21.5 s in all.
  SetBusChild(*this, kCheckpointScene, true);
  co_await WaitForSeconds(5.5);

  internal::PlayOnce(*this, &menus::SoundHandler::CopInspect);
  co_await WaitForSeconds(16);

  GamePlayManager& m = Career();
  SetBusChild(*this, kCheckpointScene, false);
  SetShown(m.fadeCS, false);
  // Relies on OnChecking having filled anim from the checkpoint volume.
  anim->Play(kCheckpointGateOpens);
  Hold(Constraints::None);
  SetShown(m.controllers, true);
  // The counter is shared with OnCheckpoint, which writes its total as "/10". Starting from 0,
  // this stop shows "1/1".
  ++checkpointcount;
  m.checkpointScore->SetText(std::to_string(checkpointcount) + "/1");
}

// -------------------------------------------------------------------------------- tour

host::Sequence TriggerEnter::TourSequence() {
  {
    GamePlayManager& m = Career();
    SetShown(m.controllers, false);
    SetShown(m.DriveCamera, false);
    // Only the position is held, so the bus may still turn during the five seconds. OnTour has
    // already shown the child that gives the view.
    Hold(Constraints::FreezePosition);
  }
  co_await WaitForSeconds(5);

  GamePlayManager& m = Career();
  Hold(Constraints::None);
  SetShown(m.controllers, true);
  SetShown(m.DriveCamera, true);
  // The tour's view is hidden after the drive camera is back, so the two overlap instead of
  // leaving a gap.
  internal::ChildOf(m.levelPrefab, kCrossingFirstTrain).SetActive(false);
  internal::ShowInterstitial();
}

// ------------------------------------------------------------------------ railway crossing

host::Sequence TriggerEnter::OpenGateSequence() {
  {
    // The bus is braked by drag and never frozen at the crossing; with the controls hidden, that
    // has to keep it back for the 7.5 s until the drag returns to 0.
    Drag(4);
    GamePlayManager& m = Career();
    SetShown(m.controllers, false);
    internal::ChildOf(m.levelPrefab, kCrossingFirstTrain).SetActive(true);
    internal::ChildOf(m.levelPrefab, kCrossingWarningLight).SetActive(true);
    // The train sound is set as the source's own clip, so it can be taken off again after the
    // wait. Without a sound handler, Clip returns null and the crossing runs on in silence.
    if (const host::AudioClip* clip = internal::Clip(&menus::SoundHandler::TrainPassing)) {
      Anouncements->clip = *clip;
      Anouncements->Play();
    }
  }
  co_await WaitForSeconds(7.5);

  GamePlayManager& m = Career();
  // Later calls to Play on this source, such as OnTraffic at low speed, would otherwise repeat the
  // train sound.
  Anouncements->clip = {};
  internal::EnableAnimator(internal::ChildOf(m.levelPrefab, kCrossingSecondTrain));
  internal::ChildOf(m.levelPrefab, kCrossingWarningLight).SetActive(false);
  internal::ChildOf(m.levelPrefab, kCrossingOpen).SetActive(true);
  Drag(0);
  SetShown(m.controllers, true);
}

// Only starts the animation: the child must already carry an Animator, or EnableAnimator ends the
// sequence.
host::Sequence TriggerEnter::ETrainnSequence() {
  co_await WaitForSeconds(1);
  internal::EnableAnimator(internal::ChildOf(Career().levelPrefab, kCrossingFirstTrain));
}

host::Sequence TriggerEnter::STrainnSequence() {
  co_await WaitForSeconds(0.1);
  internal::EnableAnimator(internal::ChildOf(Career().levelPrefab, kCrossingSecondTrain));
}

// ------------------------------------------------------------------------------ bus wash

host::Sequence TriggerEnter::freeze1Sequence() {
  // OnWater has put the bus at the wash before this starts. The level completes at 5.1 s with the
  // bus still held, since nothing here releases it.
  co_await WaitForSeconds(0.1);
  Hold(Constraints::FreezePosition);
  SetShown(Career().controllers, false);
  co_await WaitForSeconds(5);
  CompLevel();
}

// ------------------------------------------------------------------ passenger remarks

host::Sequence TriggerEnter::UserTextSequence() {
  // The level is read once and captured, so the text hidden after 6.5 s is the one that was shown,
  // even if the manager's level changes meanwhile.
  int level = internal::Level();
  if (level != stops::kAirConditionerLevel && level != stops::kDrinkLevel) co_return;
  co_await WaitForSeconds(0.2);
  // Looks the manager up at each call, which keeps the second call valid after the wait.
  auto remark = [level] {
    GamePlayManager& m = Career();
    return level == stops::kAirConditionerLevel ? m.ACtext : m.DrinkText;
  };
  SetShown(remark(), true);
  co_await WaitForSeconds(6.5);
  SetShown(remark(), false);
}

// --------------------------------------------------------------- scene-bound holds

host::Sequence TriggerEnter::holdSequence() {
  {
    // The handler's own Cam takes over from the drive camera. This sequence restores neither the
    // camera nor the controls; at 10.1 s it just lifts the hold.
    GamePlayManager& m = Career();
    SetShown(m.controllers, false);
    SetShown(m.DriveCamera, false);
    SetShown(Cam, true);
  }
  co_await WaitForSeconds(0.1);

  Hold(Constraints::FreezePosition);
  SetShown(Career().fade, false);
  // Detaches the bus from the stop it was parented to, so it no longer follows that object.
  gameObject().SetParent(nullptr);
  co_await WaitForSeconds(10);

  Hold(Constraints::None);
}

// Sets no rotation, whatever its name suggests: after three seconds it lifts all constraints.
host::Sequence TriggerEnter::setRotationSequence() {
  co_await WaitForSeconds(3);
  Hold(Constraints::None);
}

// --------------------------------------------------------------- minor accident

host::Sequence TriggerEnter::HitSequence() {
  // The notice is up from 0.2 s to 3.2 s, and the bus is neither held nor braked meanwhile.
  co_await WaitForSeconds(0.2);
  internal::PlayOnce(*this, &menus::SoundHandler::MinorAccident);
  SetShown(Career().MinorAccident, true);
  co_await WaitForSeconds(3);
  SetShown(Career().MinorAccident, false);
}

// --------------------------------------------------------------- free-drive stops
// The closing steps of the boarding and the alighting scene belong to the city's routes: another
// free-drive level ends them after the wait.

host::Sequence TriggerEnter::FPickCutSceneSequence() {
  // OnFreePickCut has already turned and held the bus and hidden the controls.
  SetBusChild(*this, kBoardingScene, true);
  co_await WaitForSeconds(14.5);

  freedrive::FreeGamePlayManager& m = Free();
  // Leaving here keeps the bus held, the controls hidden and the boarding child shown.
  if (m.Level_Index != routes::kRoutesLevel) co_return;
  SetBusChild(*this, kBoardingScene, false);
  Hold(Constraints::None);
  SetShown(m.controllers, true);
  routes::BoardSelected(*m.levelPrefab);
}

host::Sequence TriggerEnter::FEndCutSceneSequence() {
  SetBusChild(*this, kAlightingScene, true);
  co_await WaitForSeconds(10.45);

  freedrive::FreeGamePlayManager& m = Free();
  if (m.Level_Index != routes::kRoutesLevel) co_return;
  SetBusChild(*this, kAlightingScene, false);
  Hold(Constraints::None);
  SetShown(m.controllers, true);
  host::GameObject& level = *m.levelPrefab;
  routes::Marker(level, routes::kAfterDrop).SetActive(true);
  // Hides the first active destination and stops there. If destinations 1 and 3 are both active, 1
  // is hidden and 3 stays.
  for (int route = 0; route < routes::kCount; ++route) {
    host::GameObject& destination = routes::Marker(level, routes::Destination(route));
    if (!destination.activeSelf()) continue;
    destination.SetActive(false);
    break;
  }
}

host::Sequence TriggerEnter::FholdSequence() {
  {
    // Unlike holdSequence, this one freezes the bus at once, before detaching it, and lets go
    // after 8 s.
    freedrive::FreeGamePlayManager& m = Free();
    SetShown(m.controllers, false);
    SetShown(m.DriveCamera, false);
    SetShown(Cam, true);
    Hold(Constraints::FreezePosition);
    SetShown(m.fade, false);
    gameObject().SetParent(nullptr);
  }
  co_await WaitForSeconds(8);

  Hold(Constraints::None);
}

host::Sequence TriggerEnter::FdropHoldSequence() {
  {
    // The drive camera stays on, unlike in FholdSequence. The bus is detached first, frozen at 0.1
    // s and released at 7.1 s.
    freedrive::FreeGamePlayManager& m = Free();
    SetShown(m.controllers, false);
    SetShown(m.fade, false);
    gameObject().SetParent(nullptr);
  }
  co_await WaitForSeconds(0.1);

  Hold(Constraints::FreezePosition);
  co_await WaitForSeconds(7);

  Hold(Constraints::None);
}

}  // namespace career
