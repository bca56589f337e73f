// Behaviours: the game's classes, attached to scene objects. The host calls them when their
// object wakes, is shown or hidden, once per frame, when the bus meets a trigger volume, and when
// an interface control, an animation event or a delayed call invokes one of their operations.
#pragma once

#include <cstdint>
#include <string_view>

#include "host/bindings.h"
#include "host/object.h"
#include "host/sequence.h"

namespace host {

class Collider;

class Behaviour : public Component {
 public:
  std::string_view TypeName() const override { return Class().name; }
  virtual const ClassInfo& Class() const = 0;

  bool enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  bool isActiveAndEnabled() const { return enabled_ && gameObject().activeInHierarchy(); }

  // Lifecycle. Wake and start run once; enable and disable each time the behaviour or its object
  // is switched on or off; destroy when the object is removed.
  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void Update() {}
  virtual void LateUpdate() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}

  // Physics: these reach disabled behaviours too (only an inactive object gets none).
  virtual void OnTriggerEnter(Collider& /*other*/) {}
  virtual void OnTriggerStay(Collider& /*other*/) {}
  virtual void OnTriggerExit(Collider& /*other*/) {}
  virtual void OnCollisionEnter(Collider& /*other*/) {}

  // Starts a timed sequence owned by this behaviour: its body runs at once up to its first
  // wait. On an inactive object nothing runs (and the log says so).
  void StartSequence(Sequence sequence);
  // Stops every sequence this behaviour owns, and nothing else.
  void StopAllSequences();

  // Calls one of this behaviour's operations by name after `delay` seconds of game time.
  void Invoke(std::string_view operation, double delay);
  // Cancels every pending call of that operation on this behaviour.
  void CancelInvoke(std::string_view operation);
  void CancelInvoke();
  bool IsInvoking(std::string_view operation) const;

  // Runs an operation by name now (what a button or animation event does).
  bool CallOperation(std::string_view operation, const OpArg& arg = {});

 private:
  friend class WorldAccess;
  bool enabled_ = true;
  bool awoken_ = false;
  bool started_ = false;
  bool startQueued_ = false;
  bool enabledCalled_ = false;  // OnEnable ran and OnDisable has not yet
  std::uint64_t serial_ = 0;    // creation order
};

template <class C>
class BehaviourOf : public Behaviour {
 public:
  const ClassInfo& Class() const override { return ClassInfoOf<C>(); }
};

}  // namespace host
