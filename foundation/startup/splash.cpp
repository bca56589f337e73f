/*
 * Start turns off the sleep timeout and schedules Splash by the name Bind registers.
 */
#include "foundation/startup/splash.h"

#include "host/device.h"
#include "host/scene.h"

namespace foundation {

void splash::Start() {
  host::GetDevice().SetSleepTimeout(host::kSleepNever);
  Invoke("Splash", 6);
}

void splash::Splash() {
  host::scenes::Load(1);
}

}  // namespace foundation
