// The shared saved-progress rules: unlocking, advancing, coins.
#include <gtest/gtest.h>

#include "foundation/prefs_keys.h"
#include "foundation/progress.h"
#include "runtime/prefs/memory_prefs.h"

namespace {

// Runs the progress rules against in-memory prefs and reads back the keys they write. A mode is
// passed as a set of keys, so the same rules serve career, parking and Halloween. Completing a
// level may raise the unlock; advancing moves the level number and, past the last level, wraps it
// and switches on the key of the next mode. Sums stop at the ends of the int range.
struct UnlockCase {
  int current;
  int unlockBefore;
  int unlockAfter;
};

class Unlock : public ::testing::TestWithParam<UnlockCase> {};

TEST_P(Unlock, OnlyTheHighestUnlockedLevelUnlocksTheNext) {
  const UnlockCase c = GetParam();
  for (auto mode : {progress::CareerKeys(), progress::ParkingKeys(), progress::HalloweenKeys()}) {
    // A new store for each mode, so values left by one cannot make the next pass.
    runtime::MemoryPrefs prefs;
    prefs.SetInt(mode.current, c.current);
    prefs.SetInt(mode.unlock, c.unlockBefore);
    progress::UnlockAfterCompletion(prefs, mode);
    EXPECT_EQ(prefs.GetInt(mode.unlock), c.unlockAfter) << mode.unlock;
  }
}

// The unlock moves only when both numbers are equal: 19 and 19 give 20, replaying 3 with 7
// unlocked leaves 7, and 5 with 4 unlocked leaves 4.
INSTANTIATE_TEST_SUITE_P(Levels, Unlock,
                         ::testing::Values(UnlockCase{0, 0, 1}, UnlockCase{19, 19, 20},
                                           UnlockCase{3, 7, 7}, UnlockCase{5, 4, 4}));

// Absent keys read as 0, so level 0 equals unlock 0 and the unlock becomes 1.
TEST(Unlock, AFreshStoreUnlocksLevelOne) {
  runtime::MemoryPrefs prefs;
  progress::UnlockAfterCompletion(prefs, progress::CareerKeys());
  EXPECT_EQ(prefs.GetInt(keys::Level_Unlock), 1);
}

TEST(NextLevel, AdvancesAndHandsTheUnlockToTheCurrentLevel) {
  runtime::MemoryPrefs prefs;
  prefs.SetInt(keys::Level_Number, 4);
  prefs.SetInt(keys::Level_Unlock, 9);
  progress::AdvanceToNextLevel(prefs, progress::CareerKeys(), 20, keys::Parking);
  EXPECT_EQ(prefs.GetInt(keys::Level_Number), 5);
  // Current_Level receives the unlock, 9, not the new level number, 5.
  EXPECT_EQ(prefs.GetInt(keys::Current_Level), 9);
  EXPECT_FALSE(prefs.HasKey(keys::Parking));
}

TEST(NextLevel, AfterTheLastLevelWrapsToZeroAndUnlocksTheNextMode) {
  runtime::MemoryPrefs prefs;
  // With 20 levels the last index is 19; 19 + 1 reaches the count and wraps.
  prefs.SetInt(keys::Level_Number, 19);
  progress::AdvanceToNextLevel(prefs, progress::CareerKeys(), 20, keys::Parking);
  EXPECT_EQ(prefs.GetInt(keys::Level_Number), 0);
  EXPECT_EQ(prefs.GetInt(keys::Parking), 1);

  prefs.SetInt(keys::LevelPark_Number, 19);
  progress::AdvanceToNextLevel(prefs, progress::ParkingKeys(), 20, keys::free);
  EXPECT_EQ(prefs.GetInt(keys::LevelPark_Number), 0);
  EXPECT_EQ(prefs.GetInt(keys::free), 1);
}

TEST(Coins, PaymentsGoBelowZeroButNeverWrap) {
  runtime::MemoryPrefs prefs;
  prefs.SetInt(keys::coinAmount, 40);
  progress::AddCoins(prefs, -100);
  EXPECT_EQ(prefs.GetInt(keys::coinAmount), -60);
  prefs.SetInt(keys::coinAmount, 2147483000);
  // The sum would be 2147487000, above the int maximum, so it stops at 2147483647.
  progress::AddCoins(prefs, 4000);
  EXPECT_EQ(prefs.GetInt(keys::coinAmount), 2147483647);
}

// The unlock and the next level at the top of the int range: the counters stay at the limit,
// and the next level past the last one still wraps to level 0.
TEST(Counters, TheLevelCountersNeverWrapEither) {
  runtime::MemoryPrefs prefs;
  prefs.SetInt(keys::Current_Level, 2147483647);
  prefs.SetInt(keys::Level_Unlock, 2147483647);
  progress::UnlockAfterCompletion(prefs, progress::CareerKeys());
  EXPECT_EQ(prefs.GetInt(keys::Level_Unlock), 2147483647);

  // The step stops at the maximum, which is still past 20, so the wrap to 0 holds.
  prefs.SetInt(keys::Level_Number, 2147483647);
  progress::AdvanceToNextLevel(prefs, progress::CareerKeys(), 20, keys::Parking);
  EXPECT_EQ(prefs.GetInt(keys::Level_Number), 0);
  EXPECT_EQ(prefs.GetInt(keys::Parking), 1);

  prefs.SetInt(keys::coinAmount, -2147483600);
  // Written as a subtraction because 2147483648 does not fit an int, so its negation would have a
  // wider type.
  EXPECT_EQ(progress::AddCoins(prefs, -100), -2147483647 - 1);
  EXPECT_EQ(progress::AddToCounter(prefs, "Anything", 5), 5) << "an absent counter counts from 0";
}

TEST(Keys, SoundSettingIsAFloatThatIntReadersNeverSee) {
  runtime::MemoryPrefs prefs;
  prefs.SetFloat(keys::SoundOn, 0.3f);
  // The stored float is not converted: an int read falls back to the default passed in.
  EXPECT_EQ(prefs.GetInt(keys::SoundOn, 1), 1);
  EXPECT_FLOAT_EQ(prefs.GetFloat(keys::SoundOn, 1), 0.3f);
  EXPECT_EQ(keys::BusOwned(5), "Bus5");
}

}  // namespace
