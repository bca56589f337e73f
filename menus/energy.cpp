/*
 * Runs a calendar of seven coin gifts from saved values: a countdown of claims left, a ready flag
 * and two times. OnEnable loads them and starts RestoreEnergy, a sequence that wakes each frame,
 * raises the ready flag when the next gift falls due, redraws the slots and saves. UseEnergy pays
 * the ready gift, lowers the count, clears the flag and starts the sequence again, then schedules
 * the reminders. Slots run opposite to the count, so the gift in play is in slot 7 -
 * currentEnergy.
 */
#include "menus/energy.h"

#include <cstdint>
#include <cstdlib>
#include <optional>

#include "foundation/prefs_keys.h"
#include "foundation/progress.h"
#include "host/log.h"
#include "host/notifications.h"
#include "host/prefs.h"
#include "menus/main_canvas.h"
#include "services/schedule_notification.h"

namespace menus {
namespace {

// A number with at least `width` digits, a minus sign before them when it is negative.
std::string Padded(std::int64_t value, int width) {
  // The width counts digits only, so -5 with width 2 becomes "-05".
  std::string digits = std::to_string(value < 0 ? -value : value);
  if (digits.size() < static_cast<std::size_t>(width))
    digits.insert(0, static_cast<std::size_t>(width) - digits.size(), '0');
  return value < 0 ? "-" + digits : digits;
}

// The parts of a span of seconds as a clock shows them; a negative span has negative parts.
struct Parts {
  std::int64_t hours;
  std::int64_t minutes;
  std::int64_t seconds;
};
Parts PartsOf(std::int64_t span) {
  // Whole days drop out of the hours: 90061 seconds are 25 h 1 min 1 s and give 1, 1, 1.
  return {span / 3600 % 24, span / 60 % 60, span % 60};
}

struct Reminder {
  const char* title;
  const char* text;
};
constexpr Reminder kReminders[7] = {
    {"Claim Reward!", "Don't miss out on your daily reward!"},
    {"Daily bonus is ready!", "Hurry and take it before time up!"},
    {"Get back to the Game!", "Enter and earn some reward!"},
    {"Daily reward is ready!", "Don't miss out on your daily reward!"},
    {"Reward is ready!", "Enter and claim your daily reward!"},
    {"Claim Reward!", "Don't miss out on your daily reward!"},
    {"Claim Reward!", "Don't miss out on your daily reward!"},
};

}  // namespace

void Energy::Bind(host::Binder<Energy>& b) {
  b.Field("energytext", &Energy::energytext);
  b.Field("timertext", &Energy::timertext);
  b.Field("Coins", &Energy::Coins);
  b.Field("rewardText", &Energy::rewardText);
  b.Field("maxEnergy", &Energy::maxEnergy);
  b.Field("currentEnergy", &Energy::currentEnergy);
  b.Field("restoreDuration", &Energy::restoreDuration);
  // The two times cross the binding as text. Setting one goes through StringToDate, so empty or
  // unreadable text becomes the current time.
  b.Property<std::string>(
      "nextEnergyTime", [](const Energy& e) { return e.nextEnergyTime.ToString(); },
      [](Energy& e, std::string t) { e.nextEnergyTime = StringToDate(t); });
  b.Property<std::string>(
      "lastEnergyTime", [](const Energy& e) { return e.lastEnergyTime.ToString(); },
      [](Energy& e, std::string t) { e.lastEnergyTime = StringToDate(t); });
  b.Field("texts", &Energy::texts);
  b.Field("Claim", &Energy::Claim);
  b.Field("Anim", &Energy::Anim);
  b.Field("Claimed", &Energy::Claimed);
  b.Field("ClaimNow", &Energy::ClaimNow);
  b.Field("RewardGranted", &Energy::RewardGranted);
  b.Field("CloseButton", &Energy::CloseButton);
  b.Field("cam", &Energy::cam);
  b.Op("UseEnergy", &Energy::UseEnergy);
  b.Op("changeCanvas", &Energy::changeCanvas);
  b.Op("Load", &Energy::Load);
  b.Op("Save", &Energy::Save);
  b.Op("UpdateEnergy", &Energy::UpdateEnergy);
  b.Op("UpdateEnergyTimer", &Energy::UpdateEnergyTimer);
  b.Op("UpdateUI", &Energy::UpdateUI);
  b.Op("NotificationDay_1", &Energy::NotificationDay_1);
  b.Op("NotificationDay_2", &Energy::NotificationDay_2);
  b.Op("NotificationDay_3", &Energy::NotificationDay_3);
  b.Op("NotificationDay_4", &Energy::NotificationDay_4);
  b.Op("NotificationDay_5", &Energy::NotificationDay_5);
  b.Op("NotificationDay_6", &Energy::NotificationDay_6);
  b.Op("NotificationDay_7", &Energy::NotificationDay_7);
  b.Op("StartNotification", &Energy::StartNotification);
}

void Energy::OnEnable() {
  host::PrefsStore& prefs = host::Prefs();
  // Only a device without a stored count gets the starting values. This must come before Load,
  // which reads the count back. With no stored times either, Load takes the current time for both,
  // so the first gift is due at once.
  if (!prefs.HasKey(keys::currentEnergy)) {
    prefs.SetInt(keys::currentEnergy, 7);
    prefs.SetInt(keys::rewardReady, 0);
  }
  Load();
  StartSequence(RestoreEnergy());
}

host::Sequence Energy::RestoreEnergy() {
  host::PrefsStore& prefs = host::Prefs();
  UpdateEnergyTimer();
  // A gift that is already waiting needs no countdown. UseEnergy clears the flag before starting
  // this sequence again, or it would end here.
  if (prefs.GetInt(keys::rewardReady) != 0) co_return;
  // With the default maximum of 8, each count from 7 down to 0 keeps the loop going.
  while (currentEnergy < maxEnergy) {
    const host::DateTime now = host::Clock().Now();
    host::DateTime t = nextEnergyTime;
    bool fired = false;
    // The clock reads whole seconds: a gift is due from the very second of its grid time.
    while (now >= t) {
      prefs.SetInt(keys::rewardReady, 1);
      UpdateUI();
      UpdateEnergy();
      // If the last gift time lies beyond the due time, the grid moves up to it before the next
      // step is added.
      if (lastEnergyTime > t) t = lastEnergyTime;
      t = AddDuration(t, restoreDuration);
      fired = true;
    }
    if (fired) {
      nextEnergyTime = t;
      lastEnergyTime = host::Clock().Now();
    }
    UpdateEnergyTimer();
    UpdateUI();
    UpdateEnergy();
    // Saved before the wait, so that the Load in UseEnergy reads back the due time reached here.
    Save();
    co_await host::NextFrame{};
  }
}

void Energy::UseEnergy() {
  host::PrefsStore& prefs = host::Prefs();
  if (prefs.GetInt(keys::rewardReady) != 1) {
    host::Log("Insufficient Energy!!");
    return;
  }
  if (currentEnergy >= 1 && currentEnergy <= 7) {
    // The count runs down while the slots run up: 7 claims left pays slot 0, 1500 coins, and 1
    // left pays slot 6, 5000 coins. The range check keeps the index inside the seven gifts.
    const int gift = kGifts[static_cast<std::size_t>(7 - currentEnergy)];
    const int balance = progress::AddCoins(prefs, gift);
    Coins->SetText(std::to_string(balance));
    rewardText->SetText("YOU GOT " + std::to_string(gift) + " COINS");
  }
  if (currentEnergy > 0) {
    --currentEnergy;
    if (MainCanvas* canvas = MainCanvas::Instance.get()) canvas->showCoinsUpdate();
    // The lowered count has to be stored before Load below, which would otherwise bring the old
    // one back.
    prefs.SetInt(keys::currentEnergy, currentEnergy);
    prefs.SetInt(keys::rewardReady, 0);
    UpdateEnergy();
    Load();
    StartSequence(RestoreEnergy());
    UpdateUI();
  }
  RewardGranted->SetActive(true);
  NotificationDay_1();
  NotificationDay_2();
  NotificationDay_3();
  NotificationDay_4();
  NotificationDay_5();
  NotificationDay_6();
  NotificationDay_7();
  StartNotification();
  if (host::Canvas* canvas = ParentCanvas()) {
    // The canvas is drawn through the camera while the granted reward shows; changeCanvas puts it
    // back to overlay.
    canvas->mode = host::CanvasMode::Camera;
    canvas->worldCamera = cam;
  }
}

void Energy::changeCanvas() {
  if (host::Canvas* canvas = ParentCanvas()) {
    canvas->mode = host::CanvasMode::Overlay;
    canvas->worldCamera = nullptr;
  }
}

host::Canvas* Energy::ParentCanvas() const {
  // The search starts at the parent, so a canvas on this object itself is not considered. The
  // nearest one above wins.
  for (host::GameObject* o = gameObject().parent(); o; o = o->parent())
    if (auto* canvas = o->GetComponent<host::Canvas>()) return canvas;
  return nullptr;
}

void Energy::Load() {
  const host::PrefsStore& prefs = host::Prefs();
  currentEnergy = prefs.GetInt(keys::currentEnergy);
  nextEnergyTime = StringToDate(prefs.GetString(keys::nextEnergyTime));
  lastEnergyTime = StringToDate(prefs.GetString(keys::lastEnergyTime));
}

void Energy::Save() {
  host::PrefsStore& prefs = host::Prefs();
  prefs.SetInt(keys::CurrentEnergy, currentEnergy);
  prefs.SetString(keys::nextEnergyTime, nextEnergyTime.ToString());
  prefs.SetString(keys::lastEnergyTime, lastEnergyTime.ToString());
}

void Energy::UpdateEnergy() {
  energytext->SetText(std::to_string(currentEnergy) + "/" + std::to_string(maxEnergy));
}

void Energy::UpdateEnergyTimer() {
  if (currentEnergy < maxEnergy) {
    const Parts p = PartsOf(host::SecondsBetween(host::Clock().Now(), nextEnergyTime));
    timertext->SetText(Padded(p.minutes, 2) + ":" + Padded(p.seconds, 1));
  } else {
    timertext->SetText("Full");
  }
}

void Energy::UpdateUI() {
  const int e = currentEnergy;
  // The number of gifts already claimed, which is also the slot of the next one. With 5 claims
  // left it is 2: slots 0 and 1 are claimed and slot 2 is next.
  const int d = 7 - e;
  if (host::Prefs().GetInt(keys::rewardReady) == 1) {
    // Everything is first set to not ready, then the claimed slots and the ready one are written
    // over it, so the order of these steps matters.
    for (int k = 0; k < static_cast<int>(Claim.size()); ++k) {
      SetPressable(k, false);
      SetAnimating(k, false);
      SetCaption(k, "NOT READY");
      SetIcon(k, Claimed);
    }
    for (int k = 0; k < d; ++k) {
      SetCaption(k, "CLAIMED");
      SetAnimating(k, false);
      SetIcon(k, ClaimNow);
    }
    // At a count of 0 the next slot would be 7, past the last gift, so no slot is marked.
    if (e >= 1 && e <= 7) {
      SetPressable(d, true);
      SetAnimating(d, true);
      SetIcon(d, ClaimNow);
      SetCaption(d, "CLAIM NOW");
    }
    return;
  }
  CloseButton->SetActive(true);
  const Parts p = PartsOf(host::SecondsBetween(host::Clock().Now(), nextEnergyTime));
  // RestoreEnergy calls this every frame, which keeps the countdown running. A gift 3725 seconds
  // away reads "01:02:05".
  const std::string left =
      Padded(p.hours, 2) + ":" + Padded(p.minutes, 2) + ":" + Padded(p.seconds, 2);
  for (int k = e - 1; k >= 0; --k) {
    SetPressable(k, false);
    SetAnimating(k, false);
    SetCaption(k, "NOT READY");
    SetIcon(k, Claimed);
  }
  // Runs after the loop above because both can cover the same low slots, and the claimed caption
  // has to win.
  for (int k = 0; k < d; ++k) {
    SetCaption(k, "CLAIMED");
    SetAnimating(k, false);
    SetIcon(k, ClaimNow);
  }
  if (e >= 1 && e <= 7) {
    SetIcon(d, ClaimNow);
    SetCaption(d, "In " + left);
    SetAnimating(d, true);
  }
}

void Energy::SetPressable(int slot, bool pressable) {
  // Each setter checks the length of its own list, so the lists may differ in length. An entry
  // within the list must be set, as it is used without a null check.
  if (slot >= 0 && slot < static_cast<int>(Claim.size()))
    Claim[static_cast<std::size_t>(slot)]->interactable = pressable;
}

void Energy::SetAnimating(int slot, bool on) {
  if (slot >= 0 && slot < static_cast<int>(Anim.size()))
    Anim[static_cast<std::size_t>(slot)]->enabled = on;
}

void Energy::SetCaption(int slot, std::string_view caption) {
  if (slot >= 0 && slot < static_cast<int>(texts.size()))
    texts[static_cast<std::size_t>(slot)]->SetText(caption);
}

void Energy::SetIcon(int slot, const host::Sprite& sprite) {
  if (slot < 0 || slot >= static_cast<int>(Anim.size())) return;
  // The icon is found through the animation's object; an object without an image is left as it is.
  if (auto* icon = Anim[static_cast<std::size_t>(slot)]->gameObject().GetComponent<host::Image>())
    icon->sprite = sprite;
}

host::DateTime Energy::AddDuration(host::DateTime time, int hours) {
  return time.AddHours(hours);
}

host::DateTime Energy::StringToDate(const std::string& text) {
  const host::DateTime now = host::Clock().Now();
  if (text.empty()) return now;
  if (std::optional<host::DateTime> t = host::DateTime::Parse(text)) return *t;
  host::Log("Energy: unreadable date-time \"" + text + "\", counted as now");
  return now;
}

void Energy::NotificationDay(int day) {
  // The day must be 1 to 7, since it indexes the seven reminders unchecked.
  const Reminder& r = kReminders[day - 1];
  const auto importance =
      day == 1 ? host::NotificationImportance::Default : host::NotificationImportance::High;
  services::ScheduleNotification(
      services::GameChannel(services::kDailyChannelId, importance),
      services::MakeNotification(r.title, r.text, host::Clock().Now().AddDays(day), "icon_1"));
}

void Energy::NotificationDay_1() {
  NotificationDay(1);
}
void Energy::NotificationDay_2() {
  NotificationDay(2);
}
void Energy::NotificationDay_3() {
  NotificationDay(3);
}
void Energy::NotificationDay_4() {
  NotificationDay(4);
}
void Energy::NotificationDay_5() {
  NotificationDay(5);
}
void Energy::NotificationDay_6() {
  NotificationDay(6);
}
void Energy::NotificationDay_7() {
  NotificationDay(7);
}

void Energy::StartNotification() {
  services::ScheduleParkingReminder();
}

}  // namespace menus
