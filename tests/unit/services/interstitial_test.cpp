// The two interstitial slots: their retry clocks, showing with the fallback, the analytics they
// send and the ad-loading screens released after an advert.
#include <gmock/gmock.h>

#include <algorithm>
#include <string>
#include <vector>

#include "ads_fixture.h"

namespace ads_test {
namespace {

using runtime::AdSlot;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// The main slot sends this together with its own design event at each request, while the
// secondary's request does not send it, so finding or counting it tells when the main slot asked.
const std::string kMainRequest = "app Request_To_Load_Interstitial_Ad complete=1";

// The helpers turn the stream of analytics into request times. NewEvents hands out what was sent
// since it was last read, so reading it after each frame ties events to that frame, while Events
// still returns the whole run for totals at the end.
class Interstitials : public AdsWorld {
 protected:
  // Holds the game time after the frame and everything sent in it, so that a test can also require
  // that nothing else went out with the marker.
  struct FrameEvents {
    double time;
    std::vector<std::string> events;
  };

  // Plays frames until `until` seconds of game time, keeping the frames in which `marker` was
  // sent, with everything sent in them.
  std::vector<FrameEvents> Watch(const std::string& marker, double until,
                                 const std::function<void()>& eachFrame = nullptr) {
    std::vector<FrameEvents> hits;
    // Summed frame steps can end a hair below `until`; without the small allowance, rounding could
    // add one more frame.
    while (world->gameTime() < until - 1e-9) {
      // Runs before the frame is played, so its changes take effect in that frame; the default
      // null function is skipped.
      if (eachFrame) eachFrame();
      Frames(1);
      // This also uses up the events of frames without the marker, which a later NewEvents call
      // will not return.
      auto events = NewEvents();
      if (std::find(events.begin(), events.end(), marker) != events.end())
        hits.push_back({world->gameTime(), events});
    }
    return hits;
  }
  static std::vector<double> Times(const std::vector<FrameEvents>& hits) {
    std::vector<double> t;
    for (const auto& h : hits) t.push_back(h.time);
    return t;
  }
  // Within a few frames: the frame that ends a cycle counts towards neither cycle.
  static auto Near(double t) { return ::testing::DoubleNear(t, 4 * kStep); }
};

// The main clock first fires at 5 s and then every 15 s, the secondary at 4 s and then every 12 s.
// Stopping at 36 s takes in the third request of each and ends before a fourth, due at 50 s and 40
// s.
TEST_F(Interstitials, WithoutFillTheMainRetriesAt5_20_35AndTheSecondaryAt4_16_28) {
  Make();
  network().SetFill(AdSlot::Interstitial, false);
  network().SetFill(AdSlot::Interstitial2, false);
  SpawnAdManager();
  std::vector<FrameEvents> main;
  std::vector<FrameEvents> secondary;
  // One loop serves both slots because NewEvents can be read just once per frame; two calls to
  // Watch would take each other's events.
  while (world->gameTime() < 36) {
    Frames(1);
    auto events = NewEvents();
    auto has = [&](const std::string& e) {
      return std::find(events.begin(), events.end(), e) != events.end();
    };
    if (has(kMainRequest)) main.push_back({world->gameTime(), events});
    if (has(Interstitial("Interstitial_Request_2")))
      secondary.push_back({world->gameTime(), events});
  }
  EXPECT_THAT(Times(main), ElementsAre(Near(5), Near(20), Near(35)));
  // The exact match also shows that the failure is not reported in the frame of the request, which
  // is why failures are counted over the whole run below.
  for (const auto& f : main)
    EXPECT_THAT(f.events, ElementsAre(kMainRequest, Interstitial("Interstitial_Request")));
  EXPECT_THAT(Times(secondary), ElementsAre(Near(4), Near(16), Near(28)));
  for (const auto& f : secondary)
    EXPECT_THAT(f.events, ElementsAre(Interstitial("Interstitial_Request_2")));

  EXPECT_EQ(network().record(AdSlot::Interstitial).requests, 3);
  EXPECT_EQ(network().record(AdSlot::Interstitial2).requests, 3);
  std::vector<std::string> all = Events();
  EXPECT_EQ(std::count(all.begin(), all.end(), "app Interstitial_Ad_Failed_to_Load complete=1"), 3);
  EXPECT_EQ(std::count(all.begin(), all.end(), Interstitial("Interstitial_Failed")), 3);
  EXPECT_EQ(std::count(all.begin(), all.end(), "app Interstitial_Ad_Failed_to_Load_2 complete=1"),
            3);
  EXPECT_EQ(std::count(all.begin(), all.end(), Interstitial("Interstitial_Failed_2")), 3);
}

TEST_F(Interstitials, TheClocksCountOnlyUnpausedTime) {
  Make();
  network().SetFill(AdSlot::Interstitial, false);
  SpawnAdManager();
  // Three of the main clock's five seconds pass before the pause, leaving two to run afterwards.
  RunFor(3);
  host::Time::SetTimeScale(0);
  RunFor(10);
  host::Time::SetTimeScale(1);
  // Real time is used from here because it went on through the pause while game time stood at 3 s.
  double resumedAt = world->realTime();
  // The first read inside Watch also returns whatever was sent during the pause, so a request made
  // while paused would show up as well as one made too soon after it.
  auto hits = Watch(kMainRequest, 3.5);  // game time stood still while paused
  EXPECT_THAT(hits, IsEmpty());
  // Zero means that the request has not been seen yet.
  double realAtRequest = 0;
  while (realAtRequest == 0) {
    Frames(1);
    auto e = NewEvents();
    if (std::find(e.begin(), e.end(), kMainRequest) != e.end()) realAtRequest = world->realTime();
  }
  // Five seconds less the three already counted; at a scale of 1 the real and game seconds agree.
  EXPECT_NEAR(realAtRequest - resumedAt, 2.0, 2 * kStep);
}

TEST_F(Interstitials, LongFramesNeitherSkipARequestNorStopTheClock) {
  Make();
  network().SetFill(AdSlot::Interstitial, false);
  SpawnAdManager();
  // Four-second frames: the clock reads 4, 8, 12, 16, ... and never exactly 5 or 15.
  int requests = 0;
  // Twelve frames cover 48 s. The requests come 16 s apart at this step, so the next after 40 s
  // would fall at 56 s, outside the run.
  for (int i = 0; i < 12; ++i) {
    Frames(1, 4.0);
    auto e = NewEvents();
    requests += static_cast<int>(std::count(e.begin(), e.end(), kMainRequest));
  }
  EXPECT_EQ(requests, 3);  // at 8, 24 and 40 s
}

TEST_F(Interstitials, BeforeTheNetworkIsReadyRequestsAreReportedButNothingLoads) {
  runtime::ServiceConfig config = Config();
  config.ads.init = runtime::AdInitMode::Never;
  Make(std::move(config));
  auto* m = SpawnAdManager();
  // Six seconds pass the secondary's first request at 4 s and the main's at 5 s, which gives the
  // order of the events below.
  RunFor(6);
  EXPECT_THAT(Events(), ElementsAre(Interstitial("Interstitial_Request_2"), kMainRequest,
                                    Interstitial("Interstitial_Request")));
  // The analytics go out when the clock fires, whether or not the network can be asked, so the
  // events and the network's own count differ here.
  EXPECT_EQ(network().record(AdSlot::Interstitial).requests, 0);
  EXPECT_EQ(network().record(AdSlot::Interstitial2).requests, 0);
  EXPECT_FALSE(m->_isAdmobInitialized);
}

TEST_F(Interstitials, ALoadStopsTheClockAndAShowRestartsItFiveSecondsAhead) {
  Make();
  network().SetFill(AdSlot::Interstitial2, false);
  auto* m = SpawnAdManager();
  ASSERT_TRUE(RunUntil([&] { return m->IsLoaded; }, 6));
  Frames(1);  // the loaded handler's second half runs on the main thread
  auto loaded = NewEvents();
  // A superset is enough, because the secondary's request and failure are in the same batch.
  EXPECT_THAT(loaded,
              ::testing::IsSupersetOf({std::string("game design Interstitial_Ad_Loaded 5.0"),
                                       std::string("app Interstitial_Ad_Loaded complete=1")}));

  // A clock that kept running would have asked again at 20 s, well inside this window.
  auto idle = Watch(kMainRequest, 25);
  EXPECT_THAT(idle, IsEmpty()) << "no request while one is loaded";

  ForgetEvents();
  m->ShowInterstitial();
  EXPECT_THAT(NewEvents(), ElementsAre(Interstitial("Interstitial_Simple"),
                                       "app Request_To_Show_Interstitial_Ad complete=1"));
  EXPECT_EQ(network().fullScreenOnScreen(), AdSlot::Interstitial);
  // The flag falls at the show itself, not at the close: the advert is still on screen here.
  EXPECT_FALSE(m->IsLoaded);
  double shownAt = world->gameTime();
  // The advert is never closed in this test, so the five seconds must count from the show. The
  // extra half second leaves room for the tolerance.
  auto next = Watch(kMainRequest, shownAt + 5.5);
  EXPECT_THAT(Times(next), ElementsAre(Near(shownAt + 5)));
}

TEST_F(Interstitials, WithBothLoadedTheMainIsShownAndTheSecondaryWaitsForTheNextCall) {
  Make();
  auto* m = SpawnAdManager();
  // The secondary asks at 4 s and the main at 5 s, so seven seconds are enough for both.
  ASSERT_TRUE(RunUntil([&] { return m->IsLoaded && Low()->IsLoaded; }, 7));
  // Lets the loaded handlers finish, so that their events are dropped by ForgetEvents and do not
  // enter the exact lists below.
  Frames(1);
  ForgetEvents();

  m->ShowInterstitial();
  EXPECT_EQ(network().fullScreenOnScreen(), AdSlot::Interstitial);
  EXPECT_TRUE(Low()->IsLoaded);
  // The two frames after the close let it reach the manager, which then sends the closing event.
  network().Close();
  Frames(2);
  EXPECT_THAT(NewEvents(), ElementsAre(Interstitial("Interstitial_Simple"),
                                       "app Request_To_Show_Interstitial_Ad complete=1",
                                       Interstitial("Interstitial_Close")));

  m->ShowInterstitial();  // the main one is not loaded again yet
  EXPECT_EQ(network().fullScreenOnScreen(), AdSlot::Interstitial2);
  EXPECT_FALSE(Low()->IsLoaded);
  network().Close();
  Frames(2);
  EXPECT_THAT(NewEvents(), ElementsAre(Interstitial("Interstitial_Simple_2"),
                                       "app Request_To_Show_Interstitial_Ad_2 complete=1",
                                       Interstitial("Interstitial_Close")));
  EXPECT_EQ(network().record(AdSlot::Interstitial).shown, 1);
  EXPECT_EQ(network().record(AdSlot::Interstitial2).shown, 1);

  m->ShowInterstitial();  // neither is loaded: nothing
  EXPECT_FALSE(network().fullScreenOnScreen().has_value());
  EXPECT_THAT(NewEvents(), IsEmpty());
}

TEST_F(Interstitials, PaidInterstitialsReportAnImpressionInDollarsWhateverTheNetworkSays) {
  runtime::ServiceConfig config = Config();
  config.ads.paidCurrency = "EUR";
  Make(std::move(config));
  auto* m = SpawnAdManager();
  ASSERT_TRUE(RunUntil([&] { return m->IsLoaded && Low()->IsLoaded; }, 7));
  // Both slots are expected to send this same text, with the secondary's advert carrying no name
  // of its own. The amount passes through unscaled, 1500 as 1500.0, and the currency stays USD
  // although the network is set to EUR.
  const std::string impression =
      "app ad_impression ad_platform=\"admob\" ad_source=\"admob\" "
      "ad_unit_name=\"interstitial_Low\" ad_format=\"interstitial\" value=1500.0 "
      "currency=\"USD\"";
  // The order follows the fallback: the first call shows the main, and the second comes a few
  // frames later, before the main can load again, so it shows the secondary.
  for (AdSlot slot : {AdSlot::Interstitial, AdSlot::Interstitial2}) {
    m->ShowInterstitial();
    ASSERT_EQ(network().fullScreenOnScreen(), slot);
    ForgetEvents();
    network().Paid(1500);
    Frames(1);
    EXPECT_THAT(NewEvents(), ElementsAre(impression));
    // A full-screen advert left on screen would keep the next one from being presented.
    network().Close();
    Frames(1);
  }
}

TEST_F(Interstitials, ClosingTheMainReleasesTheLoadingScreensAfterAFifthOfASecond) {
  Make();
  network().SetFill(AdSlot::Interstitial2, false);
  auto* m = SpawnAdManager();
  host::GameObject* menuScreen = Object("MenuAdLoading");
  host::GameObject* levelScreen = Object("LevelAdLoading");
  auto* menu = Spawn<MenuStandIn>("Menu");
  menu->AdLoadingScreen = menuScreen;
  auto* level = Spawn<LevelManagerStandIn>("Level");
  level->AdLoadingScreen = levelScreen;
  Spawn<LevelManagerStandIn>("Another manager");  // not the instance; its screen is unset
  // The release goes through this static instance, so it is set by hand to the manager that has a
  // screen.
  LevelManagerStandIn::Instance = level;
  ASSERT_TRUE(RunUntil([&] { return m->IsLoaded; }, 6));

  m->ShowInterstitial();
  network().Close();
  Frames(1);  // the closing reaches the manager on the main thread
  // Taken after the frame that delivers the close, so that the 0.2 s is measured from the moment
  // the manager learns of it.
  double closedAt = world->gameTime();
  ASSERT_TRUE(RunUntil([&] { return !menuScreen->activeSelf(); }, 1));
  EXPECT_NEAR(world->gameTime() - closedAt, 0.2, 1.5 * kStep);
  // No frame is played between the two checks: both screens must go in the same one.
  EXPECT_FALSE(levelScreen->activeSelf());
}

TEST_F(Interstitials, ShowingBeforeTheNetworkIsReadyRetriesItAndReleasesTheScreen) {
  runtime::ServiceConfig config = Config();
  config.ads.init = runtime::AdInitMode::Never;
  Make(std::move(config));
  auto* m = SpawnAdManager();
  host::GameObject* screen = Object("AdLoading");
  Spawn<MenuStandIn>("Menu")->AdLoadingScreen = screen;
  Frames(2);

  m->ShowInterstitial();
  // The two checks bracket the 0.2 s delay: at 0.1 s the screen is still up, and at 0.25 s it is
  // gone, although no advert was shown.
  RunFor(0.1);
  EXPECT_TRUE(screen->activeSelf());
  RunFor(0.15);
  EXPECT_FALSE(screen->activeSelf());
  EXPECT_FALSE(network().fullScreenOnScreen().has_value());
  EXPECT_FALSE(m->_isAdmobInitialized);

  // No further call to the manager follows. Changing the network's mode is enough for an
  // initialisation already asked for to be answered in the next frame.
  network().SetInit(runtime::AdInitMode::AtOnce);
  Frames(1);
  EXPECT_TRUE(m->_isAdmobInitialized);
  EXPECT_TRUE(network().initialized());
}

}  // namespace
}  // namespace ads_test
