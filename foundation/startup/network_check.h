// The connection panel a level shows when the device is offline: it freezes the level behind
// it, and offers to play offline (back to the main menu) or to retry (reload the level).
#pragma once

#include <string_view>

#include "host/behaviour.h"
#include "host/components.h"

namespace foundation {

class NetworkCheck : public host::BehaviourOf<NetworkCheck> {
 public:
  static constexpr std::string_view kClassName = "NetworkCheck";
  static void Bind(host::Binder<NetworkCheck>& b) {
    b.Field("ConnectionText", &NetworkCheck::ConnectionText);
    b.Op("PlayOffline", &NetworkCheck::PlayOffline);
    b.Op("Retry", &NetworkCheck::Retry);
    b.ClassState([] { isInternet = false; });
  }

  host::Ref<host::Text> ConnectionText;
  // False until a retry finds a connection.
  static inline bool isInternet = false;

  void Awake() override;

  void PlayOffline();
  void Retry();
};

}  // namespace foundation
