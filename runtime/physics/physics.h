// Physics of the ground plane: rigid bodies with drag and constraints, box colliders and trigger
// volumes with enter, stay and leave, solid contacts, a ray cast, and the vehicle model.
#pragma once

#include <memory>

#include "host/components.h"
#include "host/object.h"

namespace runtime {

class World;

class PhysicsSystem {
 public:
  virtual ~PhysicsSystem() = default;
  // One fixed step of scaled time: vehicles, bodies, then trigger and contact callbacks.
  virtual void Step(double dt) = 0;
  virtual bool Raycast(host::Vec3 origin, host::Vec3 direction, float maxDistance,
                       host::RaycastHit& hit) = 0;
  // What the scenario runner does to make the bus meet a volume, as a step of physics would.
  virtual void ForceEnter(host::GameObject& body, host::Collider& volume) = 0;
  virtual void ForceStay(host::GameObject& body, host::Collider& volume) = 0;
  virtual void ForceExit(host::GameObject& body, host::Collider& volume) = 0;
  virtual void ForceCollision(host::GameObject& body, host::Collider& solid) = 0;
};

std::unique_ptr<PhysicsSystem> MakePhysics(World& world);

}  // namespace runtime
