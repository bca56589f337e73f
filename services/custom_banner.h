// The promotional panel: while it is shown the medium rectangle replaces the standard banner,
// and when it goes away the standard banner comes back. With `Disable` set it closes itself 2 s
// after it is shown. Its two buttons open the store pages of two promoted games.
#pragma once

#include <string>
#include <string_view>

#include "host/behaviour.h"
#include "host/sequence.h"

namespace services {

class CustomBanner : public host::BehaviourOf<CustomBanner> {
 public:
  static constexpr std::string_view kClassName = "CustomBanner";
  static void Bind(host::Binder<CustomBanner>& b);

  // The panel hides itself 2 seconds after it is shown.
  bool Disable = false;
  // Configuration from the scene: the store pages of the two promoted games.
  std::string promoGameAURL;
  std::string promoGameBURL;

  void OnEnable() override;
  void OnDisable() override;

  void linkPromoGameA();
  void linkPromoGameB();

 private:
  host::Sequence DelayDisable();
};

}  // namespace services
