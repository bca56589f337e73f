// The saved-progress rules that several modes share: unlocking after a completed level,
// advancing to the next level, and coin payments.
#pragma once

#include <string_view>

#include "host/prefs.h"

namespace progress {

// The keys one mode keeps its levels under.
struct ModeKeys {
  std::string_view number;   // the level to play
  std::string_view unlock;   // the highest playable level
  std::string_view current;  // the level being played
};

ModeKeys CareerKeys();
ModeKeys ParkingKeys();
ModeKeys HalloweenKeys();

// After a completed level: the unlock key goes up by one only when the level played is the
// highest unlocked one; replaying an earlier level unlocks nothing.
void UnlockAfterCompletion(host::PrefsStore& prefs, const ModeKeys& mode);

// The next-level button: the stored number goes up by one, the current-level key takes the
// unlock key's value, and past the last of `levelCount` levels the number wraps to 0 and the
// next mode's flag is set to 1.
void AdvanceToNextLevel(host::PrefsStore& prefs, const ModeKeys& mode, int levelCount,
                        std::string_view nextModeFlag);

// Adds `amount` (negative: takes) to the saved int counter under `key` and returns the new
// value. Every addition to a saved counter goes through here: a sum past the int range stays at
// its limit instead of wrapping.
int AddToCounter(host::PrefsStore& prefs, std::string_view key, int amount);

// Adds (or with a negative amount takes) coins and returns the new balance; the balance has no
// lower bound but the int range.
int AddCoins(host::PrefsStore& prefs, int amount);

}  // namespace progress
