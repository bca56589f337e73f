// The three level selection screens of the main menu: which levels are pressable and drawn
// without a lock, where the two markers sit, and the rewarded unlock that starts the next level.
// Each behaviour runs on all three screens (career 20 levels, parking 20, Halloween 10), laid
// out as the menu scene gives them: every level locked, every marker shown.
#include <gtest/gtest.h>
#include "tests/support/ad_manager.h"
#include "tests/support/game_world.h"

#include <algorithm>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/prefs_keys.h"
#include "host/behaviour.h"
#include "host/components.h"
#include "host/scene.h"
#include "host/time.h"
#include "menus/level_selection.h"
#include "runtime/services/services.h"
#include "runtime/world.h"
#include "services/admob_manager.h"

namespace {

using runtime::AdSlot;

enum class Mode { Career, Parking, Halloween };

struct ModeCase {
  const char* name;
  Mode mode;
  int levels;
  std::string_view unlockKey;
  std::string_view numberKey;
  std::string playOp;
  std::string placement;
  bool hidesOverlay;
};

void PrintTo(const ModeCase& m, std::ostream* os) {
  *os << m.name;
}

const std::vector<ModeCase> kModes = {
    {"Career", Mode::Career, 20, keys::Level_Unlock, keys::Level_Number, "playLevel",
     "UnlockCareerLevel", false},
    {"Parking", Mode::Parking, 20, keys::LevelPark_Unlock, keys::LevelPark_Number, "playLevelP",
     "UnlockParkLevel", false},
    {"Halloween", Mode::Halloween, 10, keys::Level_Unlock_H, keys::Level_Number_H, "FreeMode",
     "UnlockHalloweenLevel", true},
};

// The main menu's controller, only what the screens call: the select operations (which write
// the level and move the selection marker, as the menu's do), the play operations and the
// advert overlay. Every call is recorded.
class MenuStandIn : public host::BehaviourOf<MenuStandIn> {
 public:
  static constexpr std::string_view kClassName = "PopUpMenus";
  static void Bind(host::Binder<MenuStandIn>& b) {
    b.Field("RewardLoadingScreen", &MenuStandIn::RewardLoadingScreen);
    b.Field("Message", &MenuStandIn::Message);
    b.Op("LevelControler", &MenuStandIn::LevelControler);
    b.Op("LevelControlerPark", &MenuStandIn::LevelControlerPark);
    b.Op("LevelControlerHalloween", &MenuStandIn::LevelControlerHalloween);
    b.Op("playLevel", &MenuStandIn::playLevel);
    b.Op("playLevelP", &MenuStandIn::playLevelP);
    b.Op("FreeMode", &MenuStandIn::FreeMode);
    b.Instance("instance", &instance);
  }
  void Start() override { instance = this; }

  void LevelControler(int i) {
    Select("LevelControler", keys::Level_Number, i);
    if (auto* s = menus::LevelSelection::Instance.get()) s->MarkSelected(i);
  }
  void LevelControlerPark(int i) {
    Select("LevelControlerPark", keys::LevelPark_Number, i);
    if (auto* s = menus::LevelSelectionParking::instance.get()) s->MarkSelected(i);
  }
  void LevelControlerHalloween(int i) {
    Select("LevelControlerHalloween", keys::Level_Number_H, i);
    if (auto* s = menus::LevelSelectionHalloween::instance.get()) s->MarkSelected(i);
  }
  void playLevel() { Play("playLevel"); }
  void playLevelP() { Play("playLevelP"); }
  void FreeMode() { Play("FreeMode"); }

  static inline host::Ref<MenuStandIn> instance;
  host::Ref<host::GameObject> RewardLoadingScreen;
  host::Ref<host::Text> Message;
  std::vector<std::string> calls;
  // Whether the overlay was still shown when the play operation ran.
  bool overlayAtPlay = false;

 private:
  void Select(const char* op, std::string_view key, int i) {
    calls.push_back(std::string(op) + " " + std::to_string(i));
    host::Prefs().SetInt(key, i);
  }
  void Play(const char* op) {
    calls.emplace_back(op);
    overlayAtPlay = RewardLoadingScreen->activeSelf();
  }
};

// One screen's objects, entry k belonging to level k.
struct Screen {
  host::Behaviour* behaviour = nullptr;
  std::vector<host::Button*> buttons;
  std::vector<host::Image*> locks;
  std::vector<host::Text*> labels;
  std::vector<host::Image*> selectors;
  std::vector<host::Image*> selected;
  std::vector<host::GameObject*> decorations;
  host::Text* coins = nullptr;
};

template <class T>
std::vector<host::Ref<T>> Refs(const std::vector<T*>& items) {
  return {items.begin(), items.end()};
}

class LevelSelectionWorld : public test_support::GameWorld,
                            public ::testing::WithParamInterface<ModeCase> {
 protected:
  void SetUp() override {
    GameWorld::SetUp();
    standIns.Add<MenuStandIn>();
  }

  // The first scene carries the ad manager; the menu scene the controller and the screen.
  void Make(int unlocked, bool withAds = false) {
    prefs.SetInt(GetParam().unlockKey, unlocked);
    Start({{"Start",
            [withAds](runtime::World& w) {
              if (withAds) test_support::AddAdManager(*w.CreateObject("AdManager", nullptr));
            }},
           {"MainMenu", [this](runtime::World& w) { BuildMenu(w); }}},
          0);
    if (withAds) Seconds(6);
    host::scenes::Load(1);
    Frames(2);
  }

  void BuildMenu(runtime::World& w) {
    host::GameObject* canvas = w.CreateObject("Canvas", nullptr);
    menu = canvas->AddComponent<MenuStandIn>();
    overlay = w.CreateObject("RewardLoadingScreen", canvas);
    overlay->SetActive(false);
    menu->RewardLoadingScreen = overlay;
    message = w.CreateObject("Message", overlay)->AddComponent<host::Text>();
    menu->Message = message;

    host::GameObject* root = w.CreateObject("LevelSelection", canvas);
    screen = Screen{};
    screen.coins = w.CreateObject("Coins", root)->AddComponent<host::Text>();
    for (int k = 0; k < GetParam().levels; ++k) {
      host::GameObject* button = w.CreateObject("Level" + std::to_string(k), root);
      auto* b = button->AddComponent<host::Button>();
      b->interactable = false;
      screen.buttons.push_back(b);
      screen.locks.push_back(w.CreateObject("Lock", button)->AddComponent<host::Image>());
      host::GameObject* label = w.CreateObject("Label", button);
      label->SetActive(false);
      screen.labels.push_back(label->AddComponent<host::Text>());
      screen.selectors.push_back(w.CreateObject("Selector", button)->AddComponent<host::Image>());
      screen.selected.push_back(w.CreateObject("Green", button)->AddComponent<host::Image>());
      host::GameObject* deco = w.CreateObject("Pumpkin", button);
      deco->SetActive(false);
      screen.decorations.push_back(deco);
    }
    screen.behaviour = AddScreen(*root);
  }

  host::Behaviour* AddScreen(host::GameObject& o) {
    switch (GetParam().mode) {
      case Mode::Career: {
        auto* s = o.AddComponent<menus::LevelSelection>();
        s->level = Refs(screen.buttons);
        s->lockimage = Refs(screen.locks);
        s->levelText = Refs(screen.labels);
        s->selector = Refs(screen.selectors);
        s->GreenSelector = Refs(screen.selected);
        s->Coinzshow = screen.coins;
        return s;
      }
      case Mode::Parking: {
        auto* s = o.AddComponent<menus::LevelSelectionParking>();
        s->levels = Refs(screen.buttons);
        s->lockimage1 = Refs(screen.locks);
        s->levelText = Refs(screen.labels);
        s->selector1 = Refs(screen.selectors);
        s->GreenSelector = Refs(screen.selected);
        s->Coin = screen.coins;
        return s;
      }
      case Mode::Halloween: {
        auto* s = o.AddComponent<menus::LevelSelectionHalloween>();
        s->levels = Refs(screen.buttons);
        s->lockimage1 = Refs(screen.locks);
        s->levelText = Refs(screen.labels);
        s->selector1 = Refs(screen.selectors);
        s->GreenSelector = Refs(screen.selected);
        s->Halloween = Refs(screen.decorations);
        s->Coin = screen.coins;
        return s;
      }
    }
    return nullptr;
  }

  // The screen's single instance, as the menu finds it.
  host::Behaviour* Instance() const {
    switch (GetParam().mode) {
      case Mode::Career:
        return menus::LevelSelection::Instance.get();
      case Mode::Parking:
        return menus::LevelSelectionParking::instance.get();
      case Mode::Halloween:
        return menus::LevelSelectionHalloween::instance.get();
    }
    return nullptr;
  }

  static bool Shown(const host::Component* c) { return c->gameObject().activeSelf(); }

  // Levels 0 to `last` are unlocked and every later one still locked.
  void ExpectUnlockedUpTo(int last) {
    const ModeCase& m = GetParam();
    for (int k = 0; k < m.levels; ++k) {
      const auto i = static_cast<std::size_t>(k);
      const bool open = k <= last;
      SCOPED_TRACE("level " + std::to_string(k));
      EXPECT_EQ(screen.buttons[i]->interactable, open);
      EXPECT_EQ(Shown(screen.locks[i]), !open);
      EXPECT_EQ(Shown(screen.labels[i]), open);
      // Only the Halloween screen has decorations; the others leave them as the scene set them.
      EXPECT_EQ(screen.decorations[i]->activeSelf(), open && m.mode == Mode::Halloween);
    }
  }
  // Indices of the markers shown.
  static std::vector<int> ShownMarkers(const std::vector<host::Image*>& markers) {
    std::vector<int> shown;
    for (std::size_t k = 0; k < markers.size(); ++k)
      if (Shown(markers[k])) shown.push_back(static_cast<int>(k));
    return shown;
  }

  // A rewarded advert is asked for on the screen and watched to the end.
  void UnlockWithAdvert() {
    screen.behaviour->CallOperation("unlockLevel");
    Seconds(5.2);
    // The advert is on screen; the overlay waits for the reward under it.
    Seconds(2);
    EXPECT_TRUE(overlay->activeSelf());
    EXPECT_EQ(message->text(), "Wait! Ad is loading");
    ASSERT_TRUE(services->ads().Reward());
    ASSERT_TRUE(services->ads().Close());
    Frames(2);
  }

  bool AdvertEventSent(const std::string& placement) const {
    const std::vector<std::string> lines = EventLines();
    return std::any_of(lines.begin(), lines.end(), [&](const std::string& l) {
      return l.find(placement) != std::string::npos;
    });
  }

  MenuStandIn* menu = nullptr;
  host::GameObject* overlay = nullptr;
  host::Text* message = nullptr;
  Screen screen;
};

INSTANTIATE_TEST_SUITE_P(Modes, LevelSelectionWorld, ::testing::ValuesIn(kModes),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_P(LevelSelectionWorld, FreshProgressUnlocksOnlyLevelZeroWithBothMarkers) {
  prefs.SetInt(keys::coinAmount, 1234);
  Make(0);
  EXPECT_EQ(Instance(), screen.behaviour);
  ExpectUnlockedUpTo(0);
  EXPECT_EQ(ShownMarkers(screen.selectors), std::vector<int>{0});
  EXPECT_EQ(ShownMarkers(screen.selected), std::vector<int>{0});
  EXPECT_EQ(screen.coins->text(), "1234");
  EXPECT_TRUE(Logged("level selector unlock: 0"));
}

TEST_P(LevelSelectionWorld, LevelsUpToTheFurthestUnlockedOneArePressable) {
  const int furthest = GetParam().levels / 2 - 1;
  Make(furthest);
  ExpectUnlockedUpTo(furthest);
  EXPECT_EQ(ShownMarkers(screen.selectors), std::vector<int>{furthest});
  EXPECT_EQ(ShownMarkers(screen.selected), std::vector<int>{furthest});
}

TEST_P(LevelSelectionWorld, LastLevelAndBeyondUnlockEverythingWithoutAStartMarker) {
  const int last = GetParam().levels - 1;
  Make(last);
  ExpectUnlockedUpTo(last);
  EXPECT_EQ(ShownMarkers(screen.selectors), std::vector<int>{last});

  // Every level completed: nothing past the lists is touched and no marker shows.
  Make(last + 1);
  ExpectUnlockedUpTo(last);
  EXPECT_TRUE(ShownMarkers(screen.selectors).empty());
  EXPECT_TRUE(ShownMarkers(screen.selected).empty());
}

TEST_P(LevelSelectionWorld, AnUnlockWhileTheScreenIsShownAppearsNextFrame) {
  Make(2);
  prefs.SetInt(GetParam().unlockKey, 3);
  Frames(1);
  ExpectUnlockedUpTo(3);
  // The start marker stays where the screen found it.
  EXPECT_EQ(ShownMarkers(screen.selectors), std::vector<int>{2});
}

TEST_P(LevelSelectionWorld, SelectingALevelMovesOnlyTheSelectionMarker) {
  Make(4);
  screen.behaviour->CallOperation("MarkSelected", host::OpArg{host::ArgKind::Int, 1, {}});
  EXPECT_EQ(ShownMarkers(screen.selected), std::vector<int>{1});
  EXPECT_EQ(ShownMarkers(screen.selectors), std::vector<int>{4});
  // An index past the list hides the marker everywhere.
  screen.behaviour->CallOperation("MarkSelected",
                                  host::OpArg{host::ArgKind::Int, GetParam().levels, {}});
  EXPECT_TRUE(ShownMarkers(screen.selected).empty());
}

TEST_P(LevelSelectionWorld, ARewardedAdvertUnlocksTheNextLevelAndStartsIt) {
  const ModeCase& m = GetParam();
  Make(4, /*withAds=*/true);
  UnlockWithAdvert();

  EXPECT_EQ(prefs.GetInt(m.unlockKey), 5);
  EXPECT_EQ(prefs.GetInt(m.numberKey), 5);
  EXPECT_EQ(menu->calls, (std::vector<std::string>{
                             std::string(m.mode == Mode::Career    ? "LevelControler"
                                         : m.mode == Mode::Parking ? "LevelControlerPark"
                                                                   : "LevelControlerHalloween") +
                                 " 5",
                             m.playOp}));
  EXPECT_EQ(ShownMarkers(screen.selected), std::vector<int>{5});
  EXPECT_TRUE(AdvertEventSent(m.placement));
  EXPECT_TRUE(Logged(m.mode == Mode::Career ? "Career Level unlock" : "Parking Level unlock"));
  EXPECT_TRUE(menu->overlayAtPlay);
  // Only the Halloween screen closes the overlay itself; the others leave it to the scene change.
  EXPECT_EQ(overlay->activeSelf(), !m.hidesOverlay);
  // The handler took itself off the event: a second advert unlocks nothing more.
  EXPECT_EQ(services::AdmobManager::RewardedAdCompletedHandlerCount(), 0u);
}

TEST_P(LevelSelectionWorld, NoAdvertInTimeSaysSoAndUnlocksNothing) {
  const ModeCase& m = GetParam();
  Make(4, /*withAds=*/true);
  services->ads().SetFill(AdSlot::Rewarded, false);
  services->ads().SetFill(AdSlot::RewardedInterstitial, false);
  screen.behaviour->CallOperation("unlockLevel");
  EXPECT_TRUE(overlay->activeSelf());
  EXPECT_EQ(message->text(), "Wait! Ad is loading");
  Seconds(5.2);
  EXPECT_EQ(message->text(), "Ad not available");
  EXPECT_TRUE(overlay->activeSelf());
  Seconds(1.1);
  EXPECT_FALSE(overlay->activeSelf());
  EXPECT_EQ(prefs.GetInt(m.unlockKey), 4);
  EXPECT_TRUE(menu->calls.empty());

  // The handler stayed subscribed: an advert watched later elsewhere in the menu still unlocks
  // and starts the next level.
  services->ads().SetFill(AdSlot::Rewarded, true);
  auto* ads = services::AdmobManager::Instance.get();
  ads->RequestRewarded();
  Seconds(1);
  ASSERT_TRUE(ads->IsRewardLoaded);
  ads->ShowRewardedAd();
  ASSERT_TRUE(services->ads().Reward());
  ASSERT_TRUE(services->ads().Close());
  Frames(2);
  EXPECT_EQ(prefs.GetInt(m.unlockKey), 5);
  EXPECT_EQ(prefs.GetInt(m.numberKey), 5);
  ASSERT_EQ(menu->calls.size(), 2u);
  EXPECT_EQ(menu->calls[1], m.playOp);
}

}  // namespace
