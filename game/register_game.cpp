/*
 * Hands the one registry that host::Classes() returns to the registration function of each area in
 * turn, so that whoever is given that registry afterwards, such as the content loader, finds the
 * whole game's classes in it.
 */
#include "game/register_game.h"

#include "actors/register_actors.h"
#include "career/register_manager.h"
#include "career/register_stops.h"
#include "foundation/startup/register_startup.h"
#include "halloween/register_halloween.h"
#include "host/bindings.h"
#include "menus/register_daily_reward.h"
#include "menus/register_garage.h"
#include "menus/register_level_selection.h"
#include "menus/register_main_menu.h"
#include "menus/register_navigation.h"
#include "menus/register_settings.h"
#include "menus/register_tutorials.h"
#include "parking/register_parking.h"
#include "services/register_ads.h"
#include "services/register_notifications.h"

namespace game {

void RegisterGameClasses() {
  // The flag turns a second call into a no-op, so nothing is registered twice. It is set before
  // the registrations run, which means that a run cut short by an exception is not repeated by a
  // later call.
  static bool done = false;
  if (done) return;
  done = true;
  host::ClassRegistry& classes = host::Classes();
  services::RegisterAdClasses(classes);
  services::RegisterNotificationClasses(classes);
  foundation::RegisterStartupClasses(classes);
  career::RegisterManagerClasses(classes);
  career::RegisterStopClasses(classes);
  actors::RegisterActorClasses(classes);
  menus::RegisterNavigationClasses(classes);
  menus::RegisterDailyRewardClasses(classes);
  menus::RegisterGarageClasses(classes);
  menus::RegisterSettingsClasses(classes);
  menus::RegisterLevelSelectionClasses(classes);
  menus::RegisterMainMenuClasses(classes);
  menus::RegisterTutorialClasses(classes);
  parking::RegisterParkingClasses(classes);
  halloween::RegisterHalloweenClasses(classes);
}

}  // namespace game
