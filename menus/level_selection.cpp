/*
 * Drives three level screens (career, parking and Halloween) with one shared mechanism. Each
 * screen supplies a LevelScreenMode, with its unlock counter and menu operations, and a LevelLists
 * view of its widgets; the level_screen functions work on those alone. RewardedUnlock shows the
 * waiting overlay, requests an advert and subscribes the screen's reward operation, and
 * RewardGranted raises the counter and has the menu select and start the next level. The menu is
 * reached by class name and operation name, so this code does not depend on its type.
 */
#include "menus/level_selection.h"

#include <cstddef>
#include <string>

#include "foundation/prefs_keys.h"
#include "foundation/progress.h"
#include "host/log.h"
#include "host/prefs.h"
#include "host/time.h"
#include "services/admob_manager.h"
#include "services/instance_lookup.h"

namespace menus {

namespace {

namespace ev = services::analytics;

// How long an advert gets to load before the sequence checks for it.
constexpr double kAdWaitSeconds = 5;
constexpr double kNotAvailableSeconds = 1;

// In order: the unlock counter's key, the log line, the analytics placement, the menu operations
// that select and start a level, and whether the overlay is hidden after the reward.
constexpr LevelScreenMode kCareer{
    keys::Level_Unlock, "Career Level unlock", ev::AdPlacement::UnlockCareerLevel,
    "LevelControler",   "playLevel",           false};
constexpr LevelScreenMode kParking{
    keys::LevelPark_Unlock, "Parking Level unlock", ev::AdPlacement::UnlockParkLevel,
    "LevelControlerPark",   "playLevelP",           false};
constexpr LevelScreenMode kHalloween{keys::Level_Unlock_H,
                                     "Parking Level unlock",
                                     ev::AdPlacement::UnlockHalloweenLevel,
                                     "LevelControlerHalloween",
                                     "FreeMode",
                                     true};

void Show(const host::Ref<host::Image>& image, bool shown) {
  if (auto* i = image.get()) i->gameObject().SetActive(shown);
}

// Runs one of the menu's operations; the menu may be absent from the scene.
void CallMenu(std::string_view operation, const host::OpArg& arg = {}) {
  host::Behaviour* menu = services::FindInstance(kMenuClass);
  if (!menu) {
    host::Log("level selection: no main menu, " + std::string(operation) + " not run");
    return;
  }
  menu->CallOperation(operation, arg);
}

host::Text* OverlayMessage() {
  // Null when the lookup finds no message object or the object has no text; SetOverlayMessage then
  // does nothing.
  host::GameObject* o = services::InstanceField(kMenuClass, "Message");
  return o ? o->GetComponent<host::Text>() : nullptr;
}

}  // namespace

namespace level_screen {

void SetUpMarkers(const LevelScreenMode& mode, const LevelLists& lists, host::Text* coins) {
  host::Time::SetTimeScale(1);
  host::PrefsStore& prefs = host::Prefs();
  if (coins) coins->SetText(std::to_string(prefs.GetInt(keys::coinAmount)));
  const int unlocked = prefs.GetInt(mode.unlockKey, 0);
  host::Log("level selector unlock: " + std::to_string(unlocked));
  for (std::size_t k = 0; k < lists.selectors.size(); ++k) {
    // The counter is the index of the newest open level, so a value of 3 marks the fourth selector
    // and hides the others. A counter past the end of the list leaves no selector shown.
    const bool here = static_cast<int>(k) == unlocked;
    Show(lists.selectors[k], here);
    if (k < lists.selected.size()) Show(lists.selected[k], here);
  }
}

void ShowUnlocked(const LevelScreenMode& mode, const LevelLists& lists) {
  host::PrefsStore& prefs = host::Prefs();
  // The counter itself is included: 0 opens the first level, 3 opens four. This only opens levels
  // and does not lock any again.
  for (int k = 0; k <= prefs.GetInt(mode.unlockKey, 0); ++k) {
    const auto i = static_cast<std::size_t>(k);
    // The counter may run past the last button. The other lists may be shorter than the buttons,
    // so each has its own check.
    if (i >= lists.buttons.size()) break;
    if (auto* b = lists.buttons[i].get()) b->interactable = true;
    if (i < lists.locks.size()) Show(lists.locks[i], false);
    if (i < lists.labels.size())
      if (auto* t = lists.labels[i].get()) t->gameObject().SetActive(true);
    if (i < lists.decorations.size())
      if (auto* d = lists.decorations[i].get()) d->SetActive(true);
  }
}

void MarkSelected(const LevelLists& lists, int level) {
  // Clearing every marker first leaves at most one shown; a level out of range leaves none.
  for (const auto& marker : lists.selected) Show(marker, false);
  if (level >= 0 && static_cast<std::size_t>(level) < lists.selected.size())
    Show(lists.selected[static_cast<std::size_t>(level)], true);
}

void UnlockAndPlayNext(const LevelScreenMode& mode) {
  host::Log(std::string(mode.rewardLog));
  ev::Send(mode.placement);
  // The value returned here goes to the menu as the level to select. Selecting has to come before
  // playing, so that the menu starts the level just opened.
  const int next = progress::AddToCounter(host::Prefs(), mode.unlockKey, 1);
  CallMenu(mode.selectOp, host::OpArg{host::ArgKind::Int, next, {}});
  CallMenu(mode.playOp);
  // Of the three modes only Halloween sets this; the other two leave the overlay as it is.
  if (mode.hidesOverlayAfterReward) HideOverlay();
}

void ShowOverlay(std::string_view message) {
  if (host::GameObject* overlay = services::InstanceField(kMenuClass, "RewardLoadingScreen"))
    overlay->SetActive(true);
  SetOverlayMessage(message);
}

void SetOverlayMessage(std::string_view message) {
  if (host::Text* text = OverlayMessage()) text->SetText(message);
}

void HideOverlay() {
  if (host::GameObject* overlay = services::InstanceField(kMenuClass, "RewardLoadingScreen"))
    overlay->SetActive(false);
}

}  // namespace level_screen

// ----------------------------------------------------------------------------- the mechanism

template <class C>
host::Sequence LevelSelectionScreen<C>::RewardedUnlock() {
  level_screen::ShowOverlay("Wait! Ad is loading");
  if (auto* ads = services::AdmobManager::Instance.get()) ads->RequestRewarded();
  co_await host::WaitForSeconds(kAdWaitSeconds);
  // Subscribed before the advert is shown, so that its completion finds the handler.
  services::AdmobManager::SubscribeToRewardedAdCompletedEvent(self(), C::RewardOp());
  // The manager is looked up again because it may have gone or been replaced during the wait.
  if (auto* ads = services::AdmobManager::Instance.get(); ads && ads->IsRewardLoaded) {
    ads->ShowRewardedAd();
    co_return;
  }
  level_screen::SetOverlayMessage("Ad not available");
  // Leaves the message readable for a second before the overlay goes.
  co_await host::WaitForSeconds(kNotAvailableSeconds);
  level_screen::HideOverlay();
}

template <class C>
void LevelSelectionScreen<C>::RewardGranted() {
  level_screen::UnlockAndPlayNext(C::Mode());
  // Ends the subscription made in RewardedUnlock, so a later advert watched for something else
  // does not open a level here. Both calls must name the same operation.
  services::AdmobManager::UnsubscribeFromRewardedAdCompletedEvent(self(), C::RewardOp());
}

// The template's members are defined in this source file, so each screen needs its own
// instantiation here; a new screen without one would fail to link.
template class LevelSelectionScreen<LevelSelection>;
template class LevelSelectionScreen<LevelSelectionParking>;
template class LevelSelectionScreen<LevelSelectionHalloween>;

// ------------------------------------------------------------------------------------ career

void LevelSelection::Bind(host::Binder<LevelSelection>& b) {
  b.Field("level", &LevelSelection::level);
  b.Field("lockimage", &LevelSelection::lockimage);
  b.Field("levelText", &LevelSelection::levelText);
  b.Field("selector", &LevelSelection::selector);
  b.Field("GreenSelector", &LevelSelection::GreenSelector);
  b.Field("Coinzshow", &LevelSelection::Coinzshow);
  b.Op("unlockLevel", &LevelSelection::unlockLevel);
  b.Op("UnlockAndPlayNextLevelCareer", &LevelSelection::UnlockAndPlayNextLevelCareer);
  b.Op("MarkSelected", &LevelSelection::MarkSelected);
  b.Instance("Instance", &Instance);
}

const LevelScreenMode& LevelSelection::Mode() {
  return kCareer;
}

LevelLists LevelSelection::Lists() const {
  // The order is buttons, locks, labels, selectors, selected markers, decorations. Locks and both
  // kinds of marker are all images, so swapping them would still compile. This screen has no
  // decorations of its own and passes noDecorations_ in their place.
  return {level, lockimage, levelText, selector, GreenSelector, noDecorations_};
}

void LevelSelection::unlockLevel() {
  StartSequence(Unlock_level());
}

void LevelSelection::UnlockAndPlayNextLevelCareer() {
  RewardGranted();
}

// ----------------------------------------------------------------------------------- parking

void LevelSelectionParking::Bind(host::Binder<LevelSelectionParking>& b) {
  b.Field("levels", &LevelSelectionParking::levels);
  b.Field("lockimage1", &LevelSelectionParking::lockimage1);
  b.Field("levelText", &LevelSelectionParking::levelText);
  b.Field("selector1", &LevelSelectionParking::selector1);
  b.Field("GreenSelector", &LevelSelectionParking::GreenSelector);
  b.Field("Coin", &LevelSelectionParking::Coin);
  b.Op("unlockLevel", &LevelSelectionParking::unlockLevel);
  b.Op("UnlockAndPlayNextLevel", &LevelSelectionParking::UnlockAndPlayNextLevel);
  b.Op("MarkSelected", &LevelSelectionParking::MarkSelected);
  b.Instance("instance", &instance);
}

const LevelScreenMode& LevelSelectionParking::Mode() {
  return kParking;
}

LevelLists LevelSelectionParking::Lists() const {
  return {levels, lockimage1, levelText, selector1, GreenSelector, noDecorations_};
}

void LevelSelectionParking::unlockLevel() {
  StartSequence(unlock_Level());
}

void LevelSelectionParking::UnlockAndPlayNextLevel() {
  RewardGranted();
}

// --------------------------------------------------------------------------------- Halloween

void LevelSelectionHalloween::Bind(host::Binder<LevelSelectionHalloween>& b) {
  b.Field("levels", &LevelSelectionHalloween::levels);
  b.Field("lockimage1", &LevelSelectionHalloween::lockimage1);
  b.Field("levelText", &LevelSelectionHalloween::levelText);
  b.Field("selector1", &LevelSelectionHalloween::selector1);
  b.Field("GreenSelector", &LevelSelectionHalloween::GreenSelector);
  b.Field("Halloween", &LevelSelectionHalloween::Halloween);
  b.Field("Coin", &LevelSelectionHalloween::Coin);
  b.Op("unlockLevel", &LevelSelectionHalloween::unlockLevel);
  b.Op("UnlockAndPlayNextLevel", &LevelSelectionHalloween::UnlockAndPlayNextLevel);
  b.Op("MarkSelected", &LevelSelectionHalloween::MarkSelected);
  b.Instance("instance", &instance);
}

const LevelScreenMode& LevelSelectionHalloween::Mode() {
  return kHalloween;
}

LevelLists LevelSelectionHalloween::Lists() const {
  // The last list holds this screen's decorations, which ShowUnlocked switches on along with the
  // button of the same index: with a counter of 2, entries 0 to 2 appear.
  return {levels, lockimage1, levelText, selector1, GreenSelector, Halloween};
}

void LevelSelectionHalloween::unlockLevel() {
  StartSequence(unlock_Level());
}

void LevelSelectionHalloween::UnlockAndPlayNextLevel() {
  RewardGranted();
}

}  // namespace menus
