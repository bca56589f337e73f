// The daily reward's seven-day calendar of coin gifts on the main menu's popup: one gift becomes
// ready every 24 hours of wall-clock time on a grid fixed when the calendar first ran, the
// player claims it for coins, and each claim schedules a week of reminders and the parking
// reminder. "currentEnergy" counts the claims still left (7 on a new device, down to 0).
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "host/assets.h"
#include "host/behaviour.h"
#include "host/components.h"
#include "host/device.h"
#include "host/ref.h"
#include "host/sequence.h"

namespace menus {

class Energy : public host::BehaviourOf<Energy> {
 public:
  static constexpr std::string_view kClassName = "Energy";
  static void Bind(host::Binder<Energy>& b);

  // Coins of the gift in slot 0 (the first day) to slot 6.
  static constexpr std::array<int, 7> kGifts{1500, 2000, 2500, 3000, 3500, 4000, 5000};

  host::Ref<host::Text> energytext;
  host::Ref<host::Text> timertext;
  host::Ref<host::Text> Coins;
  host::Ref<host::Text> rewardText;
  int maxEnergy = 8;
  int currentEnergy = 0;
  int restoreDuration = 24;
  host::DateTime nextEnergyTime;
  host::DateTime lastEnergyTime;
  // The day slots, slot 0 the first day: captions, buttons, and the idle animation on each
  // slot's icon (its object carries the icon image too).
  std::vector<host::Ref<host::Text>> texts;
  std::vector<host::Ref<host::Button>> Claim;
  std::vector<host::Ref<host::SimpleAnimation>> Anim;
  host::Sprite Claimed;
  host::Sprite ClaimNow;
  host::Ref<host::GameObject> RewardGranted;
  host::Ref<host::GameObject> CloseButton;
  host::Ref<host::Camera> cam;

  void OnEnable() override;

  void UseEnergy();
  void changeCanvas();
  void Load();
  void Save();
  void UpdateEnergy();
  void UpdateEnergyTimer();
  void UpdateUI();
  static host::DateTime AddDuration(host::DateTime time, int hours);
  // The current time for an empty text, else the text read back; a text that cannot be read
  // counts as the current time too, with a line in the log.
  static host::DateTime StringToDate(const std::string& text);

  void NotificationDay_1();
  void NotificationDay_2();
  void NotificationDay_3();
  void NotificationDay_4();
  void NotificationDay_5();
  void NotificationDay_6();
  void NotificationDay_7();
  void StartNotification();

  host::Sequence RestoreEnergy();

 private:
  void NotificationDay(int day);
  // One slot's look; slots past the end of a list are skipped.
  void SetPressable(int slot, bool pressable);
  void SetAnimating(int slot, bool on);
  void SetCaption(int slot, std::string_view caption);
  void SetIcon(int slot, const host::Sprite& sprite);
  host::Canvas* ParentCanvas() const;
};

}  // namespace menus
