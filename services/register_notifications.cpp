/*
 * A single Add call puts MobileNotification into the registry passed in.
 */
#include "services/register_notifications.h"

#include "services/mobile_notification.h"

namespace services {

void RegisterNotificationClasses(host::ClassRegistry& registry) {
  registry.Add<MobileNotification>();
}

}  // namespace services
