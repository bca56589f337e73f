// Everything the game reports to the two analytics services, in one place: the name of each
// event, its parameter names, their values and their order. Every other part of the game sends
// its events through these helpers and nowhere else. Events are fire-and-forget: nothing waits
// for them and nothing reads a result. Both services accept events from any thread.
#pragma once

#include <cstdint>
#include <string_view>

#include "host/analytics.h"

namespace services::analytics {

// ---------------------------------------------------------------- app analytics

// The app analytics events that carry one integer parameter.
enum class AppEvent : std::uint8_t {
  Admob_Initialization,
  Admob_Not_Initialized,
  Play_Offline,
  Network_Reconnected,
  Home_Screen,
  Open_Career_Mode,
  Open_Free_Mode,
  Open_Parking_Mode,
  Click_To_Open_Promo_Ad,
  a_CareerlevelComplete,
  b_ParkinglevelComplete,
  c_PakringlevelFail,
  Request_To_Load_Interstitial_Ad,
  Interstitial_Ad_Loaded,
  Interstitial_Ad_Failed_to_Load,
  Request_To_Show_Interstitial_Ad,
  Interstitial_Ad_Loaded_2,
  Interstitial_Ad_Failed_to_Load_2,
  Request_To_Show_Interstitial_Ad_2,
};

// The app analytics events that carry one text parameter: a rank label.
enum class AppLabelEvent : std::uint8_t {
  Career_Level_Complete,
  Career_Level_Fail,
  Parking_Level_Complete,
  Parking_Level_Fail,
};

struct IntEventEntry {
  std::string_view name;
  std::string_view parameter;
  int value;
};
struct LabelEventEntry {
  std::string_view name;
  std::string_view parameter;
};

IntEventEntry Entry(AppEvent event);
LabelEventEntry Entry(AppLabelEvent event);

void Send(AppEvent event);
void Send(AppLabelEvent event, std::string_view label);
// An event without parameters (the analytics wrapper's ReportEvent).
void SendPlain(std::string_view eventName);

// Who earned the revenue of an "ad_impression".
enum class ImpressionSource : std::uint8_t {
  Interstitial,  // the main and the secondary interstitial alike
  RewardedInterstitial,
};

// "ad_impression" with its six parameters; `value` is the paid amount in the network's units,
// sent unconverted as a floating-point number, and the currency is always "USD".
void SendAdImpression(ImpressionSource source, std::int64_t value);

// ---------------------------------------------------------------- game analytics

enum class Progression : std::uint8_t {
  CareerStart,
  CareerComplete,
  CareerFail,
  ParkingStart,
  ParkingComplete,
  ParkingFail,
};

struct ProgressionEntry {
  host::ProgressionStatus status;
  std::string_view secondLabel;
};

ProgressionEntry Entry(Progression event);

// A progression event whose first label is the current rank label.
void Send(Progression event, std::string_view rankLabel);
// A Halloween level completed: "Halloween_<level index>", "Career".
void SendHalloweenComplete(int levelIndex);

// The design event "Interstitial_Ad_Loaded": the main interstitial's retry clock in whole
// seconds at the moment it loaded.
void SendInterstitialLoadedDesign(int clockSeconds);

// Advert events: every one has the shown-advert action and the network name "admob".
enum class AdPlacement : std::uint8_t {
  Interstitial_Request,
  Interstitial_Failed,
  Interstitial_Simple,
  Interstitial_Close,
  Interstitial_Request_2,
  Interstitial_Failed_2,
  Interstitial_Simple_2,
  RewardedVideo,
  RewardedInterstitial,
  UnlockCareerLevel,
  UnlockParkLevel,
  UnlockHalloweenLevel,
  UnlockFreeMode,
  UnlockParkingMode,
  UnlockPack,
};

struct AdEventEntry {
  host::GameAdType type;
  std::string_view placement;
};

AdEventEntry Entry(AdPlacement placement);

inline constexpr std::string_view kAdNetworkName = "admob";

void Send(AdPlacement placement);

}  // namespace services::analytics
