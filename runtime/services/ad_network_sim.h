// The simulated advert network. The scenario runner and the tests play the network and the
// player: when initialisation completes, whether a load of each advert slot fills and how long
// it takes, and the player watching (reward), closing and the advert reporting revenue (paid).
//
// The network's own thread is the start of each frame (Update): load answers, the completion
// of initialisation and every advert event are delivered there, never inside the game's call
// that caused them. Work posted through the dispatcher runs in RunMainThreadQueue, just before
// the behaviours' update pass of the frame.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/ads.h"

namespace runtime {

// The advert slots the game keeps, as the scenario scripts name them: "banner", "rect",
// "interstitial", "interstitial2", "rewarded", "rewardedinterstitial".
enum class AdSlot : std::uint8_t {
  Banner,
  Rect,
  Interstitial,
  Interstitial2,
  Rewarded,
  RewardedInterstitial
};
inline constexpr int kAdSlotCount = 6;
std::string_view AdSlotName(AdSlot slot);
std::optional<AdSlot> ParseAdSlot(std::string_view name);

enum class AdInitMode : std::uint8_t { AtOnce, Never, After };

struct AdSlotSettings {
  bool fill = true;
  // Real seconds from a load to its answer; 0: the next frame.
  double latency = 0;
};

struct AdNetworkConfig {
  // AtOnce: initialisation completes at the first frame after Initialize is called. After:
  // at the first frame at or after initAfter real seconds from the start of the world (and
  // after the call). Never: it never does.
  AdInitMode init = AdInitMode::AtOnce;
  double initAfter = 0;
  std::array<AdSlotSettings, kAdSlotCount> slots{};
  // The slot of each ad unit id, as the game's configuration gives the ids. An id not in the
  // table takes the slot of its kind: a banner view of the medium-rectangle size is "rect",
  // any other banner view "banner", an interstitial "interstitial", a rewarded video
  // "rewarded", a rewarded interstitial "rewardedinterstitial". The secondary interstitial
  // therefore needs its entry.
  std::map<std::string, AdSlot, std::less<>> unitSlots;
  // What paid events report besides their value, and what a watched rewarded advert grants.
  std::string paidCurrency = "USD";
  host::Reward reward{"Reward", 1};
  // The screen's width in density-independent pixels (landscape), for adaptive banners.
  int screenWidth = 732;
};

struct AdSlotRecord {
  int requests = 0;      // loads asked for
  int shown = 0;         // times it came on screen
  bool visible = false;  // on screen now
};

// One thing that happened to an advert, for the runner's trace.
struct AdActivity {
  double realTime = 0;
  AdSlot slot = AdSlot::Banner;
  // "requested", "loaded", "failed to load: No fill", "shown", "hidden", "show failed: ...",
  // "closed", "reward", "paid 1500 USD", "destroyed".
  std::string what;
  std::string Describe() const;  // "rect shown"
};

struct BannerState {
  AdSlot slot = AdSlot::Banner;
  std::string adUnitId;
  host::AdSize size;
  host::AdPosition position = host::AdPosition::Top;
  bool loaded = false;
  bool visible = false;
};

namespace ad_sim {
struct Core;
}

class AdNetworkSim final : public host::AdNetwork {
 public:
  // reachable tells whether the device has a network now; without one loads fail.
  AdNetworkSim(AdNetworkConfig config, std::function<bool()> reachable);
  ~AdNetworkSim() override;
  AdNetworkSim(const AdNetworkSim&) = delete;
  AdNetworkSim& operator=(const AdNetworkSim&) = delete;

  void Initialize(std::function<void()> onComplete) override;
  host::AdSize AnchoredAdaptiveBannerSize(int width) const override;
  std::shared_ptr<host::BannerView> CreateBannerView(std::string_view adUnitId, host::AdSize size,
                                                     host::AdPosition position) override;
  std::shared_ptr<host::InterstitialAd> CreateInterstitial(std::string_view adUnitId) override;
  std::shared_ptr<host::RewardedAd> CreateRewarded(std::string_view adUnitId) override;
  void LoadRewardedInterstitial(std::string_view adUnitId, const host::AdRequest& request,
                                host::RewardedInterstitialLoaded onLoaded) override;
  void RunOnMainThread(std::function<void()> work) override;

  // The platform's side. Fill and latency apply to loads asked for from now on; whether a load
  // fills is decided when it is answered (initialised, network reachable, fill).
  void SetInit(AdInitMode mode, double after = 0);
  void SetFill(AdSlot slot, bool fill);
  void SetLatency(AdSlot slot, double seconds);
  void MapAdUnit(std::string adUnitId, AdSlot slot);

  // The player's side. Each takes effect on screen at once; the advert's event reaches the game
  // at the next frame. Each returns false when there is nothing to act on.
  bool Reward();                  // the rewarded advert on screen was watched to the end
  bool Close();                   // the full-screen advert on screen was closed
  bool Paid(std::int64_t value);  // the full-screen advert on screen, else the banner view
                                  // shown last that is still visible, reports revenue

  // What the game did.
  bool initialized() const;
  AdSlotRecord record(AdSlot slot) const;
  std::optional<AdSlot> fullScreenOnScreen() const;  // the window game stands still meanwhile
  std::vector<BannerState> banners() const;          // live banner views
  const std::vector<AdActivity>& activity() const;
  // Forgets request and show counts and the activity (what is on screen stays).
  void ClearRecords();

  // The frame: Update delivers what is due at realTime (the real seconds since the world
  // started) in frame number `frame` (one more each frame); RunMainThreadQueue runs the work
  // posted before it was called.
  void Update(double realTime, std::uint64_t frame);
  void RunMainThreadQueue();

 private:
  std::shared_ptr<ad_sim::Core> core_;
};

}  // namespace runtime
