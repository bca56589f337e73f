/*
 * Hands the settings panel's behaviour type to the caller's registry.
 */
#include "menus/register_settings.h"

#include "menus/slider_settings.h"

namespace menus {

void RegisterSettingsClasses(host::ClassRegistry& registry) {
  registry.Add<SliderSettings>();
}

}  // namespace menus
