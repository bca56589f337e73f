// Every key of the player's saved progress, spelled once. Behaviours read a key when they need
// its value and write it when the value changes; no other code spells a key.
#pragma once

#include <string>
#include <string_view>

namespace keys {

// Coins.
inline constexpr std::string_view coinAmount = "coinAmount";

// Career: the level to play, the highest playable, the one being played.
inline constexpr std::string_view Level_Number = "Level_Number";
inline constexpr std::string_view Level_Unlock = "Level_Unlock";
inline constexpr std::string_view Current_Level = "Current_Level";

// Parking.
inline constexpr std::string_view LevelPark_Number = "LevelPark_Number";
inline constexpr std::string_view LevelPark_Unlock = "LevelPark_Unlock";
inline constexpr std::string_view Current_LevelP = "Current_LevelP";

// Halloween.
inline constexpr std::string_view Level_Number_H = "Level_Number_H";
inline constexpr std::string_view Level_Unlock_H = "Level_Unlock_H";
inline constexpr std::string_view Current_Level_H = "Current_Level_H";

// Modes and the hand-over between scenes.
inline constexpr std::string_view Parking = "Parking";
inline constexpr std::string_view free = "free";
inline constexpr std::string_view FromMainMenu = "FromMainMenu";
inline constexpr std::string_view park = "park";
inline constexpr std::string_view Free = "Free";
inline constexpr std::string_view PlayedLevel = "PlayedLevel";

// Garage.
inline constexpr std::string_view SelectedBus = "SelectedBus";
inline constexpr std::string_view selectedBus = "selectedBus";
// "Bus0" ... "Bus5": 1 when the bus is owned.
inline std::string BusOwned(int bus) {
  return "Bus" + std::to_string(bus);
}

// Settings.
inline constexpr std::string_view controls = "controls";
inline constexpr std::string_view SoundOn = "SoundOn";
inline constexpr std::string_view MusicOn = "MusicOn";

// Level timing and fuel.
inline constexpr std::string_view Min = "Min";
inline constexpr std::string_view Sec = "Sec";
inline constexpr std::string_view InFuel = "InFuel";

// Daily reward.
inline constexpr std::string_view currentEnergy = "currentEnergy";
inline constexpr std::string_view CurrentEnergy = "CurrentEnergy";
inline constexpr std::string_view rewardReady = "rewardReady";
inline constexpr std::string_view nextEnergyTime = "nextEnergyTime";
inline constexpr std::string_view lastEnergyTime = "lastEnergyTime";
// The main menu's prize calendar keeps its own claim state: the day last claimed (1 to its
// number of days; 0 or absent: none yet) and the local date and time of that claim.
inline constexpr std::string_view DailyRewardsLastDay = "DailyRewards_LastDay";
inline constexpr std::string_view DailyRewardsLastClaim = "DailyRewards_LastClaim";

// Tutorials, onboarding and the career info panel.
inline constexpr std::string_view Tutorial = "Tutorial";
inline constexpr std::string_view OnBoardCareer = "OnBoardCareer";
inline constexpr std::string_view OnBoardParking = "OnBoardParking";
inline constexpr std::string_view Information_No = "Information_No";

// Start-up and connection.
inline constexpr std::string_view PrivacyAccepted = "PrivacyAccepted";
inline constexpr std::string_view Offline = "Offline";

}  // namespace keys
