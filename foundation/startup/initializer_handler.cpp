#include "foundation/startup/initializer_handler.h"

#include "foundation/prefs_keys.h"
#include "host/device.h"
#include "host/log.h"
#include "host/prefs.h"
#include "host/scene.h"
#include "services/admob_manager.h"
#include "services/analytics_events.h"

namespace foundation {

void InitializerHandler::Start() {
  // The notice is asked for on every start until it has been accepted once.
  if (PrivacyPanel) PrivacyPanel->SetActive(host::Prefs().GetInt(keys::PrivacyAccepted, 0) != 1);
  host::Prefs().SetInt(keys::Offline, 0);
  InitDelay();
  host::Prefs().SetInt(keys::PlayedLevel, 0);
}

void InitializerHandler::PrivacyAccepted() {
  host::Prefs().SetInt(keys::PrivacyAccepted, 1);
  if (PrivacyPanel) PrivacyPanel->SetActive(false);
  Loading->SetActive(true);
  InitDelay();
}

void InitializerHandler::PrivacyPolicyLink() {
  host::GetDevice().OpenURL(PrivacyPolicyURL);
}

void InitializerHandler::InitDelay() {
  if (initDelayRunning_) return;
  StartSequence(InitDelaySequence());
}

host::Sequence InitializerHandler::InitDelaySequence() {
  // Cleared however the sequence ends: run to its end, or stopped with its object.
  struct Running {
    bool& flag;
    explicit Running(bool& f) : flag(f) { flag = true; }
    ~Running() { flag = false; }
    Running(const Running&) = delete;
    Running& operator=(const Running&) = delete;
  } running(initDelayRunning_);

  co_await host::WaitForSeconds(0.5);
  GAInitializing();
  co_await host::WaitForSeconds(0.5);
  FirebaseInitializing();
  co_await host::WaitForSeconds(1.5);
  host::scenes::Load("MainMenu");
}

void InitializerHandler::GAInitializing() {
  host::GameAnalyticsSdk().Initialize();
}

void InitializerHandler::FirebaseInitializing() {
  // The answer may come on the SDK's own thread: it only keeps the application object and
  // sends one event.
  host::Ref<InitializerHandler> self(this);
  host::Analytics().CheckAndFixDependencies([self](host::DependencyStatus status) {
    if (status != host::DependencyStatus::Available) {
      host::Log("Could not resolve all app analytics dependencies: " +
                std::string(host::DependencyStatusName(status)));
      return;
    }
    if (InitializerHandler* handler = self.get()) handler->app = host::Analytics().DefaultApp();
    // An ad manager that is not there has not initialised anything either.
    const bool adsReady =
        services::AdmobManager::Instance && services::AdmobManager::Instance->_isAdmobInitialized;
    services::analytics::Send(adsReady ? services::analytics::AppEvent::Admob_Initialization
                                       : services::analytics::AppEvent::Admob_Not_Initialized);
  });
}

}  // namespace foundation
