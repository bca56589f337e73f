// The toll plaza's barrier: stops the bus as it drives in, asks for the toll, and opens once the
// career manager has taken the payment; it closes again behind the bus.
#pragma once

#include <string_view>

#include "host/behaviour.h"
#include "host/components.h"
#include "host/ref.h"

namespace actors {

class TollBarrier : public host::BehaviourOf<TollBarrier> {
 public:
  static constexpr std::string_view kClassName = "TollBarrier";
  static void Bind(host::Binder<TollBarrier>& b);

  // Set when the object starts.
  static inline host::Ref<TollBarrier> Instance;

  // The drag that brings the bus to a stop in front of the barrier.
  static constexpr float kStopDrag = 3;

  host::Ref<host::Animator> ani;  // the barrier's animator, from its own object

  void Start() override;
  void OnDestroy() override;
  void OnTriggerEnter(host::Collider& other) override;
  void OnTriggerExit(host::Collider& other) override;

  // Paid: the barrier lifts.
  void openToll();
  void reset();

 private:
  void SetVolumesOn(bool on);
  bool asked_ = false;
};

}  // namespace actors
