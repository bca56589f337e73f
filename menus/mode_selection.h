// The main menu's mode page: which modes are still locked, and their unlock by rewarded adverts
// watched while the menu stays loaded (the free mode 5, the parking mode 3, the pack of both
// and bus 1 six). The counts start again on every visit of the menu.
#pragma once

#include <string_view>

#include "host/behaviour.h"
#include "host/components.h"
#include "host/ref.h"
#include "host/sequence.h"

namespace menus {

class ModeSelection : public host::BehaviourOf<ModeSelection> {
 public:
  static constexpr std::string_view kClassName = "ModeSelection";
  static void Bind(host::Binder<ModeSelection>& b);

  // Set when the object starts.
  static inline host::Ref<ModeSelection> ins;

  // Adverts to watch on a fresh visit.
  static constexpr int kFreeAdverts = 5;
  static constexpr int kParkingAdverts = 3;
  static constexpr int kPackAdverts = 6;
  // The bus the pack makes owned.
  static constexpr int kPackBus = 1;

  host::Ref<host::GameObject> FreeLock;
  host::Ref<host::GameObject> ParkingLock;
  host::Ref<host::GameObject> PackLock;
  // Adverts still to watch, under each button.
  host::Ref<host::Text> freeAd;
  host::Ref<host::Text> ParkingAd;
  host::Ref<host::Text> PackAd;
  // The reward notice the ad manager shows with every rewarded advert.
  host::Ref<host::GameObject> Granted;

  void Start() override;
  void OnDestroy() override;

  // Each lock shows while its mode is locked.
  void UpdateUI();
  void UnlockFreeMode();
  void UnlockParkingMode();
  void UnclockPack();
  // Rewarded-advert handlers: one advert fewer to watch.
  void FreeModeUnlocked();
  void ParkingModeUnlocked();
  void PackUnlocked();

  int freeLeft() const { return free; }
  int parkLeft() const { return park; }
  int packLeft() const { return pack; }

 private:
  host::Sequence Unlock_free_mode();
  host::Sequence Unlock_Parking_Mode();
  host::Sequence Unlock_Pack();
  // The steps every handler ends with.
  void RewardGranted(void (ModeSelection::*handler)());

  int free = kFreeAdverts;
  int park = kParkingAdverts;
  int pack = kPackAdverts;
};

}  // namespace menus
