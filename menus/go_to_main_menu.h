// The level-end screen: shows the time the stopwatch took, pays the time reward (4000 coins
// under one stopwatch minute, 3000 otherwise) and has its own way back to the main menu.
#pragma once

#include <string>
#include <string_view>

#include "host/behaviour.h"
#include "host/components.h"
#include "host/ref.h"

namespace menus {

class GoToMainMenu : public host::BehaviourOf<GoToMainMenu> {
 public:
  static constexpr std::string_view kClassName = "GoToMainMenu";
  static void Bind(host::Binder<GoToMainMenu>& b);

  // Set when the object starts; each new scene's screen replaces it.
  static inline host::Ref<GoToMainMenu> instance;

  host::Ref<host::Text> TimerTaken;
  host::Ref<host::Text> TotalReward;

  void Start() override;
  void OnDestroy() override;

  // Called by the stopwatch once it has stored "Min" and "Sec": shows "M : S" and pays.
  void ShowTime();
  void MainMenu();

  // The time reward last paid.
  int timeReward() const { return time_reward; }

  static constexpr int kQuickReward = 4000;  // under one stopwatch minute
  static constexpr int kSlowReward = 3000;   // any longer time

 private:
  int time_reward = 0;
  std::string text_;
};

}  // namespace menus
