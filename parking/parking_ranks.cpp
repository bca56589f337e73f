#include "parking/parking_ranks.h"

namespace parking {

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

void parkingRanks::Start() {}
void parkingRanks::OnDestroy() {}
void parkingRanks::StartAnalyticsP() {}
void parkingRanks::CompAnalyticsP() {}
void parkingRanks::FailAnalyticsP() {}
void parkingRanks::CheckRankP() {}

}  // namespace parking
