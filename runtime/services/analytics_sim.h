// The simulated analytics SDKs. Every event either SDK receives is kept, in the order sent, as
// a structured record for the scenario runner, and appended as one readable line to the
// analytics log file.
#pragma once

#include <cstdint>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "host/analytics.h"
#include "host/device.h"

namespace runtime {

enum class AnalyticsKind : std::uint8_t { App, Progression, Design, Ad };

struct AnalyticsEvent {
  AnalyticsKind kind = AnalyticsKind::App;
  host::DateTime time;  // wall clock when sent

  // App: the event's name and its parameters in order. Design: the event id.
  std::string name;
  std::vector<host::AnalyticsParameter> parameters;

  // Progression: the status and the labels given (one to three).
  host::ProgressionStatus status = host::ProgressionStatus::Start;
  std::vector<std::string> labels;

  // Design.
  double value = 0;

  // Ad.
  host::GameAdAction action = host::GameAdAction::Show;
  host::GameAdType adType = host::GameAdType::Interstitial;
  std::string network;
  std::string placement;

  bool isApp() const { return kind == AnalyticsKind::App; }

  // The event as a log line (without its time), in the words of the scenario expectations:
  //   app Home_Screen MainMenu=0
  //   app ad_impression ad_platform="admob" value=1500.0
  //   game progression start "Rookie" "Career"
  //   game design Interstitial_Ad_Loaded 5.0
  //   game ad interstitial Interstitial_Request action=show network="admob"
  std::string Describe() const;
};

// Shared by both SDKs: the records and the log file.
class AnalyticsRecorder {
 public:
  // An empty path keeps no file. A file that cannot be opened is reported in the host log and
  // the records are kept all the same.
  AnalyticsRecorder(std::string logPath, const host::WallClock& clock);

  void Record(AnalyticsEvent event);
  // A line for the file only (user properties, the collection switch, ...).
  void Note(std::string_view line);

  const std::vector<AnalyticsEvent>& events() const { return events_; }
  void Clear() { events_.clear(); }
  const host::WallClock& clock() const { return clock_; }

 private:
  void Append(std::string_view line);

  const host::WallClock& clock_;
  std::ofstream file_;
  std::vector<AnalyticsEvent> events_;
};

class AppAnalyticsSim final : public host::AppAnalytics {
 public:
  AppAnalyticsSim(AnalyticsRecorder& recorder, bool dependenciesOk);

  void CheckAndFixDependencies(std::function<void(host::DependencyStatus)> onAnswer) override;
  std::optional<host::AnalyticsApp> DefaultApp() const override { return app_; }
  void SetAnalyticsCollectionEnabled(bool enabled) override;
  void SetUserProperty(std::string_view name, std::string_view value) override;
  void SetSessionTimeout(double seconds) override;
  using host::AppAnalytics::LogEvent;
  void LogEvent(std::string_view name,
                std::span<const host::AnalyticsParameter> parameters) override;

  // The platform's side: the answer of the checks still to come.
  void SetDependenciesOk(bool ok) { dependenciesOk_ = ok; }

  bool collectionEnabled() const { return collectionEnabled_; }
  const std::map<std::string, std::string, std::less<>>& userProperties() const {
    return userProperties_;
  }
  std::optional<double> sessionTimeout() const { return sessionTimeout_; }

  // Answers the checks asked before this frame (the SDK's thread, simulated).
  void Update(std::uint64_t frame);

 private:
  struct Check {
    std::uint64_t frame;
    std::function<void(host::DependencyStatus)> onAnswer;
  };
  AnalyticsRecorder& recorder_;
  bool dependenciesOk_;
  bool collectionEnabled_ = true;
  std::optional<host::AnalyticsApp> app_;
  std::map<std::string, std::string, std::less<>> userProperties_;
  std::optional<double> sessionTimeout_;
  std::vector<Check> checks_;
  std::uint64_t frame_ = 0;
};

class GameAnalyticsSim final : public host::GameAnalytics {
 public:
  explicit GameAnalyticsSim(AnalyticsRecorder& recorder) : recorder_(recorder) {}

  void Initialize() override;
  void AddProgressionEvent(host::ProgressionStatus status, std::string_view progression1,
                           std::string_view progression2, std::string_view progression3) override;
  void AddDesignEvent(std::string_view eventId, double value) override;
  void AddAdEvent(host::GameAdAction action, host::GameAdType type, std::string_view network,
                  std::string_view placement) override;

  bool initialized() const { return initialized_; }

 private:
  AnalyticsRecorder& recorder_;
  bool initialized_ = false;
};

// Text in double quotes with the scenario escapes (\n, \t, \", \\), and a floating-point
// number that always shows a decimal point or an exponent (1500.0, 0.25, 1e+20).
std::string QuoteText(std::string_view text);
std::string FormatDouble(double v);

}  // namespace runtime
