// The parking briefings: the lines each parking level types into the briefing box, whether the
// level turns to rain as its briefing begins, and how long its course preview stays up. The
// typing is the shared briefing typer's (foundation/briefing_typer.h); the texts are here.
#pragma once

#include <optional>
#include <span>
#include <string_view>

namespace parking::briefing {

// Parking levels 0 to 19 (shown as 1 to 20).
inline constexpr int kLevelCount = 20;

// The lines, each exactly as it is typed.
inline constexpr std::string_view kCompleteParking = " Complete the Parking.\n";            // A
inline constexpr std::string_view kUnderOneMinute = " Complete under 1 minute.\n";          // B
inline constexpr std::string_view kGettingHarder = " Parking challenge getting harder.\n";  // C
inline constexpr std::string_view kHitNoObstacles = " Hit no obstacles.";                   // D
inline constexpr std::string_view kGoodLuck = " Good luck for your first parking.";         // E
inline constexpr std::string_view kSmartDriver = " Be a smart driver\n";                    // F

struct Briefing {
  std::span<const std::string_view> lines;  // appended one after another
  bool rain;                                // the sky turns to rain as the briefing begins
};

// The level's briefing; no lines and no rain outside 0 to 19.
Briefing ForLevel(int level);

// How long the level's preview stays up; none from level 5 on (and below 0).
std::optional<double> PreviewSeconds(int level);

}  // namespace parking::briefing
