/*
 * Reports parking progress under a rank label. Each report first runs Refresh, which rereads the
 * unlocked level and looks its label up through CheckRankP, so the events carry the label for the
 * progress stored at that moment.
 */
#include "parking/parking_ranks.h"

#include "foundation/prefs_keys.h"
#include "host/prefs.h"
#include "host/scene.h"
#include "services/analytics_events.h"

namespace parking {

namespace analytics = services::analytics;

void parkingRanks::Bind(host::Binder<parkingRanks>& b) {
  b.Field("levelP", &parkingRanks::levelP);
  b.Field("rankP", &parkingRanks::rankP);
  b.Field("currentRankP", &parkingRanks::currentRankP);
  b.Field("rankp", &parkingRanks::rankp);
  b.Op("StartAnalyticsP", &parkingRanks::StartAnalyticsP);
  b.Op("CompAnalyticsP", &parkingRanks::CompAnalyticsP);
  b.Op("FailAnalyticsP", &parkingRanks::FailAnalyticsP);
  b.Op("CheckRankP", &parkingRanks::CheckRankP);
  b.Instance("instance", &instance);
}

void parkingRanks::Start() {
  if (parkingRanks* kept = instance.get(); kept && kept != this) {
    // The first tracker of the run keeps reporting; this copy came with a later scene.
    host::Destroy(&gameObject());
    return;
  }
  instance = this;
  // The root is kept, so everything else under it survives scene loads too.
  host::DontDestroyOnLoad(gameObject().root());
  levelP = host::Prefs().GetInt(keys::LevelPark_Unlock, 0);
}

void parkingRanks::OnDestroy() {
  // A copy that removes itself must not clear the reference to the kept tracker.
  if (instance.get() == this) instance.reset();
}

// Uses levelP as it stands, without rereading it. With 20 labels, 19 is the last level that
// changes the text; a shorter list lowers that limit.
void parkingRanks::CheckRankP() {
  // Past the last level (all completed) the label of the previous look-up stays.
  if (levelP < 0 || levelP >= kLevelCount || levelP >= static_cast<int>(rankP.size())) return;
  currentRankP = rankP[static_cast<std::size_t>(levelP)];
  if (rankp) rankp->SetText(currentRankP);
}

void parkingRanks::Refresh() {
  levelP = host::Prefs().GetInt(keys::LevelPark_Unlock, 0);
  CheckRankP();
}

void parkingRanks::StartAnalyticsP() {
  Refresh();
  analytics::Send(analytics::Progression::ParkingStart, currentRankP);
}

void parkingRanks::CompAnalyticsP() {
  // If the next level is unlocked before this call, the next level's label is sent.
  Refresh();
  analytics::Send(analytics::Progression::ParkingComplete, currentRankP);
  analytics::Send(analytics::AppLabelEvent::Parking_Level_Complete, currentRankP);
}

void parkingRanks::FailAnalyticsP() {
  Refresh();
  analytics::Send(analytics::Progression::ParkingFail, currentRankP);
  analytics::Send(analytics::AppLabelEvent::Parking_Level_Fail, currentRankP);
}

}  // namespace parking
