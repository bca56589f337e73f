// The analytics vocabulary: each event's name, parameters, values and order, and the app
// analytics wrapper.
#include <gmock/gmock.h>

#include <string>
#include <vector>

#include "ads_fixture.h"
#include "services/analytics_events.h"
#include "services/firebase_manager.h"

namespace ads_test {
namespace {

namespace ev = services::analytics;
using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

class AnalyticsEvents : public AdsWorld {
 protected:
  // The base set-up goes first, then Make starts the platform that the events are sent to, so the
  // tests of this class can send at once.
  void SetUp() override {
    AdsWorld::SetUp();
    Make();
  }
};

TEST_F(AnalyticsEvents, IntegerEventsCarryTheirParameterWithHomeScreenAloneAtZero) {
  struct Case {
    ev::AppEvent event;
    const char* sent;
  };
  // The parameter's name goes with the event, and its value is 1 except for Home_Screen, which
  // sends 0. The spellings, including "Pakringlevel", are part of what is sent and must match to
  // the letter.
  const Case cases[] = {
      {ev::AppEvent::Admob_Initialization, "app Admob_Initialization Completed=1"},
      {ev::AppEvent::Admob_Not_Initialized, "app Admob_Not_Initialized Completed=1"},
      {ev::AppEvent::Play_Offline, "app Play_Offline connection=1"},
      {ev::AppEvent::Network_Reconnected, "app Network_Reconnected connection=1"},
      {ev::AppEvent::Home_Screen, "app Home_Screen MainMenu=0"},
      {ev::AppEvent::Open_Career_Mode, "app Open_Career_Mode Mode=1"},
      {ev::AppEvent::Open_Free_Mode, "app Open_Free_Mode Mode=1"},
      {ev::AppEvent::Open_Parking_Mode, "app Open_Parking_Mode Mode=1"},
      {ev::AppEvent::Click_To_Open_Promo_Ad, "app Click_To_Open_Promo_Ad PromoAd=1"},
      {ev::AppEvent::a_CareerlevelComplete, "app a_CareerlevelComplete complete=1"},
      {ev::AppEvent::b_ParkinglevelComplete, "app b_ParkinglevelComplete complete=1"},
      {ev::AppEvent::c_PakringlevelFail, "app c_PakringlevelFail complete=1"},
      {ev::AppEvent::Request_To_Load_Interstitial_Ad,
       "app Request_To_Load_Interstitial_Ad complete=1"},
      {ev::AppEvent::Interstitial_Ad_Loaded, "app Interstitial_Ad_Loaded complete=1"},
      {ev::AppEvent::Interstitial_Ad_Failed_to_Load,
       "app Interstitial_Ad_Failed_to_Load complete=1"},
      {ev::AppEvent::Request_To_Show_Interstitial_Ad,
       "app Request_To_Show_Interstitial_Ad complete=1"},
      {ev::AppEvent::Interstitial_Ad_Loaded_2, "app Interstitial_Ad_Loaded_2 complete=1"},
      {ev::AppEvent::Interstitial_Ad_Failed_to_Load_2,
       "app Interstitial_Ad_Failed_to_Load_2 complete=1"},
      {ev::AppEvent::Request_To_Show_Interstitial_Ad_2,
       "app Request_To_Show_Interstitial_Ad_2 complete=1"},
  };
  for (const Case& c : cases) {
    ev::Send(c.event);
    // NewEvents returns only what came since its last call, so each round sees its own event, and
    // a second event sent by mistake would fail the match.
    EXPECT_THAT(NewEvents(), ElementsAre(c.sent));
  }
  // The parameter is an integer, not a text or a float.
  ev::Send(ev::AppEvent::Home_Screen);
  // Looks at the stored parameter itself, since the described text alone is a weak proof of its
  // type.
  const auto& sent = platform().analyticsEvents().back();
  // Guards the index below: with no parameter the test ends here.
  ASSERT_EQ(sent.parameters.size(), 1u);
  EXPECT_EQ(sent.parameters[0], host::AnalyticsParameter("MainMenu", std::int64_t{0}));
}

TEST_F(AnalyticsEvents, RankEventsCarryTheLabelAsText) {
  struct Case {
    ev::AppLabelEvent event;
    const char* sent;
  };
  // The quotes in the expected text mark a string value. Both career events share the key
  // LevelCareer, while the parking events have a key for each outcome.
  const Case cases[] = {
      {ev::AppLabelEvent::Career_Level_Complete, "app Career_Level_Complete LevelCareer=\"Pro\""},
      {ev::AppLabelEvent::Career_Level_Fail, "app Career_Level_Fail LevelCareer=\"Pro\""},
      {ev::AppLabelEvent::Parking_Level_Complete,
       "app Parking_Level_Complete LevelCompleteParking=\"Pro\""},
      {ev::AppLabelEvent::Parking_Level_Fail, "app Parking_Level_Fail LevelFailParking=\"Pro\""},
  };
  for (const Case& c : cases) {
    ev::Send(c.event, "Pro");
    EXPECT_THAT(NewEvents(), ElementsAre(c.sent));
  }
}

TEST_F(AnalyticsEvents, ProgressionEventsPairTheRankWithTheModeLabel) {
  struct Case {
    ev::Progression event;
    const char* sent;
  };
  // The career events use one mode label for all three outcomes, whereas each parking outcome has
  // a label of its own. Tidying them into one would change what is reported.
  const Case cases[] = {
      {ev::Progression::CareerStart, "game progression start \"Rookie\" \"Career\""},
      {ev::Progression::CareerComplete, "game progression complete \"Rookie\" \"Career\""},
      {ev::Progression::CareerFail, "game progression fail \"Rookie\" \"Career\""},
      {ev::Progression::ParkingStart, "game progression start \"Rookie\" \"StartParking\""},
      {ev::Progression::ParkingComplete,
       "game progression complete \"Rookie\" \"CompleteParking\""},
      {ev::Progression::ParkingFail, "game progression fail \"Rookie\" \"FailParking\""},
  };
  for (const Case& c : cases) {
    ev::Send(c.event, "Rookie");
    EXPECT_THAT(NewEvents(), ElementsAre(c.sent));
  }
  // The number becomes part of the rank, so 12 gives "Halloween_12", and the event is filed under
  // the Career label.
  ev::SendHalloweenComplete(12);
  // The whole number 5 is sent as a floating-point value, hence the 5.0 below.
  ev::SendInterstitialLoadedDesign(5);
  EXPECT_THAT(NewEvents(), ElementsAre("game progression complete \"Halloween_12\" \"Career\"",
                                       "game design Interstitial_Ad_Loaded 5.0"));
}

TEST_F(AnalyticsEvents, AdvertEventsAreShownAdvertsOnAdmob) {
  struct Case {
    ev::AdPlacement placement;
    const char* type;
    const char* label;
  };
  // Requests, failures and closings go out as shown adverts too: AdEvent expects action=show for
  // every row, and only the type and the label vary. The placements from RewardedVideo on, the
  // unlocks among them, have the type rewardedvideo.
  const Case cases[] = {
      {ev::AdPlacement::Interstitial_Request, "interstitial", "Interstitial_Request"},
      {ev::AdPlacement::Interstitial_Failed, "interstitial", "Interstitial_Failed"},
      {ev::AdPlacement::Interstitial_Simple, "interstitial", "Interstitial_Simple"},
      {ev::AdPlacement::Interstitial_Close, "interstitial", "Interstitial_Close"},
      {ev::AdPlacement::Interstitial_Request_2, "interstitial", "Interstitial_Request_2"},
      {ev::AdPlacement::Interstitial_Failed_2, "interstitial", "Interstitial_Failed_2"},
      {ev::AdPlacement::Interstitial_Simple_2, "interstitial", "Interstitial_Simple_2"},
      {ev::AdPlacement::RewardedVideo, "rewardedvideo", "RewardedVideo"},
      {ev::AdPlacement::RewardedInterstitial, "rewardedvideo", "RewardedInterstitial"},
      {ev::AdPlacement::UnlockCareerLevel, "rewardedvideo", "UnlockCareerLevel"},
      {ev::AdPlacement::UnlockParkLevel, "rewardedvideo", "UnlockParkLevel"},
      {ev::AdPlacement::UnlockHalloweenLevel, "rewardedvideo", "UnlockHalloweenLevel"},
      {ev::AdPlacement::UnlockFreeMode, "rewardedvideo", "UnlockFreeMode"},
      {ev::AdPlacement::UnlockParkingMode, "rewardedvideo", "UnlockParkingMode"},
      {ev::AdPlacement::UnlockPack, "rewardedvideo", "UnlockPack"},
  };
  for (const Case& c : cases) {
    ev::Send(c.placement);
    EXPECT_THAT(NewEvents(), ElementsAre(AdEvent(c.type, c.label)));
  }
}

TEST_F(AnalyticsEvents, AdImpressionCarriesSixParametersInOrderInDollars) {
  using P = host::AnalyticsParameter;
  struct Case {
    ev::ImpressionSource source;
    // The unit name first, then the format. They differ for the interstitial and are the same for
    // the rewarded interstitial.
    const char* unitAndFormat[2];
  };
  const Case cases[] = {
      {ev::ImpressionSource::Interstitial, {"interstitial_Low", "interstitial"}},
      {ev::ImpressionSource::RewardedInterstitial,
       {"rewarded_Interstitial", "rewarded_Interstitial"}},
  };
  for (const Case& c : cases) {
    // The amount is passed on unscaled: 1500 goes in and 1500.0 comes out as "value", with USD
    // beside it.
    ev::SendAdImpression(c.source, 1500);
    // Taken anew in each round, because a further event may move the stored ones and leave an
    // older reference dangling.
    const auto& sent = platform().analyticsEvents().back();
    EXPECT_EQ(sent.name, "ad_impression");
    // ElementsAre fixes the order and the number of the parameters as well as their values.
    EXPECT_THAT(sent.parameters, ElementsAre(P("ad_platform", "admob"), P("ad_source", "admob"),
                                             P("ad_unit_name", c.unitAndFormat[0]),
                                             P("ad_format", c.unitAndFormat[1]), P("value", 1500.0),
                                             P("currency", "USD")));
  }
}

// Has no SetUp of its own, so each test calls Make itself; one of them needs a different
// configuration in place before the platform starts.
class AnalyticsWrapper : public AdsWorld {};

TEST_F(AnalyticsWrapper, ReportEventSendsNothingUntilInitialisedThenAPlainEvent) {
  Make();
  auto* f = Spawn<services::FirebaseManager>("Firebase");
  Frames(1);
  f->ReportEvent("Early");
  // Together with the last check, which finds Opened_Garage alone, this shows that an early event
  // is dropped and not kept back until the wrapper is ready.
  EXPECT_THAT(Events(), IsEmpty());

  f->OnFireBase();
  Frames(1);  // the check answers and the rest runs on the main thread in the same frame
  EXPECT_TRUE(f->_firebaseInitialized);
  EXPECT_EQ(f->_dependencyStatus, host::DependencyStatus::Available);
  auto& app = platform().appAnalytics();
  // Besides setting its own flag, the initialisation must have configured the analytics service:
  // collection on, the sign-up property set and a session timeout of 1800 s, which is half an
  // hour.
  EXPECT_TRUE(app.collectionEnabled());
  EXPECT_EQ(app.userProperties().at(std::string(host::kSignUpMethodProperty)), "Google");
  EXPECT_EQ(app.sessionTimeout(), 1800.0);

  f->ReportEvent("Opened_Garage");
  EXPECT_THAT(Events(), ElementsAre("app Opened_Garage"));
}

TEST_F(AnalyticsWrapper, MissingDependenciesLeaveItSilentWithALogLine) {
  runtime::ServiceConfig config = Config();
  // Has to be set before Make, which hands the configuration over to the new services.
  config.analyticsDependenciesOk = false;
  Make(std::move(config));
  auto* f = Spawn<services::FirebaseManager>("Firebase");
  f->OnFireBase();
  // A successful check is through after one frame, as the test above shows, so two are enough to
  // see that this one leaves the wrapper uninitialised.
  Frames(2);
  EXPECT_FALSE(f->_firebaseInitialized);
  EXPECT_EQ(f->_dependencyStatus, host::DependencyStatus::UnavailableMissing);
  f->ReportEvent("Nothing");
  EXPECT_THAT(Events(), IsEmpty());
  // The log carries the name of the status, the one outward trace of the failure, since no event
  // is sent.
  EXPECT_THAT(world->logLines(), Contains(HasSubstr("UnavailableMissing")));
}

TEST_F(AnalyticsWrapper, TheFirstCopyIsKeptAndALaterOneStaysIdle) {
  Make();
  auto* first = Spawn<services::FirebaseManager>("Firebase");
  auto* later = Spawn<services::FirebaseManager>("Firebase (2)");
  // Checked without running a frame: the first copy has claimed the instance by the time the
  // second is added, and the second must not take it over.
  EXPECT_EQ(services::FirebaseManager::Instance.get(), first);
  // Only the first copy's object is kept across scene loads; a second entry here would mean that
  // the later copy had registered itself too.
  EXPECT_THAT(world->keptRoots(), ElementsAre(&first->gameObject()));
  (void)later;
}

}  // namespace
}  // namespace ads_test
