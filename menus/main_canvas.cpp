/*
 * Opens the daily-reward popup on the first canvas start of a run and copies the saved coin
 * balance into four texts. Start() leaves those texts alone; filling them takes a call to
 * showCoinsUpdate().
 */
#include "menus/main_canvas.h"

#include <string>

#include "foundation/prefs_keys.h"
#include "host/prefs.h"

namespace menus {

void MainCanvas::Bind(host::Binder<MainCanvas>& b) {
  b.Field("DailyReward", &MainCanvas::DailyReward);
  b.Field("DailyRewardPannle", &MainCanvas::DailyRewardPannle);
  b.Field("Coinsshow", &MainCanvas::Coinsshow);
  b.Field("Coinsmode", &MainCanvas::Coinsmode);
  b.Field("CoinsReward", &MainCanvas::CoinsReward);
  b.Field("CoinLevelSelection", &MainCanvas::CoinLevelSelection);
  b.Op("showCoinsUpdate", &MainCanvas::showCoinsUpdate);
  b.Instance("Instance", &Instance);
  // The popup flag is static and outlives each canvas, so its reset is registered with the class.
  b.ClassState(&ForgetPopupShown);
}

void MainCanvas::Start() {
  Instance = this;
  if (isShown) return;
  DailyReward->SetActive(true);
  DailyRewardPannle->SetActive(true);
  isShown = true;
}

void MainCanvas::OnDestroy() {
  // A newer canvas may already have taken over the reference, which must then survive.
  if (Instance.get() == this) Instance = nullptr;
}

void MainCanvas::showCoinsUpdate() {
  const std::string coins = std::to_string(host::Prefs().GetInt(keys::coinAmount));
  Coinsshow->SetText(coins);
  CoinLevelSelection->SetText(coins);
  CoinsReward->SetText(coins);
  Coinsmode->SetText(coins);
}

}  // namespace menus
