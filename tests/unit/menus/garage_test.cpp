// The garage page: browsing the buses round in both directions, the stand's heights, buying
// with coins, unlocking with rewarded adverts (also ones completed after the player moved on or
// left the menu) and choosing the bus; and the menu's shared rewarded unlock sequence.
#include <gtest/gtest.h>
#include "tests/support/ad_manager.h"
#include "tests/support/game_world.h"

#include <string>
#include <vector>

#include "foundation/prefs_keys.h"
#include "host/behaviour.h"
#include "host/bindings.h"
#include "host/components.h"
#include "host/prefs.h"
#include "host/scene.h"
#include "menus/bus_selection_new.h"
#include "menus/register_garage.h"
#include "menus/rewarded_unlock.h"
#include "runtime/world.h"
#include "services/admob_manager.h"

namespace {

using menus::BusSelectionNew;
using runtime::AdSlot;
using services::AdmobManager;

// Scene numbers are positions in the list that Make() hands to Start(): 0 is "Start", 1 is
// "MainMenu", 2 is "New City1". Reordering that list means changing these too.
constexpr int kFirstScene = 0;
constexpr int kMainMenu = 1;
constexpr int kCareerScene = 2;
// Starting height of the models. Back's half steps are counted from here: 600.5 after one raise,
// 601 after two.
constexpr float kModelHeight = 600;

// The menu controller as far as the garage sees it: the shared overlay, its message and the
// coin texts of the opening and mode pages.
class PopUpMenusStandIn : public host::BehaviourOf<PopUpMenusStandIn> {
 public:
  // The menu code cannot refer to this C++ type, which is local to the tests, so the class name
  // and the bound field names below are what it goes by. They have to stay spelled as they are.
  static constexpr std::string_view kClassName = "PopUpMenus";
  static void Bind(host::Binder<PopUpMenusStandIn>& b) {
    b.Field("RewardLoadingScreen", &PopUpMenusStandIn::RewardLoadingScreen);
    b.Field("Message", &PopUpMenusStandIn::Message);
    b.Field("Coinsshow", &PopUpMenusStandIn::Coinsshow);
    b.Field("Coinsmode", &PopUpMenusStandIn::Coinsmode);
    b.Instance("instance", &instance);
  }
  // The instance is set in Start, so the overlay functions have a controller to work on only after
  // the menu scene has run a frame; OpenMenu() runs two.
  void Start() override { instance = this; }
  static inline host::Ref<PopUpMenusStandIn> instance;
  host::Ref<host::GameObject> RewardLoadingScreen;
  host::Ref<host::Text> Message;
  host::Ref<host::Text> Coinsshow;
  host::Ref<host::Text> Coinsmode;
};

// Another screen of the menu that unlocks with the shared sequence in its usual form.
class UnlockScreen : public host::BehaviourOf<UnlockScreen> {
 public:
  static constexpr std::string_view kClassName = "UnlockScreen";
  static void Bind(host::Binder<UnlockScreen>&) {}
  // Granted is the handler the sequence subscribes after the loading wait. With
  // KeepOverlayWhileShowing the overlay stays up during an advert, so closing it is left to
  // Granted.
  void Unlock() {
    StartSequence(menus::RewardedUnlock(services::RewardHandler::Of(*this, &UnlockScreen::Granted),
                                        menus::RewardedUnlockEnd::KeepOverlayWhileShowing));
  }
  void Granted() {
    ++granted;
    menus::ShowRewardOverlay(false);
    // The handler takes itself off the event. Otherwise the next advert completed anywhere in the
    // menu would raise the count again, and the handler count would not return to zero.
    AdmobManager::UnsubscribeFromRewardedAdCompletedEvent(this, &UnlockScreen::Granted);
  }
  int granted = 0;
};

// The main menu's objects the garage page is wired to.
struct Menu {
  // Plain pointers into the current menu scene, which do not keep the objects alive. Each load of
  // the menu replaces the whole struct, so a pointer copied out before a reload must not be used
  // after it.
  host::GameObject* overlay = nullptr;
  host::Text* message = nullptr;
  host::Text* coinsShow = nullptr;
  host::Text* coinsMode = nullptr;
  UnlockScreen* unlockScreen = nullptr;
  BusSelectionNew* garage = nullptr;
  // Indexed by bus from 0, unlike prices, notices and rewardNo below, where bus n sits at index n
  // - 1.
  std::vector<host::GameObject*> models;
  std::vector<host::GameObject*> specs;
  std::vector<host::GameObject*> prices;  // buses 1 to 5
  std::vector<host::Text*> notices;       // buses 1 to 5
  std::vector<host::Text*> rewardNo;      // buses 1 to 5
  host::Text* coins = nullptr;
  host::GameObject* buyPanel = nullptr;
  host::GameObject* warning = nullptr;
  host::GameObject* busIns = nullptr;
};

class Garage : public test_support::GameWorld {
 protected:
  void SetUp() override {
    standIns.Add<PopUpMenusStandIn>();
    standIns.Add<UnlockScreen>();
    GameWorld::SetUp();
  }

  // The run starts in the first scene with the ad manager and goes on to the main menu.
  void Make() {
    // The menu builder runs at every load of the scene, not just the first, and refills `menu`
    // each time. That is why tests that leave and come back can go on using garage() and the menu
    // fields.
    Start({{"Start",
            [](runtime::World& w) { test_support::AddAdManager(*w.CreateObject("Ads", nullptr)); }},
           {"MainMenu", [this](runtime::World& w) { menu = BuildMenu(w); }},
           {"New City1", nullptr}},
          kFirstScene);
    Seconds(1);
    OpenMenu();
  }
  // Also used by tests to return to the menu after leaving it. The two frames let the load happen
  // and the new page start before a test touches it.
  void OpenMenu() {
    host::scenes::Load(kMainMenu);
    Frames(2);
  }

  // Builds the scene by hand and wires the page's fields directly, as the scene data would.
  // Everything is wired before the function returns, so the page finds its references set when its
  // first frame comes.
  Menu BuildMenu(runtime::World& w) {
    Menu m;
    host::GameObject* canvas = w.CreateObject("Canvas", nullptr);
    auto* controller = canvas->AddComponent<PopUpMenusStandIn>();
    m.overlay = w.CreateObject("RewardLoadingScreen", canvas);
    // Hidden from the start, so a test that finds the overlay active knows the unlock sequence
    // raised it.
    m.overlay->SetActive(false);
    m.message = TextOn(w, "Message", canvas);
    m.coinsShow = TextOn(w, "Coinsshow", canvas);
    m.coinsMode = TextOn(w, "Coinsmode", canvas);
    controller->RewardLoadingScreen = m.overlay;
    controller->Message = m.message;
    controller->Coinsshow = m.coinsShow;
    controller->Coinsmode = m.coinsMode;
    m.unlockScreen = w.CreateObject("LevelSelection", canvas)->AddComponent<UnlockScreen>();

    host::GameObject* page = w.CreateObject("Garage", canvas);
    auto* g = page->AddComponent<BusSelectionNew>();
    for (int bus = 0; bus < BusSelectionNew::kBusCount; ++bus) {
      host::GameObject* model = w.CreateObject("Model" + std::to_string(bus), nullptr);
      // Each model gets its own x and a z of -3, so a test can tell that Next and Back change the
      // height and leave the other two coordinates alone.
      model->transform().SetPosition({static_cast<float>(bus), kModelHeight, -3});
      // Only model 0 and panel 0 start active, which matches a page that opens with both of its
      // indices at 0.
      model->SetActive(bus == 0);
      m.models.push_back(model);
      g->busModels.emplace_back(model);
    }
    // The number of panels can differ from the number of buses; the page takes its own count from
    // the length of specs.
    for (int panel = 0; panel < specPanels; ++panel) {
      host::GameObject* details = w.CreateObject("Details" + std::to_string(panel), page);
      details->SetActive(panel == 0);
      m.specs.push_back(details);
      g->specs.emplace_back(details);
    }
    // Starts at 1 because the first bus has no price, notice or advert text. Bus n is therefore
    // pushed at index n - 1.
    for (int bus = 1; bus < BusSelectionNew::kBusCount; ++bus) {
      m.prices.push_back(w.CreateObject("Price" + std::to_string(bus), page));
      m.notices.push_back(TextOn(w, "Notice" + std::to_string(bus), page));
      m.rewardNo.push_back(TextOn(w, "RewardNo" + std::to_string(bus), page));
      g->rewardNo.emplace_back(m.rewardNo.back());
    }
    // The page has a separate field for each price instead of a list, so the order here decides
    // which label belongs to which bus: prices[0] for bus 1 up to prices[4] for bus 5.
    g->yelPrice = m.prices[0];
    g->redPrice = m.prices[1];
    g->Price4 = m.prices[2];
    g->Price5 = m.prices[3];
    g->Price6 = m.prices[4];
    // These field names count from one while bus indices count from zero: bus2 is the notice of
    // the bus at index 1, and bus6 that of index 5.
    g->bus2 = m.notices[0];
    g->bus3 = m.notices[1];
    g->bus4 = m.notices[2];
    g->bus5 = m.notices[3];
    g->bus6 = m.notices[4];
    m.coins = TextOn(w, "Coinrshow", page);
    g->Coinrshow = m.coins;
    m.buyPanel = w.CreateObject("BuyBuuton", page);
    g->BuyBuuton = m.buyPanel;
    host::Text* warning = TextOn(w, "WarningText", page);
    m.warning = &warning->gameObject();
    m.warning->SetActive(false);
    g->WarningText = warning;
    // Stands outside the page, with no parent. The first Next removes it, so it must be a separate
    // object and not one of the models.
    m.busIns = w.CreateObject("BusIns", nullptr);
    g->BusIns = m.busIns;
    m.garage = g;
    return m;
  }

  static host::Text* TextOn(runtime::World& w, const std::string& name, host::GameObject* parent) {
    return w.CreateObject(name, parent)->AddComponent<host::Text>();
  }

  BusSelectionNew& garage() { return *menu.garage; }
  // A positive step presses Next that many times, a negative one Back, and zero does nothing.
  // Browse(-2) from bus 0 goes 5, then 4.
  void Browse(int step) {
    for (; step > 0; --step) garage().Next();
    for (; step < 0; ++step) garage().Back();
  }
  float Height(int bus) {
    return menu.models[static_cast<std::size_t>(bus)]->transform().position().y;
  }
  // Reads the stored value and not the page, so it also tells what survives a reload of the menu.
  int Owned(int bus) { return prefs.GetInt(keys::BusOwned(bus)); }
  // The one model on show, -1 when there is none or more than one.
  int ModelOnShow() {
    // The value -2 marks "more than one" and is kept apart from -1, "none yet", so a third active
    // model is not mistaken for the first. With models 1, 3 and 5 active, shown goes 1, -2, -2 and
    // the result is -1.
    int shown = -1;
    for (std::size_t i = 0; i < menu.models.size(); ++i)
      if (menu.models[i]->activeSelf()) shown = shown == -1 ? static_cast<int>(i) : -2;
    return shown < 0 ? -1 : shown;
  }
  // The price label (1 to 5) on show, 0 for none, -1 for more than one.
  int PriceOnShow() {
    // Zero means "none yet" here, so a label at index i is reported as i + 1. A second active
    // label gives -1, and further ones leave it there.
    int shown = 0;
    for (std::size_t i = 0; i < menu.prices.size(); ++i)
      if (menu.prices[i]->activeSelf()) shown = shown == 0 ? static_cast<int>(i) + 1 : -1;
    return shown;
  }
  // Valid for buses 1 to 5 only; bus 0 has no text, and its index would wrap round to a huge
  // number.
  std::string RewardNo(int bus) { return menu.rewardNo[static_cast<std::size_t>(bus - 1)]->text(); }

  // The garage's unlock button, the loading wait, the advert on screen.
  void AskForAdvert() {
    // The extra tenth of a second carries the clock past the loading wait, so on return the
    // sequence has tried to show its advert. The overlay's own close is still to come at that
    // point.
    garage().watchAdToUnlock();
    Seconds(menus::kRewardedLoadWait + 0.1);
  }
  // The player watches the rewarded advert on screen to the end.
  void Watch() {
    // The reward comes before the close, as when a player watches to the end, and the frames after
    // it let the completed event reach its handlers. A failed ASSERT leaves only this helper; the
    // calling test goes on.
    ASSERT_TRUE(services->ads().Reward());
    services->ads().Close();
    Frames(2);
  }
  // Both rewarded kinds are emptied, so neither can serve a request. Tests that want adverts back
  // later refill only the plain rewarded slot.
  void NoAdverts() {
    services->ads().SetFill(AdSlot::Rewarded, false);
    services->ads().SetFill(AdSlot::RewardedInterstitial, false);
  }
  // Another page of the menu asks for a rewarded advert and the player watches it.
  void AdvertWatchedElsewhere() {
    // Goes straight to the ad manager and subscribes nothing, so any handler that runs on
    // completion must have been left over from an earlier attempt.
    AdmobManager& ads = *AdmobManager::Instance;
    ads.RequestRewarded();
    Seconds(1);
    ASSERT_TRUE(ads.IsRewardLoaded);
    ads.ShowRewardedAd();
    Watch();
  }

  // Read while the menu is built, so a test that wants another number must set it before Make().
  int specPanels = BusSelectionNew::kBusCount;
  Menu menu;
};

TEST_F(Garage, ThePageOpensOnTheFirstBusOwnedWithTheBalanceShown) {
  prefs.SetInt(keys::coinAmount, 750);
  // A stored selection of 4 does not decide where the page opens; it still starts at bus 0. Bus 0
  // also becomes owned merely by opening the page.
  prefs.SetInt(keys::selectedBus, 4);
  Make();
  EXPECT_EQ(BusSelectionNew::instance.get(), &garage());
  EXPECT_EQ(garage().BusIndexx, 0);
  EXPECT_EQ(Owned(0), 1);
  EXPECT_EQ(menu.coins->text(), "750");
  EXPECT_FALSE(menu.buyPanel->activeSelf());
  EXPECT_EQ(PriceOnShow(), 0);
  EXPECT_EQ(garage().adToWatch(), 0);
}

TEST_F(Garage, BrowsingShowsEachBusWithItsPriceNoticeAndAdvertCount) {
  Make();
  for (int bus = 1; bus < BusSelectionNew::kBusCount; ++bus) {
    SCOPED_TRACE(bus);
    garage().Next();
    EXPECT_EQ(garage().BusIndexx, bus);
    EXPECT_EQ(ModelOnShow(), bus);
    // Browsing alone already writes this key. Choosing a bus writes a different one,
    // keys::SelectedBus, whose name differs only in its capital letter.
    EXPECT_EQ(prefs.GetInt(keys::selectedBus), bus);
    EXPECT_EQ(PriceOnShow(), bus);
    EXPECT_TRUE(menu.buyPanel->activeSelf());
    for (int n = 1; n < BusSelectionNew::kBusCount; ++n)
      EXPECT_EQ(menu.notices[static_cast<std::size_t>(n - 1)]->gameObject().activeSelf(), n == bus);
    // The adverts needed grow with the bus: 3 for bus 1, 4 for bus 2, up to 7 for bus 5.
    EXPECT_EQ(garage().adToWatch(), bus + 2);
  }
  // Bus 0 is owned: no buy panel, and the notice and count of the bus before it stay.
  garage().Next();
  EXPECT_EQ(ModelOnShow(), 0);
  EXPECT_FALSE(menu.buyPanel->activeSelf());
  EXPECT_EQ(PriceOnShow(), 0);
  EXPECT_TRUE(menu.notices[4]->gameObject().activeSelf());
  EXPECT_EQ(garage().adToWatch(), 7);
}

TEST_F(Garage, NextAndBackGoRoundAtBothEnds) {
  Make();
  garage().Back();
  EXPECT_EQ(garage().BusIndexx, 5) << "before the first bus comes the last";
  EXPECT_EQ(garage().specIndex, 5);
  EXPECT_EQ(ModelOnShow(), 5);
  EXPECT_TRUE(menu.specs[5]->activeSelf());
  EXPECT_FALSE(menu.specs[0]->activeSelf());
  garage().Next();
  EXPECT_EQ(garage().BusIndexx, 0) << "after the last bus comes the first";
  EXPECT_EQ(garage().specIndex, 0);
  EXPECT_EQ(ModelOnShow(), 0);
  EXPECT_TRUE(menu.specs[0]->activeSelf());
  EXPECT_FALSE(menu.specs[5]->activeSelf());
}

TEST_F(Garage, ThePanelsGoRoundByTheirOwnNumber) {
  // With four panels, five Next presses take the panel through 1, 2, 3, 0, 1 while the bus reaches
  // 5. Two Back presses then give panel 0, then 3, and bus 4, then 3.
  specPanels = 4;
  Make();
  Browse(5);
  EXPECT_EQ(garage().BusIndexx, 5);
  EXPECT_EQ(garage().specIndex, 1);
  Browse(-2);
  EXPECT_EQ(garage().BusIndexx, 3);
  EXPECT_EQ(garage().specIndex, 3);
  for (int panel = 0; panel < 4; ++panel)
    EXPECT_EQ(menu.specs[static_cast<std::size_t>(panel)]->activeSelf(), panel == 3) << panel;
}

TEST_F(Garage, NextPutsTheModelOnTheStandAndBackRaisesItByAHalf) {
  Make();
  garage().Next();
  EXPECT_FLOAT_EQ(Height(1), BusSelectionNew::kStandHeight);
  host::Vec3 at = menu.models[1]->transform().position();
  EXPECT_FLOAT_EQ(at.x, 1);
  EXPECT_FLOAT_EQ(at.z, -3);
  garage().Back();
  EXPECT_FLOAT_EQ(Height(0), kModelHeight + 0.5F) << "Back raises from where the model stands";

  // Six Back presses come round to the same model, another half higher.
  Browse(-6);
  // The six presses visit 5, 4, 3, 2, 1 and 0, so model 0 goes from 600.5 to 601 and model 5 from
  // 600 to 600.5. The next Back raises model 5 to 601.
  EXPECT_EQ(ModelOnShow(), 0);
  EXPECT_FLOAT_EQ(Height(0), kModelHeight + 1.0F);
  EXPECT_FLOAT_EQ(menu.models[0]->transform().position().x, 0);
  Browse(-1);
  EXPECT_FLOAT_EQ(Height(5), kModelHeight + 1.0F) << "passed once on the way round";
  garage().Next();
  EXPECT_FLOAT_EQ(Height(0), BusSelectionNew::kStandHeight);
}

TEST_F(Garage, TheFirstNextRemovesTheShowroomBusAndBackLeavesIt) {
  Make();
  garage().Back();
  // A frame passes before the reference is read, so that a removal would have taken effect.
  // Without it the check would pass even if Back did remove the bus.
  Frames(1);
  EXPECT_TRUE(garage().BusIns) << "Back leaves it";
  garage().Next();
  Frames(1);
  EXPECT_FALSE(garage().BusIns);
  garage().Next();  // nothing left to remove
  EXPECT_EQ(garage().BusIndexx, 1);
}

// A balance that just covers the price buys the bus; one coin less shows the warning.
TEST_F(Garage, BuyingWithCoinsAtAndJustBelowThePrice) {
  struct Case {
    int bus;
    int balance;
    bool bought;
    int after;
  };
  // The columns are bus, balance, bought and balance afterwards. The 9001 case leaves 1 coin,
  // which shows that the price is subtracted and the balance is not just cleared. Zero and
  // negative balances must be refused unchanged.
  const std::vector<Case> cases = {
      {1, 5000, true, 0}, {1, 4999, false, 4999}, {2, 8000, true, 0},  {2, 7999, false, 7999},
      {3, 9001, true, 1}, {4, 9999, false, 9999}, {5, 12000, true, 0}, {5, 11999, false, 11999},
      {1, 0, false, 0},   {1, -20, false, -20},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.bus) + " with " + std::to_string(c.balance));
    // The stored values outlive each Make(), so a bus bought in one case would still be owned in
    // the next. Without this reset the 4999 case would find bus 1 already bought.
    for (int bus = 0; bus < BusSelectionNew::kBusCount; ++bus) prefs.SetInt(keys::BusOwned(bus), 0);
    Make();
    Browse(c.bus);
    // Written after browsing, so the purchase has to use the stored balance at the moment of the
    // call and not one read when the bus came on show.
    prefs.SetInt(keys::coinAmount, c.balance);
    garage().BuyBusses();
    EXPECT_EQ(prefs.GetInt(keys::coinAmount), c.after);
    EXPECT_EQ(Owned(c.bus), c.bought ? 1 : 0);
    EXPECT_EQ(menu.warning->activeSelf(), !c.bought);
    EXPECT_EQ(menu.buyPanel->activeSelf(), !c.bought);
    EXPECT_EQ(PriceOnShow(), c.bought ? 0 : c.bus);
    if (c.bought) {
      const std::string shown = std::to_string(c.after);
      // A purchase must refresh three texts: the garage's own and the two that belong to the menu
      // controller.
      EXPECT_EQ(menu.coins->text(), shown);
      EXPECT_EQ(menu.coinsShow->text(), shown);
      EXPECT_EQ(menu.coinsMode->text(), shown);
    }
    // The warning goes with the next bus.
    garage().Next();
    EXPECT_FALSE(menu.warning->activeSelf());
  }
}

TEST_F(Garage, TheFirstBusCannotBeBoughtAndAnOwnedOneShowsNoPrice) {
  prefs.SetInt(keys::coinAmount, 100000);
  prefs.SetInt(keys::BusOwned(2), 1);
  Make();
  // The page is still on bus 0 here. The balance would cover the price of another bus, so
  // unchanged coins show that nothing was sold, and no warning appears either.
  garage().BuyBusses();
  EXPECT_EQ(prefs.GetInt(keys::coinAmount), 100000);
  EXPECT_FALSE(menu.warning->activeSelf());
  Browse(2);
  EXPECT_FALSE(menu.buyPanel->activeSelf());
  EXPECT_EQ(PriceOnShow(), 0);
}

TEST_F(Garage, ChoosingWritesTheBusOnShowOwnedOrNot) {
  Make();
  // Two Back presses from bus 0 end on bus 4, which nobody has bought. The choice is stored all
  // the same and does not make the bus owned.
  Browse(-2);
  garage().SelectedBus();
  EXPECT_EQ(prefs.GetInt(keys::SelectedBus), 4);
  EXPECT_EQ(Owned(4), 0);
}

TEST_F(Garage, ThreeAdvertsUnlockTheSecondBus) {
  Make();
  garage().Next();
  for (const char* left : {"2", "1", "0"}) {
    SCOPED_TRACE(left);
    AskForAdvert();
    EXPECT_TRUE(menu.overlay->activeSelf());
    EXPECT_EQ(menu.message->text(), "Wait! Ad is loading");
    Watch();
    EXPECT_EQ(RewardNo(1), left);
    EXPECT_EQ(menu.message->text(), "Reward granted!");
    EXPECT_FALSE(menu.overlay->activeSelf());
    // The handler unsubscribes after every advert, not only after the last, so each round has to
    // subscribe afresh.
    EXPECT_EQ(AdmobManager::RewardedAdCompletedHandlerCount(), 0u);
    // The attempt's own close comes a second after the show; the next one starts after it.
    Seconds(menus::kOverlayCloseWait);
  }
  EXPECT_EQ(Owned(1), 1);
  EXPECT_FALSE(menu.buyPanel->activeSelf());
  EXPECT_EQ(PriceOnShow(), 0);
}

TEST_F(Garage, TheAdvertCountStartsAgainWhenThePlayerComesBack) {
  Make();
  Browse(3);
  EXPECT_EQ(garage().adToWatch(), 5);
  for (int i = 0; i < 3; ++i) {
    AskForAdvert();
    Watch();
  }
  EXPECT_EQ(RewardNo(3), "2");
  garage().Next();
  garage().Back();
  // The three adverts watched had brought the count from 5 to 2. Showing the bus again resets it
  // to 5, so the next advert leaves 4 and not 1, and four watched in all do not unlock the bus.
  EXPECT_EQ(garage().adToWatch(), 5);
  EXPECT_EQ(RewardNo(3), "2") << "the text waits for the next advert";
  AskForAdvert();
  Watch();
  EXPECT_EQ(RewardNo(3), "4");
  EXPECT_EQ(Owned(3), 0);

  // Leaving the menu loses the count too.
  host::scenes::Load(kCareerScene);
  Frames(2);
  OpenMenu();
  Browse(3);
  EXPECT_EQ(garage().adToWatch(), 5);
}

TEST_F(Garage, WithoutAnAdvertTheOverlayClosesQuietlyAndTheHandlerWaits) {
  Make();
  NoAdverts();
  garage().Next();
  AskForAdvert();
  EXPECT_EQ(menu.message->text(), "Wait! Ad is loading") << "this page says nothing more";
  EXPECT_TRUE(menu.overlay->activeSelf());
  Seconds(menus::kOverlayCloseWait);
  EXPECT_FALSE(menu.overlay->activeSelf());
  EXPECT_EQ(menu.message->text(), "Wait! Ad is loading");
  EXPECT_EQ(RewardNo(1), "");
  // The handler is subscribed even though no advert came, and stays until some rewarded advert
  // completes.
  EXPECT_EQ(AdmobManager::RewardedAdCompletedHandlerCount(), 1u);
  // Asking again does not subscribe twice.
  AskForAdvert();
  Seconds(menus::kOverlayCloseWait);
  EXPECT_EQ(AdmobManager::RewardedAdCompletedHandlerCount(), 1u);
}

TEST_F(Garage, AnAdvertShownClosesTheOverlayAfterASecondAnyway) {
  Make();
  garage().Next();
  AskForAdvert();
  ASSERT_EQ(services->ads().fullScreenOnScreen(), AdSlot::Rewarded);
  // The garage's form of the sequence closes the overlay on a timer without looking whether an
  // advert is on screen. The advert still counts when it is watched later: 3 becomes 2.
  Seconds(menus::kOverlayCloseWait);
  EXPECT_FALSE(menu.overlay->activeSelf());
  Watch();
  EXPECT_EQ(RewardNo(1), "2");
}

// The handler left from an attempt without advert counts the next advert watched anywhere in
// the menu, for whichever bus is on show by then.
TEST_F(Garage, AnAdvertCompletedAfterThePlayerMovedOnCountsForTheBusOnShow) {
  Make();
  NoAdverts();
  garage().Next();
  AskForAdvert();
  Seconds(menus::kOverlayCloseWait);
  garage().Next();  // bus 2: four adverts
  services->ads().SetFill(AdSlot::Rewarded, true);
  AdvertWatchedElsewhere();
  // Bus 1 asked for the advert but gets nothing. The handler looks at the bus on show when the
  // advert completes, so bus 2 goes from 4 to 3.
  EXPECT_EQ(RewardNo(1), "");
  EXPECT_EQ(RewardNo(2), "3");
  EXPECT_EQ(garage().adToWatch(), 3);
  EXPECT_EQ(menu.message->text(), "Reward granted!");
  EXPECT_EQ(AdmobManager::RewardedAdCompletedHandlerCount(), 0u);
}

TEST_F(Garage, AnAdvertCompletedOnTheFirstBusGrantsNothingButSaysSo) {
  Make();
  NoAdverts();
  garage().Next();
  AskForAdvert();
  Seconds(menus::kOverlayCloseWait);
  // From bus 1 this leads to bus 0, which has no advert count to lower. The handler still runs,
  // reports a reward and leaves the event.
  garage().Back();
  services->ads().SetFill(AdSlot::Rewarded, true);
  AdvertWatchedElsewhere();
  for (int bus = 1; bus < BusSelectionNew::kBusCount; ++bus) {
    EXPECT_EQ(RewardNo(bus), "") << bus;
    EXPECT_EQ(Owned(bus), 0) << bus;
  }
  EXPECT_EQ(menu.message->text(), "Reward granted!");
  EXPECT_EQ(AdmobManager::RewardedAdCompletedHandlerCount(), 0u);
}

TEST_F(Garage, AHandlerLeftWhenTheMenuWasLeftIsDroppedNotCalled) {
  Make();
  NoAdverts();
  Browse(5);
  AskForAdvert();
  Seconds(menus::kOverlayCloseWait);
  ASSERT_EQ(AdmobManager::RewardedAdCompletedHandlerCount(), 1u);
  host::scenes::Load(kCareerScene);
  Frames(2);
  OpenMenu();
  // The same bus is on show again, so an advert wrongly counted by the new page would show as "6"
  // in its text and in adToWatch().
  Browse(5);  // the new page shows the same bus
  services->ads().SetFill(AdSlot::Rewarded, true);
  AdvertWatchedElsewhere();
  EXPECT_EQ(RewardNo(5), "") << "the page of the earlier visit is gone, the new one never asked";
  EXPECT_EQ(garage().adToWatch(), 7);
  EXPECT_EQ(AdmobManager::RewardedAdCompletedHandlerCount(), 0u);
}

// The shared sequence in the form the other menu screens use.
TEST_F(Garage, TheUsualUnlockSaysAdNotAvailableAndClosesASecondLater) {
  Make();
  NoAdverts();
  menu.unlockScreen->Unlock();
  EXPECT_TRUE(menu.overlay->activeSelf());
  EXPECT_EQ(menu.message->text(), "Wait! Ad is loading");
  // Stops 0.2 seconds short of the wait to show that nothing is subscribed yet; the 0.3 seconds
  // that follow end 0.1 past it.
  Seconds(menus::kRewardedLoadWait - 0.2);
  EXPECT_EQ(AdmobManager::RewardedAdCompletedHandlerCount(), 0u) << "not before five seconds";
  Seconds(0.3);
  EXPECT_EQ(menu.message->text(), "Ad not available");
  EXPECT_TRUE(menu.overlay->activeSelf());
  EXPECT_EQ(AdmobManager::RewardedAdCompletedHandlerCount(), 1u);
  Seconds(menus::kOverlayCloseWait);
  EXPECT_FALSE(menu.overlay->activeSelf());
  EXPECT_EQ(menu.unlockScreen->granted, 0);

  // The handler left waiting takes the next advert, asked for by the garage.
  services->ads().SetFill(AdSlot::Rewarded, true);
  garage().Next();
  AskForAdvert();
  Watch();
  // One completed advert serves both subscribers: the unlock screen's leftover handler and the one
  // the garage has just added.
  EXPECT_EQ(menu.unlockScreen->granted, 1);
  EXPECT_EQ(RewardNo(1), "2");
}

TEST_F(Garage, TheUsualUnlockKeepsTheOverlayWhileTheAdvertIsOnScreen) {
  Make();
  menu.unlockScreen->Unlock();
  Seconds(menus::kRewardedLoadWait + 0.1);
  ASSERT_EQ(services->ads().fullScreenOnScreen(), AdSlot::Rewarded);
  // Longer than the wait after which the garage's form closes its overlay, so the two forms can be
  // told apart here.
  Seconds(3);
  EXPECT_TRUE(menu.overlay->activeSelf());
  EXPECT_EQ(menu.message->text(), "Wait! Ad is loading");
  Watch();
  EXPECT_EQ(menu.unlockScreen->granted, 1);
  EXPECT_FALSE(menu.overlay->activeSelf());
}

TEST(GarageRegistration, TheClassItsOperationsAndInstanceByName) {
  // A registry of its own, so the check needs no world and sees just what RegisterGarageClasses
  // adds.
  host::ClassRegistry registry;
  menus::RegisterGarageClasses(registry);
  const host::ClassInfo* info = registry.Find("BusSelectionNew");
  ASSERT_NE(info, nullptr);
  EXPECT_EQ(info->instanceName, "instance");
  for (const char* op :
       {"Next", "Back", "Specs", "BuyBusses", "SelectedBus", "watchAdToUnlock", "unlocked_bus"})
    EXPECT_NE(info->FindOp(op), nullptr) << op;
  for (const char* field : {"BusIndexx", "specIndex", "busModels", "specs", "Coinrshow",
                            "BuyBuuton", "WarningText", "bus2", "bus6", "yelPrice", "redPrice",
                            "Price4", "Price5", "Price6", "rewardNo", "BusPosition", "BusIns"})
    EXPECT_NE(info->FindField(field), nullptr) << field;
  // The remaining advert count must not be reachable as a field by name; the tests read it through
  // adToWatch().
  EXPECT_EQ(info->FindField("AdToWatch"), nullptr);
}

}  // namespace
