/*
 * Browses a row of bus models and unlocks them for coins or for watched adverts. Next and Back go
 * through Browse, which moves BusIndexx, swaps the visible model and details panel, and calls
 * Specs to match the price labels and buy button to the ownership saved in the preferences.
 * BuyBusses and unlocked_bus both end in that same ownership key, so they write it first and then
 * call Specs, which reads it back. Start has to run first, as it makes bus 0 owned and draws the
 * first state.
 */
#include "menus/bus_selection_new.h"

#include <cstddef>
#include <string>

#include "foundation/prefs_keys.h"
#include "foundation/progress.h"
#include "host/missing_reference.h"
#include "host/prefs.h"
#include "host/scene.h"
#include "menus/rewarded_unlock.h"
#include "services/admob_manager.h"

namespace menus {

namespace {

// The entry `index` of a list laid out by the scene.
template <class T>
T& Entry(std::vector<host::Ref<T>>& list, int index, const char* what) {
  // A bad index raises the same error as an empty handle in the list, so either one ends only the
  // running callback. The negative test comes before the cast to an unsigned type.
  if (index < 0 || static_cast<std::size_t>(index) >= list.size())
    host::ThrowMissingReference(what);
  return *list[static_cast<std::size_t>(index)];
}

// One step forwards or backwards through `count` entries, round at both ends.
int Wrap(int index, int step, std::size_t count, const char* what) {
  // The remainder below would divide by zero for an empty list.
  if (count == 0) host::ThrowMissingReference(what);
  const int n = static_cast<int>(count);
  // The remainder of a negative number is negative in C++, hence the second round: with 6 entries,
  // 0 - 1 gives -1, then 5, and 5 + 1 gives 0.
  return ((index + step) % n + n) % n;
}

bool Owned(int bus) {
  // A key that was never written reads as 0, so such a bus counts as not owned.
  return host::Prefs().GetInt(keys::BusOwned(bus)) == 1;
}

}  // namespace

void BusSelectionNew::Bind(host::Binder<BusSelectionNew>& b) {
  b.Field("BusIndexx", &BusSelectionNew::BusIndexx);
  b.Field("specIndex", &BusSelectionNew::specIndex);
  b.Field("busModels", &BusSelectionNew::busModels);
  b.Field("specs", &BusSelectionNew::specs);
  b.Field("Coinrshow", &BusSelectionNew::Coinrshow);
  b.Field("BuyBuuton", &BusSelectionNew::BuyBuuton);
  b.Field("WarningText", &BusSelectionNew::WarningText);
  b.Field("bus2", &BusSelectionNew::bus2);
  b.Field("bus3", &BusSelectionNew::bus3);
  b.Field("bus4", &BusSelectionNew::bus4);
  b.Field("bus5", &BusSelectionNew::bus5);
  b.Field("bus6", &BusSelectionNew::bus6);
  b.Field("yelPrice", &BusSelectionNew::yelPrice);
  b.Field("redPrice", &BusSelectionNew::redPrice);
  b.Field("Price4", &BusSelectionNew::Price4);
  b.Field("Price5", &BusSelectionNew::Price5);
  b.Field("Price6", &BusSelectionNew::Price6);
  b.Field("rewardNo", &BusSelectionNew::rewardNo);
  b.Field("play", &BusSelectionNew::play);
  b.Field("buy", &BusSelectionNew::buy);
  b.Field("unlockbus", &BusSelectionNew::unlockbus);
  b.Field("mainCam", &BusSelectionNew::mainCam);
  b.Field("BusPosition", &BusSelectionNew::BusPosition);
  b.Field("BusIns", &BusSelectionNew::BusIns);
  b.Op("Next", &BusSelectionNew::Next);
  b.Op("Back", &BusSelectionNew::Back);
  b.Op("Specs", &BusSelectionNew::Specs);
  b.Op("BuyBusses", &BusSelectionNew::BuyBusses);
  b.Op("SelectedBus", &BusSelectionNew::SelectedBus);
  b.Op("watchAdToUnlock", &BusSelectionNew::watchAdToUnlock);
  b.Op("unlocked_bus", &BusSelectionNew::unlocked_bus);
  b.Instance("instance", &instance);
}

void BusSelectionNew::Start() {
  BusIndexx = 0;
  instance = this;
  Coinrshow->SetText(std::to_string(host::Prefs().GetInt(keys::coinAmount)));
  // Must precede Specs, which then finds bus 0 owned and hides every price label and the buy
  // button.
  host::Prefs().SetInt(keys::BusOwned(0), 1);
  Specs();
}

void BusSelectionNew::OnDestroy() {
  // Compares the stored pointer without resolving the object, and leaves the handle alone if
  // another instance has since replaced this one.
  if (instance.raw() == this) instance = nullptr;
}

// Bus 1 maps to the first label. There is no range check: `bus` must be 1 to 5, so bus 0 has no
// label and kBusCount may not exceed 6. Notice has the same limits.
host::Ref<host::GameObject>& BusSelectionNew::PriceLabel(int bus) {
  host::Ref<host::GameObject>* labels[] = {&yelPrice, &redPrice, &Price4, &Price5, &Price6};
  return *labels[bus - 1];
}

host::Ref<host::Text>& BusSelectionNew::Notice(int bus) {
  host::Ref<host::Text>* notices[] = {&bus2, &bus3, &bus4, &bus5, &bus6};
  return *notices[bus - 1];
}

void BusSelectionNew::Specs() {
  if (Owned(BusIndexx)) {
    BuyBuuton->SetActive(false);
    for (int bus = 1; bus < kBusCount; ++bus) PriceLabel(bus)->SetActive(false);
    return;
  }
  // A bus neither owned nor for sale leaves the labels and button as they were.
  if (!ForSale(BusIndexx)) return;
  for (int bus = 1; bus < kBusCount; ++bus) PriceLabel(bus)->SetActive(bus == BusIndexx);
  BuyBuuton->SetActive(true);
}

void BusSelectionNew::Next() {
  Browse(+1);
}

void BusSelectionNew::Back() {
  Browse(-1);
}

void BusSelectionNew::Browse(int step) {
  const bool forwards = step > 0;
  Entry(busModels, BusIndexx, "bus model").SetActive(false);
  if (forwards && BusIns) {
    host::Destroy(BusIns.get());
    // The destroyed object stays alive until the end of the frame, so the handle would still test
    // true without this.
    BusIns = nullptr;
  }
  Entry(specs, specIndex, "details panel").SetActive(false);

  // Each index wraps by the size of its own list, so the two lists need not be equally long.
  BusIndexx = Wrap(BusIndexx, step, busModels.size(), "bus models");
  specIndex = Wrap(specIndex, step, specs.size(), "details panels");
  Entry(specs, specIndex, "details panel").SetActive(true);

  Specs();
  host::Prefs().SetInt(keys::selectedBus, BusIndexx);
  WarningText->gameObject().SetActive(false);

  host::GameObject& model = Entry(busModels, BusIndexx, "bus model");
  model.SetActive(true);
  host::Vec3 at = model.transform().position();
  at.y = forwards ? kStandHeight : at.y + kBackRaise;
  // position() returns a copy, so the new height takes effect only here; x and z are kept.
  model.transform().SetPosition(at);

  if (!ForSale(BusIndexx)) return;
  for (int bus = 1; bus < kBusCount; ++bus) Notice(bus)->gameObject().SetActive(bus == BusIndexx);
  // The count restarts on each arrival at the bus, so adverts watched before browsing away are not
  // carried over.
  AdToWatch = kAdverts[BusIndexx];
}

void BusSelectionNew::BuyBusses() {
  if (!ForSale(BusIndexx)) return;
  host::PrefsStore& prefs = host::Prefs();
  const int price = kPrice[BusIndexx];
  // In whole coins this means at least the price: at a price of 500, a balance of 500 passes and
  // 499 shows the warning.
  if (prefs.GetInt(keys::coinAmount) > price - 1) {
    const std::string balance = std::to_string(progress::AddCoins(prefs, -price));
    Coinrshow->SetText(balance);
    SetMenuText("Coinsshow", balance);
    SetMenuText("Coinsmode", balance);
    prefs.SetInt(keys::BusOwned(BusIndexx), 1);
    Specs();
  } else {
    WarningText->gameObject().SetActive(true);
  }
  Specs();
}

void BusSelectionNew::SelectedBus() {
  host::Prefs().SetInt(keys::SelectedBus, BusIndexx);
}

// The reward arrives later through unlocked_bus, which credits whichever bus BusIndexx names at
// that moment.
void BusSelectionNew::watchAdToUnlock() {
  StartSequence(RewardedUnlock(services::RewardHandler::Of(*this, &BusSelectionNew::unlocked_bus),
                               RewardedUnlockEnd::CloseAfterASecond));
}

void BusSelectionNew::unlocked_bus() {
  if (ForSale(BusIndexx)) {
    --AdToWatch;
    // The list has no entry for bus 0, so bus 1 uses entry 0.
    Entry(rewardNo, BusIndexx - 1, "advert count text").SetText(std::to_string(AdToWatch));
    // From a count of 2, the first reward shows 1 and the second shows 0 and saves the ownership.
    if (AdToWatch == 0) {
      host::Prefs().SetInt(keys::BusOwned(BusIndexx), 1);
      Specs();
    }
  }
  SetRewardMessage("Reward granted!");
  ShowRewardOverlay(false);
  // Runs after every reward, even when the bus is not for sale, and names the same object and
  // method that watchAdToUnlock handed over.
  services::AdmobManager::UnsubscribeFromRewardedAdCompletedEvent(this,
                                                                  &BusSelectionNew::unlocked_bus);
}

}  // namespace menus
