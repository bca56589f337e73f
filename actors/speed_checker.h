// The over-speed warning: the text turns red and its animation runs while the bus drives at the
// speed limit or faster.
#pragma once

#include <string_view>

#include "host/behaviour.h"
#include "host/components.h"
#include "host/ref.h"
#include "host/vehicle.h"

namespace actors {

class SpeedChecker : public host::BehaviourOf<SpeedChecker> {
 public:
  static constexpr std::string_view kClassName = "SpeedChecker";
  static void Bind(host::Binder<SpeedChecker>& b);

  // km/h at which the warning comes on.
  static constexpr float kSpeedLimit = 70;

  host::Ref<host::Text> text;     // the text that turns red
  host::Ref<host::Animator> ani;  // the text's animator

  void Start() override;
  void Update() override;

 private:
  host::Ref<host::VehicleController> car;  // the player bus
};

}  // namespace actors
