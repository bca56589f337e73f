// A gate that opens as the bus drives in and closes behind it. The bus's handler also fires its
// "open" trigger at a free-drive checkpoint.
#pragma once

#include <string_view>

#include "host/behaviour.h"
#include "host/components.h"
#include "host/ref.h"

namespace actors {

class ParkingGate : public host::BehaviourOf<ParkingGate> {
 public:
  static constexpr std::string_view kClassName = "ParkingGate";
  static void Bind(host::Binder<ParkingGate>& b);

  host::Ref<host::Animator> ani;  // the gate's animator, from its own object

  void Start() override;
  void OnTriggerEnter(host::Collider& other) override;
  void OnTriggerExit(host::Collider& other) override;

  void reset();
};

}  // namespace actors
