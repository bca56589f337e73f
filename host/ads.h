// The advert network's SDK: initialisation, banner views (standard banners and medium
// rectangles), interstitials, rewarded videos and rewarded interstitials, each with its load,
// show and events, and the network's main-thread dispatcher.
//
// Threads. The network answers on a thread of its own: any event handler below, and the
// initialisation and rewarded-interstitial load callbacks, may run outside the game's main
// thread, at a moment when the frame's behaviours are not running. A handler that needs more
// than setting a flag, dropping an advert or sending analytics posts its work with
// RunOnMainThread; posted work runs on the main thread before the next update pass of the
// behaviours. No handler runs inside the call that caused it (Load, Show, Initialize).
//
// Ownership. The game holds each advert through a shared_ptr. Dropping the last one drops the
// advert: a banner view leaves the screen, answers still on their way are lost. A full-screen
// advert already on screen stays there until it is closed. A handler must not capture its own
// advert's shared_ptr, or the advert never dies.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace host {

// A plain request: no keywords, no targeting.
struct AdRequest {};

enum class AdErrorCode : std::uint8_t {
  Internal,  // includes "the network has not finished initialising"
  InvalidRequest,
  NetworkError,    // no connection
  NoFill,          // the network had no advert for this request
  NotReady,        // show of an advert that is not loaded (or was shown already)
  AlreadyShowing,  // show while another full-screen advert is on screen
};

struct AdError {
  AdErrorCode code = AdErrorCode::Internal;
  std::string message;
};

// Revenue reported by an advert: a whole amount in the network's units, and the currency the
// network names for it.
struct AdValue {
  std::int64_t value = 0;
  std::string currencyCode;
};

struct Reward {
  std::string type;
  double amount = 0;
};

// In density-independent pixels.
struct AdSize {
  int width = 0;
  int height = 0;
  friend bool operator==(AdSize, AdSize) = default;
};
inline constexpr AdSize kBannerSize{320, 50};
inline constexpr AdSize kMediumRectangleSize{300, 250};
// For AnchoredAdaptiveBannerSize: the full width of the screen.
inline constexpr int kFullWidth = -1;

// Where a banner view sits on the screen.
enum class AdPosition : std::uint8_t {
  Top,
  Bottom,
  TopLeft,
  TopRight,
  BottomLeft,
  BottomRight,
  Center
};

inline constexpr std::string_view AdPositionName(AdPosition p) {
  constexpr std::string_view names[] = {"Top",        "Bottom",      "TopLeft", "TopRight",
                                        "BottomLeft", "BottomRight", "Center"};
  return names[static_cast<int>(p)];
}

// The position of a name as AdPositionName spells it (scene files set positions by name).
inline std::optional<AdPosition> ParseAdPosition(std::string_view name) {
  for (int i = 0; i <= static_cast<int>(AdPosition::Center); ++i) {
    if (AdPositionName(static_cast<AdPosition>(i)) == name) return static_cast<AdPosition>(i);
  }
  return std::nullopt;
}

struct BannerEvents {
  std::function<void()> loaded;
  std::function<void(const AdError&)> loadFailed;
  std::function<void()> opening;  // the player opened the advert's page
  std::function<void()> closed;   // ... and came back
  std::function<void(const AdValue&)> paid;
};

// A banner view shows itself as soon as it has loaded unless it was hidden; Show and Hide
// switch it at any time, also before it has loaded.
class BannerView {
 public:
  virtual ~BannerView() = default;
  BannerEvents events;

  virtual void Load(const AdRequest& request) = 0;
  virtual void Show() = 0;
  virtual void Hide() = 0;
  // Leaves the screen for good; later calls do nothing and no event comes.
  virtual void Destroy() = 0;

  virtual std::string AdUnitId() const = 0;
  virtual AdSize Size() const = 0;
  virtual AdPosition Position() const = 0;
};

struct InterstitialEvents {
  std::function<void()> loaded;
  std::function<void(const AdError&)> loadFailed;
  std::function<void()> opening;  // now on screen
  std::function<void(const AdError&)> showFailed;
  std::function<void()> closed;
  std::function<void(const AdValue&)> paid;
};

// A full-screen advert between scenes. One load allows one show; load it again for the next.
class InterstitialAd {
 public:
  virtual ~InterstitialAd() = default;
  InterstitialEvents events;

  virtual void Load(const AdRequest& request) = 0;
  // Loaded and not shown since.
  virtual bool IsLoaded() const = 0;
  virtual void Show() = 0;
  virtual void Destroy() = 0;
  virtual std::string AdUnitId() const = 0;
};

struct RewardedEvents {
  std::function<void()> loaded;
  std::function<void(const AdError&)> loadFailed;
  std::function<void()> opening;
  std::function<void(const AdError&)> showFailed;
  std::function<void()> closed;
  std::function<void(const Reward&)> rewardEarned;  // the player watched it to the end
  std::function<void(const AdValue&)> paid;
};

// A rewarded video; as an interstitial, one load allows one show.
class RewardedAd {
 public:
  virtual ~RewardedAd() = default;
  RewardedEvents events;

  virtual void Load(const AdRequest& request) = 0;
  virtual bool IsLoaded() const = 0;
  virtual void Show() = 0;
  virtual void Destroy() = 0;
  virtual std::string AdUnitId() const = 0;
};

struct RewardedInterstitialEvents {
  std::function<void(const AdError&)> showFailed;  // could not be presented
  std::function<void()> presented;
  std::function<void()> dismissed;
  std::function<void(const AdValue&)> paid;
};

// A rewarded interstitial arrives already loaded (see AdNetwork::LoadRewardedInterstitial) and
// can be shown once.
class RewardedInterstitialAd {
 public:
  virtual ~RewardedInterstitialAd() = default;
  RewardedInterstitialEvents events;

  // onReward runs when the player has earned the reward.
  virtual void Show(std::function<void(const Reward&)> onReward) = 0;
  virtual void Destroy() = 0;
  virtual std::string AdUnitId() const = 0;
};

// Exactly one of the two is set.
using RewardedInterstitialLoaded =
    std::function<void(std::shared_ptr<RewardedInterstitialAd> ad, const AdError* error)>;

class AdNetwork {
 public:
  virtual ~AdNetwork() = default;

  // Starts initialising; onComplete runs once the network is ready (never, if it never gets
  // there). Calling it again is allowed; each call's callback runs, after completion.
  // Loads answered before completion fail.
  virtual void Initialize(std::function<void()> onComplete) = 0;

  // An adaptive banner size anchored to the screen's edge for the current orientation, for a
  // width in density-independent pixels or kFullWidth.
  virtual AdSize AnchoredAdaptiveBannerSize(int width) const = 0;

  virtual std::shared_ptr<BannerView> CreateBannerView(std::string_view adUnitId, AdSize size,
                                                       AdPosition position) = 0;
  virtual std::shared_ptr<InterstitialAd> CreateInterstitial(std::string_view adUnitId) = 0;
  virtual std::shared_ptr<RewardedAd> CreateRewarded(std::string_view adUnitId) = 0;
  virtual void LoadRewardedInterstitial(std::string_view adUnitId, const AdRequest& request,
                                        RewardedInterstitialLoaded onLoaded) = 0;

  // The main-thread dispatcher: work runs on the main thread before the next update pass.
  virtual void RunOnMainThread(std::function<void()> work) = 0;
};

// The advert network of the running game.
AdNetwork& Ads();

}  // namespace host
