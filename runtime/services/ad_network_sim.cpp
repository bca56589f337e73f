/*
 * Plays an advert network inside the process: loads, shows, rewards and closings change shared
 * state in one Core, and the game's handlers hear of them in a later frame. Requests queue
 * closures in Core, and Update moves the clock, settles initialisation and then runs the closures
 * that have come due. Update therefore has to be called with a rising frame number, or nothing is
 * answered. Adverts reach Core through weak pointers, while Core holds banners weakly and owns the
 * full-screen advert on screen. Work posted for the main thread waits in a queue of its own, which
 * Update leaves alone.
 */
#include "runtime/services/ad_network_sim.h"

#include <algorithm>
#include <utility>

#include "runtime/guard.h"

namespace runtime {

namespace {

// Indexed by the numeric value of AdSlot, so the order here must follow the enumerators;
// ParseAdSlot casts a position straight back to a slot.
constexpr std::string_view kSlotNames[kAdSlotCount] = {
    "banner", "rect", "interstitial", "interstitial2", "rewarded", "rewardedinterstitial"};
// Slack for sums of doubles: a load asked for at 0.1 with latency 0.2 is due at
// 0.30000000000000004, and still counts as due when the clock reads 0.3.
constexpr double kTimeEpsilon = 1e-6;

int Index(AdSlot slot) {
  return static_cast<int>(slot);
}

// Calls a game handler (a copy: the handler may replace itself) at the boundary.
template <class F, class... Args>
void Call(std::string_view where, const F& handler, const Args&... args) {
  // Events the game never set are skipped here, so callers pass them on untested; calling an empty
  // std::function would throw.
  if (!handler) return;
  F copy = handler;
  Guarded(where, [&] { copy(args...); });
}

std::string_view ErrorText(host::AdErrorCode code) {
  switch (code) {
    case host::AdErrorCode::Internal:
      return "Internal error";
    case host::AdErrorCode::InvalidRequest:
      return "Invalid request";
    case host::AdErrorCode::NetworkError:
      return "Network error";
    case host::AdErrorCode::NoFill:
      return "No fill";
    case host::AdErrorCode::NotReady:
      return "Not ready";
    case host::AdErrorCode::AlreadyShowing:
      return "Another advert is on screen";
  }
  return "Error";
}

// A detail follows the text of the code after a colon, as in "Internal error: the network has not
// finished initialising"; without one the text stands alone.
host::AdError MakeError(host::AdErrorCode code, std::string_view detail = {}) {
  std::string message(ErrorText(code));
  if (!detail.empty()) message += std::string(": ") + std::string(detail);
  return {code, message};
}

}  // namespace

std::string_view AdSlotName(AdSlot slot) {
  return kSlotNames[Index(slot)];
}

// The match is exact, case included: "interstitial2" is position 3, and an unknown name gives
// nullopt.
std::optional<AdSlot> ParseAdSlot(std::string_view name) {
  for (int i = 0; i < kAdSlotCount; ++i) {
    if (kSlotNames[i] == name) return static_cast<AdSlot>(i);
  }
  return std::nullopt;
}

std::string AdActivity::Describe() const {
  return std::string(AdSlotName(slot)) + " " + what;
}

namespace ad_sim {

class Banner;
class FullScreen;

// The state shared by the simulator and its adverts. Queued closures are handed the Core when they
// run and must not capture a shared pointer to it: Core owns the queue, so the two would keep each
// other alive.
struct Core {
  struct Pending {
    std::uint64_t seq;
    std::uint64_t frame;  // asked for in this frame: answered in a later one
    double due;
    std::function<void(Core&)> run;
  };
  struct InitWaiter {
    std::uint64_t frame;
    std::function<void()> onComplete;
  };
  struct Counts {
    int requests = 0;
    int shown = 0;
  };

  AdNetworkConfig config;
  // When empty, the network counts as reachable.
  std::function<bool()> reachable;
  double now = 0;
  std::uint64_t frame = 0;
  bool initRequested = false;
  bool initDone = false;
  std::vector<InitWaiter> initWaiters;
  std::vector<Pending> pending;
  std::uint64_t nextSeq = 0;
  std::vector<std::function<void()>> mainQueue;
  std::array<Counts, kAdSlotCount> counts{};
  // The game owns its banners; entries whose view is gone are skipped by readers and swept out
  // when the next banner is created.
  std::vector<std::weak_ptr<Banner>> bannerViews;
  // The banner that last went from unseen to visible, which is the one Paid credits when no
  // full-screen advert is up.
  std::weak_ptr<Banner> lastShownBanner;
  // An owning pointer: the advert stays alive while on screen even if the game drops its own,
  // until it is closed or destroyed.
  std::shared_ptr<FullScreen> onScreen;
  std::vector<AdActivity> activity;

  void Note(AdSlot slot, std::string what) { activity.push_back({now, slot, std::move(what)}); }

  // Even with no delay the closure waits for a later frame. Asked for in frame 10 at time 2.0 with
  // a delay of 0.5, it runs in the first Update whose frame is past 10 and whose time has reached
  // 2.5.
  void Later(std::function<void(Core&)> run, double delay = 0) {
    pending.push_back({nextSeq++, frame, now + delay, std::move(run)});
  }

  // A mapped unit takes the mapped slot, any other the slot of its kind. The slot selects settings
  // and counters, not the class of the advert, and an advert keeps the slot it was created with.
  AdSlot SlotFor(std::string_view adUnitId, AdSlot kind) const {
    auto it = config.unitSlots.find(adUnitId);
    return it == config.unitSlots.end() ? kind : it->second;
  }

  // Latency is read now, fill and reachability when the answer is given: changing the latency does
  // not move a waiting request, but changing the fill alters its outcome.
  void RequestLoad(AdSlot slot, std::function<void(Core&)> answer) {
    ++counts[Index(slot)].requests;
    Note(slot, "requested");
    Later(std::move(answer), config.slots[Index(slot)].latency);
  }

  // The answer to a load, decided when it is given.
  std::optional<host::AdError> Answer(AdSlot slot) {
    std::optional<host::AdError> error;
    // The first failing check names the error, so a load answered before initialisation ends fails
    // as internal even when the network is also unreachable.
    if (!initDone) {
      error = MakeError(host::AdErrorCode::Internal, "the network has not finished initialising");
    } else if (reachable && !reachable()) {
      error = MakeError(host::AdErrorCode::NetworkError);
    } else if (!config.slots[Index(slot)].fill) {
      error = MakeError(host::AdErrorCode::NoFill);
    }
    // Each call writes an outcome to the activity log, so call this once per load, and only when
    // the answer is really being delivered.
    Note(slot, error ? "failed to load: " + error->message : std::string("loaded"));
    return error;
  }

  void ShowFullScreen(const std::shared_ptr<FullScreen>& ad);
  bool Visible(AdSlot slot) const;
  void Update(double realTime, std::uint64_t frameNumber);
};

class Banner final : public host::BannerView, public std::enable_shared_from_this<Banner> {
 public:
  Banner(std::weak_ptr<Core> core, AdSlot slot, std::string_view adUnitId, host::AdSize size,
         host::AdPosition position)
      : core_(std::move(core)),
        slot_(slot),
        adUnitId_(adUnitId),
        size_(size),
        position_(position) {}
  // Dropping the last pointer to a visible banner takes it off screen. After Destroy wasVisible_
  // is already false, so "hidden" is not noted twice.
  ~Banner() override {
    if (auto core = core_.lock(); core && wasVisible_) core->Note(slot_, "hidden");
  }

  void Load(const host::AdRequest&) override {
    auto core = core_.lock();
    if (!core || destroyed_) return;
    // The weak pointer lets the view die while its load waits; the request then ends with no
    // outcome noted and no event.
    core->RequestLoad(slot_, [weak = weak_from_this()](Core& c) {
      auto self = weak.lock();
      if (!self || self->destroyed_) return;
      // A failed reload leaves loaded_ as it was, so a banner already on screen stays there.
      if (auto error = c.Answer(self->slot_)) {
        Call("advert network: banner failed to load", self->events.loadFailed, *error);
        return;
      }
      // Set before the handler runs, so a Show inside it puts the view on screen at once; the
      // Refresh afterwards then finds no change and counts nothing twice.
      self->loaded_ = true;
      // The loaded handler may hide the view before it ever comes on screen.
      Call("advert network: banner loaded", self->events.loaded);
      self->Refresh(c);
    });
  }
  void Show() override {
    Switch([&] { hidden_ = false; });
  }
  void Hide() override {
    Switch([&] { hidden_ = true; });
  }
  void Destroy() override {
    if (destroyed_) return;
    // Goes through Switch so that a visible view is noted as "hidden" before it is noted as
    // "destroyed".
    Switch([&] { destroyed_ = true; });
    if (auto core = core_.lock()) core->Note(slot_, "destroyed");
  }

  std::string AdUnitId() const override { return adUnitId_; }
  host::AdSize Size() const override { return size_; }
  host::AdPosition Position() const override { return position_; }

  AdSlot slot() const { return slot_; }
  bool loaded() const { return loaded_; }
  bool visible() const { return loaded_ && !hidden_ && !destroyed_; }
  void Paid(const host::AdValue& value) {
    if (!destroyed_) Call("advert network: banner paid", events.paid, value);
  }

 private:
  template <class F>
  void Switch(F change) {
    if (destroyed_) return;
    change();
    if (auto core = core_.lock()) Refresh(*core);
  }
  // Compares visibility with what was last recorded and acts on changes only: reloading a visible
  // banner adds no showing, while hiding it and showing it again adds one.
  void Refresh(Core& core) {
    bool v = visible();
    if (v && !wasVisible_) {
      ++core.counts[Index(slot_)].shown;
      core.Note(slot_, "shown");
      core.lastShownBanner = weak_from_this();
    } else if (!v && wasVisible_) {
      core.Note(slot_, "hidden");
    }
    wasVisible_ = v;
  }

  std::weak_ptr<Core> core_;
  AdSlot slot_;
  std::string adUnitId_;
  host::AdSize size_;
  host::AdPosition position_;
  bool loaded_ = false;
  // Starts false, so a banner comes on screen as soon as it loads, without a call to Show.
  bool hidden_ = false;
  bool destroyed_ = false;
  bool wasVisible_ = false;
};

// What the three full-screen kinds share: one show per load, one advert on screen at a time.
class FullScreen : public std::enable_shared_from_this<FullScreen> {
 public:
  FullScreen(std::weak_ptr<Core> core, AdSlot slot, std::string_view adUnitId)
      : core_(std::move(core)), slot_(slot), adUnitId_(adUnitId) {}
  virtual ~FullScreen() = default;

  AdSlot slot() const { return slot_; }
  // False again once a showing starts, because ShowFullScreen uses up the load.
  bool isLoaded() const { return loaded_ && !destroyed_; }
  bool destroyed() const { return destroyed_; }
  virtual bool rewardable() const { return false; }

  // Events, delivered by the core.
  virtual void Opened() = 0;
  virtual void ShowFailed(const host::AdError& error) = 0;
  virtual void Closed() = 0;
  virtual void RewardEarned(const host::Reward&) {}
  virtual void Paid(const host::AdValue& value) = 0;

  bool rewardGiven = false;  // in the current showing

 protected:
  // ShowFullScreen clears the protected loaded_.
  friend struct Core;

  // For the kinds that load themselves.
  template <class Self>
  void RequestLoad() {
    auto core = core_.lock();
    if (!core || destroyed_) return;
    core->RequestLoad(slot_, [weak = weak_from_this()](Core& c) {
      // The events belong to the host interface of each kind, not to this base, hence the cast. It
      // is unchecked: Self must be the object's real class.
      auto self = std::static_pointer_cast<Self>(weak.lock());
      if (!self || self->destroyed_) return;
      auto error = c.Answer(self->slot_);
      // Unlike a banner, an advert loses its earlier load when a reload fails. The flag is set
      // before the handlers run, so the loaded handler may call Show straight away.
      self->loaded_ = !error;
      if (error) {
        Call("advert network: load failed", self->events.loadFailed, *error);
      } else {
        Call("advert network: loaded", self->events.loaded);
      }
    });
  }
  void RequestShow() {
    // shared_from_this needs the advert to be held by a shared pointer, as the factories below
    // ensure.
    if (auto core = core_.lock()) core->ShowFullScreen(shared_from_this());
  }
  void MarkDestroyed() {
    if (destroyed_) return;
    destroyed_ = true;
    auto core = core_.lock();
    if (!core) return;
    core->Note(slot_, "destroyed");
    // Frees the screen without a closed event, since queued events skip destroyed adverts. This
    // must stay the last step: the reset may release the last owner of this object.
    if (core->onScreen.get() == this) core->onScreen.reset();
  }

  std::weak_ptr<Core> core_;
  AdSlot slot_;
  std::string adUnitId_;
  bool loaded_ = false;
  bool destroyed_ = false;
};

// Has two bases because the game drives it through the host interface and Core through FullScreen;
// the overrides pass Core's common events to the handlers of this kind.
class Interstitial final : public host::InterstitialAd, public FullScreen {
 public:
  using FullScreen::FullScreen;
  void Load(const host::AdRequest&) override { RequestLoad<Interstitial>(); }
  bool IsLoaded() const override { return isLoaded(); }
  void Show() override { RequestShow(); }
  void Destroy() override { MarkDestroyed(); }
  std::string AdUnitId() const override { return adUnitId_; }

  void Opened() override { Call("advert network: interstitial opening", events.opening); }
  void ShowFailed(const host::AdError& e) override {
    Call("advert network: interstitial failed to show", events.showFailed, e);
  }
  void Closed() override { Call("advert network: interstitial closed", events.closed); }
  void Paid(const host::AdValue& v) override {
    Call("advert network: interstitial paid", events.paid, v);
  }
};

class Rewarded final : public host::RewardedAd, public FullScreen {
 public:
  using FullScreen::FullScreen;
  void Load(const host::AdRequest&) override { RequestLoad<Rewarded>(); }
  bool IsLoaded() const override { return isLoaded(); }
  void Show() override { RequestShow(); }
  void Destroy() override { MarkDestroyed(); }
  std::string AdUnitId() const override { return adUnitId_; }

  // Lets the simulator's Reward accept this kind while it is on screen.
  bool rewardable() const override { return true; }
  void Opened() override { Call("advert network: rewarded opening", events.opening); }
  void ShowFailed(const host::AdError& e) override {
    Call("advert network: rewarded failed to show", events.showFailed, e);
  }
  void Closed() override { Call("advert network: rewarded closed", events.closed); }
  void RewardEarned(const host::Reward& r) override {
    Call("advert network: rewarded reward earned", events.rewardEarned, r);
  }
  void Paid(const host::AdValue& v) override {
    Call("advert network: rewarded paid", events.paid, v);
  }
};

// Has no load of its own: it is created by a successful answer to LoadRewardedInterstitial.
// Nothing sets loaded_ again after a showing, so one object can be shown once.
class RewardedInterstitial final : public host::RewardedInterstitialAd, public FullScreen {
 public:
  RewardedInterstitial(std::weak_ptr<Core> core, AdSlot slot, std::string_view adUnitId)
      : FullScreen(std::move(core), slot, adUnitId) {
    loaded_ = true;  // it arrives loaded
  }
  void Show(std::function<void(const host::Reward&)> onReward) override {
    // Kept in the object because the reward is delivered in a later frame; another Show replaces
    // it.
    onReward_ = std::move(onReward);
    RequestShow();
  }
  void Destroy() override { MarkDestroyed(); }
  std::string AdUnitId() const override { return adUnitId_; }

  bool rewardable() const override { return true; }
  void Opened() override {
    Call("advert network: rewarded interstitial presented", events.presented);
  }
  void ShowFailed(const host::AdError& e) override {
    Call("advert network: rewarded interstitial failed to present", events.showFailed, e);
  }
  void Closed() override {
    Call("advert network: rewarded interstitial dismissed", events.dismissed);
  }
  void RewardEarned(const host::Reward& r) override {
    Call("advert network: rewarded interstitial reward", onReward_, r);
  }
  void Paid(const host::AdValue& v) override {
    Call("advert network: rewarded interstitial paid", events.paid, v);
  }

 private:
  std::function<void(const host::Reward&)> onReward_;
};

void Core::ShowFullScreen(const std::shared_ptr<FullScreen>& ad) {
  if (ad->destroyed()) return;
  std::optional<host::AdError> error;
  // Readiness is tested first, so showing the advert that is already on screen again reports "Not
  // ready", its load being spent. A second, loaded advert gets "Another advert is on screen" and
  // keeps its load for another try.
  if (!ad->isLoaded()) {
    error = MakeError(host::AdErrorCode::NotReady);
  } else if (onScreen) {
    error = MakeError(host::AdErrorCode::AlreadyShowing);
  }
  std::weak_ptr<FullScreen> weak = ad;
  if (error) {
    Note(ad->slot(), "show failed: " + error->message);
    Later([weak, e = *error](Core&) {
      if (auto a = weak.lock(); a && !a->destroyed()) a->ShowFailed(e);
    });
    return;
  }
  ad->loaded_ = false;
  ad->rewardGiven = false;
  // The screen is taken at once although Opened comes in a later frame, so a second show in the
  // same frame is refused.
  onScreen = ad;
  ++counts[Index(ad->slot())].shown;
  Note(ad->slot(), "shown");
  Later([weak](Core&) {
    if (auto a = weak.lock(); a && !a->destroyed()) a->Opened();
  });
}

bool Core::Visible(AdSlot slot) const {
  if (onScreen && onScreen->slot() == slot) return true;
  return std::any_of(bannerViews.begin(), bannerViews.end(), [&](const auto& weak) {
    auto b = weak.lock();
    return b && b->slot() == slot && b->visible();
  });
}

void Core::Update(double realTime, std::uint64_t frameNumber) {
  // The clock moves before anything runs, so whatever handlers ask for below is stamped with this
  // frame and waits for a later one.
  now = realTime;
  frame = frameNumber;

  if (initRequested && !initDone) {
    // initAfter is compared with the clock itself, not with the time since Initialize: with
    // initAfter 3, a request made at time 5 completes at the next Update. Once set, initDone stays
    // set.
    initDone = config.init == AdInitMode::AtOnce ||
               (config.init == AdInitMode::After && now + kTimeEpsilon >= config.initAfter);
  }
  // Runs ahead of the queued answers, so a load that comes due in the very Update that ends
  // initialisation can already succeed.
  if (initDone) {
    std::vector<InitWaiter> ready;
    std::vector<InitWaiter> waiting;
    for (auto& w : initWaiters) (w.frame < frame ? ready : waiting).push_back(std::move(w));
    // The waiting list is put back before any handler is called, because a handler may call
    // Initialize and append to it.
    initWaiters = std::move(waiting);
    for (auto& w : ready) Call("advert network: initialisation complete", w.onComplete);
  }

  std::vector<Pending> due;
  std::vector<Pending> later;
  for (auto& p : pending) {
    bool ready = p.frame < frame && p.due <= now + kTimeEpsilon;
    (ready ? due : later).push_back(std::move(p));
  }
  // Due closures leave the queue before they run, since running them may queue more and reallocate
  // the vector.
  pending = std::move(later);
  // Earlier due times go first, and the stable sort keeps equal ones in the order asked: a show
  // and a close in one frame deliver Opened before Closed.
  std::stable_sort(due.begin(), due.end(),
                   [](const Pending& a, const Pending& b) { return a.due < b.due; });
  for (auto& p : due) p.run(*this);
}

}  // namespace ad_sim

using ad_sim::Core;

// Adverts can outlive the simulator: their weak pointers then find no Core, and loads and
// full-screen shows do nothing.
AdNetworkSim::AdNetworkSim(AdNetworkConfig config, std::function<bool()> reachable)
    : core_(std::make_shared<Core>()) {
  core_->config = std::move(config);
  core_->reachable = std::move(reachable);
}

AdNetworkSim::~AdNetworkSim() = default;

// May be called repeatedly, even after initialisation has ended: each callback is answered once,
// in a later frame than its own call.
void AdNetworkSim::Initialize(std::function<void()> onComplete) {
  core_->initRequested = true;
  core_->initWaiters.push_back({core_->frame, std::move(onComplete)});
}

host::AdSize AdNetworkSim::AnchoredAdaptiveBannerSize(int width) const {
  int w = width == host::kFullWidth ? core_->config.screenWidth : width;
  // Height is 15 percent of the width in whole numbers, kept within 50 and 90: width 320 gives 48
  // and so 50, 400 gives 60, and 728 gives 109 and so 90.
  return {w, std::clamp(w * 15 / 100, 50, 90)};
}

std::shared_ptr<host::BannerView> AdNetworkSim::CreateBannerView(std::string_view adUnitId,
                                                                 host::AdSize size,
                                                                 host::AdPosition position) {
  // The size only picks the default slot; a mapping of the ad unit overrides it.
  AdSlot kind = size == host::kMediumRectangleSize ? AdSlot::Rect : AdSlot::Banner;
  auto view = std::make_shared<ad_sim::Banner>(core_, core_->SlotFor(adUnitId, kind), adUnitId,
                                               size, position);
  std::erase_if(core_->bannerViews, [](const auto& weak) { return weak.expired(); });
  core_->bannerViews.push_back(view);
  return view;
}

std::shared_ptr<host::InterstitialAd> AdNetworkSim::CreateInterstitial(std::string_view adUnitId) {
  return std::make_shared<ad_sim::Interstitial>(
      core_, core_->SlotFor(adUnitId, AdSlot::Interstitial), adUnitId);
}

std::shared_ptr<host::RewardedAd> AdNetworkSim::CreateRewarded(std::string_view adUnitId) {
  return std::make_shared<ad_sim::Rewarded>(core_, core_->SlotFor(adUnitId, AdSlot::Rewarded),
                                            adUnitId);
}

void AdNetworkSim::LoadRewardedInterstitial(std::string_view adUnitId, const host::AdRequest&,
                                            host::RewardedInterstitialLoaded onLoaded) {
  AdSlot slot = core_->SlotFor(adUnitId, AdSlot::RewardedInterstitial);
  // The new advert needs a weak pointer to Core, which the reference passed to the closure cannot
  // give.
  std::weak_ptr<Core> weakCore = core_;
  core_->RequestLoad(slot, [weakCore, slot, unit = std::string(adUnitId),
                            callback = std::move(onLoaded)](Core& c) {
    if (auto error = c.Answer(slot)) {
      // The callback gets a null advert and an error, or an advert and a null error. The error is
      // a local here, so its pointer is good only during the call.
      Call("advert network: rewarded interstitial load", callback, nullptr, &*error);
      return;
    }
    std::shared_ptr<host::RewardedInterstitialAd> ad =
        std::make_shared<ad_sim::RewardedInterstitial>(weakCore, slot, unit);
    const host::AdError* none = nullptr;
    // Unless the callback keeps the advert, it is destroyed when this closure returns.
    Call("advert network: rewarded interstitial load", callback, ad, none);
  });
}

void AdNetworkSim::RunOnMainThread(std::function<void()> work) {
  core_->mainQueue.push_back(std::move(work));
}

void AdNetworkSim::SetInit(AdInitMode mode, double after) {
  // Has no effect once initialisation has finished.
  core_->config.init = mode;
  core_->config.initAfter = after;
}

void AdNetworkSim::SetFill(AdSlot slot, bool fill) {
  core_->config.slots[Index(slot)].fill = fill;
}

void AdNetworkSim::SetLatency(AdSlot slot, double seconds) {
  // Negative values become 0, which still means an answer in a later frame, not at once.
  core_->config.slots[Index(slot)].latency = std::max(0.0, seconds);
}

void AdNetworkSim::MapAdUnit(std::string adUnitId, AdSlot slot) {
  core_->config.unitSlots.insert_or_assign(std::move(adUnitId), slot);
}

bool AdNetworkSim::Reward() {
  auto& c = *core_;
  if (!c.onScreen || !c.onScreen->rewardable() || c.onScreen->rewardGiven) return false;
  // Marked before delivery, so a second call in the same showing returns false.
  c.onScreen->rewardGiven = true;
  c.Note(c.onScreen->slot(), "reward");
  // The closure owns the advert, so the reward arrives even if the advert is closed and dropped
  // meanwhile; destroying it cancels the event. The reward is read from the config at delivery.
  c.Later([ad = c.onScreen](Core& core) {
    if (!ad->destroyed()) ad->RewardEarned(core.config.reward);
  });
  return true;
}

bool AdNetworkSim::Close() {
  auto& c = *core_;
  if (!c.onScreen) return false;
  // The screen is free from here on, before Closed is delivered, so another advert can be shown in
  // the same frame. The local pointer keeps this one alive for its event.
  auto ad = std::move(c.onScreen);
  c.onScreen.reset();
  c.Note(ad->slot(), "closed");
  c.Later([ad](Core&) {
    if (!ad->destroyed()) ad->Closed();
  });
  return true;
}

bool AdNetworkSim::Paid(std::int64_t value) {
  auto& c = *core_;
  host::AdValue paid{value, c.config.paidCurrency};
  std::string what = "paid " + std::to_string(value) + " " + paid.currencyCode;
  // A full-screen advert takes the payment ahead of any banner beneath it; with neither on screen
  // nothing is noted and the result is false.
  if (c.onScreen) {
    c.Note(c.onScreen->slot(), what);
    c.Later([ad = c.onScreen, paid](Core&) {
      if (!ad->destroyed()) ad->Paid(paid);
    });
    return true;
  }
  auto banner = c.lastShownBanner.lock();
  if (!banner || !banner->visible()) return false;
  c.Note(banner->slot(), what);
  // Held weakly: a banner hidden before delivery still gets the event, one destroyed or dropped
  // does not.
  c.Later([weak = c.lastShownBanner, paid](Core&) {
    if (auto b = weak.lock()) b->Paid(paid);
  });
  return true;
}

bool AdNetworkSim::initialized() const {
  return core_->initDone;
}

AdSlotRecord AdNetworkSim::record(AdSlot slot) const {
  const auto& counts = core_->counts[Index(slot)];
  // The counts run since the last ClearRecords, whereas visibility is worked out now.
  return {counts.requests, counts.shown, core_->Visible(slot)};
}

std::optional<AdSlot> AdNetworkSim::fullScreenOnScreen() const {
  if (!core_->onScreen) return std::nullopt;
  return core_->onScreen->slot();
}

std::vector<BannerState> AdNetworkSim::banners() const {
  std::vector<BannerState> out;
  for (const auto& weak : core_->bannerViews) {
    // A destroyed view the game still holds is listed, as not visible.
    if (auto b = weak.lock()) {
      out.push_back(
          {b->slot(), b->AdUnitId(), b->Size(), b->Position(), b->loaded(), b->visible()});
    }
  }
  return out;
}

const std::vector<AdActivity>& AdNetworkSim::activity() const {
  // This is the live log, not a copy: later notes may move its entries and ClearRecords empties
  // it.
  return core_->activity;
}

void AdNetworkSim::ClearRecords() {
  // Adverts on screen and waiting requests are untouched, so a banner that simply stays visible
  // shows a count of 0 afterwards.
  core_->counts = {};
  core_->activity.clear();
}

void AdNetworkSim::Update(double realTime, std::uint64_t frame) {
  core_->Update(realTime, frame);
}

void AdNetworkSim::RunMainThreadQueue() {
  // Takes the whole queue first, so work that posts more work leaves it for the next call instead
  // of extending this loop.
  auto work = std::move(core_->mainQueue);
  core_->mainQueue.clear();
  for (auto& w : work) Call("advert network: main-thread work", w);
}

}  // namespace runtime
