// The three level selection screens of the main menu (career, parking, Halloween). They are one
// mechanism, LevelSelectionScreen, with three configurations: the saved key of the furthest
// unlocked level, the menu operations a screen calls, and the names its scene fields carry.
//
// A screen shows one button per level. Levels up to the furthest unlocked one are pressable,
// their lock hidden and their label shown; one marker shows the furthest unlocked level, a
// second the selected one. A rewarded advert unlocks the next level and starts it at once.
//
// The menu controller ("PopUpMenus") owns the select and play operations and the shared advert
// overlay; a screen reaches it through its bound names, so that the menu can in turn reach the
// screens' single instances.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "host/behaviour.h"
#include "host/components.h"
#include "host/ref.h"
#include "host/sequence.h"
#include "services/analytics_events.h"

namespace menus {

// What sets one mode's screen apart from the others.
struct LevelScreenMode {
  // Saved progress: the furthest unlocked level of the mode.
  std::string_view unlockKey;
  // The reward handler's log line and its advert event.
  std::string_view rewardLog;
  services::analytics::AdPlacement placement;
  // The menu's operations: select a level (one int argument) and load the mode's scene.
  std::string_view selectOp;
  std::string_view playOp;
  // The menu's advert overlay is hidden after the reward (where no scene change follows at once).
  bool hidesOverlayAfterReward;
};

// The class and field names of the menu controller a screen works with.
inline constexpr std::string_view kMenuClass = "PopUpMenus";

// The lists of one screen, index-aligned: entry k belongs to level k. `decorations` is empty
// for the screens that have none.
struct LevelLists {
  const std::vector<host::Ref<host::Button>>& buttons;
  const std::vector<host::Ref<host::Image>>& locks;
  const std::vector<host::Ref<host::Text>>& labels;
  const std::vector<host::Ref<host::Image>>& selectors;
  const std::vector<host::Ref<host::Image>>& selected;
  const std::vector<host::Ref<host::GameObject>>& decorations;
};

namespace level_screen {

// When the screen starts: time scale 1, the coin balance, and both markers on the furthest
// unlocked level only (none when that is past the last button).
void SetUpMarkers(const LevelScreenMode& mode, const LevelLists& lists, host::Text* coins);
// Each frame: every level from 0 up to the furthest unlocked one becomes pressable, its lock
// hidden and its label (and decoration) shown. Nothing here locks a level.
void ShowUnlocked(const LevelScreenMode& mode, const LevelLists& lists);
// The selection marker on `level` only (what the menu's select operation shows).
void MarkSelected(const LevelLists& lists, int level);
// The reward: the next level is unlocked, selected and started through the menu.
void UnlockAndPlayNext(const LevelScreenMode& mode);
// The rewarded unlock's overlay on the menu.
void ShowOverlay(std::string_view message);
void SetOverlayMessage(std::string_view message);
void HideOverlay();

}  // namespace level_screen

// The mechanism. C is the screen's class: it names its fields, gives `Mode()` and `Lists()`,
// and names its sequence and reward handler after its own.
template <class C>
class LevelSelectionScreen : public host::BehaviourOf<C> {
 public:
  void Start() override {
    C::SetInstance(self());
    level_screen::SetUpMarkers(C::Mode(), self()->Lists(), self()->CoinText());
  }
  void Update() override { level_screen::ShowUnlocked(C::Mode(), self()->Lists()); }
  void OnDestroy() override {
    if (C::GetInstance() == self()) C::SetInstance(nullptr);
  }

  // The selection marker on `level` only; the menu's select operation calls this.
  void MarkSelected(int level) { level_screen::MarkSelected(self()->Lists(), level); }

 protected:
  // The rewarded unlock: the menu's overlay and request, 5 s, then the handler is subscribed
  // and the advert shown if one is loaded; otherwise "Ad not available" for 1 s.
  host::Sequence RewardedUnlock();
  // The reward handler's steps, then the handler unsubscribes itself.
  void RewardGranted();

 private:
  C* self() { return static_cast<C*>(this); }
};

// ------------------------------------------------------------------------------------ career

class LevelSelection : public LevelSelectionScreen<LevelSelection> {
 public:
  static constexpr std::string_view kClassName = "LevelSelection";
  static void Bind(host::Binder<LevelSelection>& b);
  static const LevelScreenMode& Mode();

  static inline host::Ref<LevelSelection> Instance;

  std::vector<host::Ref<host::Button>> level;
  std::vector<host::Ref<host::Image>> lockimage;
  std::vector<host::Ref<host::Text>> levelText;
  std::vector<host::Ref<host::Image>> selector;
  std::vector<host::Ref<host::Image>> GreenSelector;
  host::Ref<host::Text> Coinzshow;

  void unlockLevel();
  void UnlockAndPlayNextLevelCareer();

  LevelLists Lists() const;
  host::Text* CoinText() const { return Coinzshow.get(); }
  static void SetInstance(LevelSelection* s) { Instance = s; }
  static LevelSelection* GetInstance() { return Instance.get(); }
  static void (LevelSelection::*RewardOp())() {
    return &LevelSelection::UnlockAndPlayNextLevelCareer;
  }

 private:
  host::Sequence Unlock_level() { return RewardedUnlock(); }
  std::vector<host::Ref<host::GameObject>> noDecorations_;
};

// ----------------------------------------------------------------------------------- parking

class LevelSelectionParking : public LevelSelectionScreen<LevelSelectionParking> {
 public:
  static constexpr std::string_view kClassName = "LevelSelectionParking";
  static void Bind(host::Binder<LevelSelectionParking>& b);
  static const LevelScreenMode& Mode();

  static inline host::Ref<LevelSelectionParking> instance;

  std::vector<host::Ref<host::Button>> levels;
  std::vector<host::Ref<host::Image>> lockimage1;
  std::vector<host::Ref<host::Text>> levelText;
  std::vector<host::Ref<host::Image>> selector1;
  std::vector<host::Ref<host::Image>> GreenSelector;
  host::Ref<host::Text> Coin;

  void unlockLevel();
  void UnlockAndPlayNextLevel();

  LevelLists Lists() const;
  host::Text* CoinText() const { return Coin.get(); }
  static void SetInstance(LevelSelectionParking* s) { instance = s; }
  static LevelSelectionParking* GetInstance() { return instance.get(); }
  static void (LevelSelectionParking::*RewardOp())() {
    return &LevelSelectionParking::UnlockAndPlayNextLevel;
  }

 private:
  host::Sequence unlock_Level() { return RewardedUnlock(); }
  std::vector<host::Ref<host::GameObject>> noDecorations_;
};

// --------------------------------------------------------------------------------- Halloween

class LevelSelectionHalloween : public LevelSelectionScreen<LevelSelectionHalloween> {
 public:
  static constexpr std::string_view kClassName = "LevelSelectionHalloween";
  static void Bind(host::Binder<LevelSelectionHalloween>& b);
  static const LevelScreenMode& Mode();

  static inline host::Ref<LevelSelectionHalloween> instance;

  std::vector<host::Ref<host::Button>> levels;
  std::vector<host::Ref<host::Image>> lockimage1;
  std::vector<host::Ref<host::Text>> levelText;
  std::vector<host::Ref<host::Image>> selector1;
  std::vector<host::Ref<host::Image>> GreenSelector;
  // One decoration per level, shown once the level is unlocked.
  std::vector<host::Ref<host::GameObject>> Halloween;
  host::Ref<host::Text> Coin;

  void unlockLevel();
  void UnlockAndPlayNextLevel();

  LevelLists Lists() const;
  host::Text* CoinText() const { return Coin.get(); }
  static void SetInstance(LevelSelectionHalloween* s) { instance = s; }
  static LevelSelectionHalloween* GetInstance() { return instance.get(); }
  static void (LevelSelectionHalloween::*RewardOp())() {
    return &LevelSelectionHalloween::UnlockAndPlayNextLevel;
  }

 private:
  host::Sequence unlock_Level() { return RewardedUnlock(); }
};

}  // namespace menus
