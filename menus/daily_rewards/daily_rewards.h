// The main menu's prize calendar: a prize for each day of a run of consecutive daily visits.
// The player claims one prize at a time; the next one can be claimed once `hoursBetween` hours
// of wall-clock time have passed since the last claim, and a claim later than
// `hoursToKeepStreak` hours after the last one starts again at day 1. After the last day the
// calendar starts again at day 1. The claim state (the day last claimed and when) is kept in the
// save store; each claim raises the class-wide prize-claimed event with the day's number.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "host/behaviour.h"
#include "host/device.h"
#include "host/ref.h"

namespace menus::daily_rewards {

struct Prize {
  std::string unit;
  int amount = 0;
  friend bool operator==(const Prize&, const Prize&) = default;
};

// One handler of the prize-claimed event: an operation of a behaviour taking the day. It is held
// through a weak handle, so a handler whose object has been destroyed is dropped, never called.
class PrizeHandler {
 public:
  template <class C>
  static PrizeHandler Of(C& subscriber, void (C::*operation)(int)) {
    static_assert(std::is_base_of_v<host::Behaviour, C>, "prize handlers are behaviours");
    PrizeHandler h;
    h.subscriber_ = static_cast<host::Behaviour*>(&subscriber);
    h.operation_ = std::make_shared<const OperationOf<C>>(operation);
    return h;
  }

  // The same object and the same operation.
  bool SameAs(const PrizeHandler& other) const;
  bool Alive() const { return static_cast<bool>(subscriber_); }
  // Runs the operation; false (and nothing runs) when the subscriber is gone.
  bool Run(int day) const;

 private:
  struct Operation {
    virtual ~Operation() = default;
    virtual bool Equals(const Operation& other) const = 0;
    virtual void Call(host::Behaviour& subscriber, int day) const = 0;
  };
  template <class C>
  struct OperationOf final : Operation {
    explicit OperationOf(void (C::*f)(int)) : fn(f) {}
    bool Equals(const Operation& other) const override {
      const auto* o = dynamic_cast<const OperationOf*>(&other);
      return o && o->fn == fn;
    }
    void Call(host::Behaviour& subscriber, int day) const override {
      (static_cast<C&>(subscriber).*fn)(day);
    }
    void (C::*fn)(int);
  };

  host::Ref<host::Behaviour> subscriber_;
  std::shared_ptr<const Operation> operation_;
};

class DailyRewards : public host::BehaviourOf<DailyRewards> {
 public:
  static constexpr std::string_view kClassName = "DailyRewards";
  static void Bind(host::Binder<DailyRewards>& b);

  // Set when the object wakes.
  static inline host::Ref<DailyRewards> Instance;

  // The prizes, day 1 first: the unit and the amount of each day (a day past the end of
  // `units` is in "coins"; past the end of `amounts`, 0).
  std::vector<std::string> units{"coins", "coins", "coins", "coins", "coins", "coins", "coins"};
  std::vector<int> amounts{500, 750, 1000, 1250, 1500, 2000, 3000};
  int hoursBetween = 24;
  int hoursToKeepStreak = 48;

  void Awake() override;
  void OnDestroy() override;

  int days() const { return static_cast<int>(amounts.size()); }
  // The prize of day 1 to days().
  Prize GetPrize(int day) const;
  // The day (1 to days()) the next claim gives.
  int NextDay() const;
  bool CanClaim() const;
  // Seconds of wall-clock time until the next claim may be made (0: now).
  std::int64_t SecondsUntilClaim() const;

  // Claims the day's prize when it may be claimed: saves the claim and raises the event.
  // Otherwise only the log hears of it.
  void ClaimPrize();

  // The class-wide prize-claimed event. A handler is added once; a claim runs every handler
  // subscribed at that moment, in subscription order.
  template <class C>
  static void SubscribeToPrizeClaimed(C* subscriber, void (C::*operation)(int)) {
    if (subscriber) Subscribe(PrizeHandler::Of(*subscriber, operation));
  }
  template <class C>
  static void UnsubscribeFromPrizeClaimed(C* subscriber, void (C::*operation)(int)) {
    if (subscriber) Unsubscribe(PrizeHandler::Of(*subscriber, operation));
  }
  static void Subscribe(const PrizeHandler& handler);
  static void Unsubscribe(const PrizeHandler& handler);
  // Runs every handler subscribed now; handlers of destroyed objects are dropped.
  static void RaisePrizeClaimed(int day);
  static std::size_t SubscriberCount() { return handlers.size(); }
  static void ClearPrizeClaimed() { handlers.clear(); }

 private:
  struct ClaimState {
    int lastDay = 0;  // 0: nothing claimed yet
    host::DateTime lastClaim;
  };
  ClaimState Read(const host::DateTime& now) const;
  static void ForgetClassState();

  static inline std::vector<PrizeHandler> handlers;
};

}  // namespace menus::daily_rewards
