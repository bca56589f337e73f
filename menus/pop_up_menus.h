// The main menu's controller, on the menu canvas. It opens the page a level asked for when the
// player comes back, writes the mode flags the level scenes read, selects the level to play for
// the three level selection screens and loads the career, parking and Halloween scenes; it offers
// rate-us, privacy, promotion and exit controls, and it owns the advert-loading overlay and its
// message that every rewarded unlock of the menu shows.
#pragma once

#include <string>
#include <string_view>

#include "host/behaviour.h"
#include "host/components.h"
#include "host/ref.h"
#include "host/sequence.h"

namespace menus {

class PopUpMenus : public host::BehaviourOf<PopUpMenus> {
 public:
  static constexpr std::string_view kClassName = "PopUpMenus";
  static void Bind(host::Binder<PopUpMenus>& b);

  // Set when the object starts; each main menu visit's controller replaces it.
  static inline host::Ref<PopUpMenus> instance;

  // The scenes the play operations load.
  static constexpr std::string_view kCareerScene = "New City1";
  static constexpr std::string_view kParkingScene = "Parking Mode";
  static constexpr std::string_view kHalloweenScene = "Halloween";
  // The list position StartMission2 loads.
  static constexpr int kMission2Position = 11;
  // Seconds before disableobject hides the coin animation and the no-video notice.
  static constexpr double kDisableCoinsDelay = 2;

  host::Ref<host::AudioSource> ButtonSound;
  host::Ref<host::GameObject> MainMenuPopup;
  host::Ref<host::GameObject> MissionMenu;
  host::Ref<host::GameObject> LevelSelectionScreen;
  host::Ref<host::GameObject> levelSelectionHalloween;
  host::Ref<host::GameObject> Exitpopup;
  host::Ref<host::GameObject> exitpanel;
  host::Ref<host::GameObject> loadingscreen;
  host::Ref<host::GameObject> ModeSelection;
  // The coin balance on the opening page, mode page, reward page and level selection page.
  host::Ref<host::Text> Coinsshow;
  host::Ref<host::Text> Coinsmode;
  host::Ref<host::Text> CoinsReward;
  host::Ref<host::Text> CoinLevelSelection;
  host::Ref<host::GameObject> VideoNotAvailable;
  host::Ref<host::GameObject> CoinMove;
  // The career and parking objective boxes and their panels.
  host::Ref<host::Text> CareerBoxtext;
  host::Ref<host::GameObject> LevelTexts;
  host::Ref<host::Text> ParkingBoxtext;
  host::Ref<host::GameObject> LevelTextP;
  // The camera the canvas renders through while effects show over the interface.
  host::Ref<host::Camera> ConfetiCam;
  // Hidden by the ad manager after an interstitial.
  host::Ref<host::GameObject> AdLoadingScreen;
  // The shared overlay of the rewarded unlocks and its message.
  host::Ref<host::GameObject> RewardLoadingScreen;
  host::Ref<host::Text> Message;
  // The addresses RateUs, privacy and Openlink open, set in the scene.
  std::string RateUsAddress;
  std::string PrivacyAddress;
  std::string OpenlinkAddress;

  // Comes back from a level: opens the page "PlayedLevel" asks for.
  void OnEnable() override;
  void Start() override;
  void OnDestroy() override;

  // Pages and flags.
  void MainMenu();
  void PlayGame();
  void MissionSelection();
  void ModeClick();
  void ModeClickF();
  void ModeClickP();
  void QuitGame();
  void yes();
  void Select();
  void cancel();
  void RateUs();
  void privacy();
  void Openlink();
  void Back();
  void disableobject();
  void DelayDisablecoins();
  void showCoinsUpdate();
  void SwitchToCamera();
  void SwitchToSpaceOverlay();

  // Level selection and the scenes.
  void LevelControler(int Level_index);
  void LevelControlerPark(int LevelP_index);
  void LevelControlerHalloween(int Level_index_H);
  void playLevel();
  void playLevelP();
  void FreeMode();
  // Shows the loading screen and loads the scene of that name; a name the game has no scene
  // of loads nothing.
  void Loadbar(std::string scenname);
  void Next();
  void StartMission2();

 private:
  void Click();
  void OpenAddress(std::string_view operation, const std::string& address);
  void LoadPosition(int position);
  // The canvas this controller draws on: its own object's or its nearest parent's.
  host::Canvas* MenuCanvas() const;
  host::Sequence objectextAtCareer(int i);
  host::Sequence objectextAtParking();
};

}  // namespace menus
