/*
 * Builds the free-drive city in Start and afterwards serves the operations that Bind exposes by
 * name. Start reads the selected bus, creates the scenery and calls LevelHandler, which creates
 * the level object and the bus, shows the interface and starts the briefing sequence. Update then
 * keeps the speed text current. Many scene references may be unset: the helpers log the field's
 * name and carry on. Instance and the driving objects are published at the start and withdrawn
 * when the manager is destroyed.
 */
#include "freedrive/free_game_play_manager.h"

#include <cmath>
#include <string>

#include "actors/decorations.h"
#include "actors/peers.h"
#include "foundation/briefing_typer.h"
#include "foundation/load_bar.h"
#include "foundation/prefs_keys.h"
#include "freedrive/free_routes.h"
#include "host/device.h"
#include "host/driving.h"
#include "host/log.h"
#include "host/prefs.h"
#include "host/time.h"
#include "host/vehicle.h"

namespace freedrive {

namespace {

// Shows or hides an object the scene may leave unset: a missing one is logged and skipped, so
// that one absent panel does not stop the rest of the city from being built.
void SetShown(const host::Ref<host::GameObject>& object, bool shown, std::string_view field) {
  if (host::GameObject* o = object.get()) {
    o->SetActive(shown);
  } else {
    host::Log("FreeGamePlayManager: " + std::string(field) + " is not set");
  }
}

void SetText(const host::Ref<host::Text>& text, std::string_view value, std::string_view field) {
  if (host::Text* t = text.get()) {
    t->SetText(value);
  } else {
    host::Log("FreeGamePlayManager: " + std::string(field) + " is not set");
  }
}

// The macros turn the member's name into text with #field, so the log names the exact reference
// that is unset.
#define SHOW(field) SetShown(field, true, #field)
#define HIDE(field) SetShown(field, false, #field)
#define WRITE(field, value) SetText(field, value, #field)

// The entry of a template list, or none when the index names no entry.
const host::Prefab* Entry(const std::vector<const host::Prefab*>& list, int index) {
  // The negative test must come before the cast, which would turn -1 into a huge unsigned value.
  // In a list of 6, indices 0 to 5 give an entry, while -1 and 6 give null.
  return index >= 0 && static_cast<std::size_t>(index) < list.size()
             ? list[static_cast<std::size_t>(index)]
             : nullptr;
}

}  // namespace

// The quoted names are separate from the C++ members, so a member can be renamed here without
// changing the name it is bound under. The pending load and the last shown speed are internal and
// stay unbound.
void FreeGamePlayManager::Bind(host::Binder<FreeGamePlayManager>& b) {
  b.Field("Level_Index", &FreeGamePlayManager::Level_Index);
  b.Field("Missions", &FreeGamePlayManager::Missions);
  b.Field("levelPrefab", &FreeGamePlayManager::levelPrefab);
  b.Field("Environment", &FreeGamePlayManager::Environment);
  b.Field("buses", &FreeGamePlayManager::buses);
  b.Field("BusNo", &FreeGamePlayManager::BusNo);
  b.Field("BusIndex", &FreeGamePlayManager::BusIndex);
  b.Field("PlayerPosition", &FreeGamePlayManager::PlayerPosition);
  b.Field("playerPrefab", &FreeGamePlayManager::playerPrefab);
  b.Field("DriveCamera", &FreeGamePlayManager::DriveCamera);
  b.Field("controllers", &FreeGamePlayManager::controllers);
  b.Field("fade", &FreeGamePlayManager::fade);
  b.Field("Engine", &FreeGamePlayManager::Engine);
  b.Field("objective", &FreeGamePlayManager::objective);
  b.Field("Boxtext", &FreeGamePlayManager::Boxtext);
  b.Field("loadingscreen", &FreeGamePlayManager::loadingscreen);
  b.Field("loadingbar", &FreeGamePlayManager::loadingbar);
  b.Field("SpeedMeter", &FreeGamePlayManager::SpeedMeter);
  b.Field("Transport1", &FreeGamePlayManager::Transport1);
  b.Field("Transport2", &FreeGamePlayManager::Transport2);
  b.Field("checkpoint", &FreeGamePlayManager::checkpoint);
  b.Field("FcoinScore", &FreeGamePlayManager::FcoinScore);
  b.Field("checkpointScore", &FreeGamePlayManager::checkpointScore);
  b.Field("ButtonSound", &FreeGamePlayManager::ButtonSound);
  b.Field("SkipCutScene", &FreeGamePlayManager::SkipCutScene);
  b.Field("CutScene", &FreeGamePlayManager::CutScene);
  b.Field("timerr", &FreeGamePlayManager::timerr);
  b.Field("PromoGameA", &FreeGamePlayManager::PromoGameA);

  b.Op("LevelHandler", &FreeGamePlayManager::LevelHandler);
  b.Op("UIcontroller", &FreeGamePlayManager::UIcontroller);
  b.Op("Obj", &FreeGamePlayManager::Obj);
  b.Op("objectext", &FreeGamePlayManager::objectext);
  b.Op("Loadbar", &FreeGamePlayManager::Loadbar);
  b.Op("Music", &FreeGamePlayManager::Music);
  b.Op("Play", &FreeGamePlayManager::Play);
  b.Op("skipCutScene", &FreeGamePlayManager::skipCutScene);
  b.Op("StartGamePlay", &FreeGamePlayManager::StartGamePlay);
  b.Op("OldBus", &FreeGamePlayManager::OldBus);
  b.Op("clock", &FreeGamePlayManager::clock);
  b.Op("Reset", &FreeGamePlayManager::Reset);
  b.Op("Resetrigidbody", &FreeGamePlayManager::Resetrigidbody);
  b.Instance("Instance", &Instance);
}

// ------------------------------------------------------------------------------ lifecycle

void FreeGamePlayManager::Awake() {
  // The time scale outlasts a single object: the connection panel, for one, sets it to 0, and the
  // city must not begin frozen.
  host::Time::SetTimeScale(1);
  Instance = this;
  host::vehicles::SetMobileController(true);
}

void FreeGamePlayManager::Start() {
  Instance = this;
  host::driving::Publish(*this, DriveCamera.get(), controllers.get());
  HIDE(checkpoint);
  host::GetDevice().SetSleepTimeout(host::kSleepNever);
  // Overwrites whatever was bound to both fields, and must come before LevelHandler, because
  // CreateBus picks the template by BusIndex.
  BusNo = BusIndex = host::Prefs().GetInt(keys::SelectedBus, 0);
  if (Environment)
    host::Instantiate(*Environment);
  else
    host::Log("FreeGamePlayManager: Environment is not set");
  LevelHandler();
}

void FreeGamePlayManager::Update() {
  host::VehicleController* bus = host::vehicles::ActivePlayerVehicle();
  if (!bus || !SpeedMeter) return;
  // Nearest whole number, halves to the even neighbour.
  const long long speed = std::llrint(bus->speedKmh());
  // The text is rewritten only when the rounded value changes: 41.6 followed by 42.4 gives 42
  // twice and one write. shownSpeed_ starts at -1, so the first 0 of a standing bus is still
  // shown.
  if (speed == shownSpeed_) return;
  shownSpeed_ = speed;
  actors::peers::ShowNumber(*SpeedMeter, speed);
}

void FreeGamePlayManager::OnDestroy() {
  // Cleared only while it still points here, so destroying an old manager does not drop the
  // registration of a newer one.
  if (Instance.get() == this) Instance.reset();
  host::driving::Withdraw(*this);
}

// ------------------------------------------------------------------------------ building the city

void FreeGamePlayManager::LevelHandler() {
  // An index without an entry is only logged; the bus, the interface and the briefing still
  // follow.
  if (const host::Prefab* level = Entry(Missions, Level_Index))
    levelPrefab = host::Instantiate(*level);
  else
    host::Log("FreeGamePlayManager: no level object " + std::to_string(Level_Index));
  CreateBus();
  SHOW(Engine);
  UIcontroller();
  Obj();
}

void FreeGamePlayManager::CreateBus() {
  const host::Prefab* bus = Entry(buses, BusIndex);
  host::GameObject* spawn = PlayerPosition.empty() ? nullptr : PlayerPosition.front().get();
  // Both are needed to place a bus. Without either, playerPrefab and the mini-map stay as they
  // were, and LevelHandler goes on with the interface.
  if (!bus || !spawn) {
    host::Log("FreeGamePlayManager: no bus " + std::to_string(BusIndex) + " or spawn point");
    return;
  }
  // Every free-drive level starts at the first spawn point; its local pose is the bus's pose.
  playerPrefab = host::Instantiate(*bus, spawn->transform().localPosition(),
                                   spawn->transform().localRotation());
  actors::MiniMap* map = actors::MiniMap::Instance.get();
  // Falls back to a search through the scene's objects when no mini-map has registered itself.
  if (!map) map = host::FindObjectOfType<actors::MiniMap>();
  if (map) {
    map->Player = playerPrefab;
    host::driving::MarkOverviewCamera(map->gameObject());
  } else {
    host::Log("FreeGamePlayManager: no mini-map to follow the bus");
  }
}

void FreeGamePlayManager::UIcontroller() {
  // On other levels the two objects are not hidden but left as the scene has them.
  if (Level_Index != routes::kRoutesLevel) return;
  SHOW(Transport1);
  SHOW(Transport2);
}

void FreeGamePlayManager::Obj() {
  SHOW(objective);
  objectext();
}

// ------------------------------------------------------------------------------ the briefing

void FreeGamePlayManager::objectext() {
  StartSequence(objectextSequence());
}

host::Sequence FreeGamePlayManager::objectextSequence() {
  // The wait sets the briefing's timing: the first line appears at 3 seconds, together with the
  // hiding of the loading screen, and the second at 3.5.
  co_await host::WaitForSeconds(kLoadingSeconds);
  HIDE(loadingscreen);
  if (Level_Index != routes::kRoutesLevel) {
    WRITE(Boxtext, "");
    co_return;
  }
  // The typing empties the box and writes the first line in this same step.
  StartSequence(typer::TypeLines(Boxtext, kBriefing));
}

// ------------------------------------------------------------------------------ scene controls

void FreeGamePlayManager::Loadbar(std::string scenname) {
  // The handle is kept in load_ so that pendingLoad can hand it out after this call.
  load_ = host::scenes::LoadAsync(scenname);
  SHOW(loadingscreen);
  // A missing load counts as progress 0 and shows 0%; a progress of 0.45 shows 50%, being half of
  // 0.9.
  WRITE(loadingbar, loading::BarText(load_ ? load_->progress() : 0.0f));
}

void FreeGamePlayManager::Music() {
  // Play is named by the text it is bound under in Bind, so the two must stay the same.
  Invoke("Play", kMusicDelaySeconds);
}

void FreeGamePlayManager::Play() {
  if (ButtonSound)
    ButtonSound->Play();
  else
    host::Log("FreeGamePlayManager: ButtonSound is not set");
}

void FreeGamePlayManager::skipCutScene() {
  HIDE(SkipCutScene);
  HIDE(CutScene);
  SHOW(Engine);
}

void FreeGamePlayManager::StartGamePlay() {
  // Uses up the main menu's hand-over flag; the store is written only when the flag is 1.
  if (host::Prefs().GetInt(keys::FromMainMenu, 0) == 1) host::Prefs().SetInt(keys::FromMainMenu, 0);
}

void FreeGamePlayManager::OldBus() {
  host::GetDevice().OpenURL(PromoGameA);
}

void FreeGamePlayManager::clock() {
  if (Level_Index != kTimedLevel) return;
  // The countdown component starts running by being enabled, and only on the timed level;
  // elsewhere this operation does nothing.
  if (actors::clock* countdown = timerr.get())
    countdown->SetEnabled(true);
  else
    host::Log("FreeGamePlayManager: timerr is not set");
}

void FreeGamePlayManager::Reset() {
  if (host::GameObject* main = host::FindWithTag("MainCamera")) {
    // A tagged object without a camera component is passed over silently; only a missing object is
    // logged.
    if (host::Camera* cam = main->GetComponent<host::Camera>()) cam->enabled = true;
  } else {
    host::Log("FreeGamePlayManager: no main camera");
  }
  if (auto* animation = gameObject().GetComponent<host::SimpleAnimation>())
    animation->enabled = false;
}

void FreeGamePlayManager::Resetrigidbody() {
  // Lifts every constraint from the body on the manager's own object, not on the bus; without a
  // body nothing happens.
  if (auto* body = gameObject().GetComponent<host::RigidBody>())
    body->constraints = host::Constraints::None;
}

}  // namespace freedrive
