/*
 * Pays out calendar prizes as a listener: enabling subscribes the payout operation, disabling
 * removes it, and the calendar calls it with the claimed day. The day is looked up in the current
 * calendar to get the amount.
 */
#include "menus/integration_daily_rewards.h"

#include <string>

#include "foundation/progress.h"
#include "host/components.h"
#include "host/log.h"
#include "host/prefs.h"
#include "menus/daily_rewards/daily_rewards.h"
#include "menus/main_canvas.h"

namespace menus {

using daily_rewards::DailyRewards;

void IntegrationDailyRewards::Bind(host::Binder<IntegrationDailyRewards>& b) {
  b.Op("OnClaimPrizeDailyRewards", &IntegrationDailyRewards::OnClaimPrizeDailyRewards);
}

void IntegrationDailyRewards::OnEnable() {
  // Subscribing again with the same object and operation adds nothing, so a prize is not paid
  // twice.
  DailyRewards::SubscribeToPrizeClaimed(this, &IntegrationDailyRewards::OnClaimPrizeDailyRewards);
}

void IntegrationDailyRewards::OnDisable() {
  DailyRewards::UnsubscribeFromPrizeClaimed(this,
                                            &IntegrationDailyRewards::OnClaimPrizeDailyRewards);
}

void IntegrationDailyRewards::OnClaimPrizeDailyRewards(int day) {
  DailyRewards* calendar = DailyRewards::Instance.get();
  if (!calendar) {
    host::Log("IntegrationDailyRewards: no prize calendar for day " + std::to_string(day));
    return;
  }
  const daily_rewards::Prize prize = calendar->GetPrize(day);
  host::Log("Daily reward unit: " + prize.unit);
  host::Log("Daily reward amount: " + std::to_string(prize.amount));
  host::PrefsStore& prefs = host::Prefs();
  // The amount is added as coins whatever the unit says; the unit is only logged.
  const std::string balance = std::to_string(progress::AddCoins(prefs, prize.amount));
  if (MainCanvas* canvas = MainCanvas::Instance.get()) {
    canvas->Coinsshow->SetText(balance);
    canvas->Coinsmode->SetText(balance);
  }
  // ClaimPrize has already put the claim in this store, so claim and coins are saved together.
  prefs.Save();
}

}  // namespace menus
