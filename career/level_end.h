// How a career or a parking level ends. The operations are the bus trigger handler's
// (TriggerEnter::CompLevel and TriggerEnter::TrafficFailure, defined in career/level_end.cpp): the
// drop-off, the bus wash, the level-8 pick-up, the "LevelComplete" volume and the passenger walkers
// all complete through CompLevel; the "transport" volume fails the level. In the parking mode the
// parking spot's volume completes through TriggerEnter::ParkingComplete and a hurdle fails through
// TriggerEnter::ParkingLevelFail.
#pragma once

#include <string_view>

namespace career::level_end {

// Coins paid by each completion. The stopwatch's time reward comes on top, paid by the
// level-end screen when the stopwatch stops.
inline constexpr int kCompletionCoins = 1000;
inline constexpr std::string_view kCompletionCoinsText = "1000";
// The bus rolls out after the completion.
inline constexpr float kCompletionDrag = 5;

// A parking completion pays the coins picked up on top of these, and brakes the bus harder.
inline constexpr int kParkingCompletionCoins = 1000;
inline constexpr float kParkingCompletionDrag = 6;
// LvlComp1: the bus is held this long after the completion, the popup comes this long later.
inline constexpr double kParkingHoldSeconds = 3;
inline constexpr double kParkingPopupSeconds = 4;

}  // namespace career::level_end
