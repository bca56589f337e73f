/*
 * Answers lookups by parking level from constant tables: the briefing lines with their flag, and
 * the preview time. Several levels share one list of lines, which a briefing refers to rather than
 * copies; the lists are static, so a returned briefing stays valid for the whole run.
 */
#include "parking/parking_briefing.h"

#include <array>

namespace parking::briefing {

namespace {

using Lines = std::span<const std::string_view>;

constexpr std::string_view kFirst[] = {kCompleteParking, kUnderOneMinute, kGoodLuck};
constexpr std::string_view kPlain[] = {kCompleteParking, kUnderOneMinute, kHitNoObstacles};
constexpr std::string_view kHarder[] = {kGettingHarder, kCompleteParking, kUnderOneMinute,
                                        kHitNoObstacles};
constexpr std::string_view kSmart[] = {kGettingHarder, kCompleteParking, kUnderOneMinute,
                                       kSmartDriver};

// The row's position is the level number. A new level needs its row together with a larger
// kLevelCount; surplus rows don't compile, but missing ones at the end would become empty
// briefings.
constexpr std::array<Briefing, kLevelCount> kBriefings{{
    {kFirst, false},   // 0
    {kPlain, true},    // 1
    {kPlain, false},   // 2
    {kPlain, true},    // 3
    {kHarder, false},  // 4
    {kPlain, true},    // 5
    {kHarder, false},  // 6
    {kPlain, true},    // 7
    {kSmart, false},   // 8
    {kPlain, false},   // 9
    {kHarder, false},  // 10
    {kPlain, false},   // 11
    {kHarder, false},  // 12
    {kPlain, false},   // 13
    {kHarder, false},  // 14
    {kPlain, false},   // 15
    {kHarder, false},  // 16
    {kPlain, false},   // 17
    {kHarder, false},  // 18
    {kPlain, false},   // 19
}};

constexpr std::array<double, 5> kPreviewSeconds{3.5, 5.5, 6, 5.5, 9.5};

}  // namespace

Briefing ForLevel(int level) {
  if (level < 0 || level >= kLevelCount) return {Lines{}, false};
  return kBriefings[static_cast<std::size_t>(level)];
}

std::optional<double> PreviewSeconds(int level) {
  // Bounded by this table's own length, not by kLevelCount: level 4 gives 9.5, while level 5 has a
  // briefing but no preview time.
  if (level < 0 || level >= static_cast<int>(kPreviewSeconds.size())) return std::nullopt;
  return kPreviewSeconds[static_cast<std::size_t>(level)];
}

}  // namespace parking::briefing
