// The two analytics SDKs: app analytics (a dependency check, named events with typed
// parameters, user properties, the collection switch) and game analytics (progression, design
// and advert events). Both accept events from any thread and answer nothing; a send is never
// seen to fail.
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace host {

// One parameter of an app analytics event: an integer, a floating-point number or a text.
struct AnalyticsParameter {
  std::string name;
  std::variant<std::int64_t, double, std::string> value;

  AnalyticsParameter(std::string n, std::int64_t v) : name(std::move(n)), value(v) {}
  AnalyticsParameter(std::string n, int v) : name(std::move(n)), value(std::int64_t{v}) {}
  AnalyticsParameter(std::string n, double v) : name(std::move(n)), value(v) {}
  AnalyticsParameter(std::string n, std::string v) : name(std::move(n)), value(std::move(v)) {}
  AnalyticsParameter(std::string n, std::string_view v)
      : name(std::move(n)), value(std::string(v)) {}
  AnalyticsParameter(std::string n, const char* v) : name(std::move(n)), value(std::string(v)) {}
  friend bool operator==(const AnalyticsParameter&, const AnalyticsParameter&) = default;
};

enum class DependencyStatus : std::uint8_t {
  Available,
  UnavailableDisabled,
  UnavailableInvalid,
  UnavailableMissing,
  UnavailablePermission,
  UnavailableUpdating,
  UnavailableUpdateRequired,
  UnavailableOther,
};

inline constexpr std::string_view DependencyStatusName(DependencyStatus s) {
  constexpr std::string_view names[] = {"Available",
                                        "UnavailableDisabled",
                                        "UnavailableInvalid",
                                        "UnavailableMissing",
                                        "UnavailablePermission",
                                        "UnavailableUpdating",
                                        "UnavailableUpdateRequired",
                                        "UnavailableOther"};
  return names[static_cast<int>(s)];
}

// The app analytics SDK's default application object.
struct AnalyticsApp {
  std::string name;
};

// The standard user property that holds how the player signed up.
inline constexpr std::string_view kSignUpMethodProperty = "sign_up_method";

class AppAnalytics {
 public:
  virtual ~AppAnalytics() = default;

  // Checks the SDK's dependencies (fixing what it can) and answers later, on a thread of the
  // SDK's: never inside this call and not through the advert network's dispatcher.
  virtual void CheckAndFixDependencies(std::function<void(DependencyStatus)> onAnswer) = 0;
  // Set once a check has answered Available.
  virtual std::optional<AnalyticsApp> DefaultApp() const = 0;

  virtual void SetAnalyticsCollectionEnabled(bool enabled) = 0;
  virtual void SetUserProperty(std::string_view name, std::string_view value) = 0;
  virtual void SetSessionTimeout(double seconds) = 0;

  // The parameters are kept in the order given.
  virtual void LogEvent(std::string_view name, std::span<const AnalyticsParameter> parameters) = 0;
  void LogEvent(std::string_view name) { LogEvent(name, std::span<const AnalyticsParameter>{}); }
  void LogEvent(std::string_view name, std::initializer_list<AnalyticsParameter> parameters) {
    LogEvent(name, std::span<const AnalyticsParameter>(parameters.begin(), parameters.size()));
  }
  // One parameter.
  template <class V>
  void LogEvent(std::string_view name, std::string_view parameter, V value) {
    LogEvent(name, {AnalyticsParameter(std::string(parameter), value)});
  }
};

enum class ProgressionStatus : std::uint8_t { Start, Complete, Fail };
enum class GameAdAction : std::uint8_t {
  Clicked,
  Show,
  FailedShow,
  RewardReceived,
  Request,
  Loaded
};
enum class GameAdType : std::uint8_t {
  Video,
  RewardedVideo,
  Playable,
  Interstitial,
  OfferWall,
  Banner
};

inline constexpr std::string_view ProgressionStatusName(ProgressionStatus s) {
  constexpr std::string_view names[] = {"start", "complete", "fail"};
  return names[static_cast<int>(s)];
}
inline constexpr std::string_view GameAdActionName(GameAdAction a) {
  constexpr std::string_view names[] = {"clicked",        "show",    "failedshow",
                                        "rewardreceived", "request", "loaded"};
  return names[static_cast<int>(a)];
}
inline constexpr std::string_view GameAdTypeName(GameAdType t) {
  constexpr std::string_view names[] = {"video",        "rewardedvideo", "playable",
                                        "interstitial", "offerwall",     "banner"};
  return names[static_cast<int>(t)];
}

class GameAnalytics {
 public:
  virtual ~GameAnalytics() = default;

  virtual void Initialize() = 0;
  // Up to three progression labels; empty trailing labels are left off.
  virtual void AddProgressionEvent(ProgressionStatus status, std::string_view progression1,
                                   std::string_view progression2 = {},
                                   std::string_view progression3 = {}) = 0;
  virtual void AddDesignEvent(std::string_view eventId, double value) = 0;
  virtual void AddAdEvent(GameAdAction action, GameAdType type, std::string_view network,
                          std::string_view placement) = 0;
};

// The two SDKs of the running game.
AppAnalytics& Analytics();
GameAnalytics& GameAnalyticsSdk();

}  // namespace host
