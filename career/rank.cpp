#include "career/rank.h"

#include <utility>

#include "career/level_tables.h"
#include "foundation/prefs_keys.h"
#include "host/prefs.h"
#include "host/scene.h"
#include "services/analytics_events.h"

namespace career {

namespace analytics = services::analytics;

void Rank::Bind(host::Binder<Rank>& b) {
  b.Field("ranks", &Rank::ranks);
  b.Field("level", &Rank::level);
  b.Field("currentRank", &Rank::currentRank);
  b.Field("rank", &Rank::rank);
  b.Op("StartAnalytics", &Rank::StartAnalytics);
  b.Op("CompAnalytics", &Rank::CompAnalytics);
  b.Op("FailAnalytics", &Rank::FailAnalytics);
  b.Op("CheckRank", &Rank::CheckRank);
  b.Instance("instance", &instance);
}

void Rank::Start() {
  if (Rank* kept = instance.get(); kept && kept != this) {
    // The first tracker of the run keeps reporting; this copy came with a later scene, and
    // hands it that scene's label (the one it wrote to went with its own scene).
    if (rank) kept->ShowOn(rank);
    host::Destroy(&gameObject());
    return;
  }
  instance = this;
  host::DontDestroyOnLoad(gameObject().root());
  level = host::Prefs().GetInt(keys::Level_Unlock, 0);
}

void Rank::ShowOn(host::Ref<host::Text> label) {
  rank = std::move(label);
  if (rank && !currentRank.empty()) rank->SetText(currentRank);
}

void Rank::OnDestroy() {
  if (instance.get() == this) instance.reset();
}

void Rank::CheckRank() {
  level = host::Prefs().GetInt(keys::Level_Unlock, 0);
  // Past the last level (all completed) the label of the previous lookup stays.
  if (level < 0 || level >= levels::kLevelCount || level >= static_cast<int>(ranks.size())) return;
  currentRank = ranks[static_cast<std::size_t>(level)];
  if (rank) rank->SetText(currentRank);
}

void Rank::StartAnalytics() {
  CheckRank();
  analytics::Send(analytics::Progression::CareerStart, currentRank);
}

void Rank::CompAnalytics(std::string /*time*/) {
  CheckRank();
  analytics::Send(analytics::AppLabelEvent::Career_Level_Complete, currentRank);
  analytics::Send(analytics::Progression::CareerComplete, currentRank);
}

void Rank::FailAnalytics() {
  CheckRank();
  analytics::Send(analytics::Progression::CareerFail, currentRank);
  analytics::Send(analytics::AppLabelEvent::Career_Level_Fail, currentRank);
}

}  // namespace career
