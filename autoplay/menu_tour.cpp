#include "autoplay/menu_tour.h"

#include <array>
#include <cstdio>
#include <optional>
#include <set>

#include "autoplay/front_door.h"
#include "autoplay/modes.h"
#include "autoplay/press.h"
#include "host/behaviour.h"
#include "host/bindings.h"
#include "host/device.h"
#include "host/scene.h"
#include "runtime/controls.h"
#include "runtime/services/services.h"

namespace autoplay {

namespace {

// ------------------------------------------------------------------------------ the menu

// A page of the menu: the object of a class's behaviour (shown or not), or an object field of
// the class's single instance; the operation of the control that opens it and of the one that
// closes it, where the page's switches do not tell them (a control that shows the page opens
// it; one of its own that hides it, or a page it is on, closes it).
struct Page {
  std::string_view name;
  FieldPath where;
  std::string_view openOp;
  std::string_view closeOp;
  // The cover over the page's opener while its mode is locked: its control asks for a rewarded
  // advert, and enough of them watched unlock the mode.
  std::string_view unlockOp = {};
};

constexpr std::string_view kMenuScene = "MainMenu";
constexpr std::string_view kMenu = "PopUpMenus";

constexpr Page kOpening{"opening page", {kMenu, "MainMenuPopup"}, {}, {}};
// The mode page's controls of the modes hide it as well: its own way back runs the menu's
// return to the opening page.
constexpr Page kModes{"mode page", {"ModeSelection", {}}, {}, "MainMenu"};
constexpr std::array<Page, 3> kLevelLists{{
    {"career levels", {"LevelSelection", {}}, {}, {}},
    {"parking levels", {"LevelSelectionParking", {}}, {}, {}, "UnlockParkingMode"},
    {"seasonal levels", {"LevelSelectionHalloween", {}}, {}, {}, "UnlockFreeMode"},
}};
constexpr Page kDaily{"daily reward", {"IntegrationDailyRewards", {}}, {}, {}};
constexpr Page kCalendar{"gift calendar", {"Energy", {}}, {}, {}};
constexpr Page kGarage{"garage", {"BusSelectionNew", {}}, {}, {}};
constexpr Page kSettings{"settings", {"SliderSettings", {}}, {}, {}};
constexpr Page kExit{"exit confirmation", {kMenu, "Exitpopup"}, "QuitGame", "cancel"};

// The daily reward: its claim operation and the store's record of the last claim.
constexpr std::string_view kClaim = "ClaimPrize";
constexpr std::string_view kLastDayKey = "DailyRewards_LastDay";
constexpr std::string_view kLastClaimKey = "DailyRewards_LastClaim";
constexpr std::string_view kCoinsKey = "coinAmount";
// The gift calendar: its day controls claim the gift that is ready.
constexpr std::string_view kCalendarClaim = "UseEnergy";
// The garage: the bus on show, the control to the next bus and the buy control.
constexpr std::string_view kBusShown = "BusIndexx";
constexpr std::string_view kNextBus = "Next";
constexpr std::string_view kBuy = "BuyBusses";
constexpr int kBuses = 6;
// The settings: the control-scheme controls (their argument is the scheme, 0 to 2) and the music
// slider's handler, with the store keys they write.
constexpr std::string_view kScheme = "SetMobileController";
constexpr int kSchemes = 3;
constexpr std::string_view kSchemeKey = "controls";
constexpr std::string_view kMusic = "OnMusicSliderValueChange";
constexpr std::string_view kMusicKey = "MusicOn";

// Gifts claimed at most while saving for a bus (a week's calendar twice over), adverts watched
// at most for a mode.
constexpr int kMostGifts = 14;
constexpr int kMostAdverts = 10;
constexpr double kFrame = 1.0 / 60.0;
constexpr std::int64_t kDay = 24 * 3600;

// ------------------------------------------------------------------------------ the walk

std::string Number(float v) {
  char s[32];
  std::snprintf(s, sizeof s, "%g", static_cast<double>(v));
  return s;
}

class Tour {
 public:
  Tour(runtime::Engine& engine, const std::function<void(const std::string&)>& say)
      : engine_(engine), world_(engine.world()), say_(say) {}

  TourResult Run();

 private:
  void Frames(int n) {
    for (int i = 0; i < n; ++i) engine_.Frame(kFrame);
  }
  int Coins() const { return engine_.prefs().GetInt(kCoinsKey); }
  void Say(const std::string& line) const {
    if (say_) say_(line);
  }
  bool Fail(std::string why) {
    if (result_.why.empty()) result_.why = std::move(why);
    return false;
  }

  host::GameObject* Where(const Page& page) const;
  bool Shown(const Page& page) const { return ShownObject(Where(page)); }
  // Presses the first pressable control the test accepts, then plays a few frames.
  bool Press(const std::function<bool(const host::Button&)>& test);
  bool Open(const Page& page);
  bool Unlock(const Page& page);
  bool Close(const Page& page);
  void Showed(const Page& page, bool coins = false);

  bool DailyReward(int gifts);
  bool Claim();
  void NextDay();
  bool Calendar();
  bool Garage();
  bool Settings();
  bool Exit();

  runtime::Engine& engine_;
  runtime::World& world_;
  const std::function<void(const std::string&)>& say_;
  TourResult result_;
  std::set<std::string_view> seen_;
};

host::GameObject* Tour::Where(const Page& page) const {
  if (!page.where.field.empty()) return ObjectAt(page.where);
  for (host::Behaviour* b : host::FindBehaviours(page.where.className)) return &b->gameObject();
  return nullptr;
}

bool Tour::Press(const std::function<bool(const host::Button&)>& test) {
  host::Button* b = FindControl(world_, test);
  if (!b || !runtime::PressButton(world_, *b)) return false;
  Frames(2);
  return true;
}

void Tour::Showed(const Page& page, bool coins) {
  seen_.insert(page.name);
  result_.pagesShown = static_cast<int>(seen_.size());
  Say("page shown: " + std::string(page.name) +
      (coins ? " (coins " + std::to_string(Coins()) + ")" : ""));
}

bool Tour::Unlock(const Page& page) {
  std::string why;
  const int watched = WatchToUnlock(
      engine_, page.unlockOp, [this] { Frames(1); }, why, kMostAdverts);
  if (watched < 0) return Fail("the " + std::string(page.name) + ": " + why);
  if (watched > 0) {
    ++result_.modesUnlocked;
    Say("mode unlocked: " + std::string(page.name) + " after " + std::to_string(watched) +
        " rewarded adverts");
  }
  return true;
}

bool Tour::Open(const Page& page) {
  host::GameObject* o = Where(page);
  if (!o) return Fail("the menu has no " + std::string(page.name));
  // A locked mode's opener is under its cover: the mode is unlocked first.
  if (!page.unlockOp.empty() && !o->activeInHierarchy()) {
    if (!Unlock(page)) return false;
    o = Where(page);  // after the frames the adverts took
    if (!o) return Fail("the " + std::string(page.name) + " went away");
  }
  if (!o->activeInHierarchy()) {
    Press([&](const host::Button& b) {
      return Shows(world_, b, *o) || (!page.openOp.empty() && Calls(b, page.openOp));
    });
    if (!ShownObject(Where(page)))
      return Fail("no control of the menu opened the " + std::string(page.name));
  }
  return true;
}

bool Tour::Close(const Page& page) {
  host::GameObject* o = Where(page);
  if (!ShownObject(o)) return true;
  Press([&](const host::Button& b) {
    bool inside = false;
    for (const host::GameObject* p = &b.gameObject(); p && !inside; p = p->parent())
      inside = p == o;
    if (!inside) return false;
    if (!page.closeOp.empty()) return Calls(b, page.closeOp);
    for (const host::GameObject* p = o; p; p = p->parent())
      if (Hides(world_, b, *p)) return true;
    return false;
  });
  if (ShownObject(Where(page)))
    return Fail("no control of the " + std::string(page.name) + " closed it");
  return true;
}

bool Tour::Claim() {
  host::GameObject* page = Where(kDaily);
  const int before = Coins();
  Frames(1);
  if (!Press([&](const host::Button& b) {
        bool inside = false;
        for (const host::GameObject* p = &b.gameObject(); p && !inside; p = p->parent())
          inside = p == page;
        return inside && Calls(b, kClaim);
      }))
    return Fail("the daily reward has no claim control");
  const int after = Coins();
  if (after == before)
    return Fail("the daily reward gave nothing (coins " + std::to_string(before) + ")");
  ++result_.giftsClaimed;
  Say("gift claimed: day " + std::to_string(engine_.prefs().GetInt(kLastDayKey)) + ", " +
      std::to_string(after - before) + " coins (coins " + std::to_string(before) + " -> " +
      std::to_string(after) + ")");
  return true;
}

void Tour::NextDay() {
  runtime::SimulatedWallClock* clock = engine_.services().simulatedClock();
  if (!clock) return;
  clock->Advance(static_cast<double>(kDay));
  Say("clock moved on a day: " + clock->Now().ToString());
  Frames(1);
}

// Opens the daily reward (from the opening page, unless it is up already), claims `gifts`
// gifts a day apart, the first one now, and closes it.
bool Tour::DailyReward(int gifts) {
  if (!Shown(kDaily)) {
    if (!Open(kDaily)) return false;
    Showed(kDaily);
  }
  for (int i = 0; i < gifts; ++i) {
    if (i > 0) NextDay();
    if (!Claim()) return false;
  }
  return Close(kDaily);
}

// Opens the gift calendar, claims its gift when one is ready and closes it (its close control
// shows once nothing is left to claim).
bool Tour::Calendar() {
  if (!Open(kCalendar)) return false;
  Showed(kCalendar);
  host::GameObject* page = Where(kCalendar);
  const int before = Coins();
  const bool pressed = Press([&](const host::Button& b) {
    for (const host::GameObject* p = &b.gameObject(); p; p = p->parent())
      if (p == page) return Calls(b, kCalendarClaim);
    return false;
  });
  const int after = Coins();
  if (pressed && after > before) {
    ++result_.giftsClaimed;
    Say("gift claimed: calendar, " + std::to_string(after - before) + " coins (coins " +
        std::to_string(before) + " -> " + std::to_string(after) + ")");
  } else {
    Say("no gift ready in the calendar");
  }
  return Close(kCalendar);
}

bool Tour::Garage() {
  if (!Open(kGarage)) return false;
  Showed(kGarage, true);
  host::GameObject* garage = Where(kGarage);
  auto within = [&](const host::Button& b) {
    for (const host::GameObject* p = &b.gameObject(); p; p = p->parent())
      if (p == garage) return true;
    return false;
  };
  auto buyable = [&] {
    return FindControl(world_, [&](const host::Button& b) { return within(b) && Calls(b, kBuy); });
  };
  // On to a bus the player does not own: its buy control shows.
  for (int i = 0; i < kBuses && !buyable(); ++i)
    Press([&](const host::Button& b) { return within(b) && Calls(b, kNextBus); });
  if (!buyable()) {
    Say("every bus is owned already");
    result_.everyBusOwned = true;
    return Close(kGarage);
  }
  const host::Behaviour* shop = InstanceOf(kGarage.where.className);
  const host::FieldInfo* shown = shop ? shop->Class().FindField(kBusShown) : nullptr;
  const int bus = shop && shown ? static_cast<int>(shown->get(*shop).number) : -1;
  for (int gifts = 0;; ++gifts) {
    const int before = Coins();
    Press([&](const host::Button& b) { return within(b) && Calls(b, kBuy); });
    const int after = Coins();
    if (after < before) {
      ++result_.busesBought;
      Say("bus bought: bus " + std::to_string(bus) + " for " + std::to_string(before - after) +
          " coins (coins " + std::to_string(before) + " -> " + std::to_string(after) + ")");
      break;
    }
    if (gifts == kMostGifts) return Fail("the gifts never paid for bus " + std::to_string(bus));
    // Too few coins: the next day's gift first, from the opening page, and back.
    Say("too few coins for bus " + std::to_string(bus) + " (coins " + std::to_string(before) +
        "): the next day's gift first");
    if (!Close(kGarage)) return false;
    NextDay();
    if (!DailyReward(1) || !Open(kGarage)) return false;
  }
  return Close(kGarage);
}

bool Tour::Settings() {
  if (!Open(kSettings)) return false;
  Showed(kSettings);
  host::PrefsStore& prefs = engine_.prefs();
  const int scheme = prefs.GetInt(kSchemeKey, 0);
  const int wanted = (scheme + 1) % kSchemes;
  if (!Press([&](const host::Button& b) { return CallsWith(b, kScheme, wanted); }))
    return Fail("the settings have no control of scheme " + std::to_string(wanted));
  ++result_.settingsStored;
  Say("setting stored: control scheme " + std::to_string(scheme) + " -> " +
      std::to_string(prefs.GetInt(kSchemeKey, -1)));
  host::Slider* music = nullptr;
  world_.ForEachObject([&](host::GameObject& o) {
    host::Slider* s = o.GetComponent<host::Slider>();
    if (!music && s && o.activeInHierarchy())
      for (const host::OperationBinding& b : s->onValueChangedBindings)
        if (b.operation == kMusic) music = s;
  });
  if (!music) return Fail("the settings have no music slider");
  const float volume = prefs.GetFloat(kMusicKey, music->value());
  const float to = volume > 0.55F ? 0.5F : 0.8F;
  runtime::MoveSlider(world_, *music, to);
  Frames(1);
  ++result_.settingsStored;
  Say("setting stored: music volume " + Number(volume) + " -> " +
      Number(prefs.GetFloat(kMusicKey, -1)));
  return Close(kSettings);
}

bool Tour::Exit() {
  if (!Open(kExit)) return false;
  Showed(kExit);
  if (!Close(kExit)) return false;
  if (engine_.services().device().quitRequested()) return Fail("the game quit");
  result_.exitCancelled = true;
  Say("exit cancelled: " + std::string(kOpening.name) +
      (Shown(kOpening) ? " shown again" : " not shown"));
  return true;
}

TourResult Tour::Run() {
  // A store that has a claim already: the player comes back the day after it.
  if (runtime::SimulatedWallClock* clock = engine_.services().simulatedClock())
    if (engine_.prefs().GetInt(kLastDayKey) > 0)
      if (std::optional<host::DateTime> last =
              host::DateTime::Parse(engine_.prefs().GetString(kLastClaimKey))) {
        const host::DateTime next = last->AddSeconds(kDay);
        if (next.ToSeconds() > clock->Now().ToSeconds()) {
          clock->Set(next);
          Say("clock set to the day after the last claim: " + next.ToString());
        }
      }
  if (!ReachScene(engine_, kMenuScene, 20, [this] { Frames(1); })) {
    Fail("the game never showed the menu \"" + std::string(kMenuScene) + "\"");
    return result_;
  }
  Frames(2);
  if (!Shown(kOpening)) {
    Fail("the menu opened on no opening page");
    return result_;
  }
  Showed(kOpening, true);
  // The first visit's popup: the daily reward over the opening page.
  if (Shown(kDaily)) Showed(kDaily);
  bool ok = DailyReward(2) && Calendar();
  ok = ok && Open(kModes);
  if (ok) Showed(kModes);
  for (const Page& list : kLevelLists) {
    ok = ok && Open(list);
    if (ok) Showed(list);
    ok = ok && Close(list) && Shown(kModes);
  }
  ok = ok && Close(kModes) && Shown(kOpening);
  ok = ok && Garage() && Settings() && Exit();
  if (!ok && result_.why.empty()) result_.why = "the tour lost its way";
  return result_;
}

}  // namespace

int TourPages() {
  // The opening page, the daily reward, the calendar, the mode page, the level lists, the
  // garage, the settings and the exit confirmation.
  return 4 + static_cast<int>(kLevelLists.size()) + 3;
}

bool TourResult::complete() const {
  return why.empty() && pagesShown == TourPages() && giftsClaimed >= 2 &&
         (busesBought == 1 || everyBusOwned) && settingsStored == 2 && exitCancelled;
}

TourResult TourMenus(runtime::Engine& engine, const std::function<void(const std::string&)>& say) {
  Tour tour(engine, say);
  return tour.Run();
}

}  // namespace autoplay
