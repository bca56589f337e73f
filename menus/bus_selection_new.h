// The garage page of the main menu: the six buses one at a time on the showroom stand with
// their details panels, buying a bus with coins or unlocking it with rewarded adverts,
// and choosing the bus to drive.
#pragma once

#include <string_view>
#include <vector>

#include "host/behaviour.h"
#include "host/components.h"
#include "host/ref.h"

namespace menus {

class BusSelectionNew : public host::BehaviourOf<BusSelectionNew> {
 public:
  static constexpr std::string_view kClassName = "BusSelectionNew";
  static void Bind(host::Binder<BusSelectionNew>& b);

  // Set when the object starts.
  static inline host::Ref<BusSelectionNew> instance;

  // The bus on show (0 to 5) and the details panel on show.
  int BusIndexx = 0;
  int specIndex = 0;
  // One model per bus on the stand, index = bus number; the details panels.
  std::vector<host::Ref<host::GameObject>> busModels;
  std::vector<host::Ref<host::GameObject>> specs;
  // The coin balance on this page.
  host::Ref<host::Text> Coinrshow;
  // The buy panel, shown for a bus not yet owned.
  host::Ref<host::GameObject> BuyBuuton;
  // Shown when the coins do not suffice.
  host::Ref<host::Text> WarningText;
  // The notices of buses 1 to 5.
  host::Ref<host::Text> bus2;
  host::Ref<host::Text> bus3;
  host::Ref<host::Text> bus4;
  host::Ref<host::Text> bus5;
  host::Ref<host::Text> bus6;
  // The price labels of buses 1 to 5.
  host::Ref<host::GameObject> yelPrice;
  host::Ref<host::GameObject> redPrice;
  host::Ref<host::GameObject> Price4;
  host::Ref<host::GameObject> Price5;
  host::Ref<host::GameObject> Price6;
  // Entry k - 1: the adverts still to watch for bus k.
  std::vector<host::Ref<host::Text>> rewardNo;
  // Laid out by the scene; only BusIns is used: the first Next destroys it.
  host::Ref<host::GameObject> play;
  host::Ref<host::GameObject> buy;
  host::Ref<host::GameObject> unlockbus;
  host::Ref<host::GameObject> mainCam;
  host::Ref<host::GameObject> BusPosition;
  host::Ref<host::GameObject> BusIns;

  void Start() override;
  void OnDestroy() override;

  void Next();
  void Back();
  // The buy panel and price label of the bus on show.
  void Specs();
  // Buys the bus on show with coins.
  void BuyBusses();
  // The bus on show becomes the one to drive.
  void SelectedBus();
  // Asks for a rewarded advert towards the bus on show.
  void watchAdToUnlock();
  // A rewarded advert was watched.
  void unlocked_bus();

  // The adverts still to watch for the bus on show.
  int adToWatch() const { return AdToWatch; }

  static constexpr int kBusCount = 6;
  // Price in coins and adverts to unlock, by bus number (bus 0 is owned from the start).
  static constexpr int kPrice[kBusCount] = {0, 5000, 8000, 9000, 10000, 12000};
  static constexpr int kAdverts[kBusCount] = {0, 3, 4, 5, 6, 7};
  // The stand's height, where Next places the model on show.
  static constexpr float kStandHeight = 653;
  // How far Back raises the model on show.
  static constexpr float kBackRaise = 0.5F;

 private:
  // Buses 1 to 5 have a price, a price label, a notice and an advert count.
  static bool ForSale(int bus) { return bus >= 1 && bus < kBusCount; }
  void Browse(int step);
  host::Ref<host::GameObject>& PriceLabel(int bus);
  host::Ref<host::Text>& Notice(int bus);

  int AdToWatch = 0;
};

}  // namespace menus
