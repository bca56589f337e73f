/*
 * Keeps a repeating prize calendar whose state lives in the save store, not in the object. Each
 * query goes through Read, which turns the two stored values into a ClaimState, and NextDay and
 * SecondsUntilClaim work from that and the wall clock. ClaimPrize stores the new state and then
 * raises the prize-claimed event. The handler list is class-wide, so subscriptions do not depend
 * on which calendar object exists.
 */
#include "menus/daily_rewards/daily_rewards.h"

#include <algorithm>
#include <optional>

#include "foundation/prefs_keys.h"
#include "host/log.h"
#include "host/prefs.h"

namespace menus::daily_rewards {

bool PrizeHandler::SameAs(const PrizeHandler& other) const {
  return subscriber_.raw() == other.subscriber_.raw() &&
         subscriber_.id() == other.subscriber_.id() && operation_->Equals(*other.operation_);
}

bool PrizeHandler::Run(int day) const {
  host::Behaviour* b = subscriber_.get();
  // The subscriber is looked up again here, so one destroyed by an earlier handler of the same
  // event is skipped.
  if (!b) return false;
  operation_->Call(*b, day);
  return true;
}

void DailyRewards::Bind(host::Binder<DailyRewards>& b) {
  b.Field("units", &DailyRewards::units);
  b.Field("amounts", &DailyRewards::amounts);
  b.Field("hoursBetween", &DailyRewards::hoursBetween).NonNegative();
  b.Field("hoursToKeepStreak", &DailyRewards::hoursToKeepStreak).NonNegative();
  b.Op("ClaimPrize", &DailyRewards::ClaimPrize);
  b.Instance("Instance", &Instance);
  b.ClassState(&ForgetClassState);
}

void DailyRewards::ForgetClassState() {
  handlers.clear();
}

void DailyRewards::Awake() {
  Instance = this;
}

void DailyRewards::OnDestroy() {
  if (Instance.get() == this) Instance = nullptr;
}

Prize DailyRewards::GetPrize(int day) const {
  Prize p;
  // Day 0 or below wraps to a huge index, which is why the checks below test the day first.
  const auto i = static_cast<std::size_t>(day - 1);
  p.unit = day >= 1 && i < units.size() ? units[i] : "coins";
  p.amount = day >= 1 && i < amounts.size() ? amounts[i] : 0;
  return p;
}

DailyRewards::ClaimState DailyRewards::Read(const host::DateTime& now) const {
  const host::PrefsStore& prefs = host::Prefs();
  ClaimState s;
  s.lastDay = prefs.GetInt(keys::DailyRewardsLastDay);
  s.lastClaim = now;
  if (s.lastDay <= 0) {
    s.lastDay = 0;
    return s;
  }
  const std::string text = prefs.GetString(keys::DailyRewardsLastClaim);
  if (std::optional<host::DateTime> t = host::DateTime::Parse(text)) {
    s.lastClaim = *t;
  } else {
    host::Log("DailyRewards: unreadable last claim time \"" + text + "\", counted as now");
  }
  return s;
}

int DailyRewards::NextDay() const {
  const host::DateTime now = host::Clock().Now();
  const ClaimState s = Read(now);
  if (s.lastDay == 0 || days() == 0) return 1;
  // The limit itself breaks the streak: with 48 hours, 172799 seconds still continue it and 172800
  // give day 1.
  if (host::SecondsBetween(s.lastClaim, now) >= std::int64_t{hoursToKeepStreak} * 3600) return 1;
  // With seven days, day 3 leads to 4, and day 7 gives 7 % 7 + 1 = 1. The check for no days above
  // keeps this from dividing by zero.
  return s.lastDay % days() + 1;
}

std::int64_t DailyRewards::SecondsUntilClaim() const {
  const host::DateTime now = host::Clock().Now();
  const ClaimState s = Read(now);
  if (s.lastDay == 0) return 0;
  const std::int64_t wait =
      std::int64_t{hoursBetween} * 3600 - host::SecondsBetween(s.lastClaim, now);
  return std::max<std::int64_t>(wait, 0);
}

bool DailyRewards::CanClaim() const {
  return SecondsUntilClaim() == 0;
}

void DailyRewards::ClaimPrize() {
  if (!CanClaim()) {
    host::Log("DailyRewards: no prize to claim yet");
    return;
  }
  // The day is worked out before anything is stored, because NextDay reads the same keys. The
  // event comes last, so handlers already find the claim in the store.
  const int day = NextDay();
  host::PrefsStore& prefs = host::Prefs();
  prefs.SetInt(keys::DailyRewardsLastDay, day);
  prefs.SetString(keys::DailyRewardsLastClaim, host::Clock().Now().ToString());
  RaisePrizeClaimed(day);
}

void DailyRewards::Subscribe(const PrizeHandler& handler) {
  for (const PrizeHandler& h : handlers)
    if (h.SameAs(handler)) return;
  handlers.push_back(handler);
}

void DailyRewards::Unsubscribe(const PrizeHandler& handler) {
  std::erase_if(handlers, [&](const PrizeHandler& h) { return h.SameAs(handler); });
}

void DailyRewards::RaisePrizeClaimed(int day) {
  std::erase_if(handlers, [](const PrizeHandler& h) { return !h.Alive(); });
  // A handler may subscribe or unsubscribe while the event runs: the copy is what runs.
  const std::vector<PrizeHandler> now = handlers;
  for (const PrizeHandler& h : now) h.Run(day);
}

}  // namespace menus::daily_rewards
