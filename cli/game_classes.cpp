/*
 * Puts the advert, notification and startup classes into the host's shared registry on the first
 * call; the static flag makes later calls return at once.
 */
#include "cli/game_classes.h"

#include "foundation/startup/register_startup.h"
#include "host/bindings.h"
#include "services/register_ads.h"
#include "services/register_notifications.h"

namespace cli {

void RegisterGameClasses() {
  static bool done = false;
  if (done) return;
  done = true;
  host::ClassRegistry& classes = host::Classes();
  services::RegisterAdClasses(classes);
  services::RegisterNotificationClasses(classes);
  foundation::RegisterStartupClasses(classes);
}

}  // namespace cli
