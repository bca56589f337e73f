// Rewarded adverts: the video with its rewarded-interstitial fallback, the availability flag,
// and the class-wide reward event with its handlers held through weak handles.
#include <gmock/gmock.h>

#include <string>
#include <vector>

#include "ads_fixture.h"

namespace ads_test {
namespace {

using runtime::AdSlot;
using services::AdmobManager;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// A behaviour that wants a reward, as a menu's unlock button does.
class RewardTaker : public host::BehaviourOf<RewardTaker> {
 public:
  static constexpr std::string_view kClassName = "RewardTaker";
  // Nothing is bound: the tests read the counters directly.
  static void Bind(host::Binder<RewardTaker>&) {}
  void Grant() { ++granted; }
  // A second operation on the same object, needed to show that a subscription is told apart by
  // object and method together.
  void Other() { ++other; }
  // Takes its reward once and unsubscribes itself, as the menus' handlers do.
  void GrantOnce() {
    ++granted;
    // This runs while the event is calling its handlers, so the manager has to bear a handler
    // being removed during the round without skipping the next one.
    AdmobManager::UnsubscribeFromRewardedAdCompletedEvent(this, &RewardTaker::GrantOnce);
  }
  int granted = 0;
  int other = 0;
};

// Tests call Start first, subscribe their takers, then use RequestAndShow and Watch for one full
// round. Handlers belong to the class rather than to one manager, so the tests subscribe through
// static calls.
class Rewarded : public AdsWorld {
 protected:
  void Start(runtime::ServiceConfig config = Config()) {
    Make(std::move(config));
    manager = SpawnAdManager();
    granted = Object("Granted");
    // Switched off so that finding it active later proves that showing a rewarded advert turned it
    // on.
    granted->SetActive(false);
    Spawn<ModeSelectionStandIn>("ModeSelection")->Granted = granted;
    Frames(3);
    // Start-up events are dropped, so the exact lists in the tests begin with the advert.
    ForgetEvents();
  }
  // The menus' order: request, wait, show if a rewarded advert may be shown.
  bool RequestAndShow() {
    manager->RequestRewarded();
    // One second covers the video's load and, when that fails, the load of the fallback after it.
    RunFor(1);
    // Leaves before anything is shown, and the handlers already subscribed stay in place.
    if (!manager->IsRewardLoaded) return false;
    manager->ShowRewardedAd();
    return true;
  }
  void Watch() {
    // The reward is earned before the advert is closed, and the two frames then let both reach the
    // manager and its handlers.
    network().Reward();
    network().Close();
    Frames(2);
  }

  AdmobManager* manager = nullptr;
  host::GameObject* granted = nullptr;
};

TEST_F(Rewarded, AVideoEarnsEachHandlerOnceEvenWhenSubscribedTwice) {
  Start();
  auto* a = Spawn<RewardTaker>("A");
  auto* b = Spawn<RewardTaker>("B");
  AdmobManager::SubscribeToRewardedAdCompletedEvent(a, &RewardTaker::Grant);
  AdmobManager::SubscribeToRewardedAdCompletedEvent(a, &RewardTaker::Grant);
  AdmobManager::SubscribeToRewardedAdCompletedEvent(a, &RewardTaker::Other);  // same object
  AdmobManager::SubscribeToRewardedAdCompletedEvent(b, &RewardTaker::Grant);  // same operation
  // Four subscriptions make three handlers: the repeated pair of a and Grant counts once, while
  // another method or another object counts separately.
  EXPECT_EQ(AdmobManager::RewardedAdCompletedHandlerCount(), 3u);

  ASSERT_TRUE(RequestAndShow());
  EXPECT_EQ(network().fullScreenOnScreen(), AdSlot::Rewarded);
  // The flag falls when the advert is shown, before any reward is earned.
  EXPECT_FALSE(manager->IsRewardLoaded);
  EXPECT_TRUE(granted->activeSelf());
  EXPECT_THAT(NewEvents(), ElementsAre(AdEvent("rewardedvideo", "RewardedVideo")));
  Watch();
  EXPECT_EQ(a->granted, 1);
  EXPECT_EQ(a->other, 1);
  EXPECT_EQ(b->granted, 1);

  ASSERT_TRUE(RequestAndShow());
  Watch();
  EXPECT_EQ(a->granted, 2) << "handlers stay until they remove themselves";
  // The earlier read emptied the list, so this one spans the first reward and close as well as the
  // whole second round; the single event belongs to the second show.
  EXPECT_THAT(NewEvents(), ElementsAre(AdEvent("rewardedvideo", "RewardedVideo")))
      << "a rewarded video sends no impression";
}

TEST_F(Rewarded, AHandlerWhoseObjectWasDestroyedIsDroppedNotCalled) {
  Start();
  auto* gone = Spawn<RewardTaker>("Gone");
  auto* stays = Spawn<RewardTaker>("Stays");
  AdmobManager::SubscribeToRewardedAdCompletedEvent(gone, &RewardTaker::Grant);
  AdmobManager::SubscribeToRewardedAdCompletedEvent(stays, &RewardTaker::Grant);
  host::Destroy(&gone->gameObject());
  Frames(1);  // removed at the end of the frame
  // The object is gone after that frame, so the pointer must not be used again.
  gone = nullptr;

  // A new object may take the place of the old one; it has not subscribed.
  auto* newcomer = Spawn<RewardTaker>("Newcomer");
  ASSERT_TRUE(RequestAndShow());
  Watch();
  EXPECT_EQ(stays->granted, 1);
  EXPECT_EQ(newcomer->granted, 0);
  // Two subscribed and one is left: the entry of the destroyed object was removed, not just passed
  // over.
  EXPECT_EQ(AdmobManager::RewardedAdCompletedHandlerCount(), 1u);
}

TEST_F(Rewarded, AHandlerLeftFromAnAttemptWithoutAdvertRunsWithTheNextReward) {
  Start();
  network().SetFill(AdSlot::Rewarded, false);
  network().SetFill(AdSlot::RewardedInterstitial, false);
  auto* first = Spawn<RewardTaker>("First attempt");
  auto* second = Spawn<RewardTaker>("Second attempt");
  // With both kinds of advert refused, no reward comes and GrantOnce never gets to unsubscribe, so
  // this handler is still there for the second attempt.
  AdmobManager::SubscribeToRewardedAdCompletedEvent(first, &RewardTaker::GrantOnce);
  EXPECT_FALSE(RequestAndShow()) << "no advert: \"Ad not available\"";

  network().SetFill(AdSlot::Rewarded, true);
  AdmobManager::SubscribeToRewardedAdCompletedEvent(second, &RewardTaker::GrantOnce);
  ASSERT_TRUE(RequestAndShow());
  Watch();
  EXPECT_EQ(first->granted, 1);
  EXPECT_EQ(second->granted, 1);
  EXPECT_EQ(AdmobManager::RewardedAdCompletedHandlerCount(), 0u) << "each removed itself";
}

TEST_F(Rewarded, ShowingWithNothingHeldSendsNothingAndLeavesTheFlag) {
  // With no advert held, the outcome must be the same for both values, which shows that the flag
  // alone does not let anything be shown.
  for (bool flag : {false, true}) {
    Start();
    manager->IsRewardLoaded = flag;
    manager->ShowRewardedAd();
    EXPECT_EQ(manager->IsRewardLoaded, flag);
    EXPECT_THAT(NewEvents(), IsEmpty());
    EXPECT_FALSE(network().fullScreenOnScreen().has_value());
    EXPECT_FALSE(granted->activeSelf());
    // Each pass needs a fresh world, so the fixture is taken down and set up by hand. Ending on
    // SetUp leaves one for the framework's own TearDown after the test.
    TearDown();
    SetUp();
  }
}

TEST_F(Rewarded, AFailedVideoFallsBackToARewardedInterstitial) {
  Start();
  network().SetFill(AdSlot::Rewarded, false);
  auto* taker = Spawn<RewardTaker>("Taker");
  AdmobManager::SubscribeToRewardedAdCompletedEvent(taker, &RewardTaker::GrantOnce);
  ASSERT_TRUE(RequestAndShow()) << "the held fallback makes a rewarded advert available";
  EXPECT_EQ(network().fullScreenOnScreen(), AdSlot::RewardedInterstitial);
  EXPECT_FALSE(manager->IsRewardLoaded);
  EXPECT_TRUE(granted->activeSelf());
  EXPECT_THAT(NewEvents(), ElementsAre(AdEvent("rewardedvideo", "RewardedInterstitial")));

  // Reported while the advert is on screen. Unlike the video, this kind sends an impression, with
  // its own name used for both unit and format.
  network().Paid(1500);
  Frames(1);
  EXPECT_THAT(NewEvents(), ElementsAre("app ad_impression ad_platform=\"admob\" "
                                       "ad_source=\"admob\" ad_unit_name=\"rewarded_Interstitial\" "
                                       "ad_format=\"rewarded_Interstitial\" value=1500.0 "
                                       "currency=\"USD\""));
  Watch();
  EXPECT_EQ(taker->granted, 1);
  EXPECT_EQ(manager->rewardedInterstitialAd, nullptr) << "dropped once its reward is earned";
}

TEST_F(Rewarded, ARewardedInterstitialThatCannotBePresentedIsDropped) {
  Start();
  network().SetFill(AdSlot::Rewarded, false);
  // Leaves the main interstitial as the one that can take the screen below.
  network().SetFill(AdSlot::Interstitial2, false);
  manager->RequestRewarded();
  RunFor(1);
  // The fallback must be held before the screen is taken, or there would be nothing to present and
  // drop.
  ASSERT_NE(manager->rewardedInterstitialAd, nullptr);
  // Another full-screen advert is on screen: the presentation fails.
  ASSERT_TRUE(RunUntil([&] { return manager->IsLoaded; }, 6));
  manager->ShowInterstitial();
  manager->ShowRewardedAd();
  // The failed presentation is reported back over the next frames, and the manager drops the
  // advert then.
  Frames(2);
  EXPECT_EQ(manager->rewardedInterstitialAd, nullptr);
}

TEST_F(Rewarded, ANewRequestWithdrawsTheFlagOfTheVideoItReplaces) {
  Start();
  manager->RequestRewarded();
  Frames(2);
  ASSERT_TRUE(manager->IsRewardLoaded);
  // Set after the first video has loaded, so it slows just the replacement and opens a gap in
  // which no video is held.
  network().SetLatency(AdSlot::Rewarded, 3);
  manager->RequestRewarded();
  EXPECT_FALSE(manager->IsRewardLoaded) << "the loaded video was destroyed";
  RunFor(1);
  // One second into the three-second load, so there is nothing to show, and the call must not
  // disturb the request under way.
  manager->ShowRewardedAd();
  EXPECT_FALSE(network().fullScreenOnScreen().has_value());
  // 1 + 2.5 s passes the three-second load, after which the replacement raises the flag again.
  RunFor(2.5);
  EXPECT_TRUE(manager->IsRewardLoaded);
}

}  // namespace
}  // namespace ads_test
