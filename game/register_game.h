// Every behaviour class of the game, registered once before a world is made.
#pragma once

namespace game {

void RegisterGameClasses();

}  // namespace game
