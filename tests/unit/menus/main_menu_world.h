// The main menu laid out in code on the shared game world: the controller on the menu canvas
// with every page, text and overlay it is wired to, the three level selection screens and the
// mode page. The first scene carries the ad manager when a test asks for it; the scene list
// goes on with the career, parking and Halloween scenes (empty here).
#pragma once

#include <gtest/gtest.h>
#include "tests/support/ad_manager.h"
#include "tests/support/game_world.h"

#include <string>
#include <utility>
#include <vector>

#include "host/components.h"
#include "host/scene.h"
#include "menus/level_selection.h"
#include "menus/mode_selection.h"
#include "menus/pop_up_menus.h"
#include "menus/rewarded_unlock.h"
#include "runtime/services/services.h"
#include "runtime/world.h"
#include "services/admob_manager.h"

namespace main_menu_test {

// These numbers are positions in the scene list that Make builds, so they must follow its order: 0
// is Startup, 1 is MainMenu. The gameplay scenes come after, with New City1 at 2, the index
// LeaveMenu loads.
inline constexpr int kFirstScene = 0;
inline constexpr int kMainMenu = 1;
// Sets the number of selection markers on the career screen and again on the parking screen; the
// Halloween screen takes its own, shorter count.
inline constexpr int kLevels = 20;
inline constexpr int kHalloweenLevels = 10;

// Which pages are switched on when the menu scene comes up.
struct Layout {
  // BuildMenu reads these flags while the menu scene is being built, so a test sets them before
  // Make or OpenMenu. A change made later has no effect until the scene is loaded again.
  bool mainMenuPopup = true;
  bool missionMenu = false;
  bool levelSelectionScreen = false;
  bool modeSelection = false;
  bool levelSelectionHalloween = false;
  bool parkingScreen = false;
};

// The scene's objects.
struct Menu {
  // Plain pointers to objects created through the runtime world, so nothing here owns them. They
  // belong to one build of the menu scene: each BuildMenu returns a full new set, and LeaveMenu
  // resets them to null.
  host::GameObject* canvas = nullptr;
  menus::PopUpMenus* controller = nullptr;
  host::Canvas* canvasComponent = nullptr;
  host::GameObject* mainMenuPopup = nullptr;
  host::GameObject* missionMenu = nullptr;
  host::GameObject* levelSelectionScreen = nullptr;
  host::GameObject* levelSelectionHalloween = nullptr;
  host::GameObject* parkingScreen = nullptr;
  host::GameObject* modePage = nullptr;
  host::GameObject* exitpopup = nullptr;
  host::GameObject* exitpanel = nullptr;
  host::GameObject* loadingscreen = nullptr;
  host::GameObject* videoNotAvailable = nullptr;
  host::GameObject* coinMove = nullptr;
  host::GameObject* levelTexts = nullptr;
  host::GameObject* levelTextP = nullptr;
  host::GameObject* overlay = nullptr;
  host::Text* message = nullptr;
  host::Text* coinsshow = nullptr;
  host::Text* coinsmode = nullptr;
  host::Text* coinsReward = nullptr;
  host::Text* coinLevelSelection = nullptr;
  host::Text* careerBox = nullptr;
  host::Text* parkingBox = nullptr;
  host::Camera* confetiCam = nullptr;
  host::AudioSource* buttonSound = nullptr;
  // The selection markers of the career, parking and Halloween screens.
  std::vector<host::Image*> careerGreen;
  std::vector<host::Image*> parkingGreen;
  std::vector<host::Image*> halloweenGreen;
  // The mode page.
  menus::ModeSelection* modes = nullptr;
  host::GameObject* freeLock = nullptr;
  host::GameObject* parkingLock = nullptr;
  host::GameObject* packLock = nullptr;
  host::Text* freeAd = nullptr;
  host::Text* parkingAd = nullptr;
  host::Text* packAd = nullptr;
  host::GameObject* granted = nullptr;
};

// Tests derive from this fixture, adjust `layout`, `rateUs` and any preferences first, then call
// Make. After that they act on `menu.controller` and read the results through the other `menu`
// pointers, which refer to the same objects the controller is wired to.
class MainMenuWorld : public test_support::GameWorld {
 protected:
  // The run starts in the first scene (with the ad manager, whose first interstitial is in hand
  // after 6 s) and goes on to the menu. `scenes` cuts the scene list short.
  void Make(bool withAds = true, int scenes = 5) {
    // The lambda for MainMenu captures the fixture rather than a finished menu, so the objects are
    // built when the scene loads and `menu` is refilled at that moment.
    std::vector<test_support::FunctionScenes::Entry> list = {
        {"Startup",
         [withAds](runtime::World& w) {
           if (withAds) test_support::AddAdManager(*w.CreateObject("AdManager", nullptr));
         }},
        {"MainMenu", [this](runtime::World& w) { menu = BuildMenu(w); }},
        {"New City1", nullptr},
        {"Parking Mode", nullptr},
        {"Halloween", nullptr}};
    // Keeps the first `scenes` entries: 3 leaves Startup, MainMenu and New City1. At least 2 are
    // needed because OpenMenu loads index 1, and at least 3 if the test calls LeaveMenu.
    list.resize(static_cast<std::size_t>(scenes));
    Start(std::move(list), kFirstScene);
    if (withAds) Seconds(6);
    OpenMenu();
  }
  // Also serves to come back after LeaveMenu. Pointers copied out of `menu` before the reload
  // belong to the earlier build and must be fetched again.
  void OpenMenu() {
    host::scenes::Load(kMainMenu);
    Frames(2);
  }
  void LeaveMenu() {
    host::scenes::Load(2);
    Frames(2);
    // Cleared only after the scene change has had its frames, so a test that still reads `menu`
    // finds null instead of an object from the scene it left.
    menu = Menu{};
  }

  static host::GameObject* Page(runtime::World& w, const std::string& name, host::GameObject* at,
                                bool shown) {
    host::GameObject* o = w.CreateObject(name, at);
    o->SetActive(shown);
    return o;
  }
  static host::Text* TextOn(runtime::World& w, const std::string& name, host::GameObject* at) {
    return w.CreateObject(name, at)->AddComponent<host::Text>();
  }
  // Markers are created in level order, so entry k belongs to level k. None is switched off here;
  // which ones show afterwards is up to the screen's own code.
  static std::vector<host::Image*> Markers(runtime::World& w, host::GameObject* at, int n) {
    std::vector<host::Image*> out;
    for (int k = 0; k < n; ++k)
      out.push_back(w.CreateObject("Green" + std::to_string(k), at)->AddComponent<host::Image>());
    return out;
  }
  // Wraps each raw pointer in the reference type the component fields hold, keeping length and
  // order, so index k still means level k.
  template <class T>
  static std::vector<host::Ref<T>> Refs(const std::vector<T*>& items) {
    return {items.begin(), items.end()};
  }

  Menu BuildMenu(runtime::World& w) {
    Menu m;
    // The canvas comes up once it is wired, as a loaded scene's objects do.
    m.canvas = w.CreateObject("Canvas", nullptr);
    m.canvas->SetActive(false);
    m.canvasComponent = m.canvas->AddComponent<host::Canvas>();
    m.buttonSound = m.canvas->AddComponent<host::AudioSource>();
    m.buttonSound->clip = host::AudioClip{"click", 0.2};

    m.mainMenuPopup = Page(w, "MainMenuPopup", m.canvas, layout.mainMenuPopup);
    m.missionMenu = Page(w, "MissionMenu", m.canvas, layout.missionMenu);

    m.levelSelectionScreen = Page(w, "LevelSelectionScreen", m.canvas, layout.levelSelectionScreen);
    m.careerGreen = Markers(w, m.levelSelectionScreen, kLevels);
    auto* career = m.levelSelectionScreen->AddComponent<menus::LevelSelection>();
    // Only the selection markers are wired on the three level screens. Their button, lock and
    // label lists are left as the components declare them, so tests on this layout can't check
    // which levels are unlocked.
    career->GreenSelector = Refs(m.careerGreen);

    m.parkingScreen = Page(w, "LevelSelectionParking", m.canvas, layout.parkingScreen);
    m.parkingGreen = Markers(w, m.parkingScreen, kLevels);
    auto* parking = m.parkingScreen->AddComponent<menus::LevelSelectionParking>();
    parking->GreenSelector = Refs(m.parkingGreen);

    m.levelSelectionHalloween =
        Page(w, "levelSelectionHalloween", m.canvas, layout.levelSelectionHalloween);
    m.halloweenGreen = Markers(w, m.levelSelectionHalloween, kHalloweenLevels);
    auto* halloween = m.levelSelectionHalloween->AddComponent<menus::LevelSelectionHalloween>();
    halloween->GreenSelector = Refs(m.halloweenGreen);

    m.modePage = Page(w, "ModeSelection", m.canvas, layout.modeSelection);
    m.modes = m.modePage->AddComponent<menus::ModeSelection>();
    // The three locks start shown and Granted starts hidden, so a lock found off, or Granted found
    // on, was switched by code that ran after this build.
    m.freeLock = Page(w, "FreeLock", m.modePage, true);
    m.parkingLock = Page(w, "ParkingLock", m.modePage, true);
    m.packLock = Page(w, "PackLock", m.modePage, true);
    m.freeAd = TextOn(w, "freeAd", m.modePage);
    m.parkingAd = TextOn(w, "ParkingAd", m.modePage);
    m.packAd = TextOn(w, "PackAd", m.modePage);
    m.granted = Page(w, "Granted", m.modePage, false);
    m.modes->FreeLock = m.freeLock;
    m.modes->ParkingLock = m.parkingLock;
    m.modes->PackLock = m.packLock;
    m.modes->freeAd = m.freeAd;
    m.modes->ParkingAd = m.parkingAd;
    m.modes->PackAd = m.packAd;
    m.modes->Granted = m.granted;

    // The last argument is the state each object has before the controller runs. An expectation
    // that merely repeats this state can't show that the controller touched the object.
    m.exitpopup = Page(w, "Exitpopup", m.canvas, false);
    m.exitpanel = Page(w, "exitpanel", m.canvas, true);
    m.loadingscreen = Page(w, "loadingscreen", m.canvas, false);
    m.videoNotAvailable = Page(w, "VideoNotAvailable", m.canvas, true);
    m.coinMove = Page(w, "CoinMove", m.canvas, true);
    m.levelTexts = Page(w, "LevelTexts", m.canvas, false);
    m.careerBox = TextOn(w, "CareerBoxtext", m.levelTexts);
    m.levelTextP = Page(w, "LevelTextP", m.canvas, false);
    m.parkingBox = TextOn(w, "ParkingBoxtext", m.levelTextP);
    m.overlay = Page(w, "RewardLoadingScreen", m.canvas, false);
    m.message = TextOn(w, "Message", m.overlay);
    m.coinsshow = TextOn(w, "Coinsshow", m.mainMenuPopup);
    m.coinsmode = TextOn(w, "Coinsmode", m.modePage);
    m.coinsReward = TextOn(w, "CoinsReward", m.canvas);
    m.coinLevelSelection = TextOn(w, "CoinLevelSelection", m.canvas);
    // Has no parent, unlike the pages, so switching the canvas on or off doesn't reach the camera.
    m.confetiCam = w.CreateObject("ConfetiCam", nullptr)->AddComponent<host::Camera>();

    // Added after the pages exist, since its fields point at them. A new controller field needs an
    // object created above, an assignment here and, if tests read it, an entry in Menu.
    auto* c = m.canvas->AddComponent<menus::PopUpMenus>();
    c->ButtonSound = m.buttonSound;
    c->MainMenuPopup = m.mainMenuPopup;
    c->MissionMenu = m.missionMenu;
    c->LevelSelectionScreen = m.levelSelectionScreen;
    c->levelSelectionHalloween = m.levelSelectionHalloween;
    c->Exitpopup = m.exitpopup;
    c->exitpanel = m.exitpanel;
    c->loadingscreen = m.loadingscreen;
    c->ModeSelection = m.modePage;
    c->Coinsshow = m.coinsshow;
    c->Coinsmode = m.coinsmode;
    c->CoinsReward = m.coinsReward;
    c->CoinLevelSelection = m.coinLevelSelection;
    c->VideoNotAvailable = m.videoNotAvailable;
    c->CoinMove = m.coinMove;
    c->CareerBoxtext = m.careerBox;
    c->LevelTexts = m.levelTexts;
    c->ParkingBoxtext = m.parkingBox;
    c->LevelTextP = m.levelTextP;
    c->ConfetiCam = m.confetiCam;
    c->RewardLoadingScreen = m.overlay;
    c->Message = m.message;
    c->RateUsAddress = rateUs;
    m.controller = c;
    // Must stay the last step. The components above are added first and given their fields
    // afterwards, so an active canvas would expose them half wired.
    m.canvas->SetActive(true);
    return m;
  }

  // Advert helpers. The rewarded advert on screen is watched to the end.
  void Watch() {
    // A rewarded advert must already be on screen, and the reward has to come before the close. A
    // failed assertion returns from this helper only, skipping the close and the frames, while the
    // calling test carries on.
    ASSERT_TRUE(services->ads().Reward());
    services->ads().Close();
    Frames(2);
  }
  // Both rewarded slots are switched together, since either one left on could still supply an
  // advert.
  void NoAdverts() {
    services->ads().SetFill(runtime::AdSlot::Rewarded, false);
    services->ads().SetFill(runtime::AdSlot::RewardedInterstitial, false);
  }
  // Only restores the fill; no advert is requested here.
  void Adverts() {
    services->ads().SetFill(runtime::AdSlot::Rewarded, true);
    services->ads().SetFill(runtime::AdSlot::RewardedInterstitial, true);
  }
  // Another page of the menu asks for a rewarded advert and the player watches it.
  void AdvertWatchedElsewhere() {
    // Dereferences the ad manager's instance, so the test must have called Make with adverts on.
    services::AdmobManager& ads = *services::AdmobManager::Instance;
    ads.RequestRewarded();
    // Gives the request time to complete. The check below then stops the helper before it tries to
    // show an advert that hasn't loaded.
    Seconds(1);
    ASSERT_TRUE(ads.IsRewardLoaded);
    ads.ShowRewardedAd();
    Watch();
  }
  // Counts lines, not occurrences: a line holding the text twice adds one. The match is by
  // substring, so searching for "Level 1" also counts a line with "Level 10".
  int LogCount(const std::string& text) const {
    int n = 0;
    for (const auto& l : world->logLines())
      if (l.find(text) != std::string::npos) ++n;
    return n;
  }
  // The newest entry is taken with back(), so at least one scene must have been loaded before the
  // call.
  std::string LastScene() const { return LoadedScenes().back(); }

  Layout layout;
  // Copied into the controller during BuildMenu, so a test that wants another address sets it
  // before the menu scene loads.
  std::string rateUs = "https://example.org/store/busgame";
  Menu menu;
};

}  // namespace main_menu_test
