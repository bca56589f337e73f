// The physics of the ground plane: vehicles turn their inputs into velocity, bodies move, solids
// push bodies back out, and trigger volumes report enter, stay and leave to both sides.
#include "runtime/physics/physics.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "host/behaviour.h"
#include "host/vehicle.h"
#include "runtime/guard.h"
#include "runtime/physics/ground_box.h"
#include "runtime/physics/vehicle_model.h"
#include "runtime/world.h"
#include "runtime/world_access.h"

namespace runtime {

namespace {

using host::Collider;
using host::Constraints;
using host::GameObject;
using host::Quat;
using host::Ref;
using host::RigidBody;
using host::Vec3;
using physics::GroundBox;
using physics::Plane2;

// Solids this close still touch: a bus resting against a wall stays in contact with it.
constexpr float kContactSkin = 0.01f;

// Bit for bit the same (a cached result stands only for the very same inputs).
bool SameBits(float a, float b) {
  return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b);
}
bool SameBits(const Vec3& a, const Vec3& b) {
  return SameBits(a.x, b.x) && SameBits(a.y, b.y) && SameBits(a.z, b.z);
}
bool SameBits(const Quat& a, const Quat& b) {
  return SameBits(a.x, b.x) && SameBits(a.y, b.y) && SameBits(a.z, b.z) && SameBits(a.w, b.w);
}

bool TakesPart(const GameObject& o) {
  return o.activeInHierarchy() && !o.destroyed();
}
bool IsOn(const Collider& c) {
  return c.enabled && TakesPart(c.gameObject());
}

// The first switched-on solid collider of an object and its descendants.
Collider* FirstSolid(const GameObject& o) {
  if (!TakesPart(o)) return nullptr;
  for (const auto& c : o.components())
    if (auto* col = dynamic_cast<Collider*>(c.get()))
      if (col->enabled && !col->isTrigger) return col;
  for (const GameObject* k : o.children())
    if (Collider* col = FirstSolid(*k)) return col;
  return nullptr;
}

enum class Callback : std::uint8_t { TriggerEnter, TriggerStay, TriggerExit, CollisionEnter };

std::string_view NameOf(Callback k) {
  switch (k) {
    case Callback::TriggerEnter:
      return "OnTriggerEnter";
    case Callback::TriggerStay:
      return "OnTriggerStay";
    case Callback::TriggerExit:
      return "OnTriggerExit";
    case Callback::CollisionEnter:
      return "OnCollisionEnter";
  }
  return "?";
}

// "Class.OnTriggerStay on "Name"", put together on the stack: stays run every step.
class Label {
 public:
  Label(std::string_view type, Callback k, std::string_view object) {
    Add(type);
    Add(".");
    Add(NameOf(k));
    Add(" on \"");
    Add(object);
    Add("\"");
  }
  std::string_view view() const { return {buf_.data(), size_}; }

 private:
  void Add(std::string_view s) {
    std::size_t n = std::min(s.size(), buf_.size() - size_);
    std::memcpy(buf_.data() + size_, s.data(), n);
    size_ += n;
  }
  std::array<char, 192> buf_;
  std::size_t size_ = 0;
};

// Calls one physics callback on every behaviour of the target, enabled or not, for as long as the
// target is alive and active (a callback may hide or destroy it).
void Deliver(Ref<GameObject> target, Ref<Collider> other, Callback k) {
  for (std::size_t i = 0;; ++i) {
    GameObject* o = target.get();
    Collider* arg = other.get();
    if (!o || !arg || !TakesPart(*o)) return;
    const auto& components = o->components();
    if (i >= components.size()) return;
    auto* b = dynamic_cast<host::Behaviour*>(components[i].get());
    if (!b) continue;
    Label where(b->TypeName(), k, o->name());
    Guarded(where.view(), [&] {
      switch (k) {
        case Callback::TriggerEnter:
          b->OnTriggerEnter(*arg);
          break;
        case Callback::TriggerStay:
          b->OnTriggerStay(*arg);
          break;
        case Callback::TriggerExit:
          b->OnTriggerExit(*arg);
          break;
        case Callback::CollisionEnter:
          b->OnCollisionEnter(*arg);
          break;
      }
    });
  }
}

class GroundPhysics final : public PhysicsSystem {
 public:
  explicit GroundPhysics(World& world) : world_(world) {
    // Sizes a level does not outgrow in play: a step then touches no heap.
    for (auto* events : {&hits_, &enters_, &stays_, &leaves_}) events->reserve(32);
    bodies_.reserve(16);
    bodyObjects_.reserve(16);
    shapes_.reserve(256);
    ownShapes_.reserve(64);
    contacts_.reserve(32);
    solidContacts_.reserve(32);
    poses_.reserve(1024);
    boxes_.reserve(256);
  }

  void Step(double dtSeconds) override {
    const float dt = static_cast<float>(dtSeconds);
    DriveVehicles(dt);
    MoveBodies(dt);
    GatherShapes();
    ResolveSolids();
    FindTriggerContacts();
    ReportSpeeds();
    for (std::size_t i = 0; i < hits_.size(); ++i) SendPair(hits_[i], Callback::CollisionEnter);
    for (std::size_t i = 0; i < enters_.size(); ++i) SendPair(enters_[i], Callback::TriggerEnter);
    for (std::size_t i = 0; i < stays_.size(); ++i) SendPair(stays_[i], Callback::TriggerStay);
    for (std::size_t i = 0; i < leaves_.size(); ++i) SendPair(leaves_[i], Callback::TriggerExit);
  }

  bool Raycast(Vec3 origin, Vec3 direction, float maxDistance, host::RaycastHit& hit) override {
    Plane2 dir{direction.x, direction.z};
    float length = dir.Length();
    if (length < 1e-9f || !(maxDistance >= 0)) return false;
    dir = dir * (1.0f / length);
    const Plane2 from{origin.x, origin.z};
    Collider* best = nullptr;
    float bestDistance = std::numeric_limits<float>::infinity();
    for (const auto& ref : world_.colliders()) {
      Collider* c = ref.get();
      if (!c || c->isTrigger || !IsOn(*c)) continue;
      float d = physics::RayEnter(physics::BoxOf(*c), from, dir);
      if (d < 0 || d > maxDistance || d >= bestDistance) continue;
      best = c;
      bestDistance = d;
    }
    if (!best) return false;
    hit.collider = best;
    hit.distance = bestDistance;
    hit.point = {origin.x + dir.x * bestDistance, origin.y, origin.z + dir.z * bestDistance};
    return true;
  }

  void ForceEnter(GameObject& body, Collider& volume) override {
    if (!IsOn(volume)) return;
    Collider* own = BodyColliderOf(body);
    if (TriggerContact* c = FindContact(&body, &volume)) {
      c->forced = true;
      c->bodyCollider = own;
    } else {
      contacts_.push_back({&body, &volume, own, true, true});
    }
    SendPair({&body, own, &volume}, Callback::TriggerEnter);
  }

  void ForceStay(GameObject& body, Collider& volume) override {
    if (!IsOn(volume)) return;
    SendPair({&body, BodyColliderOf(body), &volume}, Callback::TriggerStay);
  }

  void ForceExit(GameObject& body, Collider& volume) override {
    std::erase_if(contacts_, [&](const TriggerContact& c) {
      return c.body.get() == &body && c.volume.get() == &volume;
    });
    if (!IsOn(volume)) return;
    SendPair({&body, BodyColliderOf(body), &volume}, Callback::TriggerExit);
  }

  void ForceCollision(GameObject& body, Collider& solid) override {
    if (!IsOn(solid)) return;
    SendPair({&body, BodyColliderOf(body), &solid}, Callback::CollisionEnter);
  }

 private:
  struct Body {
    RigidBody* rb;
    GameObject* object;
    bool movable;              // the physics may translate it
    std::size_t ownBegin = 0;  // its shapes: ownShapes_[ownBegin, ownEnd)
    std::size_t ownEnd = 0;
  };
  struct Shape {
    Collider* collider;
    GroundBox box;
    int owner;    // index in bodies_, or -1 for a collider that moves with no body
    float reach;  // from its centre to its farthest corner
  };
  // An object's world pose and what it was worked out from.
  struct Pose {
    Vec3 position;
    Quat rotation;
    Vec3 scale;
    Vec3 localPosition;
    Quat localRotation;
    Vec3 localScale;
    const GameObject* parent = nullptr;
    std::uint64_t parentVersion = 0;  // 0: no parent
    std::uint64_t version = 0;        // a new number whenever it is worked out anew; 0: never
    std::uint64_t stamp = 0;          // the gathering that last looked at it
  };
  struct CachedBox {
    std::uint64_t poseVersion = 0;
    Vec3 center;
    Vec3 size;
    GroundBox box;
    float reach = 0;
  };
  struct TriggerContact {
    Ref<GameObject> body;
    Ref<Collider> volume;
    Ref<Collider> bodyCollider;
    bool forced;  // made by the scenario runner: the physics neither enters nor leaves it
    bool seen;
  };
  struct SolidContact {
    Ref<GameObject> body;
    Ref<Collider> solid;
    bool seen;
  };
  // One callback pair: to the other collider's object (argument: the body's collider) and to the
  // body's object (argument: the other collider).
  struct Event {
    Ref<GameObject> body;
    Ref<Collider> bodyCollider;
    Ref<Collider> other;
    int bodyOrder = 0;
    std::size_t otherOrder = 0;
  };

  void DriveVehicles(float dt) {
    for (const auto& ref : world_.vehicles()) {
      host::VehicleController* v = ref.get();
      if (!v || !TakesPart(v->gameObject())) continue;
      RigidBody* rb = v->gameObject().GetComponent<RigidBody>();
      if (!rb || rb->isKinematic) continue;
      Plane2 forward = physics::PlaneForward(v->transform().rotation());
      // The speed it has, backwards when it rolls against its forward. The magnitude is kept
      // whole: turning does not bleed speed away.
      Plane2 velocity{rb->velocity.x, rb->velocity.z};
      float kmh = velocity.Length() * physics::kKmhPerMetreSecond;
      if (Plane2::Dot(velocity, forward) < 0) kmh = -kmh;
      kmh = physics::NextSpeedKmh(*v, kmh, dt);
      float ms = kmh / physics::kKmhPerMetreSecond;
      rb->velocity = {forward.x * ms, rb->velocity.y, forward.z * ms};
      rb->angularVelocityY = physics::YawRate(*v, kmh);
      if (kmh < 0) {
        // Backing up about the rear axle: the centre, ahead of it, moves sideways as it turns
        // (a shift of the body, not a speed: the speedometer reads the speed along the bus).
        const Plane2 side =
            physics::PivotSideVelocity(forward, rb->angularVelocityY, v->rearAxleMetres);
        const host::Vec3 at = v->transform().position();
        v->transform().SetPosition({at.x + side.x * dt, at.y, at.z + side.z * dt});
      }
    }
  }

  void MoveBodies(float dt) {
    bodies_.clear();
    bodyObjects_.clear();
    for (const auto& ref : world_.bodies()) {
      RigidBody* rb = ref.get();
      if (rb) bodyObjects_.push_back(&rb->gameObject());
      if (!rb || !TakesPart(rb->gameObject())) continue;
      GameObject& o = rb->gameObject();
      const Constraints c = rb->constraints;
      bodies_.push_back(
          {rb, &o,
           !rb->isKinematic && c != Constraints::FreezePosition && c != Constraints::FreezeAll});
      if (rb->isKinematic) continue;
      if (c == Constraints::FreezeAll) {
        rb->velocity = {};
        rb->angularVelocityY = 0;
        continue;
      }
      if (c == Constraints::FreezePosition)
        rb->velocity = {};
      else
        rb->velocity = rb->velocity * (1.0f / (1.0f + std::max(0.0f, rb->drag) * dt));
      if (c == Constraints::FreezeRotation)
        rb->angularVelocityY = 0;
      else
        rb->angularVelocityY *= 1.0f / (1.0f + std::max(0.0f, rb->angularDrag) * dt);

      host::Transform& t = o.transform();
      if (rb->velocity.x != 0 || rb->velocity.z != 0) {
        Vec3 p = t.position();
        p.x += rb->velocity.x * dt;
        p.z += rb->velocity.z * dt;
        t.SetPosition(p);
      }
      if (rb->angularVelocityY != 0)
        t.SetRotation(Quat::AngleAxis(rb->angularVelocityY * dt, {0, 1, 0}) * t.rotation());
    }
  }

  int BodyIndex(const RigidBody* rb) const {
    for (std::size_t i = 0; i < bodies_.size(); ++i)
      if (bodies_[i].rb == rb) return static_cast<int>(i);
    return -1;
  }
  int BodyIndex(const GameObject* o) const {
    for (std::size_t i = 0; i < bodies_.size(); ++i)
      if (bodies_[i].object == o) return static_cast<int>(i);
    return -1;
  }
  bool HasShapes(int body) const {
    return bodies_[static_cast<std::size_t>(body)].ownBegin !=
           bodies_[static_cast<std::size_t>(body)].ownEnd;
  }

  // The body a collider moves with: the nearest rigid body on its object or above it. Every rigid
  // body of the world is in bodyObjects_, so only an object listed there is asked for its own.
  RigidBody* OwningBody(const Collider& c) const {
    for (const GameObject* o = &c.gameObject(); o; o = o->parent())
      if (std::find(bodyObjects_.begin(), bodyObjects_.end(), o) != bodyObjects_.end())
        if (RigidBody* rb = o->GetComponent<RigidBody>()) return rb;
    return nullptr;
  }

  // The world pose of an object, worked out from its parent's with the same arithmetic, in the
  // same order, as the transform's own reads. An object whose local values and parent's pose are
  // what they were last time keeps the pose it had (most of a level stands still); each object is
  // looked at once per gathering.
  const Pose& PoseOf(const GameObject& o) { return poses_[PoseIndex(o)]; }
  std::size_t PoseIndex(const GameObject& o) {
    const std::size_t index = o.id().index;
    if (index < poses_.size() && poses_[index].stamp == poseStamp_) return index;
    const GameObject* parent = o.parent();
    const std::size_t up = parent ? PoseIndex(*parent) : 0;
    if (index >= poses_.size()) poses_.resize(index + 1);
    Pose& pose = poses_[index];
    pose.stamp = poseStamp_;
    const host::Transform& t = o.transform();
    const Vec3 lp = t.localPosition();
    const Quat lr = t.localRotation();
    const Vec3 ls = t.localScale();
    const std::uint64_t upVersion = parent ? poses_[up].version : 0;
    if (pose.version != 0 && pose.parent == parent && pose.parentVersion == upVersion &&
        SameBits(pose.localPosition, lp) && SameBits(pose.localRotation, lr) &&
        SameBits(pose.localScale, ls))
      return index;
    pose.parent = parent;
    pose.parentVersion = upVersion;
    pose.localPosition = lp;
    pose.localRotation = lr;
    pose.localScale = ls;
    pose.version = ++poseVersions_;
    if (parent) {
      const Pose& p = poses_[up];
      pose.position = p.rotation * Vec3::Scale(p.scale, lp) + p.position;
      pose.rotation = p.rotation * lr;
      pose.scale = Vec3::Scale(p.scale, ls);
    } else {
      pose.position = lp;
      pose.rotation = lr;
      pose.scale = ls;
    }
    return index;
  }

  // The rectangle of a collider (the i-th of the world's list): kept from the last gathering
  // while its object's pose and its own centre and size are the same.
  const CachedBox& ShapeBox(std::size_t i, const Collider& c) {
    const Pose& pose = PoseOf(c.gameObject());
    if (i >= boxes_.size()) boxes_.resize(i + 1);
    CachedBox& cached = boxes_[i];
    if (cached.poseVersion != pose.version || !SameBits(cached.center, c.center) ||
        !SameBits(cached.size, c.size)) {
      cached.poseVersion = pose.version;
      cached.center = c.center;
      cached.size = c.size;
      cached.box = physics::BoxAt(c, pose.position, pose.rotation, pose.scale);
      cached.reach = std::sqrt(cached.box.halfRight * cached.box.halfRight +
                               cached.box.halfForward * cached.box.halfForward);
    }
    return cached;
  }

  // Two shapes too far apart to touch: along one of its own axes the gap between them is at
  // least their distance over the square root of two less both reaches, so beyond 1.5 times the
  // reaches and a metre for rounding no axis can show them within the contact skin.
  static bool FarApart(const Shape& a, const Shape& b) {
    const Plane2 d = b.box.center - a.box.center;
    const float limit = 1.5f * (a.reach + b.reach) + 1.0f;
    return Plane2::Dot(d, d) > limit * limit;
  }

  void GatherShapes() {
    shapes_.clear();
    ++poseStamp_;
    const auto& colliders = world_.colliders();
    for (std::size_t i = 0; i < colliders.size(); ++i) {
      Collider* c = colliders[i].get();
      if (!c || !IsOn(*c)) continue;
      RigidBody* rb = OwningBody(*c);
      const CachedBox& box = ShapeBox(i, *c);
      shapes_.push_back({c, box.box, rb ? BodyIndex(rb) : -1, box.reach});
    }
    // Each body's own solid shapes, in collider order.
    ownShapes_.clear();
    for (std::size_t b = 0; b < bodies_.size(); ++b) {
      bodies_[b].ownBegin = ownShapes_.size();
      for (std::size_t s = 0; s < shapes_.size(); ++s)
        if (shapes_[s].owner == static_cast<int>(b) && !shapes_[s].collider->isTrigger)
          ownShapes_.push_back(s);
      bodies_[b].ownEnd = ownShapes_.size();
    }
  }

  // Moves a body and its shapes by an offset in the plane, and takes away the part of its
  // velocity that points against the offset.
  void Push(int body, Plane2 offset) {
    Body& b = bodies_[static_cast<std::size_t>(body)];
    host::Transform& t = b.object->transform();
    Vec3 p = t.position();
    p.x += offset.x;
    p.z += offset.z;
    t.SetPosition(p);
    for (std::size_t k = b.ownBegin; k < b.ownEnd; ++k)
      shapes_[ownShapes_[k]].box.center = shapes_[ownShapes_[k]].box.center + offset;
    for (Shape& s : shapes_)
      if (s.owner == body && s.collider->isTrigger) s.box.center = s.box.center + offset;
    float length = offset.Length();
    if (length <= 0) return;
    Plane2 n = offset * (1.0f / length);
    float into = Plane2::Dot({b.rb->velocity.x, b.rb->velocity.z}, n);
    if (into < 0) {
      b.rb->velocity.x -= n.x * into;
      b.rb->velocity.z -= n.z * into;
    }
  }

  SolidContact* FindSolidContact(const GameObject* body, const Collider* solid) {
    for (SolidContact& c : solidContacts_)
      if (c.body.raw() == body && c.solid.raw() == solid && c.body && c.solid) return &c;
    return nullptr;
  }

  TriggerContact* FindContact(const GameObject* body, const Collider* volume) {
    for (TriggerContact& c : contacts_)
      if (c.body.raw() == body && c.volume.raw() == volume && c.body && c.volume) return &c;
    return nullptr;
  }

  // Solid colliders: a body that starts to overlap one reports the collision and is pushed back
  // out along the shallowest axis. A pair of bodies is met once, from the earlier body's side.
  void ResolveSolids() {
    hits_.clear();
    for (SolidContact& c : solidContacts_) c.seen = false;
    for (std::size_t bi = 0; bi < bodies_.size(); ++bi) {
      const int i = static_cast<int>(bi);
      if (bodies_[bi].rb->isKinematic) continue;
      for (std::size_t k = bodies_[bi].ownBegin; k < bodies_[bi].ownEnd; ++k) {
        const std::size_t own = ownShapes_[k];
        for (std::size_t oi = 0; oi < shapes_.size(); ++oi) {
          const Shape& other = shapes_[oi];
          if (other.collider->isTrigger || other.owner == i) continue;
          if (other.owner >= 0 && other.owner < i &&
              !bodies_[static_cast<std::size_t>(other.owner)].rb->isKinematic)
            continue;
          if (FarApart(shapes_[own], other)) continue;
          Plane2 normal;
          float depth = physics::Penetration(shapes_[own].box, other.box, &normal);
          SolidContact* contact = FindSolidContact(bodies_[bi].object, other.collider);
          if (depth <= (contact ? -kContactSkin : 0.0f)) continue;
          if (depth > 0) {
            if (bodies_[bi].movable)
              Push(i, normal * -depth);
            else if (other.owner >= 0 && bodies_[static_cast<std::size_t>(other.owner)].movable)
              Push(other.owner, normal * depth);
          }
          if (contact) {
            contact->seen = true;
          } else {
            solidContacts_.push_back({bodies_[bi].object, other.collider, true});
            hits_.push_back({bodies_[bi].object, shapes_[own].collider, other.collider, i, oi});
          }
        }
      }
    }
    std::erase_if(solidContacts_, [](const SolidContact& c) { return !c.seen; });
  }

  // Trigger volumes: enter for a new overlap, stay for a continuing one, leave for one that ended
  // while both sides still take part. A volume (or body) that went away is forgotten silently.
  void FindTriggerContacts() {
    enters_.clear();
    stays_.clear();
    leaves_.clear();
    for (TriggerContact& c : contacts_) c.seen = false;
    for (std::size_t bi = 0; bi < bodies_.size(); ++bi) {
      const int i = static_cast<int>(bi);
      const Body& body = bodies_[bi];
      if (body.ownBegin == body.ownEnd) continue;
      for (std::size_t vi = 0; vi < shapes_.size(); ++vi) {
        const Shape& volume = shapes_[vi];
        if (!volume.collider->isTrigger || volume.owner == i) continue;
        Collider* touching = nullptr;
        for (std::size_t k = body.ownBegin; k < body.ownEnd && !touching; ++k)
          if (!FarApart(shapes_[ownShapes_[k]], volume) &&
              physics::Overlaps(shapes_[ownShapes_[k]].box, volume.box))
            touching = shapes_[ownShapes_[k]].collider;
        if (!touching) continue;
        if (TriggerContact* c = FindContact(body.object, volume.collider)) {
          c->seen = true;
          if (c->forced) continue;
          c->bodyCollider = touching;
          stays_.push_back({body.object, touching, volume.collider, i, vi});
        } else {
          contacts_.push_back({body.object, volume.collider, touching, false, true});
          enters_.push_back({body.object, touching, volume.collider, i, vi});
        }
      }
    }
    for (TriggerContact& c : contacts_) {
      if (c.seen) continue;
      GameObject* bodyObject = c.body.get();
      Collider* volume = c.volume.get();
      bool volumeOn = volume && volume->isTrigger && IsOn(*volume);
      bool bodyOn = bodyObject && TakesPart(*bodyObject);
      if (c.forced) {
        c.seen = volumeOn && bodyOn;  // kept until the runner lets go of it
        continue;
      }
      int bi = bodyOn ? BodyIndex(bodyObject) : -1;
      if (!volumeOn || bi < 0 || !HasShapes(bi)) continue;
      Collider* arg = c.bodyCollider.get();
      if (!arg || !IsOn(*arg))
        arg = shapes_[ownShapes_[bodies_[static_cast<std::size_t>(bi)].ownBegin]].collider;
      std::size_t order = 0;
      while (order < shapes_.size() && shapes_[order].collider != volume) ++order;
      leaves_.push_back({bodyObject, arg, volume, bi, order});
    }
    std::erase_if(contacts_, [](const TriggerContact& c) { return !c.seen; });
    std::sort(leaves_.begin(), leaves_.end(), [](const Event& a, const Event& b) {
      if (a.bodyOrder != b.bodyOrder) return a.bodyOrder < b.bodyOrder;
      return a.otherOrder < b.otherOrder;
    });
  }

  void ReportSpeeds() {
    for (const auto& ref : world_.vehicles()) {
      host::VehicleController* v = ref.get();
      if (!v || !TakesPart(v->gameObject())) continue;
      RigidBody* rb = v->gameObject().GetComponent<RigidBody>();
      if (!rb) continue;
      Plane2 velocity{rb->velocity.x, rb->velocity.z};
      host::WorldAccess::SetVehicleSpeed(*v, velocity.Length() * physics::kKmhPerMetreSecond);
    }
  }

  void SendPair(const Event& e, Callback k) {
    if (Collider* other = e.other.get()) Deliver(&other->gameObject(), e.bodyCollider, k);
    Deliver(e.body, e.other, k);
  }

  // The collider a body meets volumes with, for the contacts the scenario runner makes.
  Collider* BodyColliderOf(GameObject& body) {
    Collider* c = FirstSolid(body);
    if (!c)
      world_.Log("physics: \"" + body.name() +
                     "\" has no collider on; the other side's behaviours get no callback",
                 true);
    return c;
  }

  World& world_;
  std::vector<Body> bodies_;
  std::vector<const GameObject*> bodyObjects_;  // the objects of every rigid body of the world
  std::vector<Pose> poses_;                     // by object slot
  std::vector<CachedBox> boxes_;                // by place in the world's collider list
  std::uint64_t poseStamp_ = 0;
  std::uint64_t poseVersions_ = 0;
  std::vector<Shape> shapes_;
  std::vector<std::size_t> ownShapes_;
  std::vector<TriggerContact> contacts_;
  std::vector<SolidContact> solidContacts_;
  std::vector<Event> hits_, enters_, stays_, leaves_;
};

}  // namespace

std::unique_ptr<PhysicsSystem> MakePhysics(World& world) {
  return std::make_unique<GroundPhysics>(world);
}

}  // namespace runtime

namespace host {

bool Raycast(Vec3 origin, Vec3 direction, float maxDistance, RaycastHit& hit) {
  runtime::World* w = runtime::World::current;
  return w && w->physics().Raycast(origin, direction, maxDistance, hit);
}

}  // namespace host
