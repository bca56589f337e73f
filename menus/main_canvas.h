// The main menu canvas: the coin balance on its pages, and the daily-reward popup that opens on
// the first main menu visit of each run of the program.
#pragma once

#include <string_view>

#include "host/behaviour.h"
#include "host/components.h"
#include "host/ref.h"

namespace menus {

class MainCanvas : public host::BehaviourOf<MainCanvas> {
 public:
  static constexpr std::string_view kClassName = "MainCanvas";
  static void Bind(host::Binder<MainCanvas>& b);

  // Set when the object starts; each main menu visit's canvas replaces it.
  static inline host::Ref<MainCanvas> Instance;

  host::Ref<host::GameObject> DailyReward;
  host::Ref<host::GameObject> DailyRewardPannle;
  // The balance on the main page, mode page, reward page and level selection page.
  host::Ref<host::Text> Coinsshow;
  host::Ref<host::Text> Coinsmode;
  host::Ref<host::Text> CoinsReward;
  host::Ref<host::Text> CoinLevelSelection;

  void Start() override;
  void OnDestroy() override;

  // Writes the balance into the four coin texts.
  void showCoinsUpdate();

  // Whether the daily-reward popup has opened in this run.
  static bool popupShownThisRun() { return isShown; }
  // A fresh run of the program: the popup opens again on the next visit.
  static void ForgetPopupShown() { isShown = false; }

 private:
  static inline bool isShown = false;
};

}  // namespace menus
