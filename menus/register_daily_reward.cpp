/*
 * Adds three classes to the registry the caller passes in, one call per class, and keeps no state.
 */
#include "menus/register_daily_reward.h"

#include "menus/daily_rewards/daily_rewards.h"
#include "menus/energy.h"
#include "menus/integration_daily_rewards.h"

namespace menus {

void RegisterDailyRewardClasses(host::ClassRegistry& registry) {
  registry.Add<Energy>();
  registry.Add<daily_rewards::DailyRewards>();
  registry.Add<IntegrationDailyRewards>();
}

}  // namespace menus
