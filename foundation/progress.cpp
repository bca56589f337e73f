/*
 * Keeps the saved level and coin counters, taking the keys as a parameter so that the same rules
 * serve each mode. Increments go through AddToCounter, which limits the sum.
 */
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
  // With unlock at 4, completing level 4 raises it to 5, while completing level 2 leaves it at 4.
  if (prefs.GetInt(mode.current) == prefs.GetInt(mode.unlock)) AddToCounter(prefs, mode.unlock, 1);
}

void AdvanceToNextLevel(host::PrefsStore& prefs, const ModeKeys& mode, int levelCount,
                        std::string_view nextModeFlag) {
  // With levelCount 10, a stored 8 becomes 9 and stays; a stored 9 becomes 10, which is replaced
  // by 0 and sets the flag.
  const int number = AddToCounter(prefs, mode.number, 1);
  prefs.SetInt(mode.current, prefs.GetInt(mode.unlock));
  if (number < levelCount) {
    prefs.SetInt(mode.number, number);
  } else {
    prefs.SetInt(mode.number, 0);
    prefs.SetInt(nextModeFlag, 1);
  }
}

int AddToCounter(host::PrefsStore& prefs, std::string_view key, int amount) {
  // The counter wraps nowhere: a sum past the int range stays at its limit.
  long long sum = static_cast<long long>(prefs.GetInt(key, 0)) + amount;
  if (sum > INT32_MAX) sum = INT32_MAX;
  if (sum < INT32_MIN) sum = INT32_MIN;
  prefs.SetInt(key, static_cast<int>(sum));
  return static_cast<int>(sum);
}

int AddCoins(host::PrefsStore& prefs, int amount) {
  return AddToCounter(prefs, keys::coinAmount, amount);
}

}  // namespace progress
