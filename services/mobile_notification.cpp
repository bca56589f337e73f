/*
 * Start delegates at once to ScheduleParkingReminder and keeps no state.
 */
#include "services/mobile_notification.h"

#include "services/schedule_notification.h"

namespace services {

void MobileNotification::Start() {
  ScheduleParkingReminder();
}

}  // namespace services
