/*
 * Stops game time while the connection panel is up; both ways out record the offline choice, set
 * the time scale back to 1 and load a scene.
 */
#include "foundation/startup/network_check.h"

#include "foundation/prefs_keys.h"
#include "host/device.h"
#include "host/prefs.h"
#include "host/scene.h"
#include "host/time.h"
#include "services/analytics_events.h"

namespace foundation {

void NetworkCheck::Awake() {
  host::Time::SetTimeScale(0);
}

void NetworkCheck::PlayOffline() {
  host::Prefs().SetInt(keys::Offline, 1);
  services::analytics::Send(services::analytics::AppEvent::Play_Offline);
  host::scenes::Load("MainMenu");
  host::Time::SetTimeScale(1);
}

void NetworkCheck::Retry() {
  if (host::GetDevice().Reachability() == host::NetworkReachability::NotReachable) {
    // A failed retry changes nothing else: the panel stays and time remains stopped, so the player
    // can try again.
    isInternet = false;
    return;
  }
  host::Prefs().SetInt(keys::Offline, 0);
  host::Time::SetTimeScale(1);
  ConnectionText->SetText("Your internet connection restored");
  isInternet = true;
  services::analytics::Send(services::analytics::AppEvent::Network_Reconnected);
  host::scenes::Load(host::scenes::ActivePosition());
}

}  // namespace foundation
