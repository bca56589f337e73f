// The runtime's view of the host types' private state. Only runtime code includes this.
#pragma once

#include "host/behaviour.h"
#include "host/components.h"
#include "host/object.h"
#include "host/vehicle.h"

namespace host {

// Gives the runtime access to private fields of host objects, behaviours and built-in components
// through static functions, and holds no state of its own. Most return a reference to the field
// itself, so one call serves both to read and to write. Writes go straight to the field: no
// lifecycle call follows and no related field is adjusted, so the caller must keep them
// consistent.
class WorldAccess {
 public:
  // Objects
  static GameObject* MakeObject() { return new GameObject(); }
  static void SetId(GameObject& o, ObjectId id) { o.id_ = id; }
  static void SetOwner(Component& c, GameObject* o) { c.owner_ = o; }
  // The transform is stored inside the object, so its owner is that object's own address, which
  // must not change afterwards.
  static void SetTransformOwner(GameObject& o) { o.transform_.owner_ = &o; }
  static bool& activeSelf(GameObject& o) { return o.activeSelf_; }
  static bool& activeInHierarchy(GameObject& o) { return o.activeInHierarchy_; }
  static bool& destroyMarked(GameObject& o) { return o.destroyMarked_; }
  static bool& kept(GameObject& o) { return o.keptAcrossLoads_; }
  static bool& everActive(GameObject& o) { return o.everActive_; }
  static int& sceneSerial(GameObject& o) { return o.sceneSerial_; }
  static GameObject*& parent(GameObject& o) { return o.parent_; }
  // Plain pointers: removing one frees nothing, and the child's parent pointer has to change with
  // this list.
  static std::vector<GameObject*>& children(GameObject& o) { return o.children_; }
  // The object owns these, so erasing an entry destroys the component.
  static std::vector<std::unique_ptr<Component>>& components(GameObject& o) {
    return o.components_;
  }

  // Behaviours
  static bool& enabled(Behaviour& b) { return b.enabled_; }
  static bool& awoken(Behaviour& b) { return b.awoken_; }
  static bool& started(Behaviour& b) { return b.started_; }
  static bool& startQueued(Behaviour& b) { return b.startQueued_; }
  static bool& enabledCalled(Behaviour& b) { return b.enabledCalled_; }
  static std::uint64_t& serial(Behaviour& b) { return b.serial_; }

  // Built-ins
  static bool& playing(AudioSource& a) { return a.playing_; }
  static double& time(AudioSource& a) { return a.time_; }
  static std::string& state(Animator& a) { return a.state_; }
  static double& stateTime(Animator& a) { return a.stateTime_; }
  static std::set<std::string>& triggers(Animator& a) { return a.triggers_; }
  static std::string& playing(SimpleAnimation& a) { return a.playing_; }
  static double& time(SimpleAnimation& a) { return a.time_; }
  static void SetVehicleSpeed(VehicleController& v, float kmh) { v.speedKmh_ = kmh; }
};

}  // namespace host
