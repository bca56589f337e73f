/*
 * Drives the main menu through the preferences. On enabling, it turns the page request a level
 * left behind into visible pages; button operations then store the chosen mode and level, and the
 * play operations load a scene by name. Start publishes the controller in the shared instance,
 * fills the coin labels and starts the career briefing. Loads go through Loadbar or LoadPosition,
 * which check the target first and only log when it does not exist.
 */
#include "menus/pop_up_menus.h"

#include <string>

#include "foundation/prefs_keys.h"
#include "host/device.h"
#include "host/log.h"
#include "host/prefs.h"
#include "host/scene.h"
#include "host/time.h"
#include "menus/level_selection.h"
#include "menus/menu_briefing.h"
#include "services/admob_manager.h"
#include "services/analytics_events.h"

namespace menus {

namespace {

namespace ev = services::analytics;

// What a level leaves in "PlayedLevel" for the menu to open.
constexpr int kToCareerLevels = 1;
// Partyy writes this same number as a plain 2 when its reward is granted, so the two must change
// together.
constexpr int kToModePage = 2;
constexpr int kToHalloweenLevels = 3;

void ShowInterstitial() {
  if (auto* ads = services::AdmobManager::Instance.get()) ads->ShowInterstitial();
}

// Compares whole names in the game's scene list, so a name that differs in one letter counts as
// absent.
bool SceneInGame(std::string_view name) {
  for (int i = 0; i < host::scenes::Count(); ++i)
    if (host::scenes::NameAt(i) == name) return true;
  return false;
}

// All three flags are written on every call, so a mode chosen earlier cannot stay set beside the
// new one. ModeClickP, for example, leaves 0, 0, 1.
void SetFlags(int fromMainMenu, int halloween, int parking) {
  host::PrefsStore& prefs = host::Prefs();
  prefs.SetInt(keys::FromMainMenu, fromMainMenu);
  prefs.SetInt(keys::Free, halloween);
  prefs.SetInt(keys::park, parking);
}

}  // namespace

void PopUpMenus::Bind(host::Binder<PopUpMenus>& b) {
  b.Field("ButtonSound", &PopUpMenus::ButtonSound);
  b.Field("MainMenuPopup", &PopUpMenus::MainMenuPopup);
  b.Field("MissionMenu", &PopUpMenus::MissionMenu);
  b.Field("LevelSelectionScreen", &PopUpMenus::LevelSelectionScreen);
  b.Field("levelSelectionHalloween", &PopUpMenus::levelSelectionHalloween);
  b.Field("Exitpopup", &PopUpMenus::Exitpopup);
  b.Field("exitpanel", &PopUpMenus::exitpanel);
  b.Field("loadingscreen", &PopUpMenus::loadingscreen);
  b.Field("ModeSelection", &PopUpMenus::ModeSelection);
  b.Field("Coinsshow", &PopUpMenus::Coinsshow);
  b.Field("Coinsmode", &PopUpMenus::Coinsmode);
  b.Field("CoinsReward", &PopUpMenus::CoinsReward);
  b.Field("CoinLevelSelection", &PopUpMenus::CoinLevelSelection);
  b.Field("VideoNotAvailable", &PopUpMenus::VideoNotAvailable);
  b.Field("CoinMove", &PopUpMenus::CoinMove);
  b.Field("CareerBoxtext", &PopUpMenus::CareerBoxtext);
  b.Field("LevelTexts", &PopUpMenus::LevelTexts);
  b.Field("ParkingBoxtext", &PopUpMenus::ParkingBoxtext);
  b.Field("LevelTextP", &PopUpMenus::LevelTextP);
  b.Field("ConfetiCam", &PopUpMenus::ConfetiCam);
  b.Field("AdLoadingScreen", &PopUpMenus::AdLoadingScreen);
  b.Field("RewardLoadingScreen", &PopUpMenus::RewardLoadingScreen);
  b.Field("Message", &PopUpMenus::Message);
  b.Field("RateUsAddress", &PopUpMenus::RateUsAddress);
  b.Field("PrivacyAddress", &PopUpMenus::PrivacyAddress);
  b.Field("OpenlinkAddress", &PopUpMenus::OpenlinkAddress);
  b.Op("MainMenu", &PopUpMenus::MainMenu);
  b.Op("PlayGame", &PopUpMenus::PlayGame);
  b.Op("MissionSelection", &PopUpMenus::MissionSelection);
  b.Op("ModeClick", &PopUpMenus::ModeClick);
  b.Op("ModeClickF", &PopUpMenus::ModeClickF);
  b.Op("ModeClickP", &PopUpMenus::ModeClickP);
  b.Op("QuitGame", &PopUpMenus::QuitGame);
  b.Op("yes", &PopUpMenus::yes);
  b.Op("Select", &PopUpMenus::Select);
  b.Op("cancel", &PopUpMenus::cancel);
  b.Op("RateUs", &PopUpMenus::RateUs);
  b.Op("privacy", &PopUpMenus::privacy);
  b.Op("Openlink", &PopUpMenus::Openlink);
  b.Op("Back", &PopUpMenus::Back);
  // Each quoted name is separate from the C++ identifier beside it, so renaming a member does not
  // rename its binding. disableobject below also passes one of these names as text.
  b.Op("disableobject", &PopUpMenus::disableobject);
  b.Op("DelayDisablecoins", &PopUpMenus::DelayDisablecoins);
  b.Op("showCoinsUpdate", &PopUpMenus::showCoinsUpdate);
  b.Op("SwitchToCamera", &PopUpMenus::SwitchToCamera);
  b.Op("SwitchToSpaceOverlay", &PopUpMenus::SwitchToSpaceOverlay);
  b.Op("LevelControler", &PopUpMenus::LevelControler);
  b.Op("LevelControlerPark", &PopUpMenus::LevelControlerPark);
  b.Op("LevelControlerHalloween", &PopUpMenus::LevelControlerHalloween);
  b.Op("playLevel", &PopUpMenus::playLevel);
  b.Op("playLevelP", &PopUpMenus::playLevelP);
  b.Op("FreeMode", &PopUpMenus::FreeMode);
  b.Op("Loadbar", &PopUpMenus::Loadbar);
  b.Op("Next", &PopUpMenus::Next);
  b.Op("StartMission2", &PopUpMenus::StartMission2);
  b.Instance("instance", &instance);
}

// ---------------------------------------------------------------------------- lifecycle

void PopUpMenus::OnEnable() {
  host::PrefsStore& prefs = host::Prefs();
  const int played = prefs.GetInt(keys::PlayedLevel);
  // A value outside 1 to 3, such as the 0 left after a request was served, leaves the pages as
  // they are.
  switch (played) {
    case kToCareerLevels:
      host::Log("PopUpMenus: PlayedLevel " + std::to_string(played));
      MainMenuPopup->SetActive(false);
      MissionMenu->SetActive(true);
      LevelSelectionScreen->SetActive(true);
      // The request is used up here; otherwise the next enabling would open the same page again.
      prefs.SetInt(keys::PlayedLevel, 0);
      // Selects the stored unlocked level. With Level_Unlock at 4, Level_Number becomes 4
      // whichever level was just played.
      prefs.SetInt(keys::Level_Number, prefs.GetInt(keys::Level_Unlock));
      break;
    case kToModePage:
      host::Log("PopUpMenus: PlayedLevel " + std::to_string(played));
      MainMenuPopup->SetActive(false);
      MissionMenu->SetActive(true);
      ModeSelection->SetActive(true);
      // Both level lists are hidden explicitly, so the mode page does not share the screen with
      // one that was active.
      LevelSelectionScreen->SetActive(false);
      levelSelectionHalloween->SetActive(false);
      prefs.SetInt(keys::PlayedLevel, 0);
      prefs.SetInt(keys::Level_Number, prefs.GetInt(keys::Level_Unlock));
      break;
    case kToHalloweenLevels:
      prefs.SetInt(keys::PlayedLevel, 0);
      // Halloween has its own pair of keys, so the career selection is left untouched.
      prefs.SetInt(keys::Level_Number_H, prefs.GetInt(keys::Level_Unlock_H));
      MainMenuPopup->SetActive(false);
      MissionMenu->SetActive(false);
      levelSelectionHalloween->SetActive(true);
      break;
    default:
      break;
  }
}

void PopUpMenus::Start() {
  // Sets normal speed whatever scale was in force before the menu.
  host::Time::SetTimeScale(1);
  host::GetDevice().SetSleepTimeout(host::kSleepNever);
  instance = this;
  const std::string coins = std::to_string(host::Prefs().GetInt(keys::coinAmount));
  Coinsshow->SetText(coins);
  Coinsmode->SetText(coins);
  // The briefing starts with the unlocked level; LevelControler starts another one when the player
  // picks a level.
  StartSequence(objectextAtCareer(host::Prefs().GetInt(keys::Level_Unlock)));
  ev::Send(ev::AppEvent::Home_Screen);
}

void PopUpMenus::OnDestroy() {
  // A newer controller may already have taken the shared reference, and then it has to stay.
  if (instance.raw() == this) instance = nullptr;
}

// ---------------------------------------------------------------------------- pages and flags

void PopUpMenus::Click() {
  // The default of 1 makes clicks audible until a setting is stored. Any stored value other than 1
  // silences them.
  if (host::Prefs().GetInt(keys::SoundOn, 1) != 1) return;
  if (auto* sound = ButtonSound.get()) sound->Play();
}

void PopUpMenus::MainMenu() {
  Click();
  MainMenuPopup->SetActive(true);
}

void PopUpMenus::PlayGame() {
  Click();
  // Only hides the opening page; whatever page is active behind it comes into view.
  MainMenuPopup->SetActive(false);
}

void PopUpMenus::MissionSelection() {
  Click();
  MainMenuPopup->SetActive(false);
  host::Time::SetTimeScale(1);
}

void PopUpMenus::ModeClick() {
  SetFlags(1, 0, 0);
}

void PopUpMenus::ModeClickF() {
  SetFlags(0, 1, 0);
}

void PopUpMenus::ModeClickP() {
  SetFlags(0, 0, 1);
}

void PopUpMenus::QuitGame() {
  Click();
  Exitpopup->SetActive(true);
  host::Log("Quit App");
}

void PopUpMenus::yes() {
  host::GetDevice().Quit();
}

void PopUpMenus::Select() {
  host::GetDevice().Quit();
}

void PopUpMenus::cancel() {
  exitpanel->SetActive(false);
}

void PopUpMenus::OpenAddress(std::string_view operation, const std::string& address) {
  // An address left empty in the scene is logged with the operation's name and never reaches the
  // device.
  if (address.empty()) {
    host::Log("PopUpMenus: " + std::string(operation) + " has no address set");
    return;
  }
  host::GetDevice().OpenURL(address);
}

void PopUpMenus::RateUs() {
  OpenAddress("RateUs", RateUsAddress);
}

void PopUpMenus::privacy() {
  OpenAddress("privacy", PrivacyAddress);
}

void PopUpMenus::Openlink() {
  OpenAddress("Openlink", OpenlinkAddress);
}

void PopUpMenus::Back() {
  host::Log("back");
}

void PopUpMenus::disableobject() {
  // The call is made by name after 2 seconds, so the text has to match the operation registered in
  // Bind.
  Invoke("DelayDisablecoins", kDisableCoinsDelay);
}

void PopUpMenus::DelayDisablecoins() {
  // The coin animation is reached through the shared instance, so Start must have run before this
  // does.
  instance->CoinMove->SetActive(false);
  VideoNotAvailable->SetActive(false);
}

// Call this after the balance changes: it rereads the stored amount and writes it to all four
// labels, whereas Start fills only two of them.
void PopUpMenus::showCoinsUpdate() {
  const std::string coins = std::to_string(host::Prefs().GetInt(keys::coinAmount));
  Coinsshow->SetText(coins);
  CoinLevelSelection->SetText(coins);
  CoinsReward->SetText(coins);
  Coinsmode->SetText(coins);
}

host::Canvas* PopUpMenus::MenuCanvas() const {
  // Starts at the controller's own object and climbs one parent at a time, so the nearest canvas
  // wins. Null means that the top was reached without finding one, and both callers test for it.
  for (host::GameObject* o = &gameObject(); o; o = o->parent())
    if (auto* canvas = o->GetComponent<host::Canvas>()) return canvas;
  return nullptr;
}

void PopUpMenus::SwitchToCamera() {
  host::Canvas* canvas = MenuCanvas();
  if (!canvas) {
    host::Log("PopUpMenus: no canvas to render through the camera");
    return;
  }
  canvas->mode = host::CanvasMode::Camera;
  // The camera is set together with the mode, and SwitchToSpaceOverlay undoes both.
  canvas->worldCamera = ConfetiCam.get();
}

void PopUpMenus::SwitchToSpaceOverlay() {
  host::Canvas* canvas = MenuCanvas();
  if (!canvas) {
    host::Log("PopUpMenus: no canvas to render as an overlay");
    return;
  }
  canvas->mode = host::CanvasMode::Overlay;
  canvas->worldCamera = nullptr;
}

// ---------------------------------------------------------------------------- levels and scenes

host::Sequence PopUpMenus::objectextAtCareer(int i) {
  return menu_briefing::objectextAtCareer(LevelTexts, CareerBoxtext, i);
}

host::Sequence PopUpMenus::objectextAtParking() {
  return menu_briefing::objectextAtParking(ParkingBoxtext);
}

void PopUpMenus::LevelControler(int Level_index) {
  // Stored before the screen is looked up, so the choice holds even when there is no screen to
  // mark it on.
  host::Prefs().SetInt(keys::Level_Number, Level_index);
  if (auto* screen = LevelSelection::Instance.get()) {
    screen->MarkSelected(Level_index);
  } else {
    host::Log("PopUpMenus: no career level selection to mark the level on");
  }
  StartSequence(objectextAtCareer(Level_index));
}

void PopUpMenus::LevelControlerPark(int LevelP_index) {
  host::Prefs().SetInt(keys::LevelPark_Number, LevelP_index);
  if (auto* screen = LevelSelectionParking::instance.get()) {
    screen->MarkSelected(LevelP_index);
  } else {
    host::Log("PopUpMenus: no parking level selection to mark the level on");
  }
  // The panel is made active before its text sequence starts. Unlike the career briefing, this one
  // takes no level number.
  LevelTextP->SetActive(true);
  StartSequence(objectextAtParking());
}

// Stores and marks the level like the other two, but starts no briefing.
void PopUpMenus::LevelControlerHalloween(int Level_index_H) {
  host::Prefs().SetInt(keys::Level_Number_H, Level_index_H);
  if (auto* screen = LevelSelectionHalloween::instance.get()) {
    screen->MarkSelected(Level_index_H);
  } else {
    host::Log("PopUpMenus: no Halloween level selection to mark the level on");
  }
}

void PopUpMenus::playLevel() {
  // The loading screen and the scene load come first, then the event and the interstitial. The
  // mode flags are not touched here; the ModeClick operations set them.
  Loadbar(std::string(kCareerScene));
  ev::Send(ev::AppEvent::Open_Career_Mode);
  ShowInterstitial();
}

void PopUpMenus::playLevelP() {
  Loadbar(std::string(kParkingScene));
  ev::Send(ev::AppEvent::Open_Parking_Mode);
  ShowInterstitial();
}

void PopUpMenus::FreeMode() {
  // Despite the operation's name, the scene loaded is the Halloween one, while the event sent is
  // the free mode's.
  Loadbar(std::string(kHalloweenScene));
  ev::Send(ev::AppEvent::Open_Free_Mode);
  ShowInterstitial();
}

void PopUpMenus::Loadbar(std::string scenname) {
  // Checked before the loading screen is shown, so a wrong name cannot leave the player looking at
  // a loading screen with nothing loading.
  if (!SceneInGame(scenname)) {
    host::Log("PopUpMenus: the game has no scene \"" + scenname + "\"; nothing loaded");
    return;
  }
  loadingscreen->SetActive(true);
  host::scenes::Load(scenname);
}

void PopUpMenus::LoadPosition(int position) {
  // Valid positions run from 0 to the count minus one: with 12 scenes, 11 loads and 12 is refused.
  // This path does not show the loading screen.
  if (position < 0 || position >= host::scenes::Count()) {
    host::Log("PopUpMenus: the game has no scene at position " + std::to_string(position) +
              "; nothing loaded");
    return;
  }
  host::scenes::Load(position);
}

void PopUpMenus::Next() {
  Click();
  // From the last scene in the list this asks for a position equal to the count, which
  // LoadPosition refuses, so there is no wrap to the start.
  LoadPosition(host::scenes::ActivePosition() + 1);
}

void PopUpMenus::StartMission2() {
  Click();
  // Position 11 depends on the order of the scene list, so inserting a scene before it changes
  // what this loads.
  LoadPosition(kMission2Position);
}

}  // namespace menus
