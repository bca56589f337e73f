#include "foundation/progress.h"

#include <cstdint>

#include "foundation/prefs_keys.h"

namespace progress {

ModeKeys CareerKeys() {
  return {keys::Level_Number, keys::Level_Unlock, keys::Current_Level};
}
ModeKeys ParkingKeys() {
  return {keys::LevelPark_Number, keys::LevelPark_Unlock, keys::Current_LevelP};
}
ModeKeys HalloweenKeys() {
  return {keys::Level_Number_H, keys::Level_Unlock_H, keys::Current_Level_H};
}

void UnlockAfterCompletion(host::PrefsStore& prefs, const ModeKeys& mode) {
  if (prefs.GetInt(mode.current) == prefs.GetInt(mode.unlock))
    prefs.SetInt(mode.unlock, prefs.GetInt(mode.unlock, 0) + 1);
}

void AdvanceToNextLevel(host::PrefsStore& prefs, const ModeKeys& mode, int levelCount,
                        std::string_view nextModeFlag) {
  int number = prefs.GetInt(mode.number, 0) + 1;
  prefs.SetInt(mode.number, number);
  prefs.SetInt(mode.current, prefs.GetInt(mode.unlock));
  if (number < levelCount) {
    prefs.SetInt(mode.number, number);
  } else {
    prefs.SetInt(mode.number, 0);
    prefs.SetInt(nextModeFlag, 1);
  }
}

void AddCoins(host::PrefsStore& prefs, int amount) {
  // The balance wraps nowhere: a sum past the int range stays at its limit.
  long long sum = static_cast<long long>(prefs.GetInt(keys::coinAmount)) + amount;
  if (sum > INT32_MAX) sum = INT32_MAX;
  if (sum < INT32_MIN) sum = INT32_MIN;
  prefs.SetInt(keys::coinAmount, static_cast<int>(sum));
}

}  // namespace progress
