// The stop scenes' data: where the bus stands at each career stop, what a pick-up does next in
// each level, and the fuel-stop dialogue. The sequences themselves are TriggerEnter's
// (career/stop_scenes.cpp). Poses are world positions of the one city scene and rotations about
// the vertical axis; bus 1 stands slightly higher, so the five levels with fixed stops carry a
// second position for it.
#pragma once

#include <array>
#include <string_view>

#include "host/math.h"

namespace career::stops {

inline constexpr int kLevelCount = 20;
// The bus that stands higher than the others at the fixed stops.
inline constexpr int kTallBus = 1;

struct StopPose {
  bool placed = false;  // false: the bus stays where it stopped
  host::Vec3 otherBuses;
  host::Vec3 tallBus;
  bool turned = false;  // false: the bus keeps its heading
  float yaw = 0;

  host::Vec3 PositionFor(int bus) const { return bus == kTallBus ? tallBus : otherBuses; }
};

namespace detail {
constexpr StopPose Keep() {
  return {};
}
constexpr StopPose Turn(float yaw) {
  return {false, {}, {}, true, yaw};
}
constexpr StopPose Place(host::Vec3 other, host::Vec3 tall, float yaw) {
  return {true, other, tall, true, yaw};
}
}  // namespace detail

// Where the pick-up scene places the bus, by level.
inline constexpr std::array<StopPose, kLevelCount> kPickUpPoses = {
    detail::Place({492.16f, 651.85f, 683.02f}, {492.16f, 651.95f, 683.02f}, -55.71f),  // 0
    detail::Keep(),                                                                    // 1
    detail::Place({-58.54f, 651.88f, -637.24f}, {-59.31f, 651.96f, -637.19f}, 90),     // 2
    detail::Place({780.09f, 651.8f, 311.34f}, {780.09f, 651.99f, 311.34f}, 0),         // 3
    detail::Place({-154.48f, 651.83f, 400.43f}, {-154.89f, 651.83f, 400.68f}, 133),    // 4
    detail::Place({182.1f, 651.8f, 419.91f}, {182.1f, 651.99f, 419.91f}, 90),          // 5
    detail::Keep(),                                                                    // 6
    detail::Keep(),                                                                    // 7
    detail::Keep(),                                                                    // 8
    detail::Keep(),                                                                    // 9
    detail::Turn(90),                                                                  // 10
    detail::Keep(),                                                                    // 11
    detail::Keep(),                                                                    // 12
    detail::Turn(90),                                                                  // 13
    detail::Keep(),                                                                    // 14
    detail::Turn(0),                                                                   // 15
    detail::Turn(-90),                                                                 // 16
    detail::Turn(-90),                                                                 // 17
    detail::Keep(),                                                                    // 18
    detail::Turn(90),                                                                  // 19
};

// Where the drop-off scene places the bus, by level.
inline constexpr std::array<StopPose, kLevelCount> kDropOffPoses = {
    detail::Place({272.88f, 651.76f, 664.23f}, {273.91f, 652.01f, 665.25f}, -139.6f),  // 0
    detail::Keep(),                                                                    // 1
    detail::Place({248.84f, 651.8f, -364.6f}, {248.84f, 651.94f, -364.42f}, 90),       // 2
    detail::Place({531.54f, 651.8f, 527.34f}, {531.54f, 651.99f, 527.34f}, -101.7f),   // 3
    detail::Place({182.5f, 651.8f, 420.3f}, {182.5f, 651.99f, 420.3f}, 89.26f),        // 4
    detail::Place({523.96f, 651.8f, 520.99f}, {523.96f, 651.99f, 520.99f}, 78),        // 5
    detail::Keep(),                                                                    // 6
    detail::Keep(),                                                                    // 7
    detail::Keep(),                                                                    // 8
    detail::Turn(0),                                                                   // 9
    detail::Turn(123),                                                                 // 10
    detail::Keep(),                                                                    // 11
    detail::Keep(),                                                                    // 12
    detail::Turn(-90),                                                                 // 13
    detail::Keep(),                                                                    // 14
    detail::Keep(),                                                                    // 15
    detail::Keep(),                                                                    // 16
    detail::Turn(-90),                                                                 // 17
    detail::Turn(-85),                                                                 // 18
    detail::Keep(),                                                                    // 19
};

// A level outside the tables (a finished career can ask for level 20) keeps the bus as it is.
inline StopPose PoseOf(const std::array<StopPose, kLevelCount>& table, int level) {
  return level >= 0 && level < kLevelCount ? table[static_cast<std::size_t>(level)] : StopPose{};
}

// How the pick-up scene ends once the departure announcement has played.
enum class PickUpEnding : unsigned char {
  DriveOn,         // fade, hand the bus back, next objective, advert, belongings reminder
  CompleteLevel,   // the pick-up was the level's goal
  FuelRunsShort,   // the tank is nearly empty: offer the paid refuel
  WalkerFinishes,  // the boarding passengers walk aboard and finish the scene
};

inline constexpr std::array<PickUpEnding, kLevelCount> kPickUpEndings = [] {
  std::array<PickUpEnding, kLevelCount> e{};
  e.fill(PickUpEnding::WalkerFinishes);
  for (int level : {0, 2, 3, 4, 5, 10, 16, 17, 18, 19})
    e[static_cast<std::size_t>(level)] = PickUpEnding::DriveOn;
  e[8] = PickUpEnding::CompleteLevel;
  e[13] = PickUpEnding::FuelRunsShort;
  return e;
}();

inline PickUpEnding PickUpEndingOf(int level) {
  return level >= 0 && level < kLevelCount ? kPickUpEndings[static_cast<std::size_t>(level)]
                                           : PickUpEnding::WalkerFinishes;
}

// The fuel left when the pick-up of the low-fuel level ends.
inline constexpr float kLowFuel = 20;

// Fixed poses of the other stops.
struct FixedPose {
  host::Vec3 position;
  float yaw = 0;
};
inline constexpr int kFuelStationMoveLevel = 5;  // the fuel volume itself places the bus here
inline constexpr FixedPose kFuelStationPose = {{-182, 652, -340}, -90};
inline constexpr int kFuelDialogueMoveLevel = 1;  // the dialogue places the bus at the pump
inline constexpr FixedPose kFuelDialoguePose = {{711.83f, 652.15f, 443.49f}, -90.5f};
// A local pose (the checkpoint places the bus relative to its parent), for buses 0 to 5.
inline constexpr FixedPose kCheckpointPose = {{564.1f, 651.8762f, 598.63f}, -21};
inline constexpr int kBusCount = 6;
inline constexpr host::Vec3 kBusWashPosition = {-617, 652, 591};

// The fuel-stop dialogue, line by line, with the wait after each line.
struct DialogueLine {
  std::string_view text;
  double wait;
};
inline constexpr std::array<DialogueLine, 3> kFuelDialogue = {{
    {"    Hi! Please fill the tank.", 2},
    {"   Sure Sir! How many liter?", 4},
    {"   Five liter", 2},
}};

// The two passenger remarks, by level.
inline constexpr int kAirConditionerLevel = 1;  // ACtext
inline constexpr int kDrinkLevel = 4;           // DrinkText

}  // namespace career::stops
