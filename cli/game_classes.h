// Every behaviour class of the game, registered once before any command runs.
#pragma once

namespace cli {

void RegisterGameClasses();

}  // namespace cli
