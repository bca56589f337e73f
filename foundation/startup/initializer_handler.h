// The start-up scene's initialiser: the privacy panel (shown while consent has not been given)
// and its buttons, the start of both analytics SDKs and the hand-over to the main menu 2.5
// seconds after InitDelay starts.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "host/analytics.h"
#include "host/behaviour.h"

namespace foundation {

class InitializerHandler : public host::BehaviourOf<InitializerHandler> {
 public:
  static constexpr std::string_view kClassName = "InitializerHandler";
  static void Bind(host::Binder<InitializerHandler>& b) {
    b.Field("Loading", &InitializerHandler::Loading);
    b.Field("PrivacyPanel", &InitializerHandler::PrivacyPanel);
    b.Field("PrivacyPolicyURL", &InitializerHandler::PrivacyPolicyURL);
    b.Op("PrivacyAccepted", &InitializerHandler::PrivacyAccepted);
    b.Op("PrivacyPolicyLink", &InitializerHandler::PrivacyPolicyLink);
    b.Op("InitDelay", &InitializerHandler::InitDelay);
  }

  // The loading overlay shown once the privacy notice is accepted.
  host::Ref<host::GameObject> Loading;
  // The privacy notice with its accept and policy buttons: shown at start-up until the player
  // has accepted it once (optional: a scene without one asks for nothing).
  host::Ref<host::GameObject> PrivacyPanel;
  // The privacy policy page opened by PrivacyPolicyLink.
  std::string PrivacyPolicyURL;
  // The app analytics SDK's default application, once its dependencies are available.
  std::optional<host::AnalyticsApp> app;

  void Start() override;

  void PrivacyAccepted();
  void PrivacyPolicyLink();
  // Starts the start-up sequence; while one is running a second start does nothing.
  void InitDelay();

  void GAInitializing();
  void FirebaseInitializing();

 private:
  host::Sequence InitDelaySequence();
  bool initDelayRunning_ = false;
};

}  // namespace foundation
