/*
 * Tests the simulated advert network behind host::Ads() by comparing timed event logs with exact
 * expectations. A test starts a world, initialises the network, makes adverts through Load or
 * directly, steps frames, and plays the player's part through s.ads(). Calls change state such as
 * visibility at once, but callbacks arrive in a later frame, so most expectations carry a frame
 * number like "loaded @2". Initialisation normally has to complete before a load is answered,
 * which is why the usual opening is Initialize followed by Frames(1).
 */
#include <memory>
#include <string>
#include <vector>

#include "host/ads.h"
#include "host/missing_reference.h"
#include "services_fixture.h"

namespace services_test {
namespace {

using runtime::AdInitMode;
using runtime::AdSlot;

// One advert of a slot, made and loaded through the SDK's own classes as the game does; every
// event it reports is written down, with the frame it came in.
struct Probe {
  // Load sets at most one of these four pointers, the one matching the slot; the others stay null.
  std::shared_ptr<host::BannerView> banner;
  std::shared_ptr<host::InterstitialAd> interstitial;
  std::shared_ptr<host::RewardedAd> rewarded;
  // Stays null until the load succeeds, because the network hands this advert over only in its
  // answer.
  std::shared_ptr<host::RewardedInterstitialAd> rewardedInterstitial;
  std::vector<std::string> events;
};

// The switch has no default, so a compiler can warn when a new error code is left out; the last
// return serves values outside the listed ones.
std::string ErrorName(const host::AdError& e) {
  switch (e.code) {
    case host::AdErrorCode::Internal:
      return "internal";
    case host::AdErrorCode::InvalidRequest:
      return "invalid";
    case host::AdErrorCode::NetworkError:
      return "network";
    case host::AdErrorCode::NoFill:
      return "nofill";
    case host::AdErrorCode::NotReady:
      return "notready";
    case host::AdErrorCode::AlreadyShowing:
      return "alreadyshowing";
  }
  return "?";
}

// Ad unit ids as the game's configuration gives them; only the secondary interstitial needs a
// table entry, the others find their slot by their kind.
runtime::ServiceConfig Config() {
  runtime::ServiceConfig config;
  config.ads.unitSlots["unit-interstitial2"] = AdSlot::Interstitial2;
  return config;
}

// Builds the advert for a slot, hooks its events to the probe's log and asks for the load. Nothing
// is logged before this returns, as answers come in a later frame. The caller must keep the probe
// alive while callbacks can still run, since they write to it through a plain pointer.
std::shared_ptr<Probe> Load(AdSlot slot, const runtime::Services& services) {
  auto probe = std::make_shared<Probe>();
  // The handlers are stored in adverts that the probe owns, so capturing the shared pointer would
  // form a cycle and nothing would be freed.
  Probe* p = probe.get();
  const runtime::Services* world = &services;
  // The frame is read when the event arrives, not when the handler is made, so the suffix tells
  // when the callback ran.
  auto frame = [world] { return " @" + std::to_string(world->frame()); };
  // The handlers below copy note, and with it p and world, so they stay usable after Load returns.
  auto note = [p, frame](std::string what) { p->events.push_back(what + frame()); };
  auto failed = [note](const host::AdError& e) { note("failed " + ErrorName(e)); };
  host::AdNetwork& ads = host::Ads();
  switch (slot) {
    case AdSlot::Banner:
    case AdSlot::Rect:
      // Both slots are banner views and differ only in unit id, size and position.
      p->banner = slot == AdSlot::Banner
                      ? ads.CreateBannerView("unit-banner",
                                             ads.AnchoredAdaptiveBannerSize(host::kFullWidth),
                                             host::AdPosition::Top)
                      : ads.CreateBannerView("unit-rect", host::kMediumRectangleSize,
                                             host::AdPosition::BottomLeft);
      p->banner->events.loaded = [note] { note("loaded"); };
      p->banner->events.loadFailed = failed;
      p->banner->events.paid = [note](const host::AdValue& v) {
        note("paid " + std::to_string(v.value));
      };
      p->banner->Load({});
      break;
    case AdSlot::Interstitial:
    case AdSlot::Interstitial2:
      p->interstitial = ads.CreateInterstitial(slot == AdSlot::Interstitial ? "unit-interstitial"
                                                                            : "unit-interstitial2");
      p->interstitial->events.loaded = [note] { note("loaded"); };
      p->interstitial->events.loadFailed = failed;
      p->interstitial->events.opening = [note] { note("opening"); };
      p->interstitial->events.showFailed = [note](const host::AdError& e) {
        note("show failed " + ErrorName(e));
      };
      p->interstitial->events.closed = [note] { note("closed"); };
      p->interstitial->Load({});
      break;
    case AdSlot::Rewarded:
      p->rewarded = ads.CreateRewarded("unit-rewarded");
      p->rewarded->events.loaded = [note] { note("loaded"); };
      p->rewarded->events.loadFailed = failed;
      p->rewarded->events.opening = [note] { note("opening"); };
      p->rewarded->events.showFailed = [note](const host::AdError& e) {
        note("show failed " + ErrorName(e));
      };
      p->rewarded->events.closed = [note] { note("closed"); };
      p->rewarded->events.rewardEarned = [note](const host::Reward& r) {
        note("reward " + r.type);
      };
      p->rewarded->events.paid = [note](const host::AdValue& v) {
        note("paid " + std::to_string(v.value) + " " + v.currencyCode);
      };
      p->rewarded->Load({});
      break;
    case AdSlot::RewardedInterstitial:
      // This kind has no object to attach handlers to before loading, so a single callback takes
      // both outcomes: a non-null error means failure, otherwise the advert is passed in. The
      // presented and dismissed handlers can be attached only then.
      ads.LoadRewardedInterstitial(
          "unit-rewarded-interstitial", {},
          [p, note](std::shared_ptr<host::RewardedInterstitialAd> ad, const host::AdError* e) {
            if (e) return note("failed " + ErrorName(*e));
            note("loaded");
            p->rewardedInterstitial = std::move(ad);
            p->rewardedInterstitial->events.presented = [note] { note("presented"); };
            p->rewardedInterstitial->events.dismissed = [note] { note("dismissed"); };
          });
      break;
  }
  return probe;
}

using Events = std::vector<std::string>;

// TEST_P needs a fixture that also carries the parameter, hence the second base.
class AdSlotTest : public ServicesTest, public ::testing::WithParamInterface<AdSlot> {};

// Initialize completes in frame 1, where the load is then asked for, so the answer is due in frame
// 2, whether the slot fills or not.
TEST_P(AdSlotTest, FillsOrNotAsConfiguredAtTheNextFrame) {
  const AdSlot slot = GetParam();
  struct Case {
    bool fill;
    Events events;
  };
  for (const Case& c : {Case{true, {"loaded @2"}}, Case{false, {"failed nofill @2"}}}) {
    auto config = Config();
    // The slot's settings are found by the enumerator's integer value.
    config.ads.slots[static_cast<int>(slot)].fill = c.fill;
    auto& s = Start(config);
    host::Ads().Initialize([] {});
    Frames(1);
    auto probe = Load(slot, s);
    EXPECT_TRUE(probe->events.empty());  // never inside the call
    // Runs past the answer in frame 2, so a repeated answer would appear as an extra event.
    Frames(3);
    EXPECT_EQ(probe->events, c.events) << "fill " << c.fill;
    // A load counts as a request even when it is not filled.
    EXPECT_EQ(s.ads().record(slot).requests, 1);
  }
}

// The generator makes the slot name part of the test name, so the names must be unique and hold
// only characters GoogleTest accepts.
INSTANTIATE_TEST_SUITE_P(EverySlot, AdSlotTest,
                         ::testing::Values(AdSlot::Banner, AdSlot::Rect, AdSlot::Interstitial,
                                           AdSlot::Interstitial2, AdSlot::Rewarded,
                                           AdSlot::RewardedInterstitial),
                         [](const auto& p) { return std::string(AdSlotName(p.param)); });

using AdsTest = ServicesTest;

// Sixty frames make one second, so a load asked for in frame 60 with a latency of 0.5 is answered
// in frame 60 + 30 = 90. A latency of 0 still waits for the next frame, 61.
TEST_F(AdsTest, LatencyCountsRealSecondsFromTheRequest) {
  struct Case {
    AdSlot slot;
    double latency;
    int answerFrame;  // the load is asked for in frame 60
  };
  for (const Case& c : {Case{AdSlot::Interstitial, 0, 61}, Case{AdSlot::Rewarded, 0.5, 90},
                        Case{AdSlot::Banner, 1, 120}, Case{AdSlot::RewardedInterstitial, 2, 180}}) {
    auto& s = Start(Config());
    s.ads().SetLatency(c.slot, c.latency);
    host::Ads().Initialize([] {});
    Frames(60);
    auto probe = Load(c.slot, s);
    // Stops one frame short of the answer: for 90 this runs 29 frames and ends in frame 89. The
    // next single frame must then bring it, so an early or late answer fails.
    Frames(c.answerFrame - 61);
    EXPECT_TRUE(probe->events.empty()) << AdSlotName(c.slot);
    Frames(1);
    EXPECT_EQ(probe->events, Events{"loaded @" + std::to_string(c.answerFrame)});
  }
}

TEST_F(AdsTest, InitialisationCompletesAsConfigured) {
  struct Case {
    AdInitMode mode;
    double after;
    int callFrame;      // Initialize is called after this many frames
    int completeFrame;  // 0: never (within ten seconds)
    std::string early;  // the answer to a load asked for just before Initialize
  };
  // The third row shows that the delay counts from the start of the world, not from the call: 0.5
  // seconds is frame 30, already past when Initialize is called in frame 60, so completion comes
  // in frame 61 and not 90. The first row shows that completion in a frame takes effect before the
  // loads answered in that same frame.
  for (const Case& c : {Case{AdInitMode::AtOnce, 0, 0, 1, "loaded @1"},
                        Case{AdInitMode::After, 2, 0, 120, "failed internal @1"},
                        Case{AdInitMode::After, 0.5, 60, 61, "loaded @61"},
                        Case{AdInitMode::Never, 0, 0, 0, "failed internal @1"}}) {
    auto config = Config();
    config.ads.init = c.mode;
    config.ads.initAfter = c.after;
    auto& s = Start(config);
    Frames(c.callFrame);
    auto early = Load(AdSlot::Interstitial, s);
    // A list instead of a flag, so that completing twice fails as well.
    std::vector<std::uint64_t> completions;
    host::Ads().Initialize([&] { completions.push_back(s.frame()); });
    Frames(600);
    std::vector<std::uint64_t> expected;
    if (c.completeFrame) expected.push_back(static_cast<std::uint64_t>(c.completeFrame));
    EXPECT_EQ(completions, expected) << static_cast<int>(c.mode) << " " << c.after;
    EXPECT_EQ(s.ads().initialized(), c.completeFrame != 0);
    // A load answered before completion fails.
    EXPECT_EQ(early->events, Events{c.early});
  }
}

TEST_F(AdsTest, AnswersDependOnTheNetworkAndTheDevice) {
  struct Case {
    bool fill;
    bool reachable;
    AdInitMode init;
    std::string answer;
  };
  // Each row after the first changes one condition, so it pins the error for that condition alone
  // and says nothing about which error wins when several apply.
  for (const Case& c : {Case{true, true, AdInitMode::AtOnce, "loaded @2"},
                        Case{false, true, AdInitMode::AtOnce, "failed nofill @2"},
                        Case{true, false, AdInitMode::AtOnce, "failed network @2"},
                        Case{true, true, AdInitMode::Never, "failed internal @2"}}) {
    auto config = Config();
    config.ads.init = c.init;
    config.ads.slots[static_cast<int>(AdSlot::Rewarded)].fill = c.fill;
    if (!c.reachable) config.reachability = host::NetworkReachability::NotReachable;
    auto& s = Start(config);
    host::Ads().Initialize([] {});
    Frames(1);
    auto probe = Load(AdSlot::Rewarded, s);
    Frames(1);
    EXPECT_EQ(probe->events, Events{c.answer});
  }
}

// The initialisation callback runs in frame 1 and asks for a load there. That load must wait for
// frame 2 instead of being answered in the same pass, even with no latency.
TEST_F(AdsTest, ALoadAskedForInsideAnAnswerIsAnsweredAtTheNextFrame) {
  auto& s = Start(Config());
  std::shared_ptr<Probe> probe;
  host::Ads().Initialize([&] { probe = Load(AdSlot::Banner, s); });
  Frames(1);
  ASSERT_TRUE(probe);
  EXPECT_TRUE(probe->events.empty());
  Frames(1);
  EXPECT_EQ(probe->events, Events{"loaded @2"});
}

// Update delivers the network's answers and RunMainThreadQueue runs posted work, so the test calls
// them separately to tell the two apart.
TEST_F(AdsTest, PostedWorkRunsOnlyInTheMainThreadQueue) {
  auto& s = Start(Config());
  host::Ads().Initialize([] {});
  Frames(1);
  auto ad = host::Ads().CreateInterstitial("unit-interstitial");
  std::vector<std::string> order;
  ad->events.loaded = [&] {
    order.push_back("loaded");
    host::Ads().RunOnMainThread([&] {
      order.push_back("main thread");
      host::Ads().RunOnMainThread([&] { order.push_back("posted from the main thread"); });
    });
  };
  ad->Load({});
  s.Update(1.0 / 60);
  EXPECT_EQ(order, (Events{"loaded"}));
  s.Update(1.0 / 60);  // the network's thread never runs posted work
  EXPECT_EQ(order, (Events{"loaded"}));
  s.RunMainThreadQueue();
  EXPECT_EQ(order, (Events{"loaded", "main thread"}));
  // Work posted while the queue is running waits for the next run, so a callback that keeps
  // posting itself cannot hold up one run forever.
  s.RunMainThreadQueue();
  EXPECT_EQ(order, (Events{"loaded", "main thread", "posted from the main thread"}));
}

// Covers initialisation, load and posted callbacks. In each pair the throwing one is registered
// first, so the second runs only if the exception was contained.
TEST_F(AdsTest, AThrowingCallbackEndsOnlyItself) {
  auto& s = Start(Config());
  std::vector<std::string> ran;
  auto throws = [] { throw host::MissingReference("AdLoadingScreen"); };
  host::Ads().Initialize(throws);
  host::Ads().Initialize([&] { ran.push_back("init"); });
  Frames(1);
  auto first = host::Ads().CreateInterstitial("unit-interstitial");
  auto second = host::Ads().CreateInterstitial("unit-interstitial2");
  first->events.loaded = throws;
  second->events.loaded = [&] { ran.push_back("loaded"); };
  first->Load({});
  second->Load({});
  host::Ads().RunOnMainThread(throws);
  host::Ads().RunOnMainThread([&] { ran.push_back("posted"); });
  Frames(1);
  EXPECT_EQ(ran, (Events{"init", "loaded", "posted"}));
  // The advert counts as loaded although its own handler threw.
  EXPECT_TRUE(first->IsLoaded());
  EXPECT_EQ(s.ads().record(AdSlot::Interstitial2).requests, 1);
}

// Each action is reported in the following frame: Show in frame 2 gives "opening @3", and after 60
// more frames Reward in frame 62 gives "reward Reward @63". Visibility and the return values
// change at once.
TEST_F(AdsTest, ARewardedAdvertStaysOnScreenUntilThePlayerActs) {
  auto& s = Start(Config());
  host::Ads().Initialize([] {});
  Frames(1);
  auto probe = Load(AdSlot::Rewarded, s);
  Frames(1);
  EXPECT_FALSE(s.ads().Reward());  // nothing on screen yet
  probe->rewarded->Show();
  // Showing uses up the loaded advert immediately, before the opening event arrives.
  EXPECT_FALSE(probe->rewarded->IsLoaded());
  EXPECT_EQ(s.ads().fullScreenOnScreen(), AdSlot::Rewarded);
  Frames(60);
  EXPECT_TRUE(s.ads().Reward());
  EXPECT_FALSE(s.ads().Reward());  // one reward per showing
  Frames(1);
  EXPECT_TRUE(s.ads().Paid(1500));
  Frames(1);
  EXPECT_TRUE(s.ads().record(AdSlot::Rewarded).visible);
  EXPECT_TRUE(s.ads().Close());
  EXPECT_FALSE(s.ads().record(AdSlot::Rewarded).visible);
  Frames(1);
  probe->rewarded->Show();  // shown already: needs a new load
  Frames(1);
  EXPECT_EQ(probe->events, (Events{"loaded @2", "opening @3", "reward Reward @63",
                                   "paid 1500 USD @64", "closed @65", "show failed notready @66"}));
  // The refused second Show leaves the count at one, and Close reports false because nothing is on
  // screen.
  auto record = s.ads().record(AdSlot::Rewarded);
  EXPECT_EQ(record.shown, 1);
  EXPECT_FALSE(record.visible);
  EXPECT_FALSE(s.ads().Close());
}

// The second Show is refused while the first advert is up, but unlike a successful one it does not
// use up the loaded advert.
TEST_F(AdsTest, OneFullScreenAdvertAtATime) {
  auto& s = Start(Config());
  host::Ads().Initialize([] {});
  Frames(1);
  auto main = Load(AdSlot::Interstitial, s);
  auto secondary = Load(AdSlot::Interstitial2, s);
  Frames(1);
  main->interstitial->Show();
  secondary->interstitial->Show();
  EXPECT_FALSE(s.ads().Reward());  // an interstitial grants nothing
  Frames(1);
  EXPECT_EQ(main->events, (Events{"loaded @2", "opening @3"}));
  EXPECT_EQ(secondary->events, (Events{"loaded @2", "show failed alreadyshowing @3"}));
  EXPECT_TRUE(secondary->interstitial->IsLoaded());  // still there for a later show
  EXPECT_TRUE(s.ads().record(AdSlot::Interstitial).visible);
  EXPECT_EQ(s.ads().record(AdSlot::Interstitial2).shown, 0);
}

// The reward goes to the callback given to Show, so it is counted there and leaves no entry in the
// probe's log.
TEST_F(AdsTest, ARewardedInterstitialArrivesLoadedAndRewardsThroughItsShowCallback) {
  auto& s = Start(Config());
  host::Ads().Initialize([] {});
  Frames(1);
  auto probe = Load(AdSlot::RewardedInterstitial, s);
  Frames(1);
  ASSERT_TRUE(probe->rewardedInterstitial);
  int rewards = 0;
  probe->rewardedInterstitial->Show(
      [&](const host::Reward& r) { rewards += static_cast<int>(r.amount); });
  Frames(1);
  // Both actions fall in frame 3 and are delivered in frame 4; closing at once must not lose the
  // reward.
  s.ads().Reward();
  s.ads().Close();
  Frames(1);
  EXPECT_EQ(rewards, 1);
  EXPECT_EQ(probe->events, (Events{"loaded @2", "presented @3", "dismissed @4"}));
}

TEST_F(AdsTest, BannerViewsShowWhenLoadedUnlessHidden) {
  auto& s = Start(Config());
  host::Ads().Initialize([] {});
  Frames(1);
  auto banner = Load(AdSlot::Banner, s);
  auto rect = Load(AdSlot::Rect, s);
  // Replaces the handler Load installed, which works because the answer is still a frame away. It
  // captures a plain pointer, since a shared one stored inside the view would keep the view alive.
  rect->banner->events.loaded = [view = rect->banner.get()] { view->Hide(); };
  Frames(1);
  EXPECT_TRUE(s.ads().record(AdSlot::Banner).visible);
  EXPECT_EQ(s.ads().record(AdSlot::Banner).shown, 1);
  EXPECT_FALSE(s.ads().record(AdSlot::Rect).visible);
  // The view comes on screen only after its loaded callback has run, so hiding it there prevents
  // even a single showing.
  EXPECT_EQ(s.ads().record(AdSlot::Rect).shown, 0);  // hidden before it ever came on screen

  rect->banner->Show();
  banner->banner->Hide();
  EXPECT_TRUE(s.ads().record(AdSlot::Rect).visible);
  EXPECT_EQ(s.ads().record(AdSlot::Rect).shown, 1);
  EXPECT_FALSE(s.ads().record(AdSlot::Banner).visible);

  rect->banner->Destroy();
  // Show on a destroyed view has no effect.
  rect->banner->Show();
  EXPECT_FALSE(s.ads().record(AdSlot::Rect).visible);
  // The destroyed view is still listed because the probe still holds it; the list follows creation
  // order, so the rectangle is second.
  auto views = s.ads().banners();
  ASSERT_EQ(views.size(), 2u);
  EXPECT_EQ(views[1].size, host::kMediumRectangleSize);
  EXPECT_EQ(views[1].position, host::AdPosition::BottomLeft);
}

TEST_F(AdsTest, ADroppedBannerViewLeavesTheScreenAndHearsNothingMore) {
  auto& s = Start(Config());
  host::Ads().Initialize([] {});
  Frames(1);
  auto shown = Load(AdSlot::Banner, s);
  Frames(1);
  // Shared with the handler, so it can be inspected after the view and its handlers are gone.
  auto events = std::make_shared<Events>();
  shown->banner->events.loaded = [events] { events->push_back("loaded"); };
  shown->banner->Load({});
  // Drops the view while its second load is unanswered. It leaves the screen without waiting for a
  // frame, the pending answer is discarded, and the load still counts as a request.
  shown->banner.reset();
  EXPECT_FALSE(s.ads().record(AdSlot::Banner).visible);
  Frames(1);
  EXPECT_TRUE(events->empty());
  EXPECT_EQ(s.ads().record(AdSlot::Banner).requests, 2);
  EXPECT_FALSE(s.ads().Paid(10));
}

}  // namespace
}  // namespace services_test
