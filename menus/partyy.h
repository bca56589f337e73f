// The career level-complete celebration. Showing its object hides the driving view, stops the
// music and, after a pause, opens the level-complete popup with its adverts. After career level
// 6 it also offers to unlock the parking mode for a rewarded advert.
#pragma once

#include <string_view>

#include "host/behaviour.h"
#include "host/components.h"
#include "host/ref.h"
#include "host/sequence.h"

namespace menus {

class Partyy : public host::BehaviourOf<Partyy> {
 public:
  static constexpr std::string_view kClassName = "Partyy";
  static void Bind(host::Binder<Partyy>& b);

  // The offer panel, the advert-loading overlay and its message.
  host::Ref<host::GameObject> UnlockParkingMode;
  host::Ref<host::GameObject> RewardLoading;
  host::Ref<host::Text> RewardText;

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

  // The offer panel's button.
  void ClaimParkingMode();
  // The rewarded advert was watched: the parking mode is unlocked.
  void ParkingModeUnlocked();

  // The level whose completion brings the parking-mode offer.
  static constexpr int kParkingOfferLevel = 6;

 private:
  host::Sequence LvlComp();
  host::Sequence Unlock_Parking_Mode();
};

}  // namespace menus
