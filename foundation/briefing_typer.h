// The briefing typer the level managers share: a timed sequence that appends a level's briefing
// lines to its briefing box one after another, the first at once and each further one a fixed
// interval after the one before.
#pragma once

#include <functional>
#include <span>
#include <string_view>

#include "host/components.h"
#include "host/ref.h"
#include "host/sequence.h"

namespace typer {

// Seconds between two typed briefing lines.
inline constexpr double kLineInterval = 0.5;

// Types `lines` into `box`, which is emptied first. The lines must outlive the sequence (the
// briefing tables are constants). `current` is asked after each wait: once it answers false the
// typing stops there (a restarted briefing ends the one before); `done` runs after the last line.
// Either function may be empty.
host::Sequence TypeLines(host::Ref<host::Text> box, std::span<const std::string_view> lines,
                         std::function<bool()> current = {}, std::function<void()> done = {});

}  // namespace typer
