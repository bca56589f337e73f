// The fuel gauge of a career level: while the career manager says the tank is in use it drains
// half a per cent a second of driving, colours the gauge green, yellow and red, and fails the
// level once the tank is empty.
#pragma once

#include <string_view>

#include "host/assets.h"
#include "host/behaviour.h"
#include "host/components.h"
#include "host/object.h"
#include "host/ref.h"

namespace actors {

class Fuel : public host::BehaviourOf<Fuel> {
 public:
  static constexpr std::string_view kClassName = "Fuel";
  static void Bind(host::Binder<Fuel>& b);

  // Set when the object starts.
  static inline host::Ref<Fuel> Instance;

  // Per cent lost per second of (scaled) driving: a full tank lasts 200 s.
  static constexpr float kDrainPerSecond = 0.5f;
  // The gauge turns yellow at or below this many whole per cent, red at or below kRedAt.
  static constexpr int kYellowAt = 50;
  static constexpr int kRedAt = 20;

  host::Ref<host::Image> my;            // the gauge; its fill shows the tank from 0 to 1
  float currentvalue = 100;             // fuel in per cent
  host::Ref<host::GameObject> Lvlfail;  // the level-failed panel
  bool chkadd = false;                  // the empty-tank failure has been reported
  host::Sprite yellow;
  host::Sprite red;
  host::Sprite green;

  void Start() override;
  void Update() override;
  void OnDestroy() override;

  // One drain step.
  void fill();
};

}  // namespace actors
