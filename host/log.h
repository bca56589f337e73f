// The host log: diagnostic lines for developers, never shown to the player. The career
// manager switches it off when it wakes; the front ends read it.
#pragma once

#include <string_view>

namespace host {

void Log(std::string_view line);
void SetLogEnabled(bool enabled);
bool LogEnabled();

}  // namespace host
