/*
 * Turns the volumes the bus touches into game events. Entering a volume looks its tag up in one
 * table and runs the matching row; staying in or leaving one goes through a second table of route
 * boxes. A row usually hides the controls, brakes or holds the bus, disables the volume and starts
 * a scene, or shows a notice and schedules its hiding by operation name. Those names must match
 * the ones given in Bind. The scenes later undo the holds, drag and hidden controls set here, so
 * each row and its scene have to be changed together.
 */
#include "career/trigger_enter.h"

#include <array>
#include <cmath>
#include <random>
#include <string>

#include "actors/gates.h"
#include "actors/walkers.h"
#include "career/game_play_manager.h"
#include "career/stop_scenes.h"
#include "career/stop_scenes_internal.h"
#include "foundation/progress.h"
#include "freedrive/free_game_play_manager.h"
#include "freedrive/free_routes.h"
#include "host/device.h"
#include "host/log.h"
#include "host/prefs.h"
#include "host/scene.h"
#include "host/vehicle.h"

namespace career {

namespace {

using internal::Career;
using internal::Free;
using internal::SetShown;
namespace routes = freedrive::routes;

// The speed camera flashes a warning from this speed on (km/h).
constexpr float kSpeedLimit = 70;
// Above this speed a traffic car makes a crash sound (km/h).
constexpr float kTrafficCrashSpeed = 30;
// The checkpoints of the timed checkpoint level.
constexpr std::string_view kCheckpointsOfLevel = "/10";

// Raises a missing reference when no player vehicle is active. Callers read the speed before they
// show or play anything, so a failure leaves nothing half done.
float ActiveSpeed() {
  host::VehicleController* v = host::vehicles::ActivePlayerVehicle();
  if (!v) host::ThrowMissingReference("VehicleController");
  return v->speedKmh();
}

// The speed as the camera shows it: a whole number, halves to the even neighbour.
long ShownSpeed(float kmh) {
  return std::lrint(kmh);
}

// Switches off the whole object along with its collider. Rows that still need the object visible
// or running clear volume.enabled instead.
void HideVolume(host::Collider& volume) {
  volume.gameObject().SetActive(false);
}
void HideCareerControls() {
  SetShown(Career().controllers, false);
}

// ------------------------------------------------------------------ career and parking rows

void OnPickCut(TriggerEnter& h, host::Collider& volume) {
  // The controls go first: if the career manager is missing, the row ends here with the volume
  // still in place. The drag then slows the bus until the scene freezes it 0.2 s later.
  HideCareerControls();
  HideVolume(volume);
  h.Drag(4);
  h.PickCutScene();
}

void OnDropCut(TriggerEnter& h, host::Collider& volume) {
  HideCareerControls();
  HideVolume(volume);
  // EndCutSceneSequence never sets this drag back, because its scene ends the level.
  h.Drag(5);
  h.EndCutScene();
}

void OnInteraction(TriggerEnter& h, host::Collider&) {
  // The volume stays, so driving in again starts the remark again; UserTextSequence leaves at once
  // on levels that have none.
  h.UserText();
}

void OnFuel(TriggerEnter& h, host::Collider& volume) {
  GamePlayManager& m = Career();
  // The balance is written now, well before the conversation brings up the payment popup.
  internal::ShowBalance(m.CoinAmountOnFuel);
  SetShown(m.controllers, false);
  h.Drag(5);
  HideVolume(volume);
  // Level 5 is placed here and level 1 by the dialogue; on other levels the bus stays where it
  // stopped.
  if (m.Level_Index == stops::kFuelStationMoveLevel)
    internal::PlaceBus(h.transform(), stops::kFuelStationPose.position,
                       stops::kFuelStationPose.yaw);
  h.FuelConversation();
  internal::ShowMissionParts();
}

void OnLevelComplete(TriggerEnter& h, host::Collider& volume) {
  // Removed before CompLevel, so that the same volume can't complete the level again.
  host::Destroy(&volume.gameObject());
  h.CompLevel();
}

void OnCoins(TriggerEnter& h, host::Collider& volume) {
  host::Destroy(&volume.gameObject());
  internal::PlayOnce(h, &menus::SoundHandler::CoinsCollect);
  // Counts the coins of this run and leaves the saved balance alone, unlike OnFreeCoins. Without a
  // career manager the coin still counts but no score is written.
  ++h.coinsCount;
  if (GamePlayManager* m = GamePlayManager::Instance.get())
    m->coinScore->SetText(std::to_string(h.coinsCount));
}

void OnParkingHurdle(TriggerEnter& h, host::Collider& volume) {
  // Stored before the failure starts, so the object that was hit is known by then.
  h.ParkingHit = &volume.gameObject();
  host::GetDevice().Vibrate();
  h.ParkingLevelFail();
}

void OnParkLevelComplete(TriggerEnter& h, host::Collider& volume) {
  h.ParkingComplete(volume);
}

void OnSpeedCamera(TriggerEnter& h, host::Collider& volume) {
  float speed = ActiveSpeed();
  GamePlayManager& m = Career();
  SetShown(m.SpeedCamera, true);
  m.SpeedCamera->SetText(std::to_string(ShownSpeed(speed)));
  // Invoke finds the operation by the name registered in Bind. The speed and the warning disappear
  // after 2 s, the snapshot after 1 s.
  h.Invoke("destroy", 2);
  // Tests the unrounded speed: 69.6 is displayed as 70 without a warning, while exactly 70 warns.
  if (speed >= kSpeedLimit) {
    SetShown(m.OverSpeedC, true);
    h.Invoke("destroyy", 2);
  }
  SetShown(m.Snap, true);
  h.Invoke("resetsnap", 1);
  HideVolume(volume);
}

void OnChecking(TriggerEnter& h, host::Collider& volume) {
  GamePlayManager& m = Career();
  // Covers the jump to the checkpoint pose and stays up until CheckCutSceneSequence hides it.
  SetShown(m.fadeCS, true);
  // Buses outside 0 to 5 are held where they entered, as the pose is meant for these six.
  if (m.BusIndex >= 0 && m.BusIndex < stops::kBusCount) {
    h.transform().SetLocalPosition(stops::kCheckpointPose.position);
    h.transform().SetLocalEulerAngles({0, stops::kCheckpointPose.yaw, 0});
  }
  SetShown(m.controllers, false);
  h.anim = volume.gameObject().GetComponent<host::Animator>();
  // Only the collider is disabled, because this object also carries the animator that has to open
  // the gate at the end of the scene.
  volume.enabled = false;
  h.Hold(host::Constraints::FreezePosition);
  h.CheckCutScene();
}

void OnClick(TriggerEnter& h, host::Collider& volume) {
  SetShown(Career().Snap, true);
  h.Invoke("resetsnap", 1);
  HideVolume(volume);
}

void OnHit(TriggerEnter& h, host::Collider&) {
  h.Hit();
}

void OnStop(TriggerEnter&, host::Collider& volume) {
  HideVolume(volume);
}

void OnTour(TriggerEnter& h, host::Collider&) {
  // Shown before Tour starts, since TourSequence switches the drive camera off and relies on this
  // child for the view.
  internal::ChildOf(Career().levelPrefab, 0).SetActive(true);
  h.Tour();
}

void OnTrain(TriggerEnter& h, host::Collider&) {
  h.OpenGate();
}

void OnTrackBox(TriggerEnter& h, host::Collider& volume) {
  SetShown(Career().TrainTrack, true);
  h.Invoke("destroy3", 2);
  HideVolume(volume);
}

void OnWater(TriggerEnter& h, host::Collider& volume) {
  // Moves the bus without turning it, so it keeps the heading it arrived with.
  h.transform().SetPosition(stops::kBusWashPosition);
  SetShown(Career().Waterdrop, true);
  if (host::GameObject* wash = host::FindWithTag("wash"))
    internal::EnableAnimator(*wash);
  else
    host::Log("TriggerEnter: no object tagged \"wash\" to run the bus wash");
  // Runs whether or not a wash animation was found, so a scene without one still completes the
  // level.
  h.freeze1();
  HideVolume(volume);
}

void OnCheckpoint(TriggerEnter& h, host::Collider& volume) {
  // Disabled before counting, so a checkpoint counts once. The third one passed shows "3/10".
  volume.enabled = false;
  ++h.checkpointcount;
  Career().checkpointScore->SetText(std::to_string(h.checkpointcount) +
                                    std::string(kCheckpointsOfLevel));
}

void OnPuncture(TriggerEnter& h, host::Collider&) {
  // The bus is left braked and without controls next to the repair offer; nothing in this row
  // gives either back.
  h.Drag(5);
  GamePlayManager& m = Career();
  SetShown(m.Pbutton, true);
  internal::ShowBalance(m.CoinAmountOnPuncture);
  SetShown(m.controllers, false);
}

void OnETrainScene(TriggerEnter& h, host::Collider&) {
  h.ETrainn();
}
void OnSTrainScene(TriggerEnter& h, host::Collider&) {
  h.STrainn();
}
void OnTransport(TriggerEnter& h, host::Collider&) {
  h.TrafficFailure();
}
void OnArriving(TriggerEnter& h, host::Collider&) {
  internal::PlayOnce(h, &menus::SoundHandler::ArrivingSoon);
}

// ------------------------------------------------------------------------ free-drive rows

void HideFreeControls() {
  SetShown(Free().controllers, false);
}

// The bus's heading at a free-drive drop: by the route whose passengers ride along.
constexpr float kDropYawRoutes0And2 = -90;
constexpr float kDropYawRoutes1And3 = 90;
// The bus's heading at the boarding scene, by selected route (a later shown one wins).
constexpr std::array<float, routes::kCount> kBoardingYaw = {-74, -90, 90, 0};
// Where the bus sits on a free-drive stop it docks to.
constexpr host::Vec3 kDockedAt = {0, 0.25f, 0};
constexpr std::string_view kGateOpens = "open";

// Each coin is added to the saved balance at once, while FcoinsCount feeds just the score on
// screen.
void OnFreeCoins(TriggerEnter& h, host::Collider& volume) {
  host::Destroy(&volume.gameObject());
  h.Anouncements->Play();
  ++h.FcoinsCount;
  Free().FcoinScore->SetText(std::to_string(h.FcoinsCount));
  h.coinAmount = progress::AddCoins(host::Prefs(), 1);
}

void OnFreePickNDrop(TriggerEnter& h, host::Collider&) {
  h.Fhold();
}

void OnFreeDropCut(TriggerEnter& h, host::Collider& volume) {
  HideFreeControls();
  HideVolume(volume);
  host::GameObject& level = *Free().levelPrefab;
  // Destinations 0 and 2 are tested first, so if 0 and 1 are both shown the bus turns to -90. With
  // none shown it keeps its heading.
  if (routes::Shown(level, routes::Destination(0)) || routes::Shown(level, routes::Destination(2)))
    internal::TurnBus(h.transform(), kDropYawRoutes0And2);
  else if (routes::Shown(level, routes::Destination(1)) ||
           routes::Shown(level, routes::Destination(3)))
    internal::TurnBus(h.transform(), kDropYawRoutes1And3);
  h.Hold(host::Constraints::FreezePosition);
  h.FEndCutScene();
}

void OnFreeBusStop(TriggerEnter& h, host::Collider& volume) {
  // Only the rotation is held at first, while the bus is moved onto the stop. busFreeze replaces
  // this with a position hold.
  h.Hold(host::Constraints::FreezeRotation);
  h.stopBus = &volume.gameObject();
  freedrive::FreeGamePlayManager& m = Free();
  SetShown(m.fade, true);
  h.gameObject().SetParent(h.stopBus.get());
  HideFreeControls();
  // Must follow SetParent, because the position is relative to the stop: centred on it and 0.25
  // above.
  h.transform().SetLocalPosition(kDockedAt);
  // Starts a chain of timers: at 0.2 s busFreeze holds and detaches the bus, at 1.2 s
  // Resetrigidbody lets it go, and at 2.2 s busFreeze1 holds it again.
  h.Invoke("busFreeze", 0.2);
  if (m.Level_Index == routes::kRoutesLevel) SetShown(h.passenger, true);
  // The stop object itself must stay active, since the bus is its child until busFreeze detaches
  // it and would be hidden with it.
  volume.enabled = false;
}

void OnFreeDrop(TriggerEnter& h, host::Collider& volume) {
  freedrive::FreeGamePlayManager& m = Free();
  SetShown(m.fade, true);
  // The order is the route number: destination 2 shows passenger2. A new route needs its figure
  // added here in the same position.
  const std::array<const host::Ref<host::GameObject>*, routes::kCount> figures = {
      &h.passenger, &h.passenger1, &h.passenger2, &h.passenger3};
  for (int route = 0; route < routes::kCount; ++route)
    if (routes::Shown(*m.levelPrefab, routes::Destination(route)))
      SetShown(*figures[static_cast<std::size_t>(route)], true);
  h.FdropHold();
  volume.enabled = false;
}

void OnFreePickCut(TriggerEnter& h, host::Collider& volume) {
  HideFreeControls();
  HideVolume(volume);
  host::GameObject& level = *Free().levelPrefab;
  // There is no break, so with selections 0 and 2 both shown the bus turns to -74 and then to 90.
  // With none shown the heading stays.
  for (int route = 0; route < routes::kCount; ++route)
    if (routes::Shown(level, routes::Selection(route)))
      internal::TurnBus(h.transform(), kBoardingYaw[static_cast<std::size_t>(route)]);
  h.Hold(host::Constraints::FreezePosition);
  h.FPickCutScene();
}

void OnFreeCheckpoint(TriggerEnter& h, host::Collider& volume) {
  volume.enabled = false;
  ++h.checkpointcount;
  Free().checkpointScore->SetText(std::to_string(h.checkpointcount));
}

void OnFreeGateCheckpoint(TriggerEnter& h, host::Collider& volume) {
  // Looked up before anything is counted, so a volume without a gate ends the row with the count
  // unchanged and the collider still on.
  actors::ParkingGate* gate = volume.gameObject().GetComponent<actors::ParkingGate>();
  if (!gate) host::ThrowMissingReference("ParkingGate");
  gate->ani.checked()->SetTrigger(kGateOpens);
  OnFreeCheckpoint(h, volume);
}

// The route boxes: route k's selection marker is shown while the bus stands in its box.
template <int Route>
void InRouteBox(TriggerEnter&, host::Collider&) {
  // Runs from OnTriggerStay and so repeats while the bus is inside; setting the same state again
  // changes nothing, and a marker hidden meanwhile comes back.
  routes::Marker(*Free().levelPrefab, routes::Selection(Route)).SetActive(true);
}
template <int Route>
void OutOfRouteBox(TriggerEnter&, host::Collider&) {
  routes::Marker(*Free().levelPrefab, routes::Selection(Route)).SetActive(false);
}

// ------------------------------------------------------------------------------ traffic

std::minstd_rand& TrafficDice() {
  // The fixed seed gives the same series of picks in every run, and the static keeps the series
  // going from one contact to the next.
  static std::minstd_rand dice(20240611u);
  return dice;
}

void OnTraffic(TriggerEnter& h, host::Collider&) {
  float speed = ActiveSpeed();
  host::AudioSource& source = *h.Anouncements;
  // At 30 km/h or less no crash sound is picked, and the source plays whatever clip it holds. The
  // same happens above 30 when there is no crash sound.
  if (speed > kTrafficCrashSpeed) {
    menus::SoundHandler* sounds = menus::SoundHandler::ins.get();
    // One of the first two crash sounds, each as likely; a shorter list offers what it has.
    std::size_t choices = sounds ? std::min<std::size_t>(sounds->TrafficHit.size(), 2) : 0;
    // With zero choices the upper bound, choices - 1, would wrap round to the largest size_t and
    // the pick would index far outside the list.
    if (choices > 0) {
      std::uniform_int_distribution<std::size_t> pick(0, choices - 1);
      // The clip stays on the source, so a slow contact afterwards plays it again.
      source.clip = sounds->TrafficHit[pick(TrafficDice())];
    } else {
      host::Log("TriggerEnter: no traffic crash sound to play");
    }
  }
  source.Play();
}

// The settings panel's sound source, reached through its bound single instance and field, or
// none when the level has no settings panel.
host::AudioSource* SettingsSoundSource() {
  // Goes through the class registry by name, so this code needs no header of the settings panel.
  // Renaming the class or its field makes the lookup return null, and Start then leaves the volume
  // alone.
  const host::ClassInfo* settings = host::Classes().Find("SliderSettings");
  if (!settings || !settings->instance) return nullptr;
  host::Behaviour* panel = settings->instance();
  const host::FieldInfo* field = settings->FindField("Sound");
  if (!panel || !field) return nullptr;
  host::Value v = field->get(*panel);
  return v.object ? v.object->GetComponent<host::AudioSource>() : nullptr;
}

// The enter table, in the order the rows are tested. Every matching row runs.
constexpr std::array kEnterRows = {
    TagRow{"PickCut", TagGroup::CareerAndParking, &OnPickCut},
    TagRow{"DropCut", TagGroup::CareerAndParking, &OnDropCut},
    TagRow{"Interaction", TagGroup::CareerAndParking, &OnInteraction},
    TagRow{"fuel", TagGroup::CareerAndParking, &OnFuel},
    TagRow{"LevelComplete", TagGroup::CareerAndParking, &OnLevelComplete},
    TagRow{"Coins", TagGroup::CareerAndParking, &OnCoins},
    TagRow{"EnemyH", TagGroup::Parking, &OnParkingHurdle},
    TagRow{"Camera", TagGroup::CareerAndParking, &OnSpeedCamera},
    TagRow{"Checking", TagGroup::CareerAndParking, &OnChecking},
    TagRow{"Click", TagGroup::CareerAndParking, &OnClick},
    TagRow{"Hit", TagGroup::CareerAndParking, &OnHit},
    TagRow{"Stop", TagGroup::CareerAndParking, &OnStop},
    TagRow{"tour", TagGroup::CareerAndParking, &OnTour},
    TagRow{"train", TagGroup::CareerAndParking, &OnTrain},
    TagRow{"TrackBox", TagGroup::CareerAndParking, &OnTrackBox},
    TagRow{"Water", TagGroup::CareerAndParking, &OnWater},
    TagRow{"Checkpointx", TagGroup::CareerAndParking, &OnCheckpoint},
    TagRow{"puncture", TagGroup::CareerAndParking, &OnPuncture},
    TagRow{"eTrainScene", TagGroup::CareerAndParking, &OnETrainScene},
    TagRow{"sTrainScene", TagGroup::CareerAndParking, &OnSTrainScene},
    TagRow{"transport", TagGroup::CareerAndParking, &OnTransport},
    TagRow{"Arriving", TagGroup::CareerAndParking, &OnArriving},
    TagRow{"ParkLevelComplete", TagGroup::Parking, &OnParkLevelComplete},
    TagRow{"FCoins", TagGroup::FreeDrive, &OnFreeCoins},
    TagRow{"FpickNdrop", TagGroup::FreeDrive, &OnFreePickNDrop},
    TagRow{"FDropCut", TagGroup::FreeDrive, &OnFreeDropCut},
    TagRow{"FBusStop2", TagGroup::FreeDrive, &OnFreeBusStop},
    TagRow{"FNdrop", TagGroup::FreeDrive, &OnFreeDrop},
    TagRow{"FPickCut", TagGroup::FreeDrive, &OnFreePickCut},
    TagRow{"FCheckpointz", TagGroup::FreeDrive, &OnFreeGateCheckpoint},
    TagRow{"FCheckpointx", TagGroup::FreeDrive, &OnFreeCheckpoint},
    TagRow{"Traffic", TagGroup::Traffic, &OnTraffic},
};

// The free-drive route boxes.
constexpr std::array kBoxRows = {
    BoxRow{"P1Box", &InRouteBox<0>, &OutOfRouteBox<0>},
    BoxRow{"P2Box", &InRouteBox<1>, &OutOfRouteBox<1>},
    BoxRow{"P3Box", &InRouteBox<2>, &OutOfRouteBox<2>},
    BoxRow{"P4Box", &InRouteBox<3>, &OutOfRouteBox<3>},
};

}  // namespace

// The table is a constant that lives as long as the program, so the returned span never goes
// stale.
std::span<const TagRow> TriggerEnter::EnterRows() {
  return kEnterRows;
}
std::span<const BoxRow> TriggerEnter::BoxRows() {
  return kBoxRows;
}

// These strings are what Invoke and other lookups by name go by. Renaming an operation means
// changing its Invoke and CancelInvoke calls too, such as "destroy" in OnSpeedCamera.
void TriggerEnter::Bind(host::Binder<TriggerEnter>& b) {
  b.Instance("Instance", &Instance);
  b.Field("Anouncements", &TriggerEnter::Anouncements);
  b.Field("coinsCount", &TriggerEnter::coinsCount);
  b.Field("FcoinsCount", &TriggerEnter::FcoinsCount);
  b.Field("checkpointcount", &TriggerEnter::checkpointcount);
  b.Field("coinAmount", &TriggerEnter::coinAmount);
  b.Field("stopBus", &TriggerEnter::stopBus);
  b.Field("passenger", &TriggerEnter::passenger);
  b.Field("passenger1", &TriggerEnter::passenger1);
  b.Field("passenger2", &TriggerEnter::passenger2);
  b.Field("passenger3", &TriggerEnter::passenger3);
  b.Field("Man", &TriggerEnter::Man);
  b.Field("FuelMan", &TriggerEnter::FuelMan);
  b.Field("anim", &TriggerEnter::anim);
  b.Field("Cam", &TriggerEnter::Cam);
  b.Field("ParkingCam", &TriggerEnter::ParkingCam);
  b.Field("ParkingHit", &TriggerEnter::ParkingHit);

  b.Op("resetsnap", &TriggerEnter::resetsnap);
  b.Op("destroy", &TriggerEnter::destroy);
  b.Op("destroyy", &TriggerEnter::destroyy);
  b.Op("destroy3", &TriggerEnter::destroy3);
  b.Op("busFreeze", &TriggerEnter::busFreeze);
  b.Op("busFreeze1", &TriggerEnter::busFreeze1);
  b.Op("Resetrigidbody", &TriggerEnter::Resetrigidbody);
  b.Op("ResetBdy", &TriggerEnter::ResetBdy);
  b.Op("Cont", &TriggerEnter::Cont);
  b.Op("cont1", &TriggerEnter::cont1);
  b.Op("Reset", &TriggerEnter::Reset);
  b.Op("movePassenger", &TriggerEnter::movePassenger);

  b.Op("PickCutScene", &TriggerEnter::PickCutScene);
  b.Op("EndCutScene", &TriggerEnter::EndCutScene);
  b.Op("FuelConversation", &TriggerEnter::FuelConversation);
  b.Op("CheckCutScene", &TriggerEnter::CheckCutScene);
  b.Op("Tour", &TriggerEnter::Tour);
  b.Op("OpenGate", &TriggerEnter::OpenGate);
  b.Op("freeze1", &TriggerEnter::freeze1);
  b.Op("ETrainn", &TriggerEnter::ETrainn);
  b.Op("STrainn", &TriggerEnter::STrainn);
  b.Op("UserText", &TriggerEnter::UserText);
  b.Op("hold", &TriggerEnter::hold);
  b.Op("setRotation", &TriggerEnter::setRotation);
  b.Op("Hit", &TriggerEnter::Hit);
  b.Op("Fill", &TriggerEnter::Fill);
  b.Op("FPickCutScene", &TriggerEnter::FPickCutScene);
  b.Op("FEndCutScene", &TriggerEnter::FEndCutScene);
  b.Op("Fhold", &TriggerEnter::Fhold);
  b.Op("FdropHold", &TriggerEnter::FdropHold);

  b.Op("CompLevel", &TriggerEnter::CompLevel);
  b.Op("LvlComp1", &TriggerEnter::LvlComp1);
  b.Op("ParkingLevelFail", &TriggerEnter::ParkingLevelFail);
}

void TriggerEnter::Start() {
  Instance = this;
  // The announcements play as loud as the sound source of the settings panel.
  if (host::AudioSource* sound = SettingsSoundSource(); sound && Anouncements)
    Anouncements->volume = sound->volume;
}

void TriggerEnter::OnDestroy() {
  // Cleared only by the handler it names: if a newer one has already started and taken Instance
  // over, the old one's end leaves it in place.
  if (Instance.get() == this) Instance = nullptr;
}

void TriggerEnter::OnTriggerEnter(host::Collider& other) {
  // Tags must match exactly, including case, so "Coins" and "FCoins" are separate rows. The row's
  // group isn't consulted here, and because the tags in the table all differ, at most one row
  // runs.
  const std::string& tag = other.gameObject().tag();
  for (const TagRow& row : kEnterRows)
    if (row.tag == tag) row.enter(*this, other);
}

void TriggerEnter::OnTriggerStay(host::Collider& other) {
  // Tags other than the four route boxes match nothing here, so staying in a different volume has
  // no effect.
  const std::string& tag = other.gameObject().tag();
  for (const BoxRow& row : kBoxRows)
    if (row.tag == tag) row.stay(*this, other);
}

void TriggerEnter::OnTriggerExit(host::Collider& other) {
  const std::string& tag = other.gameObject().tag();
  for (const BoxRow& row : kBoxRows)
    if (row.tag == tag) row.leave(*this, other);
}

// ------------------------------------------------------------------------ rigid-body holds

host::RigidBody* TriggerEnter::Body() const {
  // The bus's own body wins over the vehicle body the host finds. The result can be null, so Hold
  // and Drag both test it, and nothing is cached between calls.
  if (host::RigidBody* own = gameObject().GetComponent<host::RigidBody>()) return own;
  return host::vehicles::FindVehicleBody();
}

void TriggerEnter::Hold(host::Constraints constraints) {
  // Replaces the whole constraint set and adds nothing to the old one: FreezePosition after
  // FreezeAll frees the rotation. Without a body the scene goes on unheld.
  if (host::RigidBody* body = Body())
    body->constraints = constraints;
  else
    host::Log("TriggerEnter: the bus has no rigid body to hold");
}

void TriggerEnter::Drag(float drag) {
  // Drag is separate from the constraints: lifting a hold leaves it set, so a scene that braked
  // the bus also has to pass 0 here.
  if (host::RigidBody* body = Body())
    body->drag = drag;
  else
    host::Log("TriggerEnter: the bus has no rigid body to brake");
}

// -------------------------------------------------------------------------- small operations

void TriggerEnter::resetsnap() {
  SetShown(Career().Snap, false);
}

void TriggerEnter::destroy() {
  SetShown(Career().SpeedCamera, false);
  // Drops calls still pending under this name once the display is hidden.
  CancelInvoke("destroy");
}

void TriggerEnter::destroyy() {
  SetShown(Career().OverSpeedC, false);
  CancelInvoke("destroyy");
}

void TriggerEnter::destroy3() {
  SetShown(Career().TrainTrack, false);
  CancelInvoke("destroy3");
}

void TriggerEnter::busFreeze() {
  Hold(host::Constraints::FreezePosition);
  Invoke("Resetrigidbody", 1);
  gameObject().SetParent(nullptr);
  // The selected bus as the level manager present (career or free drive) holds it.
  int bus = -1;
  // The career manager is asked first, then the free-drive one. With neither present the number
  // stays -1 and the scale is left alone; only bus 0 has it set to 1 after leaving its parent.
  if (GamePlayManager* m = GamePlayManager::Instance.get())
    bus = m->BusIndex;
  else if (freedrive::FreeGamePlayManager* f = freedrive::FreeGamePlayManager::Instance.get())
    bus = f->BusIndex;
  if (bus == 0) transform().SetLocalScale({1, 1, 1});
}

void TriggerEnter::Resetrigidbody() {
  // Leaves the bus free for one second between the two holds. The fade is hidden just for a career
  // level; in free drive FholdSequence hides its own.
  Hold(host::Constraints::None);
  Invoke("busFreeze1", 1);
  if (GamePlayManager* m = GamePlayManager::Instance.get()) SetShown(m->fade, false);
}

void TriggerEnter::busFreeze1() {
  // Ends the chain: no further timer is set, so the bus stays held until another step passes None.
  Hold(host::Constraints::FreezePosition);
}

// Starts a second chain: the bus is free for 0.3 s, ResetBdy then holds it for five seconds, and
// at 5.3 s cont1 releases it and shows the controls.
void TriggerEnter::Cont() {
  Hold(host::Constraints::None);
  gameObject().SetParent(nullptr);
  transform().SetLocalScale({1, 1, 1});
  Invoke("ResetBdy", 0.3);
}

void TriggerEnter::ResetBdy() {
  Hold(host::Constraints::FreezePosition);
  Invoke("cont1", 5);
}

void TriggerEnter::cont1() {
  Hold(host::Constraints::None);
  // Comes after the release, so without a career manager the bus is still freed before the call
  // ends.
  SetShown(Career().controllers, true);
}

void TriggerEnter::Reset() {
  // Lifts the constraints only; the drag keeps its last value.
  Hold(host::Constraints::None);
}

void TriggerEnter::movePassenger() {
  actors::pickPassenegers* walker = actors::pickPassenegers::instance.get();
  if (!walker) {
    host::Log("TriggerEnter: no boarding passenger to start walking");
    return;
  }
  // Sets a flag on the walker and moves nothing itself.
  walker->start = true;
}

}  // namespace career
