/*
 * Turns enum values into the texts and numbers the two analytics services receive. Constant tables
 * hold the event rows, and an enum's numeric value is the index of its row, so a row and its
 * enumerator must move together. The Entry overloads hand out a copy of a row without sending
 * anything, while the table-driven Send overloads look up the same row and pass its fields to the
 * app analytics or the game analytics. Nothing here changes at run time, so the calls need no
 * particular order.
 */
#include "services/analytics_events.h"

#include <array>
#include <string>
#include <vector>

namespace services::analytics {

namespace {

using host::GameAdType;
using host::ProgressionStatus;

// In the order of AppEvent.
constexpr std::array<IntEventEntry, 19> kAppEvents{{
    {"Admob_Initialization", "Completed", 1},
    {"Admob_Not_Initialized", "Completed", 1},
    {"Play_Offline", "connection", 1},
    {"Network_Reconnected", "connection", 1},
    {"Home_Screen", "MainMenu", 0},
    {"Open_Career_Mode", "Mode", 1},
    {"Open_Free_Mode", "Mode", 1},
    {"Open_Parking_Mode", "Mode", 1},
    {"Click_To_Open_Promo_Ad", "PromoAd", 1},
    {"a_CareerlevelComplete", "complete", 1},
    {"b_ParkinglevelComplete", "complete", 1},
    {"c_PakringlevelFail", "complete", 1},
    {"Request_To_Load_Interstitial_Ad", "complete", 1},
    {"Interstitial_Ad_Loaded", "complete", 1},
    {"Interstitial_Ad_Failed_to_Load", "complete", 1},
    {"Request_To_Show_Interstitial_Ad", "complete", 1},
    {"Interstitial_Ad_Loaded_2", "complete", 1},
    {"Interstitial_Ad_Failed_to_Load_2", "complete", 1},
    {"Request_To_Show_Interstitial_Ad_2", "complete", 1},
}};
// The last enumerator is 18, so 19 rows are required. This checks the size only: two swapped rows
// still compile and send each other's event. An enumerator added at the end must also replace the
// one named here.
static_assert(kAppEvents.size() ==
              static_cast<std::size_t>(AppEvent::Request_To_Show_Interstitial_Ad_2) + 1);

// In the order of AppLabelEvent.
constexpr std::array<LabelEventEntry, 4> kLabelEvents{{
    {"Career_Level_Complete", "LevelCareer"},
    {"Career_Level_Fail", "LevelCareer"},
    {"Parking_Level_Complete", "LevelCompleteParking"},
    {"Parking_Level_Fail", "LevelFailParking"},
}};
static_assert(kLabelEvents.size() ==
              static_cast<std::size_t>(AppLabelEvent::Parking_Level_Fail) + 1);

// In the order of Progression.
constexpr std::array<ProgressionEntry, 6> kProgressions{{
    {ProgressionStatus::Start, "Career"},
    {ProgressionStatus::Complete, "Career"},
    {ProgressionStatus::Fail, "Career"},
    {ProgressionStatus::Start, "StartParking"},
    {ProgressionStatus::Complete, "CompleteParking"},
    {ProgressionStatus::Fail, "FailParking"},
}};
// The career rows share one second label and differ by status alone; each parking row has its own
// label.
static_assert(kProgressions.size() == static_cast<std::size_t>(Progression::ParkingFail) + 1);

// In the order of AdPlacement.
constexpr std::array<AdEventEntry, 15> kAdEvents{{
    {GameAdType::Interstitial, "Interstitial_Request"},
    {GameAdType::Interstitial, "Interstitial_Failed"},
    {GameAdType::Interstitial, "Interstitial_Simple"},
    {GameAdType::Interstitial, "Interstitial_Close"},
    {GameAdType::Interstitial, "Interstitial_Request_2"},
    {GameAdType::Interstitial, "Interstitial_Failed_2"},
    {GameAdType::Interstitial, "Interstitial_Simple_2"},
    {GameAdType::RewardedVideo, "RewardedVideo"},
    {GameAdType::RewardedVideo, "RewardedInterstitial"},
    {GameAdType::RewardedVideo, "UnlockCareerLevel"},
    {GameAdType::RewardedVideo, "UnlockParkLevel"},
    {GameAdType::RewardedVideo, "UnlockHalloweenLevel"},
    {GameAdType::RewardedVideo, "UnlockFreeMode"},
    {GameAdType::RewardedVideo, "UnlockParkingMode"},
    {GameAdType::RewardedVideo, "UnlockPack"},
}};
// The rewarded interstitial and the unlock placements are all reported with the rewarded video
// type, so the placement text tells them apart.
static_assert(kAdEvents.size() == static_cast<std::size_t>(AdPlacement::UnlockPack) + 1);

template <class Table, class E>
const auto& At(const Table& table, E e) {
  // There is no range check, so the value must be a named enumerator of the enum that belongs to
  // this table. Home_Screen is 4 and picks the fifth row. The reference stays valid because the
  // tables live for the whole run.
  return table[static_cast<std::size_t>(e)];
}

}  // namespace

IntEventEntry Entry(AppEvent event) {
  return At(kAppEvents, event);
}
LabelEventEntry Entry(AppLabelEvent event) {
  return At(kLabelEvents, event);
}
ProgressionEntry Entry(Progression event) {
  return At(kProgressions, event);
}
AdEventEntry Entry(AdPlacement placement) {
  return At(kAdEvents, placement);
}

// The caller cannot choose the number: it comes from the row, 0 for Home_Screen and 1 for the
// others.
void Send(AppEvent event) {
  const IntEventEntry& e = At(kAppEvents, event);
  host::Analytics().LogEvent(e.name, e.parameter, e.value);
}

void Send(AppLabelEvent event, std::string_view label) {
  const LabelEventEntry& e = At(kLabelEvents, event);
  host::Analytics().LogEvent(e.name, e.parameter, label);
}

void SendPlain(std::string_view eventName) {
  host::Analytics().LogEvent(eventName);
}

// A source other than Interstitial takes the rewarded texts, so a new source would need its own
// branch in both choices.
void SendAdImpression(ImpressionSource source, std::int64_t value) {
  std::string_view unit =
      source == ImpressionSource::Interstitial ? "interstitial_Low" : "rewarded_Interstitial";
  std::string_view format =
      source == ImpressionSource::Interstitial ? "interstitial" : "rewarded_Interstitial";
  // The amount is only changed in type: 12500 goes out as 12500.0. Integers beyond 2^53 may lose
  // their last digits as a double.
  const std::vector<host::AnalyticsParameter> parameters{
      {"ad_platform", kAdNetworkName},
      {"ad_source", kAdNetworkName},
      {"ad_unit_name", unit},
      {"ad_format", format},
      {"value", static_cast<double>(value)},
      {"currency", "USD"},
  };
  host::Analytics().LogEvent("ad_impression", parameters);
}

// The caller's label goes before the table's: ParkingFail with "Gold" sends Fail, "Gold",
// "FailParking".
void Send(Progression event, std::string_view rankLabel) {
  const ProgressionEntry& e = At(kProgressions, event);
  host::GameAnalyticsSdk().AddProgressionEvent(e.status, rankLabel, e.secondLabel);
}

// The first label is built from the index, 3 giving "Halloween_3", so it bypasses the table.
// Status and second label equal those of CareerComplete, which leaves the first label as the only
// difference.
void SendHalloweenComplete(int levelIndex) {
  host::GameAnalyticsSdk().AddProgressionEvent(ProgressionStatus::Complete,
                                               "Halloween_" + std::to_string(levelIndex), "Career");
}

void SendInterstitialLoadedDesign(int clockSeconds) {
  host::GameAnalyticsSdk().AddDesignEvent("Interstitial_Ad_Loaded",
                                          static_cast<double>(clockSeconds));
}

// Requests, failures and closings also go out with the Show action, so the placement text alone
// carries the outcome.
void Send(AdPlacement placement) {
  const AdEventEntry& e = At(kAdEvents, placement);
  host::GameAnalyticsSdk().AddAdEvent(host::GameAdAction::Show, e.type, kAdNetworkName,
                                      e.placement);
}

}  // namespace services::analytics
