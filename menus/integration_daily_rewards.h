// Turns the main menu prize calendar's claimed prizes into coins: while its object is enabled it
// listens to the calendar's prize-claimed event, adds the day's amount to the balance, shows the
// new balance on the menu's opening and mode pages and saves the store at once.
#pragma once

#include <string_view>

#include "host/behaviour.h"

namespace menus {

class IntegrationDailyRewards : public host::BehaviourOf<IntegrationDailyRewards> {
 public:
  static constexpr std::string_view kClassName = "IntegrationDailyRewards";
  static void Bind(host::Binder<IntegrationDailyRewards>& b);

  void OnEnable() override;
  void OnDisable() override;

  void OnClaimPrizeDailyRewards(int day);
};

}  // namespace menus
