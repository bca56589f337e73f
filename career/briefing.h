// The career briefings: the objectives each level types into the objective panel when its intro
// ends, whether the level then turns to rain, and the next objective the info panel shows after
// the level's first stop. The typing and the info panel live on the career manager
// (GamePlayManager::objectext, typed by foundation/briefing_typer.h; ShowObj2, CheckInfo); the
// texts are here.
#pragma once

#include <span>
#include <string_view>

#include "foundation/briefing_typer.h"

namespace career::briefing {

// Seconds between two typed objective lines (the shared briefing typer's).
inline constexpr double kLineInterval = typer::kLineInterval;

struct Briefing {
  std::span<const std::string_view> lines;  // appended one after another
  bool rain;                                // the level turns to rain after its last line
};

// The level's briefing; no lines outside 0 to 19.
Briefing ForLevel(int level);

// The level's next objective; empty outside 0 to 19.
std::string_view NextObjective(int level);

}  // namespace career::briefing
