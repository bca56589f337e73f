/*
 * Hands four behaviour classes to the registry by type; each is listed by hand, so a new one needs
 * its own line.
 */
#include "services/register_ads.h"

#include "services/admob_manager.h"
#include "services/custom_banner.h"
#include "services/firebase_manager.h"
#include "services/interstitial_low.h"

namespace services {

void RegisterAdClasses(host::ClassRegistry& registry) {
  registry.Add<FirebaseManager>();
  registry.Add<AdmobManager>();
  registry.Add<InterstitialLow>();
  registry.Add<CustomBanner>();
}

}  // namespace services
