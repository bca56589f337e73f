// The app analytics wrapper: checks the analytics SDK's dependencies, switches collection on
// and sends plain named events for scene events. It is kept across scene loads; a copy that a
// later scene brings along stays idle.
#pragma once

#include <string>
#include <string_view>

#include "host/analytics.h"
#include "host/behaviour.h"
#include "host/ref.h"

namespace services {

class FirebaseManager : public host::BehaviourOf<FirebaseManager> {
 public:
  static constexpr std::string_view kClassName = "FirebaseManager";
  static void Bind(host::Binder<FirebaseManager>& b);

  static inline host::Ref<FirebaseManager> Instance;

  void Awake() override;
  void OnDestroy() override;

  // Asks the SDK to check and fix its dependencies; the answer continues on the main thread.
  void OnFireBase();
  void InitializeFirebase();
  // Sends the event without parameters, once InitializeFirebase has run; before that, nothing.
  void ReportEvent(std::string eventName);

  host::DependencyStatus _dependencyStatus = host::DependencyStatus::UnavailableOther;
  bool _firebaseInitialized = false;

 private:
  void OnDependencyAnswer(host::DependencyStatus status);
};

}  // namespace services
