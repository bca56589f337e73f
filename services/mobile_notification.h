// Schedules the parking-mode reminder when its object starts: 12 hours ahead, in German on a
// German device and in English everywhere else.
#pragma once

#include <string_view>

#include "host/behaviour.h"

namespace services {

class MobileNotification : public host::BehaviourOf<MobileNotification> {
 public:
  static constexpr std::string_view kClassName = "MobileNotification";
  static void Bind(host::Binder<MobileNotification>&) {}

  void Start() override;
};

}  // namespace services
