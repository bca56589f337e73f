// What ties the runner's command families together: the world's actions and checks, and the
// platform's. Each family registers its own (world_actions.cpp, platform_commands.cpp,
// checks_*.cpp); the helpers they share are in commands.h.
#include "sim/commands.h"

namespace sim {

void RegisterWorldCommands() {
  RegisterWorldActions();
  RegisterObjectChecks();
  RegisterInterfaceChecks();
  RegisterPrefsChecks();
  RegisterBusChecks();
  RegisterAudioChecks();
  RegisterGameChecks();
}

void RegisterPlatformCommands() {
  RegisterPlatformActions();
  RegisterEventChecks();
  RegisterAdvertChecks();
  RegisterNotificationChecks();
}

}  // namespace sim
