/*
 * Runs the game world frame by frame: Step carries out a pending scene load, moves time on, then
 * runs physics, behaviours, animation, delayed calls, sequences and destruction in a fixed order.
 * Objects live in slots with a generation number, so a handle to a freed object no longer matches.
 * Activity changes go through Mark, which sets a whole tree, and then Announce, which makes the
 * callbacks. Callbacks may add behaviours, sequences and calls, so those lists are walked by
 * index, dead entries are only flagged or nulled, and PruneDead compacts them when no walk is
 * under way.
 */
#include "runtime/world.h"

#include <atomic>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "runtime/guard.h"
#include "runtime/physics/physics.h"
#include "runtime/world_access.h"

namespace runtime {

using host::Behaviour;
using host::GameObject;
using host::ObjectId;
using host::WorldAccess;

World* World::current = nullptr;

namespace {

// Slack for sums of many small steps: ten additions of 0.1 give slightly less than 1.0, and
// without it something due at 1.0 would slip by a whole frame.
constexpr double kTimeEpsilon = 1e-6;

// Runs one lifecycle call of a behaviour inside the callback boundary.
template <class F>
void CallBehaviour(Behaviour& b, const char* phase, F&& f) {
  GuardedAt(
      [&] {
        return std::string(b.Class().name) + "." + phase + " on \"" + b.gameObject().name() + "\"";
      },
      std::forward<F>(f));
}

// Scene-order walks of the active objects (none of them allocates).
template <class Pred>
GameObject* FirstActive(GameObject* o, const Pred& match) {
  // An inactive object hides everything below it, so the search does not enter its children.
  if (!o->activeInHierarchy()) return nullptr;
  if (match(*o)) return o;
  for (GameObject* k : o->children())
    if (GameObject* found = FirstActive(k, match)) return found;
  return nullptr;
}

// Appends to out in depth-first order, parent before children, and does not clear what the caller
// already has there.
template <class Pred>
void AllActive(GameObject* o, const Pred& match, std::vector<GameObject*>& out) {
  if (!o->activeInHierarchy()) return;
  if (match(*o)) out.push_back(o);
  for (GameObject* k : o->children()) AllActive(k, match, out);
}

// Unlike the walks above, this one visits inactive objects too.
void EachObject(GameObject& o, const std::function<void(GameObject&)>& f) {
  f(o);
  for (GameObject* k : o.children()) EachObject(*k, f);
}

// The object at a path of names below `start` (parts[0] names start itself), active all along.
GameObject* Walk(GameObject* start, const std::vector<std::string_view>& parts) {
  GameObject* cur = start;
  if (cur->name() != parts[0] || !cur->activeInHierarchy()) return nullptr;
  // Each level takes the first active child with the right name and does not come back to try a
  // later one. With two children named A, of which only the second holds B, the path R/A/B is not
  // found from R.
  for (std::size_t i = 1; i < parts.size() && cur; ++i) {
    GameObject* next = nullptr;
    for (GameObject* k : cur->children())
      if (k->name() == parts[i] && k->activeInHierarchy()) {
        next = k;
        break;
      }
    cur = next;
  }
  return cur;
}

// The first active object at which the path starts (anywhere, unless fromRoot).
GameObject* FindPath(GameObject* o, const std::vector<std::string_view>& parts, bool fromRoot) {
  if (!o->activeInHierarchy()) return nullptr;
  // The path is tried at this object before its descendants, so the match nearest the top of a
  // branch wins over those below it.
  if (GameObject* g = Walk(o, parts)) return g;
  if (!fromRoot)
    for (GameObject* k : o->children())
      if (GameObject* g = FindPath(k, parts, false)) return g;
  return nullptr;
}

template <class T>
void EraseDead(std::vector<host::Ref<T>>& v) {
  std::erase_if(v, [](const host::Ref<T>& r) { return !r; });
}

}  // namespace

// The handle given to whoever asked for an asynchronous load. The load itself happens in one go
// inside LoadNow, so progress jumps from 0 to 1 with nothing between.
class World::Async final : public host::AsyncLoad {
 public:
  float progress() const override { return done ? 1.0f : 0.0f; }
  bool isDone() const override { return done; }
  bool done = false;
};

World::World(WorldConfig config, std::unique_ptr<SceneSource> scenes, host::PrefsStore& prefs)
    : config_(config), scenes_(std::move(scenes)), prefs_(prefs) {
  slots_.reserve(1024);
  slots_.emplace_back();  // slot 0 is never used, so a zero id never resolves
  // The frame's work lists start at a size a level never outgrows in play.
  pendingStarts_.reserve(64);
  startBatch_.reserve(64);
  sequences_.reserve(64);
  dueSequences_.reserve(64);
  delayed_.reserve(64);
  dueCalls_.reserve(64);
  destroyQueue_.reserve(64);
  destroyBatch_.reserve(64);
  changes_.reserve(256);
  delayedDestroys_.reserve(64);
  logSink = [](std::string_view line) {
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fputc('\n', stderr);
  };
  current = this;
  physics_ = MakePhysics(*this);
}

World::~World() {
  // Objects go without lifecycle calls: the run is over.
  for (auto& r : sequences_)
    if (r.handle) r.handle.destroy();
  // Coroutine frames go while the objects still exist, because destroying a frame runs the
  // destructors of its locals, and those may refer to objects.
  sequences_.clear();
  physics_.reset();
  slots_.clear();
  if (current == this) current = nullptr;
}

void World::SetTimeScale(float s) {
  if (!(s >= 0)) s = 0;  // negative and NaN scales stop time rather than run it backwards
  // Only noted here. Step takes it over once a frame, so every part of a frame sees the same scale
  // even when a callback changes it.
  requestedTimeScale_ = s;
}

// ------------------------------------------------------------------------------------- frame

void World::Step(double realStep) {
  MakeCurrent();
  // Written as a negated comparison so that NaN, which fails every comparison, also becomes 0.
  if (!(realStep >= 0)) realStep = 0;
  // Counted before any callback runs. Sequences and delayed calls are stamped with this number,
  // and those stamped with the current frame are held back until the next one.
  ++frame_;

  // 1. A scene load requested in the previous frame takes effect (its callbacks belong to this
  // frame; a time-scale change they make is taken up just below).
  const double timeBefore = gameTime_;
  bool loaded = false;
  if (pendingLoad_) {
    int position = *pendingLoad_;
    // Cleared before the load, so that a load requested by one of its callbacks survives and is
    // carried out in the next frame.
    pendingLoad_.reset();
    LoadNow(position);
    loaded = true;
  }

  // 2. Time.
  timeScale_ = requestedTimeScale_;
  realStep_ = realStep;
  realTime_ += realStep;
  // At scale 0.5 a real step of 0.02 adds 0.02 to the real time but only 0.01 to the game time.
  scaledStep_ = static_cast<float>(realStep * timeScale_);
  gameTime_ += realStep * timeScale_;
  if (loaded) RebaseLoadStage(gameTime_ - timeBefore);

  if (onFrameStart) onFrameStart(realStep);

  // 3. Physics in fixed steps of scaled time.
  if (timeScale_ > 0) {
    physicsAccumulator_ += realStep * timeScale_;
    int steps = 0;
    // With a physics step of 0.02 and 0.05 accumulated, two steps run and 0.01 is carried into the
    // next frame.
    while (physicsAccumulator_ + kTimeEpsilon >= config_.physicsStep &&
           steps < config_.maxPhysicsStepsPerFrame) {
      physics_->Step(config_.physicsStep);
      physicsAccumulator_ -= config_.physicsStep;
      ++steps;
    }
    // At the limit the backlog is dropped. Otherwise one slow frame would demand more steps in the
    // next, making that one slow as well.
    if (steps == config_.maxPhysicsStepsPerFrame) physicsAccumulator_ = 0;
    // The tolerance in the loop can let a step run slightly early and leave a tiny negative rest.
    if (physicsAccumulator_ < 0) physicsAccumulator_ = 0;
  }

  // 4. Starts, then updates; the animators follow the updates.
  if (onBeforeUpdates) onBeforeUpdates();
  // Starts come first, so a behaviour has had its Start before its first Update in the same frame.
  RunPendingStarts();
  RunUpdates();
  AdvanceAnimation();
  AdvanceAudio();

  // 5. Delayed calls, then sequences.
  RunDelayedCalls();
  RunSequences();

  // 6. Starts of objects made this frame, late updates, end-of-frame destruction.
  RunPendingStarts();
  RunLateUpdates();
  RunDestruction();

  // 7. This frame's saved writes become durable.
  prefs_.Save();
}

// Callbacks of a load run before the game time moves on, so the times they computed lack this
// frame's step. A call invoked with a delay of 1 at game time 10 is due at 11; after a scaled step
// of 0.02 it moves to 11.02. It must run before other code of the frame makes records, since the
// frame number is all that tells the load's records apart.
void World::RebaseLoadStage(double shift) {
  if (shift == 0) return;
  for (SequenceRecord& r : sequences_)
    if (r.handle && r.yieldFrame == frame_) r.wakeAt += shift;
  for (DelayedCall& d : delayed_)
    if (!d.cancelled && d.madeInFrame == frame_) d.dueAt += shift;
  for (DelayedDestroy& d : delayedDestroys_)
    if (d.madeInFrame == frame_) d.dueAt += shift;
}

void World::RunPendingStarts() {
  if (pendingStarts_.empty()) return;
  // Swapping gives this pass a fixed batch. Behaviours queued by a Start call land in the emptied
  // list and wait for the next pass, and the raw pointers hold because objects are not freed until
  // RunDestruction.
  startBatch_.swap(pendingStarts_);
  for (Behaviour* b : startBatch_) {
    // Cleared even when the behaviour is skipped below, otherwise QueueStart would refuse it when
    // it is enabled again.
    WorldAccess::startQueued(*b) = false;
    if (WorldAccess::started(*b) || WorldAccess::destroyMarked(b->gameObject())) continue;
    if (!b->isActiveAndEnabled()) continue;  // queued again when it is next enabled
    // Set before the call, so a Start that disables and re-enables its own behaviour does not
    // queue a second one.
    WorldAccess::started(*b) = true;
    CallBehaviour(*b, "Start", [&] { b->Start(); });
  }
  startBatch_.clear();
}

void World::RunUpdates() {
  // The count is fixed first: behaviours attached during the pass wait for a later one. Indexing
  // is needed because attaching can move the vector's storage.
  const std::size_t n = behaviours_.size();
  for (std::size_t i = 0; i < n; ++i) {
    Behaviour* b = behaviours_[i];
    // Entries are null where EndTree removed a behaviour and the list has not been compacted yet.
    if (!b || !WorldAccess::started(*b) || !b->isActiveAndEnabled()) continue;
    CallBehaviour(*b, "Update", [&] { b->Update(); });
  }
}

void World::RunLateUpdates() {
  // Counted anew after the second round of starts, so a behaviour created during this frame's
  // updates already gets its LateUpdate, though its first Update comes a frame later.
  const std::size_t n = behaviours_.size();
  for (std::size_t i = 0; i < n; ++i) {
    Behaviour* b = behaviours_[i];
    if (!b || !WorldAccess::started(*b) || !b->isActiveAndEnabled()) continue;
    CallBehaviour(*b, "LateUpdate", [&] { b->LateUpdate(); });
  }
}

// ------------------------------------------------------------------------------------ objects

// Generations are drawn from one counter for the whole process, so that a handle kept from an
// earlier world (a class-wide instance of a test or a restarted engine) never names an object of
// a later one.
std::uint32_t World::NextGeneration() {
  static std::atomic<std::uint32_t> counter{0};
  std::uint32_t g = ++counter;
  // When the 32-bit counter wraps it yields 0, which is skipped so that no slot in use carries
  // generation 0.
  if (g == 0) g = ++counter;
  return g;
}

// Makes the object and links it into the tree without waking it. The caller finishes it and then
// calls Wake, or, for a scene being built, LoadNow wakes all of it together.
host::GameObject* World::NewObject(std::string_view name, GameObject* parent) {
  std::uint32_t index;
  if (!freeSlots_.empty()) {
    // A freed slot already got its new generation in ReleaseTree, so it can be used as it is.
    index = freeSlots_.back();
    freeSlots_.pop_back();
  } else {
    index = static_cast<std::uint32_t>(slots_.size());
    slots_.emplace_back();
    slots_.back().generation = NextGeneration();
  }
  // The reference is taken only after the vector may have grown, since growth would invalidate it.
  Slot& slot = slots_[index];
  slot.object.reset(WorldAccess::MakeObject());
  GameObject* o = slot.object.get();
  WorldAccess::SetId(*o, ObjectId{index, slot.generation});
  WorldAccess::SetTransformOwner(*o);
  WorldAccess::sceneSerial(*o) = sceneSerial_;
  o->SetName(name);
  if (parent) {
    WorldAccess::parent(*o) = parent;
    WorldAccess::children(*parent).push_back(o);
  } else {
    sceneRoots_.push_back(o);
  }
  return o;
}

void World::Wake(GameObject* root) {
  if (!root) return;
  GameObject* p = root->parent();
  bool parentActive = p ? p->activeInHierarchy() : true;
  // Under an inactive parent nothing changes, and the tree wakes later when the parent becomes
  // active.
  Propagate(root, parentActive);
}

host::GameObject* World::CreateObject(std::string_view name, GameObject* parent) {
  GameObject* o = NewObject(name, parent);
  Wake(o);
  return o;
}

host::GameObject* World::Instantiate(const host::Prefab& prefab, const host::Vec3* position,
                                     const host::Quat* rotation, GameObject* parent) {
  // Only RuntimePrefab knows how to build its objects, so a prefab of another class is logged and
  // gives null.
  auto* rp = dynamic_cast<const RuntimePrefab*>(&prefab);
  if (!rp) {
    Log("Instantiate: \"" + prefab.name() + "\" is not a template of the content", true);
    return nullptr;
  }
  GameObject* root = rp->Build(*this, parent);
  if (!root) return nullptr;
  // Placement comes before Wake, so that Awake and OnEnable already see the final position and
  // rotation.
  if (position) root->transform().SetPosition(*position);
  if (rotation) root->transform().SetRotation(*rotation);
  Wake(root);
  return root;
}

// Does not free anything itself. The object is marked and queued and stays usable until the flush
// at the end of the frame, and a repeated call on a marked object does nothing. Queues hold ids,
// so an object that has gone in the meantime simply no longer resolves.
void World::Destroy(GameObject* object, double delay) {
  if (!object || WorldAccess::destroyMarked(*object)) return;
  if (delay > 0) {
    // A delayed destroy leaves the object unmarked, so an immediate Destroy can still overtake it.
    delayedDestroys_.push_back({object->id(), gameTime_ + delay, frame_});
    return;
  }
  WorldAccess::destroyMarked(*object) = true;
  destroyQueue_.push_back(object->id());
}

void World::DontDestroyOnLoad(GameObject* object) {
  if (!object) return;
  if (object->parent()) {
    Log("DontDestroyOnLoad: \"" + object->Path() + "\" is not a root object; it is not kept", true);
    return;
  }
  if (WorldAccess::kept(*object)) return;
  WorldAccess::kept(*object) = true;
  // LoadNow destroys what is in sceneRoots_, so moving the root to the other list is what keeps
  // its tree alive.
  std::erase(sceneRoots_, object);
  keptRoots_.push_back(object);
}

// The kept flag of a root and the list it stands in must always agree, because removal looks in
// the list the flag names.
std::vector<GameObject*>& World::RootListOf(GameObject* o) {
  return WorldAccess::kept(*o) ? keptRoots_ : sceneRoots_;
}

void World::SetActive(GameObject* o, bool active) {
  if (!o || WorldAccess::activeSelf(*o) == active) return;
  // The object's own switch is stored in every case, even when the calls follow later, because
  // Mark reads it when the tree wakes.
  WorldAccess::activeSelf(*o) = active;
  // Objects still being built wake later, all together (one that counts as active already,
  // waiting for its wake call, is switched off like any other).
  if (!WorldAccess::everActive(*o) && !active && !o->activeInHierarchy()) return;
  GameObject* p = o->parent();
  bool parentActive = p ? p->activeInHierarchy() : true;
  if (p && !WorldAccess::everActive(*p) && !p->activeInHierarchy()) {
    // The parent has not woken yet (a tree under construction): nothing happens now.
    return;
  }
  // If the parent is inactive this marks nothing, and the stored switch takes effect when the
  // parent comes back.
  Propagate(o, parentActive);
}

void World::SetParent(GameObject* o, GameObject* parent, bool worldPositionStays) {
  if (!o || o == parent) return;
  // Walks up from the new parent. Meeting the object on the way means the move would close a loop,
  // and the recursive tree walks would then never end.
  for (GameObject* a = parent; a; a = a->parent())
    if (a == o) return;  // a parent cannot go under its own child
  // World values are read before the links change, since they depend on the chain of parents.
  host::Vec3 pos = o->transform().position();
  host::Quat rot = o->transform().rotation();
  host::Vec3 scale = o->transform().lossyScale();
  GameObject* old = o->parent();
  if (old) {
    std::erase(WorldAccess::children(*old), o);
  } else {
    // Must use the kept flag as it was, so it comes before the flag is changed below.
    std::erase(RootListOf(o), o);
  }
  WorldAccess::parent(*o) = parent;
  if (parent) {
    WorldAccess::children(*parent).push_back(o);
    // Under a parent the flag has no meaning of its own; the root of the tree decides whether it
    // is kept.
    if (WorldAccess::kept(*o)) WorldAccess::kept(*o) = false;
  } else {
    // A detached object becomes a root of the active scene (or stays kept when its old root was).
    bool keptTree = old && WorldAccess::kept(*old->root());
    // Set before the next line, which chooses the list by this flag.
    WorldAccess::kept(*o) = keptTree;
    RootListOf(o).push_back(o);
  }
  if (worldPositionStays) {
    o->transform().SetPosition(pos);
    o->transform().SetRotation(rot);
    host::Vec3 ps = parent ? parent->transform().lossyScale() : host::Vec3{1, 1, 1};
    auto safe = [](float a, float b) { return std::fabs(b) > 1e-9f ? a / b : a; };
    // The local scale is the world scale divided by the parent's, axis by axis: world scale 2
    // under a parent of scale 4 gives 0.5. For a parent axis of almost zero the world value is
    // used undivided.
    o->transform().SetLocalScale({safe(scale.x, ps.x), safe(scale.y, ps.y), safe(scale.z, ps.z)});
  }
  // A tree that has never woken is left alone unless its new parent is active, so that one still
  // being built does not wake early.
  if (WorldAccess::everActive(*o) || (parent && parent->activeInHierarchy()))
    Propagate(o, parent ? parent->activeInHierarchy() : true);
}

// Takes ownership of the component. It is linked and registered before Awake, so that Awake can
// already find it. On an inactive object the lifecycle calls wait for BecameActive.
host::Component* World::Attach(GameObject* o, std::unique_ptr<host::Component> c) {
  host::Component* raw = c.get();
  WorldAccess::SetOwner(*raw, o);
  WorldAccess::components(*o).push_back(std::move(c));
  RegisterBuiltin(raw);
  if (auto* b = dynamic_cast<Behaviour*>(raw)) {
    WorldAccess::serial(*b) = nextBehaviourSerial_++;
    behaviours_.push_back(b);
    if (o->activeInHierarchy()) {
      WorldAccess::awoken(*b) = true;
      CallBehaviour(*b, "Awake", [&] { b->Awake(); });
      // Asked again because Awake may have disabled the behaviour or hidden its object; the enable
      // call then waits until both hold.
      if (b->enabled() && o->activeInHierarchy()) {
        WorldAccess::enabledCalled(*b) = true;
        CallBehaviour(*b, "OnEnable", [&] { b->OnEnable(); });
        QueueStart(b);
      }
    }
  }
  return raw;
}

// Separate tests rather than a chain, so a component that is several of these kinds enters each
// matching list. The lists do not own anything; PruneDead drops references whose target is gone.
void World::RegisterBuiltin(host::Component* c) {
  if (auto* x = dynamic_cast<host::Collider*>(c)) colliders_.emplace_back(x);
  if (auto* x = dynamic_cast<host::RigidBody*>(c)) bodies_.emplace_back(x);
  if (auto* x = dynamic_cast<host::VehicleController*>(c)) vehicles_.emplace_back(x);
  if (auto* x = dynamic_cast<host::AudioSource*>(c)) audioSources_.emplace_back(x);
  if (auto* x = dynamic_cast<host::Animator*>(c)) animators_.emplace_back(x);
  if (auto* x = dynamic_cast<host::SimpleAnimation*>(c)) animations_.emplace_back(x);
}

void World::SetEnabled(Behaviour* b, bool enabled) {
  if (!b || b->enabled() == enabled) return;
  WorldAccess::enabled(*b) = enabled;
  GameObject& o = b->gameObject();
  // Not yet woken: its object's wake pass makes the enable call after the wake call.
  if (!o.activeInHierarchy() || !WorldAccess::awoken(*b)) return;
  if (enabled) {
    // The enabledCalled flag pairs the calls: an OnEnable is made only when none is open, and an
    // OnDisable only when one is.
    if (!WorldAccess::enabledCalled(*b)) {
      WorldAccess::enabledCalled(*b) = true;
      CallBehaviour(*b, "OnEnable", [&] { b->OnEnable(); });
    }
    QueueStart(b);
  } else if (WorldAccess::enabledCalled(*b)) {
    // Disabling a behaviour leaves its sequences running. They stop when its object becomes
    // inactive or is destroyed.
    WorldAccess::enabledCalled(*b) = false;
    CallBehaviour(*b, "OnDisable", [&] { b->OnDisable(); });
  }
}

void World::QueueStart(Behaviour* b) {
  // The two flags together keep a behaviour from standing in the queue twice and from being
  // started twice in its life.
  if (WorldAccess::started(*b) || WorldAccess::startQueued(*b)) return;
  WorldAccess::startQueued(*b) = true;
  pendingStarts_.push_back(b);
}

// The whole tree is marked before the first callback, so callbacks see a hierarchy that is already
// consistent. changes_ serves as a stack, and begin is where this pass's entries start.
void World::Propagate(GameObject* o, bool parentActive) {
  const std::size_t begin = changes_.size();
  Mark(o, parentActive);
  Announce(begin);
}

void World::Mark(GameObject* o, bool parentActive) {
  const bool now = parentActive && o->activeSelf();
  // Only real changes are recorded, parent before children, which later gives the order of the
  // callbacks.
  if (now != o->activeInHierarchy()) {
    WorldAccess::activeInHierarchy(*o) = now;
    changes_.push_back({o->id(), now});
  }
  for (GameObject* k : WorldAccess::children(*o)) Mark(k, now);
}

void World::Announce(std::size_t begin) {
  // Callbacks may switch objects again; those switches are announced by their own (nested) pass,
  // which appends after `end` and takes its entries off again before it returns.
  const std::size_t end = changes_.size();
  for (std::size_t i = begin; i < end; ++i) {
    if (changes_[i].announced) continue;
    changes_[i].announced = true;
    // Copied, because a callback can start a nested pass that grows changes_ and moves its
    // storage.
    const ActiveChange c = changes_[i];
    GameObject* o = Resolve(c.object);
    if (!o || o->activeInHierarchy() != c.on) continue;  // switched back before its turn
    // Switched back while an outer pass had not yet announced it: for the observer nothing
    // changed, and the outer pass has nothing left to do for it.
    bool silent = false;
    // Suppose entries 0 and 1 switch A and B on, and A's Awake hides B. The nested pass starts at
    // 2 with an entry switching B off, finds entry 1 still unannounced and ticks it off, so the
    // observer hears of neither change.
    for (std::size_t k = 0; k < begin; ++k)
      if (changes_[k].object == c.object && !changes_[k].announced && changes_[k].on != c.on) {
        changes_[k].announced = true;
        silent = true;
      }
    if (c.on)
      BecameActive(o);
    else
      BecameInactive(o);
    // The state is checked once more, since the callbacks just made may have switched the object
    // back.
    if (observer_ && !silent && o->activeInHierarchy() == c.on)
      observer_->OnActiveChanged(*o, c.on);
  }
  // Takes this pass's entries off the stack, leaving those of the enclosing pass at their places.
  changes_.resize(begin);
}

void World::BecameActive(GameObject* o) {
  bool first = !WorldAccess::everActive(*o);
  // Set before the callbacks, so that a SetActive made by them on this object's children is
  // carried out and not held back as part of a tree under construction.
  WorldAccess::everActive(*o) = true;
  auto& comps = WorldAccess::components(*o);
  // By index, with the size read each time, since an Awake may attach further components to this
  // object.
  for (std::size_t i = 0; i < comps.size(); ++i) {
    host::Component* c = comps[i].get();
    if (auto* b = dynamic_cast<Behaviour*>(c)) {
      if (!o->activeInHierarchy()) break;  // a wake call hid the object again
      if (!WorldAccess::awoken(*b)) {
        WorldAccess::awoken(*b) = true;
        CallBehaviour(*b, "Awake", [&] { b->Awake(); });
      }
      // Awake runs once in a lifetime, but OnEnable each time the object is shown. The flag also
      // skips a behaviour that an earlier Awake attached, which Attach has already enabled.
      if (b->enabled() && o->activeInHierarchy() && !WorldAccess::enabledCalled(*b)) {
        WorldAccess::enabledCalled(*b) = true;
        CallBehaviour(*b, "OnEnable", [&] { b->OnEnable(); });
      }
      if (b->enabled()) QueueStart(b);
    } else if (auto* a = dynamic_cast<host::AudioSource*>(c)) {
      if (a->playOnAwake) a->Play();
    } else if (auto* an = dynamic_cast<host::Animator*>(c)) {
      // An animator starts over in its entry state each time its object is shown.
      if (!an->states.empty()) an->Play(an->states.front().name);
    } else if (auto* sa = dynamic_cast<host::SimpleAnimation*>(c)) {
      if (sa->playAutomatically) sa->Play();
    } else if (auto* v = dynamic_cast<host::VehicleController*>(c)) {
      // The package registers the bus as the player vehicle when it appears.
      if (!activeVehicle_) activeVehicle_ = v;
    }
  }
  (void)first;
}

void World::BecameInactive(GameObject* o) {
  auto& comps = WorldAccess::components(*o);
  for (std::size_t i = 0; i < comps.size(); ++i) {
    host::Component* c = comps[i].get();
    if (auto* b = dynamic_cast<Behaviour*>(c)) {
      if (WorldAccess::enabledCalled(*b)) {
        WorldAccess::enabledCalled(*b) = false;
        CallBehaviour(*b, "OnDisable", [&] { b->OnDisable(); });
      }
      // Sequences end with the object's activity and do not resume when it is shown again. Delayed
      // calls are not cancelled here and still run while the object is inactive.
      StopAllSequences(*b);
    } else if (auto* a = dynamic_cast<host::AudioSource*>(c)) {
      a->Stop();
    }
  }
}

// -------------------------------------------------------------------------------- destruction

void World::RunDestruction() {
  if (!delayedDestroys_.empty()) {
    for (auto& d : delayedDestroys_) {
      if (gameTime_ + kTimeEpsilon >= d.dueAt) {
        // With a delay of 0 Destroy adds only to destroyQueue_, so the list being walked here does
        // not change.
        if (GameObject* o = Resolve(d.object)) Destroy(o, 0);
        // A negative time marks the entry as spent for the erase below.
        d.dueAt = -1;
      }
    }
    std::erase_if(delayedDestroys_, [](const DelayedDestroy& d) { return d.dueAt < 0; });
  }
  FlushDestroyQueue();
  // The flag is also raised by ended sequences and by cancelled or finished calls, so their
  // records are cleared here too.
  if (anyDestroyed_) PruneDead();
}

void World::FlushDestroyQueue() {
  // Destroy calls made by destroy callbacks are carried out in the same pass.
  while (!destroyQueue_.empty()) {
    // Callbacks append to the emptied queue while the batch is worked through. An id whose object
    // already went with its parent no longer resolves and is skipped.
    destroyBatch_.swap(destroyQueue_);
    for (ObjectId id : destroyBatch_)
      if (GameObject* o = Resolve(id)) DestroyNow(o);
    destroyBatch_.clear();
  }
}

// Takes the object out in three stages: disable calls for the active tree, then unlinking and
// destroy calls, then freeing. LoadNow comes here directly, without a prior Destroy.
void World::DestroyNow(GameObject* o) {
  // Leaving the hierarchy first: disable calls while everything is still in place.
  if (o->activeInHierarchy()) {
    // Marked here as well, so that a Destroy made by one of the disable calls on this same object
    // is ignored.
    WorldAccess::destroyMarked(*o) = true;
    Propagate(o, false);
  }
  if (GameObject* p = o->parent())
    std::erase(WorldAccess::children(*p), o);
  else
    std::erase(RootListOf(o), o);
  WorldAccess::parent(*o) = nullptr;
  EndTree(o);
  ReleaseTree(o);
  anyDestroyed_ = true;
}

void World::EndTree(GameObject* o) {
  // Parent first, as the disable calls went; nothing is freed before every destroy call of the
  // tree has run, so a destroy callback still finds the rest of the tree alive.
  auto& comps = WorldAccess::components(*o);
  for (std::size_t i = 0; i < comps.size(); ++i) {
    auto* b = dynamic_cast<Behaviour*>(comps[i].get());
    if (!b) continue;
    // Catches a behaviour that is still enabled after the disable pass, so that OnDisable precedes
    // OnDestroy.
    if (WorldAccess::enabledCalled(*b)) {
      WorldAccess::enabledCalled(*b) = false;
      CallBehaviour(*b, "OnDisable", [&] { b->OnDisable(); });
    }
    // A behaviour that never had its Awake gets no OnDestroy either.
    if (WorldAccess::awoken(*b)) CallBehaviour(*b, "OnDestroy", [&] { b->OnDestroy(); });
    StopAllSequences(*b);
    // An empty name cancels every delayed call of the behaviour.
    CancelInvoke(*b, {});
    auto it = std::find(behaviours_.begin(), behaviours_.end(), b);
    // Nulled rather than erased, so that the indices of the other behaviours stay as they are
    // until PruneDead.
    if (it != behaviours_.end()) *it = nullptr;
    std::erase(pendingStarts_, b);
  }
  auto& kids = WorldAccess::children(*o);
  for (std::size_t i = 0; i < kids.size(); ++i) EndTree(kids[i]);
}

void World::ReleaseTree(GameObject* o) {
  for (GameObject* k : WorldAccess::children(*o)) ReleaseTree(k);
  WorldAccess::children(*o).clear();
  ObjectId id = o->id();
  Slot& slot = slots_[id.index];
  // The slot's generation moves on first, so every handle reads as none from here on.
  slot.generation = NextGeneration();
  std::unique_ptr<GameObject> dying = std::move(slot.object);
  // The slot can be reused at once. If it held generation 40 and now has 41, an old handle with 40
  // does not match the next object placed there.
  freeSlots_.push_back(id.index);
}

// Erasing shifts indices, so this may run only when no pass over these lists is in progress: at
// the end of a frame, or in a load before the frame's passes.
void World::PruneDead() {
  anyDestroyed_ = false;
  std::erase(behaviours_, nullptr);
  EraseDead(colliders_);
  EraseDead(bodies_);
  EraseDead(vehicles_);
  EraseDead(audioSources_);
  EraseDead(animators_);
  EraseDead(animations_);
  // A record whose body is still executing is spared, because Resume returns to it by index.
  std::erase_if(sequences_, [](const SequenceRecord& r) { return !r.handle && !r.running; });
  std::erase_if(delayed_, [](const DelayedCall& d) { return d.cancelled; });
}

// ------------------------------------------------------------------------------------ finding

host::GameObject* World::Find(std::string_view nameOrPath) const {
  if (nameOrPath.find('/') == std::string_view::npos) {
    auto named = [&](const GameObject& o) { return o.name() == nameOrPath; };
    // Objects of the scene are searched before those kept across loads, so they win when names are
    // equal.
    for (GameObject* r : sceneRoots_)
      if (GameObject* g = FirstActive(r, named)) return g;
    for (GameObject* r : keptRoots_)
      if (GameObject* g = FirstActive(r, named)) return g;
    return nullptr;
  }
  // A path of names: from a root when it starts with '/', else the first object whose path ends
  // with it.
  std::string_view path = nameOrPath;
  const bool fromRoot = path.front() == '/';
  if (fromRoot) path.remove_prefix(1);
  std::vector<std::string_view> parts;
  // "/A/B" and "/A/B/" both give the parts A and B, since a closing slash leaves nothing to add;
  // "/" alone gives no parts and finds nothing.
  while (!path.empty()) {
    auto slash = path.find('/');
    parts.push_back(path.substr(0, slash));
    if (slash == std::string_view::npos) break;
    path.remove_prefix(slash + 1);
  }
  if (parts.empty()) return nullptr;
  for (GameObject* r : sceneRoots_)
    if (GameObject* g = FindPath(r, parts, fromRoot)) return g;
  for (GameObject* r : keptRoots_)
    if (GameObject* g = FindPath(r, parts, fromRoot)) return g;
  return nullptr;
}

host::GameObject* World::FindWithTag(std::string_view tag) const {
  auto tagged = [&](const GameObject& o) { return o.tag() == tag; };
  for (GameObject* r : sceneRoots_)
    if (GameObject* g = FirstActive(r, tagged)) return g;
  for (GameObject* r : keptRoots_)
    if (GameObject* g = FirstActive(r, tagged)) return g;
  return nullptr;
}

// Adds to out without clearing it, scene objects first and kept ones after them.
void World::FindAllWithTag(std::string_view tag, std::vector<GameObject*>& out) const {
  auto tagged = [&](const GameObject& o) { return o.tag() == tag; };
  for (GameObject* r : sceneRoots_) AllActive(r, tagged, out);
  for (GameObject* r : keptRoots_) AllActive(r, tagged, out);
}

// Walks the live root lists, so f must not create, destroy at once or move root objects.
void World::ForEachObject(const std::function<void(GameObject&)>& f) const {
  for (GameObject* r : sceneRoots_) EachObject(*r, f);
  for (GameObject* r : keptRoots_) EachObject(*r, f);
}

// ------------------------------------------------------------------- sequences and delayed calls

void World::StartSequence(Behaviour& owner, host::Sequence sequence) {
  // From here on the world owns the coroutine and has to destroy it on every path, including the
  // refusal below.
  host::Sequence::Handle h = sequence.Release();
  if (!h) return;
  // An object marked for destruction is still usable until the end of the frame; the sequence
  // goes with it then.
  if (!owner.gameObject().activeInHierarchy()) {
    h.destroy();
    Log("StartSequence: " + std::string(owner.Class().name) + " on \"" + owner.gameObject().name() +
            "\" is inactive; the sequence does not run",
        true);
    return;
  }
  sequences_.push_back(
      SequenceRecord{&owner, owner.gameObject().id(), h, 0, frame_, nextSerial_++});
  // The body runs immediately, inside the caller's call, up to its first wait.
  Resume(sequences_.size() - 1);
}

bool World::Resume(std::size_t index) {
  SequenceRecord* r = &sequences_[index];
  host::Sequence::Handle h = r->handle;
  // While this is set, StopAllSequences only flags the record. Destroying a coroutine from within
  // its own running body is undefined behaviour.
  r->running = true;
  h.resume();
  r = &sequences_[index];  // the body may have started more sequences
  r->running = false;
  auto& promise = h.promise();
  bool ended = h.done() || r->stopped;
  // An error that ended the body is stored in the promise. Rethrowing it here sorts it by type for
  // the log, and it does not reach the caller.
  if (promise.error) {
    try {
      std::rethrow_exception(promise.error);
    } catch (const host::MissingReference& e) {
      LogCallbackError(std::string("sequence of ") + std::string(r->owner->Class().name),
                       std::string("missing reference: ") + e.what());
    } catch (const std::exception& e) {
      LogCallbackError(std::string("sequence of ") + std::string(r->owner->Class().name), e.what());
    } catch (...) {
      LogCallbackError(std::string("sequence of ") + std::string(r->owner->Class().name),
                       "an unknown error");
    }
    ended = true;
  }
  if (ended) {
    h.destroy();
    // The emptied record keeps its place, so indices held by RunSequences remain valid.
    r->handle = {};
    anyDestroyed_ = true;  // prune the record at the end of the frame
    return false;
  }
  // Keeps the sequence from being resumed twice in one frame. A wait of 0.5 seconds begun at game
  // time 3.0 gets the wake time 3.5; the other kinds of wait take the present time, which serves
  // only for ordering.
  r->yieldFrame = frame_;
  if (promise.waitKind == host::WaitKind::Seconds)
    r->wakeAt = gameTime_ + promise.waitSeconds;
  else
    r->wakeAt = gameTime_;
  return true;
}

// Works in two passes, first collecting the indices that are due and then resuming them in order,
// so sequences started by a resumed body do not join this frame's round.
void World::RunSequences() {
  if (sequences_.empty()) return;
  dueSequences_.clear();
  for (std::size_t i = 0; i < sequences_.size(); ++i) {
    const SequenceRecord& r = sequences_[i];
    if (!r.handle || r.stopped || r.yieldFrame >= frame_) continue;
    if (!Resolve(r.ownerObject)) continue;
    auto& p = r.handle.promise();
    bool due = false;
    switch (p.waitKind) {
      case host::WaitKind::NextFrame:
        due = true;
        break;
      case host::WaitKind::Seconds:
        due = gameTime_ + kTimeEpsilon >= r.wakeAt;
        break;
      case host::WaitKind::Until:
        due = true;  // the condition is checked below, once a frame
        break;
    }
    if (due) dueSequences_.push_back(i);
  }
  // Earliest wake time first, and the order of creation decides between equals. At 3.51 a
  // next-frame wait begun at 3.49 runs before a timed one due at 3.5.
  std::sort(dueSequences_.begin(), dueSequences_.end(), [this](std::size_t a, std::size_t b) {
    const auto& ra = sequences_[a];
    const auto& rb = sequences_[b];
    if (ra.wakeAt != rb.wakeAt) return ra.wakeAt < rb.wakeAt;
    return ra.serial < rb.serial;
  });
  for (std::size_t k = 0; k < dueSequences_.size(); ++k) {
    std::size_t i = dueSequences_[k];
    SequenceRecord& r = sequences_[i];
    // Checked again, because a sequence resumed earlier in this loop may have stopped this one.
    if (!r.handle || r.stopped || !Resolve(r.ownerObject)) continue;
    auto& p = r.handle.promise();
    if (p.waitKind == host::WaitKind::Until) {
      bool ready = false;
      Behaviour* owner = r.owner;
      bool ok = GuardedAt(
          [&] { return std::string("wait condition of ") + std::string(owner->Class().name); },
          [&] { ready = !p.until || p.until(); });
      // A condition that throws ends its sequence, since it would otherwise fail again in every
      // frame.
      if (!ok) {
        sequences_[i].stopped = true;
        sequences_[i].handle.destroy();
        sequences_[i].handle = {};
        anyDestroyed_ = true;
        continue;
      }
      if (!ready) continue;
      p.until = nullptr;
    }
    Resume(i);
  }
}

void World::StopAllSequences(Behaviour& owner) {
  for (auto& r : sequences_) {
    if (r.owner != &owner || !r.handle || r.stopped) continue;
    // For a sequence that is executing right now the flag is all that happens; Resume sees it when
    // the body returns and destroys the coroutine then.
    r.stopped = true;
    if (!r.running) {
      r.handle.destroy();
      r.handle = {};
    }
    anyDestroyed_ = true;
  }
}

int World::RunningSequences(const Behaviour& owner) const {
  int n = 0;
  for (auto& r : sequences_)
    if (r.owner == &owner && r.handle && !r.stopped) ++n;
  return n;
}

void World::Invoke(Behaviour& owner, std::string_view operation, double delay) {
  // The name is looked up at once. An unknown one is kept as text and reported only when the call
  // falls due.
  const host::OpInfo* op = owner.Class().FindOp(operation);
  delayed_.push_back(DelayedCall{&owner, owner.gameObject().id(), op,
                                 op ? std::string() : std::string(operation),
                                 gameTime_ + std::max(0.0, delay), frame_, nextSerial_++});
}

void World::CancelInvoke(Behaviour& owner, std::string_view operation) {
  for (auto& d : delayed_)
    if (d.owner == &owner && !d.cancelled && (operation.empty() || d.name() == operation)) {
      // Only flagged, so a pass under way can go on using its indices and skips the call when it
      // gets there.
      d.cancelled = true;
      anyDestroyed_ = true;
    }
}

// A call that is currently executing is already flagged and does not count, so an operation that
// asks about itself gets true only if another call is waiting.
bool World::IsInvoking(const Behaviour& owner, std::string_view operation) const {
  for (auto& d : delayed_)
    if (d.owner == &owner && !d.cancelled && (operation.empty() || d.name() == operation))
      return true;
  return false;
}

void World::RunDelayedCalls() {
  if (delayed_.empty()) return;
  dueCalls_.clear();
  for (std::size_t i = 0; i < delayed_.size(); ++i) {
    const DelayedCall& d = delayed_[i];
    // A call made in this frame waits for the next one at the earliest, even with a delay of 0, so
    // an operation that invokes itself again cannot loop within a frame.
    if (d.cancelled || d.madeInFrame >= frame_) continue;
    if (gameTime_ + kTimeEpsilon >= d.dueAt) dueCalls_.push_back(i);
  }
  std::sort(dueCalls_.begin(), dueCalls_.end(), [this](std::size_t a, std::size_t b) {
    if (delayed_[a].dueAt != delayed_[b].dueAt) return delayed_[a].dueAt < delayed_[b].dueAt;
    return delayed_[a].serial < delayed_[b].serial;
  });
  for (std::size_t i : dueCalls_) {
    DelayedCall& d = delayed_[i];
    if (d.cancelled) continue;
    // Flagged before the operation runs, so each record is used once, and an operation that
    // invokes itself adds a new one.
    d.cancelled = true;
    anyDestroyed_ = true;
    if (!Resolve(d.ownerObject)) continue;
    Behaviour* owner = d.owner;
    if (!d.op) {
      Log("Invoke: " + std::string(owner->Class().name) + " has no operation \"" + d.unknown + "\"",
          true);
      continue;
    }
    // The call may add delayed calls (and so move `d`); the operation's name stays put.
    owner->CallOperation(d.op->name);
  }
}

// ------------------------------------------------------------------------------------- scenes

std::string World::activeSceneName() const {
  return activeScene_ >= 0 ? scenes_->NameAt(activeScene_) : std::string();
}

bool World::RequestLoad(int position) {
  if (position < 0 || position >= scenes_->Count()) {
    Log("LoadScene: no scene at position " + std::to_string(position), true);
    return false;
  }
  // A later request in the same frame replaces an earlier one. The load happens at the start of
  // the next Step, not inside the caller.
  pendingLoad_ = position;
  return true;
}

bool World::RequestLoad(std::string_view name) {
  for (int i = 0; i < scenes_->Count(); ++i)
    if (scenes_->NameAt(i) == name) return RequestLoad(i);
  Log("LoadScene: no scene named \"" + std::string(name) + "\"", true);
  return false;
}

std::shared_ptr<host::AsyncLoad> World::RequestLoadAsync(int position) {
  auto op = std::make_shared<Async>();
  // A refused position returns an operation that is not on the waiting list and so stays at
  // progress 0.
  if (!RequestLoad(position)) return op;
  pendingAsync_.push_back(op);
  return op;
}

void World::RequestReload() {
  if (activeScene_ >= 0) RequestLoad(activeScene_);
}

void World::LoadNow(int position) {
  // The old scene goes, except what is kept across loads.
  std::vector<ObjectId> roots;
  // Ids are copied first because DestroyNow takes roots out of sceneRoots_, and the callbacks it
  // makes can change that list too.
  roots.reserve(sceneRoots_.size());
  for (GameObject* r : sceneRoots_) roots.push_back(r->id());
  for (ObjectId id : roots)
    if (GameObject* r = Resolve(id)) DestroyNow(r);
  // Carries out the destroys asked for by those callbacks before the new scene is built.
  FlushDestroyQueue();
  PruneDead();
  ++sceneSerial_;
  activeScene_ = position;
  inSceneBuild_ = true;
  scenes_->Build(*this, position);
  inSceneBuild_ = false;
  // The whole scene exists, and counts as active, before its first wake call, so that a wake
  // call finds any of it.
  const std::size_t begin = changes_.size();
  // Marks every root without announcing, then a single Announce covers them all. Calling Propagate
  // per root would wake the first tree while the later ones still counted as inactive.
  for (GameObject* r : sceneRoots_) Mark(r, true);
  Announce(begin);
  // Whoever waited for this load (or for one it replaced) is done.
  for (auto& op : pendingAsync_) op->done = true;
  pendingAsync_.clear();
  // Told after the wake calls of the scene but before its Start calls, which come later in the
  // same Step.
  if (observer_) observer_->OnSceneLoaded(position, scenes_->NameAt(position));
}

// ------------------------------------------------------------------------------ audio, animation

void World::AdvanceAudio() {
  for (auto& ref : audioSources_) {
    host::AudioSource* a = ref.get();
    if (!a || !a->isPlaying()) continue;
    double& t = WorldAccess::time(*a);
    // Sound follows real time, so it plays on at normal speed when the game time is slowed or
    // stopped.
    t += realStep_;
    if (!a->loop && t >= a->clip.length - 1e-6) {
      WorldAccess::playing(*a) = false;
      t = 0;
    }
  }
}

namespace {

// Fires the events of a state whose time moved from `from` to `to` on the object's behaviours.
void FireEvents(GameObject& o, const host::AnimationState& s, double from, double to) {
  for (const host::AnimationEvent& e : s.events) {
    // The range includes its start and excludes its end, so adjoining steps fire an event once:
    // one at 0.5 is passed over by 0.48 to 0.50 and fired by 0.50 to 0.52.
    if (e.time < from || e.time >= to) continue;
    bool handled = false;
    for (auto& c : o.components())
      if (auto* b = dynamic_cast<Behaviour*>(c.get()))
        if (b->Class().FindOp(e.operation)) {
          handled = true;
          b->CallOperation(e.operation, e.arg);
        }
    if (!handled) host::Log("animation event \"" + e.operation + "\" has no receiver");
  }
}

}  // namespace

void World::AdvanceAnimation() {
  // Scaled time, so animations stand still at time scale 0, though transitions are still examined.
  const double dt = scaledStep_;
  for (auto& ref : animators_) {
    host::Animator* a = ref.get();
    if (!a || !a->enabled || !a->gameObject().activeInHierarchy() || a->states.empty()) continue;
    std::string& state = WorldAccess::state(*a);
    double& t = WorldAccess::stateTime(*a);
    if (state.empty()) state = a->states.front().name;
    // Transitions by trigger or bool.
    for (const auto& tr : a->transitions) {
      // An empty source name lets the transition start from any state.
      if (!tr.from.empty() && tr.from != state) continue;
      bool fire = false;
      if (!tr.trigger.empty() && a->HasTrigger(tr.trigger)) {
        // A trigger is used up by the transition it fires. One without a trigger tests its bool
        // instead, and must lead to another state, or it would restart the current one every
        // frame.
        WorldAccess::triggers(*a).erase(tr.trigger);
        fire = true;
      } else if (tr.trigger.empty() && !tr.boolName.empty() &&
                 a->GetBool(tr.boolName) == tr.boolValue && tr.to != state) {
        fire = true;
      }
      if (fire) {
        state = tr.to;
        t = 0;
        // At most one transition is taken per frame, the first in the list that applies.
        break;
      }
    }
    const host::AnimationState* s = nullptr;
    for (const auto& st : a->states)
      if (st.name == state) s = &st;
    if (!s) continue;
    double from = t;
    t += dt * a->speed;
    FireEvents(a->gameObject(), *s, from, t);
    // A loop keeps the overshoot: 1.05 in a state of length 1.0 becomes 0.05. Otherwise the next
    // state begins at 0, or without one the animator holds at the end. A state of length 0 is
    // never ended here.
    if (t >= s->length && s->length > 0) {
      if (s->loop) {
        t = std::fmod(t, s->length);
      } else if (!s->next.empty()) {
        state = s->next;
        t = 0;
      } else {
        t = s->length;
      }
    }
  }
  for (auto& ref : animations_) {
    host::SimpleAnimation* a = ref.get();
    if (!a || !a->enabled || !a->isPlaying() || !a->gameObject().activeInHierarchy()) continue;
    std::string& playing = WorldAccess::playing(*a);
    double& t = WorldAccess::time(*a);
    const host::AnimationState* s = nullptr;
    for (const auto& st : a->clips)
      if (st.name == playing) s = &st;
    // Playing a name that no clip has simply ends the playback.
    if (!s) {
      playing.clear();
      continue;
    }
    double from = t;
    t += dt;
    FireEvents(a->gameObject(), *s, from, t);
    if (t >= s->length) {
      if (s->loop)
        t = s->length > 0 ? std::fmod(t, s->length) : 0;
      else
        playing.clear();
    }
  }
}

// ---------------------------------------------------------------------------------------- log

void World::Log(std::string_view line, bool always) {
  if (!logEnabled && !always) return;
  logLines_.emplace_back(line);
  // The oldest 10000 lines go in one block, so that a full log does not shift all its lines for
  // every new one.
  if (logLines_.size() > 20000) logLines_.erase(logLines_.begin(), logLines_.begin() + 10000);
  if (logSink) logSink(line);
  if (observer_) observer_->OnLog(line);
}

}  // namespace runtime
