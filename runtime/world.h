// The world: every scene object, the frame loop, scenes, time, sequences and delayed calls, and
// the systems (physics, vehicles, audio, animation, services, save store) of one run of the game.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/behaviour.h"
#include "host/components.h"
#include "host/object.h"
#include "host/prefs.h"
#include "host/scene.h"
#include "host/sequence.h"
#include "host/vehicle.h"

namespace runtime {

class World;
class PhysicsSystem;

// A template the content loader defined: builds its object tree (not yet woken) under parent.
class RuntimePrefab : public host::Prefab {
 public:
  virtual host::GameObject* Build(World& world, host::GameObject* parent) const = 0;
};

// Where the scenes of the ordered scene list come from.
class SceneSource {
 public:
  virtual ~SceneSource() = default;
  virtual int Count() const = 0;
  virtual std::string NameAt(int position) const = 0;
  // Builds the scene's root objects (not yet woken) into the world.
  virtual void Build(World& world, int position) = 0;
  virtual host::Material* FindMaterial(std::string_view) { return nullptr; }
  virtual const host::Prefab* FindPrefab(std::string_view) { return nullptr; }
};

// What the front ends watch: every change the scenario runner's trace prints.
class WorldObserver {
 public:
  virtual ~WorldObserver() = default;
  virtual void OnActiveChanged(const host::GameObject&, bool /*active*/) {}
  virtual void OnTextChanged(const host::Text&) {}
  virtual void OnClipPlayed(const host::AudioSource&, const host::AudioClip&) {}
  virtual void OnLog(std::string_view) {}
  virtual void OnSceneLoaded(int /*position*/, const std::string& /*name*/) {}
};

struct WorldConfig {
  double physicsStep = 1.0 / 60.0;
  int maxPhysicsStepsPerFrame = 8;
};

class World {
 public:
  World(WorldConfig config, std::unique_ptr<SceneSource> scenes, host::PrefsStore& prefs);
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  // The world the host's free functions act on.
  static World* current;
  void MakeCurrent() { current = this; }

  // ------------------------------------------------------------------ frames
  // Plays one frame of the given real duration.
  void Step(double realStep);
  std::int64_t frame() const { return frame_; }
  double gameTime() const { return gameTime_; }
  double realTime() const { return realTime_; }
  float deltaTime() const { return scaledStep_; }
  double realDeltaTime() const { return realStep_; }
  float timeScale() const { return requestedTimeScale_; }
  void SetTimeScale(float s);

  // ------------------------------------------------------------------ objects
  host::GameObject* Resolve(host::ObjectId id) const noexcept {
    if (id.index >= slots_.size()) return nullptr;
    const Slot& s = slots_[id.index];
    return s.generation == id.generation ? s.object.get() : nullptr;
  }
  // A new object, not yet woken (content builds trees this way, then calls Wake on the root; a
  // scene's roots are woken by the load once the whole scene is built).
  host::GameObject* NewObject(std::string_view name, host::GameObject* parent);
  static std::uint32_t NextGeneration();
  // Wakes a tree built with NewObject: wake and enable calls for what is active in it. The whole
  // tree counts as active before the first wake call, so a wake call finds any object of it.
  void Wake(host::GameObject* root);
  // A new object that wakes at once (CreateObject of the host).
  host::GameObject* CreateObject(std::string_view name, host::GameObject* parent);
  host::GameObject* Instantiate(const host::Prefab& prefab, const host::Vec3* position,
                                const host::Quat* rotation, host::GameObject* parent);
  void Destroy(host::GameObject* object, double delay);
  // Root objects only; for any other object the log says so and nothing is kept.
  void DontDestroyOnLoad(host::GameObject* object);
  void SetActive(host::GameObject* object, bool active);
  void SetParent(host::GameObject* object, host::GameObject* parent, bool worldPositionStays);
  host::Component* Attach(host::GameObject* object, std::unique_ptr<host::Component> c);
  void SetEnabled(host::Behaviour* b, bool enabled);

  // Roots of the active scene, then the objects kept across loads.
  const std::vector<host::GameObject*>& sceneRoots() const { return sceneRoots_; }
  const std::vector<host::GameObject*>& keptRoots() const { return keptRoots_; }
  host::GameObject* Find(std::string_view nameOrPath) const;
  host::GameObject* FindWithTag(std::string_view tag) const;
  void FindAllWithTag(std::string_view tag, std::vector<host::GameObject*>& out) const;
  // Calls f for every object in scene order (active scene, then kept objects), active or not.
  void ForEachObject(const std::function<void(host::GameObject&)>& f) const;
  const std::vector<host::Behaviour*>& behaviours() const { return behaviours_; }

  // ------------------------------------------------------------------ sequences and calls
  void StartSequence(host::Behaviour& owner, host::Sequence sequence);
  void StopAllSequences(host::Behaviour& owner);
  int RunningSequences(const host::Behaviour& owner) const;
  void Invoke(host::Behaviour& owner, std::string_view operation, double delay);
  void CancelInvoke(host::Behaviour& owner, std::string_view operation);  // empty: all
  bool IsInvoking(const host::Behaviour& owner, std::string_view operation) const;

  // ------------------------------------------------------------------ scenes
  SceneSource& sceneSource() { return *scenes_; }
  int activeScene() const { return activeScene_; }
  std::string activeSceneName() const;
  // Takes effect at the start of the next frame. Returns false for an unknown scene.
  bool RequestLoad(int position);
  bool RequestLoad(std::string_view name);
  std::shared_ptr<host::AsyncLoad> RequestLoadAsync(int position);
  void RequestReload();
  bool loadPending() const { return pendingLoad_.has_value(); }
  // Loads at once (what the start of a frame does with a pending load): the old scene goes, the
  // new one is built, then its roots wake together.
  void LoadNow(int position);

  // ------------------------------------------------------------------ systems
  host::PrefsStore& prefs() { return prefs_; }
  PhysicsSystem& physics() { return *physics_; }
  // Hooks of the platform's services: at the start of every frame (after a pending scene load)
  // with the real step, and just before the behaviours' update pass (the advert network's
  // main-thread dispatcher).
  std::function<void(double)> onFrameStart;
  std::function<void()> onBeforeUpdates;
  void SetObserver(WorldObserver* o) { observer_ = o; }
  WorldObserver* observer() { return observer_; }

  // Built-in components by kind, for the systems that act on them (dead entries test false).
  const std::vector<host::Ref<host::Collider>>& colliders() const { return colliders_; }
  const std::vector<host::Ref<host::RigidBody>>& bodies() const { return bodies_; }
  const std::vector<host::Ref<host::VehicleController>>& vehicles() const { return vehicles_; }

  // Vehicle package state.
  host::VehicleController* activeVehicle() const { return activeVehicle_.get(); }
  void SetActiveVehicle(host::VehicleController* v) { activeVehicle_ = v; }
  bool mobileController = false;
  host::ControllerType controllerType = host::ControllerType::TouchButtons;
  host::Ref<host::GameObject> followCamera;

  // Audio and look.
  float listenerVolume = 1;
  host::Material* skyMaterial = nullptr;

  // ------------------------------------------------------------------ log
  void Log(std::string_view line, bool always = false);
  bool logEnabled = true;
  const std::vector<std::string>& logLines() const { return logLines_; }
  void ClearLog() { logLines_.clear(); }
  // Where log lines go besides the record (stderr by default; nullptr: nowhere).
  std::function<void(std::string_view)> logSink;

  // The quit request of the device.
  bool quitRequested = false;

 private:
  struct Slot {
    std::unique_ptr<host::GameObject> object;
    std::uint32_t generation = 1;
  };
  struct SequenceRecord {
    host::Behaviour* owner;
    host::ObjectId ownerObject;
    host::Sequence::Handle handle;
    double wakeAt;
    std::int64_t yieldFrame;
    std::uint64_t serial;
    bool stopped = false;
    bool running = false;
  };
  struct DelayedCall {
    host::Behaviour* owner;
    host::ObjectId ownerObject;
    // The operation of the owner's class table (which outlives the call), or, for a name the
    // class does not have, the name as given: the call then only logs.
    const host::OpInfo* op;
    std::string unknown;
    double dueAt;
    std::int64_t madeInFrame;
    std::uint64_t serial;
    bool cancelled = false;
    std::string_view name() const { return op ? std::string_view(op->name) : unknown; }
  };
  struct DelayedDestroy {
    host::ObjectId object;
    double dueAt;
    std::int64_t madeInFrame;
  };
  // An object whose active-in-hierarchy state has been switched; its lifecycle calls and the
  // observer's notice follow once the whole tree has been switched.
  struct ActiveChange {
    host::ObjectId object;
    bool on;
    bool announced = false;
  };
  class Async;

  // Switches the tree's state, then makes the calls: every object of it counts as (in)active
  // before the first callback runs.
  void Propagate(host::GameObject* o, bool parentActive);
  void Mark(host::GameObject* o, bool parentActive);
  void Announce(std::size_t begin);
  // Waits, delayed calls and delayed destroys made during this frame's scene load count from
  // this frame's game time, which is known only after the load.
  void RebaseLoadStage(double shift);
  void BecameActive(host::GameObject* o);
  void BecameInactive(host::GameObject* o);
  void QueueStart(host::Behaviour* b);
  void RunPendingStarts();
  void RunUpdates();
  void RunLateUpdates();
  void RunDelayedCalls();
  void RunSequences();
  // Resumes a sequence once; false when it has ended.
  bool Resume(std::size_t index);
  void RunDestruction();
  void FlushDestroyQueue();
  void DestroyNow(host::GameObject* o);
  // The destroy calls of a tree, then the freeing of its objects.
  void EndTree(host::GameObject* o);
  void ReleaseTree(host::GameObject* o);
  void AdvanceAudio();
  void AdvanceAnimation();
  void RegisterBuiltin(host::Component* c);
  void PruneDead();
  std::vector<host::GameObject*>& RootListOf(host::GameObject* o);

  WorldConfig config_;
  std::unique_ptr<SceneSource> scenes_;
  host::PrefsStore& prefs_;
  std::unique_ptr<PhysicsSystem> physics_;
  WorldObserver* observer_ = nullptr;

  std::vector<Slot> slots_;
  std::vector<std::uint32_t> freeSlots_;
  std::vector<host::GameObject*> sceneRoots_;
  std::vector<host::GameObject*> keptRoots_;
  std::vector<host::Behaviour*> behaviours_;
  std::vector<host::Behaviour*> pendingStarts_;
  std::vector<host::Behaviour*> startBatch_;
  std::vector<SequenceRecord> sequences_;
  std::vector<std::size_t> dueSequences_;
  std::vector<DelayedCall> delayed_;
  std::vector<std::size_t> dueCalls_;
  std::vector<host::ObjectId> destroyQueue_;
  std::vector<host::ObjectId> destroyBatch_;
  std::vector<ActiveChange> changes_;
  std::vector<DelayedDestroy> delayedDestroys_;
  bool anyDestroyed_ = false;

  std::vector<host::Ref<host::Collider>> colliders_;
  std::vector<host::Ref<host::RigidBody>> bodies_;
  std::vector<host::Ref<host::VehicleController>> vehicles_;
  std::vector<host::Ref<host::AudioSource>> audioSources_;
  std::vector<host::Ref<host::Animator>> animators_;
  std::vector<host::Ref<host::SimpleAnimation>> animations_;
  host::Ref<host::VehicleController> activeVehicle_;

  std::int64_t frame_ = 0;
  double gameTime_ = 0;
  double realTime_ = 0;
  float scaledStep_ = 0;
  double realStep_ = 0;
  float timeScale_ = 1;
  float requestedTimeScale_ = 1;
  double physicsAccumulator_ = 0;
  std::uint64_t nextSerial_ = 1;
  std::uint64_t nextBehaviourSerial_ = 1;

  int activeScene_ = -1;
  std::optional<int> pendingLoad_;
  std::vector<std::shared_ptr<Async>> pendingAsync_;
  int sceneSerial_ = 0;
  bool inSceneBuild_ = false;

  std::vector<std::string> logLines_;
};

}  // namespace runtime
