// The platform under the game: the advert network, the two analytics SDKs, the local
// notification package, the device and its wall clock, all simulated. The world makes one
// Services per fresh world and sets Services::current; the host accessors (host::Ads(),
// host::Analytics(), host::GameAnalyticsSdk(), host::LocalNotifications(), host::GetDevice(),
// host::Clock()) return the current one's.
//
// In the frame: Update at the start of each frame (after a pending scene load) with the real
// step: the wall clock moves on, due notifications go to the tray, and the SDKs' answers and
// events are delivered (the SDKs' own threads, simulated); RunMainThreadQueue just before the
// behaviours' update pass: the advert network's dispatcher runs what was posted to it.
//
// The scenario runner and the front ends play the platform and the player through the
// simulators (ads(), appAnalytics(), notifications(), device(), simulatedClock()) and read
// what the game did there.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "host/device.h"
#include "runtime/services/ad_network_sim.h"
#include "runtime/services/analytics_sim.h"
#include "runtime/services/device_sim.h"
#include "runtime/services/notifications_sim.h"

namespace runtime {

struct ServiceConfig {
  AdNetworkConfig ads;
  // The app analytics dependency check's answer: available, or a dependency missing.
  bool analyticsDependenciesOk = true;
  // Every analytics event is appended here, one line each (empty: no file).
  std::string analyticsLogPath;
  // The save database that keeps the notifications (empty: memory only).
  std::string saveDatabasePath;
  std::string systemLanguage = "English";
  host::NetworkReachability reachability = host::NetworkReachability::ViaLocalAreaNetwork;
  // The simulated wall clock's start. realWallClock: read the machine's local time instead
  // (the window game may; it then ignores simulatedClock()).
  host::DateTime clockStart{2026, 1, 5, 10, 0, 0};
  bool realWallClock = false;
  // Opens an accepted address for real (the window game); otherwise addresses are recorded.
  std::function<void(const std::string&)> urlOpener;
};

class Services {
 public:
  explicit Services(ServiceConfig config);
  ~Services();
  Services(const Services&) = delete;
  Services& operator=(const Services&) = delete;

  // The services the host accessors serve; set by the world. Cleared when it is destroyed.
  static Services* current;

  void Update(double realStep);
  void RunMainThreadQueue();

  AdNetworkSim& ads() { return *ads_; }
  AppAnalyticsSim& appAnalytics() { return *appAnalytics_; }
  GameAnalyticsSim& gameAnalytics() { return *gameAnalytics_; }
  NotificationsSim& notifications() { return *notifications_; }
  DeviceSim& device() { return *device_; }
  host::WallClock& clock() { return *clock_; }
  // The simulated wall clock, to set and advance; nullptr with the real one.
  SimulatedWallClock* simulatedClock() { return simulatedClock_; }

  // Every analytics event of both SDKs, in the order sent.
  const std::vector<AnalyticsEvent>& analyticsEvents() const { return recorder_->events(); }

  // Real seconds since the world started, and the number of the current frame (Update calls).
  double realTime() const { return realTime_; }
  std::uint64_t frame() const { return frame_; }

  // Forgets what was recorded so far: analytics events, advert counts and activity, sent
  // notifications, vibrations and addresses. The platform's state (adverts on screen,
  // scheduled notifications) stays.
  void ClearRecords();

 private:
  std::unique_ptr<host::WallClock> clock_;
  SimulatedWallClock* simulatedClock_ = nullptr;
  std::unique_ptr<DeviceSim> device_;
  std::unique_ptr<AnalyticsRecorder> recorder_;
  std::unique_ptr<AppAnalyticsSim> appAnalytics_;
  std::unique_ptr<GameAnalyticsSim> gameAnalytics_;
  std::unique_ptr<NotificationsSim> notifications_;
  std::unique_ptr<AdNetworkSim> ads_;
  double realTime_ = 0;
  std::uint64_t frame_ = 0;
};

}  // namespace runtime
