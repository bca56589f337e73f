/*
 * Closes a level by turning the stored stopwatch time into a coin reward, and leads back to the
 * main menu. ShowTime reads the minutes and seconds from the save store, so they must be written
 * before it is called, and each call pays again.
 */
#include "menus/go_to_main_menu.h"

#include "foundation/prefs_keys.h"
#include "foundation/progress.h"
#include "host/log.h"
#include "host/prefs.h"
#include "host/scene.h"
#include "host/time.h"
#include "services/admob_manager.h"

namespace menus {

void GoToMainMenu::Bind(host::Binder<GoToMainMenu>& b) {
  b.Field("TimerTaken", &GoToMainMenu::TimerTaken);
  b.Field("TotalReward", &GoToMainMenu::TotalReward);
  b.Op("ShowTime", &GoToMainMenu::ShowTime);
  b.Op("MainMenu", &GoToMainMenu::MainMenu);
  b.Instance("instance", &instance);
}

void GoToMainMenu::Start() {
  instance = this;
}

void GoToMainMenu::OnDestroy() {
  // Cleared only if still this object, so a newer screen's registration survives the old one's
  // end.
  if (instance.get() == this) instance = nullptr;
}

void GoToMainMenu::ShowTime() {
  host::PrefsStore& prefs = host::Prefs();
  const int minutes = prefs.GetInt(keys::Min);
  const int seconds = prefs.GetInt(keys::Sec);
  // Only the minutes decide: 0 : 59 pays 4000, 1 : 0 pays 3000.
  time_reward = minutes == 0 ? kQuickReward : kSlowReward;

  // A level-end screen without the time display still pays: the texts are optional.
  if (host::Text* taken = TimerTaken.get()) {
    text_ = std::to_string(minutes);
    text_ += " : ";
    text_ += std::to_string(seconds);
    taken->SetText(text_);
  } else {
    host::Log("GoToMainMenu: no TimerTaken text, the time is not shown");
  }
  if (host::Text* reward = TotalReward.get()) {
    reward->SetText(std::to_string(time_reward));
  } else {
    host::Log("GoToMainMenu: no TotalReward text, the reward is not shown");
  }

  progress::AddCoins(prefs, time_reward);
}

void GoToMainMenu::MainMenu() {
  // Reset before the load, so the menu does not inherit a stopped or slowed clock.
  host::Time::SetTimeScale(1);
  host::scenes::Load("MainMenu");
  if (auto* ads = services::AdmobManager::Instance.get()) ads->ShowBanner("banner");
}

}  // namespace menus
