/*
 * Builds and drives the simulated platform under the game. The constructor wires the parts in the
 * order they depend on each other, Update hands each frame's time to the clock before the parts
 * that read it, and the host accessors at the end reach everything through the one pointer
 * Services::current. That pointer must be set before an accessor is called, otherwise the call
 * throws std::logic_error.
 */
#include "runtime/services/services.h"

#include <stdexcept>
#include <utility>

#include "host/ads.h"
#include "host/analytics.h"
#include "host/notifications.h"

namespace runtime {

Services* Services::current = nullptr;

Services::Services(ServiceConfig config) {
  if (config.realWallClock) {
    clock_ = std::make_unique<RealWallClock>();
  } else {
    auto simulated = std::make_unique<SimulatedWallClock>(config.clockStart);
    // Taken before ownership moves to clock_. With the real clock it stays null, and Update then
    // has nothing to advance.
    simulatedClock_ = simulated.get();
    clock_ = std::move(simulated);
  }
  device_ = std::make_unique<DeviceSim>(std::move(config.systemLanguage), config.reachability,
                                        std::move(config.urlOpener));
  recorder_ = std::make_unique<AnalyticsRecorder>(std::move(config.analyticsLogPath), *clock_);
  appAnalytics_ = std::make_unique<AppAnalyticsSim>(*recorder_, config.analyticsDependenciesOk);
  gameAnalytics_ = std::make_unique<GameAnalyticsSim>(*recorder_);
  notifications_ = std::make_unique<NotificationsSim>(config.saveDatabasePath);
  // The adverts ask for the reachability at each call, so a later change on the device counts.
  // device_ is declared before ads_ and so outlives the captured pointer.
  DeviceSim* device = device_.get();
  ads_ = std::make_unique<AdNetworkSim>(std::move(config.ads), [device] {
    return device->Reachability() != host::NetworkReachability::NotReachable;
  });
}

Services::~Services() {
  if (current == this) current = nullptr;
}

void Services::Update(double realStep) {
  realTime_ += realStep;
  ++frame_;
  if (simulatedClock_) simulatedClock_->Advance(realStep);
  notifications_->Update(clock_->Now());
  appAnalytics_->Update(frame_);
  ads_->Update(realTime_, frame_);
}

void Services::RunMainThreadQueue() {
  ads_->RunMainThreadQueue();
}

void Services::ClearRecords() {
  recorder_->Clear();
  ads_->ClearRecords();
  notifications_->ClearSent();
  device_->ClearRecords();
}

namespace {

Services& Current() {
  if (!Services::current) throw std::logic_error("no platform services: no world is running");
  return *Services::current;
}

}  // namespace

}  // namespace runtime

namespace host {

AdNetwork& Ads() {
  return runtime::Current().ads();
}
AppAnalytics& Analytics() {
  return runtime::Current().appAnalytics();
}
GameAnalytics& GameAnalyticsSdk() {
  return runtime::Current().gameAnalytics();
}
Notifications& LocalNotifications() {
  return runtime::Current().notifications();
}
Device& GetDevice() {
  return runtime::Current().device();
}
WallClock& Clock() {
  return runtime::Current().clock();
}

}  // namespace host
