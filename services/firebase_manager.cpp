/*
 * Brings up app analytics in steps and then lets named events through. OnFireBase starts the
 * dependency check, its answer is moved to the main thread and reaches OnDependencyAnswer, and an
 * Available status leads to InitializeFirebase. That method sets _firebaseInitialized last, and
 * ReportEvent tests it before sending. Awake and OnDestroy keep Instance pointing at the copy in
 * service.
 */
#include "services/firebase_manager.h"

#include <string>

#include "host/ads.h"
#include "host/log.h"
#include "host/scene.h"
#include "services/analytics_events.h"

namespace services {

namespace {
constexpr double kSessionTimeoutSeconds = 30 * 60;
}

void FirebaseManager::Bind(host::Binder<FirebaseManager>& b) {
  b.Field("_firebaseInitialized", &FirebaseManager::_firebaseInitialized);
  b.Op("OnFireBase", &FirebaseManager::OnFireBase);
  b.Op("InitializeFirebase", &FirebaseManager::InitializeFirebase);
  b.Op("ReportEvent", &FirebaseManager::ReportEvent);
  b.Instance("Instance", &Instance);
}

void FirebaseManager::Awake() {
  if (Instance) return;  // the first one serves the whole run
  host::DontDestroyOnLoad(&gameObject());
  Instance = this;
}

void FirebaseManager::OnDestroy() {
  // A later copy that is destroyed must not clear the pointer to the one in service, hence the
  // identity test.
  if (Instance.raw() == this) Instance = nullptr;
}

void FirebaseManager::OnFireBase() {
  // The callback can outlive this object, so it captures a Ref that is tested on the main thread,
  // not a bare this.
  host::Ref<FirebaseManager> self = this;
  host::Analytics().CheckAndFixDependencies([self](host::DependencyStatus status) {
    // The answer comes on the SDK's thread; the rest runs on the main thread.
    host::Ads().RunOnMainThread([self, status] {
      if (!self) {
        host::Log("FirebaseManager: the dependency check answered after the wrapper was gone");
        return;
      }
      self->OnDependencyAnswer(status);
    });
  });
}

void FirebaseManager::OnDependencyAnswer(host::DependencyStatus status) {
  _dependencyStatus = status;
  if (status == host::DependencyStatus::Available) {
    InitializeFirebase();
  } else {
    host::Log("FirebaseManager: could not resolve all analytics dependencies: " +
              std::string(host::DependencyStatusName(status)));
  }
}

void FirebaseManager::InitializeFirebase() {
  host::AppAnalytics& sdk = host::Analytics();
  sdk.SetAnalyticsCollectionEnabled(true);
  sdk.SetUserProperty(host::kSignUpMethodProperty, "Google");
  sdk.SetSessionTimeout(kSessionTimeoutSeconds);
  _firebaseInitialized = true;
}

void FirebaseManager::ReportEvent(std::string eventName) {
  if (!_firebaseInitialized) return;
  analytics::SendPlain(eventName);
}

}  // namespace services
