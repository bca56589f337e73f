// A hand-laid career level: the career manager (its set-up switched off, its level chosen by the
// test), a bus with the trigger handler, its announcement source and its four stop-scene
// cameras, the sound handler with named clips, the fuel gauge, the stopwatch and the clock.
// Tagged volumes are met through the physics' forced enter, as the scenario runner does. The
// world is the shared game world's.
#pragma once

#include <gtest/gtest.h>
#include "tests/support/career_level.h"
#include "tests/support/function_scenes.h"
#include "tests/support/game_world.h"

#include <memory>
#include <string>
#include <vector>

#include "actors/clock.h"
#include "actors/decorations.h"
#include "actors/fuel.h"
#include "actors/stopwatch.h"
#include "actors/toll_barrier.h"
#include "actors/walkers.h"
#include "career/game_play_manager.h"
#include "career/rank.h"
#include "career/trigger_enter.h"
#include "host/components.h"
#include "host/scene.h"
#include "host/vehicle.h"
#include "menus/go_to_main_menu.h"
#include "menus/sound_handler.h"
#include "runtime/physics/physics.h"
#include "runtime/services/services.h"
#include "runtime/world.h"
#include "services/admob_manager.h"

namespace career_stops_test {

using test_support::ClipLog;

// A test stores its preferences first and then calls Make; until then the pointers below are null.
// They point at objects the world owns, so the fixture never deletes them and they are of no use
// once the scene is gone.
class StopsTest : public test_support::GameWorld {
 protected:
  // Lays the level; `level` is the career level the manager plays.
  void Make(int level) {
    // Registers Lay as the builder of the one scene, which Load(0) then opens. The level is
    // captured by value because the builder runs after this statement.
    Open({{"New City1", [this, level](runtime::World& w) { Lay(w, level); }}});
    // Set before the load, so no clip played from the first frame on escapes the log.
    world->SetObserver(&clips);
    Load(0);
    // One frame lets the new components start before the test acts on them.
    Frames(1);
  }

  // The world owns the new object and the caller gets a plain pointer. Without a parent it stands
  // at the top of the scene.
  host::GameObject* Object(runtime::World& w, const std::string& name, bool shown,
                           host::GameObject* parent = nullptr) {
    host::GameObject* o = w.CreateObject(name, parent);
    o->SetActive(shown);
    return o;
  }
  host::Text* TextObject(runtime::World& w, const std::string& name, bool shown,
                         host::GameObject* parent = nullptr) {
    return Object(w, name, shown, parent)->AddComponent<host::Text>();
  }
  // The name is what counts: tests compare the list of played clips with these names, so each clip
  // below is named after its field.
  static host::AudioClip Named(const char* name) { return {name, 1.0}; }

  void Lay(runtime::World& w, int level) {
    // Comes first, as the lines that follow fill this manager's fields. A panel the tests expect
    // to appear starts hidden, so that seeing it shown proves something.
    manager = test_support::LayCareerManager(w, level);
    manager->controllers = Object(w, "controllers", true);
    manager->DriveCamera = Object(w, "DriveCamera", true);
    manager->Pick_Drop_fader = Object(w, "Pick_Drop_fader", false);
    manager->fade = Object(w, "fade", false);
    manager->fadeCS = Object(w, "fadeCS", false);
    manager->slider = Object(w, "slider", false);
    manager->FuelPopup = Object(w, "FuelPopup", false);
    manager->fuelconversation = Object(w, "fuelconversation", false);
    // Kept as a pointer of its own so tests can read the spoken line, even while the panel above
    // it is hidden.
    dialogue = TextObject(w, "line", true, manager->fuelconversation.get());
    manager->PaidFuelbutton = Object(w, "PaidFuelbutton", false);
    manager->Pbutton = Object(w, "Pbutton", false);
    manager->TollTaxBtn = Object(w, "TollTaxBtn", false);
    manager->OverSpeedC = Object(w, "OverSpeedC", false);
    manager->Snap = Object(w, "Snap", false);
    manager->Waterdrop = Object(w, "Waterdrop", false);
    manager->MinorAccident = Object(w, "MinorAccident", false);
    manager->ACtext = Object(w, "ACtext", false);
    manager->DrinkText = Object(w, "DrinkText", false);
    manager->comp = Object(w, "comp", false);
    manager->Fail = Object(w, "Fail", false);
    manager->SpeedCamera = TextObject(w, "SpeedCamera", false);
    manager->TrainTrack = TextObject(w, "TrainTrack", false);
    manager->coinScore = TextObject(w, "coinScore", true);
    manager->checkpointScore = TextObject(w, "checkpointScore", true);
    manager->coinText = TextObject(w, "coinText", true);
    manager->CoinAmountOnFuel = TextObject(w, "CoinAmountOnFuel", true);
    manager->CoinsAmountOnFuel2 = TextObject(w, "CoinsAmountOnFuel2", true);
    manager->CoinAmountOnPuncture = TextObject(w, "CoinAmountOnPuncture", true);
    manager->CoinAmountOnTollTax = TextObject(w, "CoinAmountOnTollTax", true);
    host::GameObject* level_template = Object(w, "Level", true);
    // Ten hidden children, part0 to part9, so that a lookup by index from 0 to 9 in the level
    // finds an object.
    for (int i = 0; i < 10; ++i) Object(w, "part" + std::to_string(i), false, level_template);
    manager->levelPrefab = level_template;

    host::GameObject* so = w.CreateObject("SoundHandler", nullptr);
    auto* sounds = so->AddComponent<menus::SoundHandler>();
    sounds->DepartureTime = Named("DepartureTime");
    sounds->Belongging = Named("Belongging");
    sounds->CoinsCollect = Named("CoinsCollect");
    sounds->PleaseFillTank = Named("PleaseFillTank");
    sounds->HowManyLitters = Named("HowManyLitters");
    sounds->litter5 = Named("litter5");
    sounds->Pay100 = Named("Pay100");
    sounds->CopInspect = Named("CopInspect");
    sounds->TollTax = Named("TollTax");
    sounds->TrafficHit = {Named("Crash0"), Named("Crash1"), Named("Crash2")};

    bus = w.CreateObject("Bus", nullptr);
    // The tag by which other objects can tell the bus from the rest of the scene.
    bus->SetTag("Player");
    body = bus->AddComponent<host::RigidBody>();
    bus->AddComponent<host::Collider>();
    vehicle = bus->AddComponent<host::VehicleController>();
    // Registers this bus as the player's vehicle, for code that asks for the active one instead of
    // holding a reference.
    host::vehicles::SetActivePlayerVehicle(vehicle);
    announcements = bus->AddComponent<host::AudioSource>();
    // The order fixes the child index that tests pass to BusChildShown: 0 pick-up, 1 drop-off, 2
    // after-drop view, 3 checkpoint. A new child must go after these four, or every index shifts.
    for (const char* camera : {"PickUpScene", "DropOffScene", "AfterDropView", "CheckpointScene"})
      Object(w, camera, false, bus);
    handler = bus->AddComponent<career::TriggerEnter>();
    // The handler speaks through the bus's own audio source.
    handler->Anouncements = announcements;

    fuel = w.CreateObject("Fuel", nullptr)->AddComponent<actors::Fuel>();
    stopwatch = w.CreateObject("Timer", nullptr)->AddComponent<actors::Timer>();
    countdown = w.CreateObject("clock", nullptr)->AddComponent<actors::clock>();
  }

  // A trigger volume with a tag, far from the bus so that only a forced enter reaches it.
  host::Collider& Volume(const std::string& tag) {
    host::GameObject* o = world->CreateObject(tag, nullptr);
    o->SetTag(tag);
    // Each volume gets its own place, 10 units after the last: x is 5000 for the first and 5010
    // for the second. The distance keeps them from touching each other or the bus.
    o->transform().SetPosition({5000.0f + 10.0f * static_cast<float>(volumes_++), 0, 0});
    auto* box = o->AddComponent<host::Collider>();
    // Makes it a volume to be entered rather than a solid obstacle.
    box->isTrigger = true;
    return *box;
  }
  // Reports the contact without moving the bus, so the position a test has set is still there when
  // the stop reacts.
  void Enter(host::Collider& volume) { world->physics().ForceEnter(*bus, volume); }
  // Returns the volume so a test can look at it afterwards, for instance to see that a pump has
  // switched itself off.
  host::Collider& EnterNew(const std::string& tag) {
    host::Collider& v = Volume(tag);
    Enter(v);
    return v;
  }

  // Runs until `seconds` of game time have passed since `from`.
  void RunTo(double from, double seconds) {
    while (world->gameTime() < from + seconds - 1e-6) world->Step(kStep);
  }

  // Reads the object's own switch and follows the reference without a null check, so ask only
  // about fields that Lay or the test has filled.
  static bool Shown(const host::Ref<host::GameObject>& o) { return o->activeSelf(); }
  // A text has no switch of its own here; the object that carries it is asked.
  static bool Shown(const host::Ref<host::Text>& t) { return t->gameObject().activeSelf(); }
  // The index follows the order in which Lay creates the cameras.
  bool BusChildShown(int i) const { return bus->child(i)->activeSelf(); }

  // Lives in the fixture because the world is handed its address as an observer in Make.
  ClipLog clips;

  career::GamePlayManager* manager = nullptr;
  career::TriggerEnter* handler = nullptr;
  host::GameObject* bus = nullptr;
  host::RigidBody* body = nullptr;
  host::VehicleController* vehicle = nullptr;
  host::AudioSource* announcements = nullptr;
  host::Text* dialogue = nullptr;
  actors::Fuel* fuel = nullptr;
  actors::Timer* stopwatch = nullptr;
  actors::clock* countdown = nullptr;

 private:
  // Counts the volumes made so far, which gives each one its own position.
  int volumes_ = 0;
};

}  // namespace career_stops_test
