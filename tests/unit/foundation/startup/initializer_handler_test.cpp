// From the start-up scene to the main menu: the saved flags, both analytics SDKs, the start-up
// event by the ad network's state, and the privacy panel's buttons.
#include <gmock/gmock.h>

#include <algorithm>
#include <array>
#include <optional>
#include <string>

#include "foundation/prefs_keys.h"
#include "foundation/startup/initializer_handler.h"
#include "foundation/startup/loading.h"
#include "services/admob_manager.h"
#include "startup_world.h"

namespace game_test {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

// Plays the start-up scene in a simulated world and checks what the initialiser does on the way to
// the main menu. MakeStartUp lays out both scenes from a service config, runs one frame and keeps
// that moment in started, the zero point of the timing checks, so it has to come before the other
// helpers. SecondsUntilLoad steps frames until a scene load is pending, while StartUpEvents and
// Logged read back what was recorded. StartUpAnswer sends the same sequence through a table of ad
// and dependency answers, and the remaining tests work the privacy panel's buttons.
class StartUp : public GameWorldTest {
 protected:
  // Position 0 the start-up scene (the ad manager, the initialiser and its hidden loading
  // overlay), position 1 the main menu.
  void MakeStartUp(runtime::ServiceConfig config = {}, bool withAdManager = true) {
    Make({{"Start",
           [this, withAdManager](runtime::World& w) {
             if (withAdManager) {
               host::GameObject* ads = w.NewObject("AdmobManager", nullptr);
               ads->AddComponent<services::AdmobManager>();
               w.Wake(ads);
             }
             host::GameObject* overlay = w.NewObject("Loading", nullptr);
             // Hidden before the Loading component is added and woken, so its count does not begin
             // with the scene but only when something activates the overlay.
             overlay->SetActive(false);
             auto* loading = overlay->AddComponent<foundation::Loading>();
             loading->Progress = w.NewObject("Progress", overlay)->AddComponent<host::Text>();
             w.Wake(overlay);
             host::GameObject* panel = w.NewObject("PrivacyPanel", nullptr);
             panel->SetActive(false);
             privacyPanel = panel;
             host::GameObject* o = w.NewObject("Initializer", nullptr);
             initializer = o->AddComponent<foundation::InitializerHandler>();
             initializer->Loading = overlay;
             initializer->PrivacyPanel = panel;
             initializer->PrivacyPolicyURL = "https://example.org/privacy-policy";
             // Woken last, after the overlay, panel and address are filled in, so its start-up
             // code finds every reference it was given.
             w.Wake(o);
           }},
          {"MainMenu", nullptr}},
         std::move(config));
    Frames(1);
    // Taken after the first frame, in which the initialiser starts. Frames are 1/60 s, so 30 of
    // them after this point make 0.5 s.
    started = world->gameTime();
  }
  // Frames until a scene load is asked for; the seconds since the initialiser started.
  double SecondsUntilLoad() {
    while (!world->loadPending() && world->gameTime() - started < 10) Frames(1);
    // The loop gives up after 10 s of game time, so a load that never comes fails the 2.5 s check
    // instead of stepping on.
    return world->gameTime() - started;
  }
  // Other analytics events of the same run are dropped, so the exact-list checks see only the
  // start-up event. Recording order is kept.
  std::vector<std::string> StartUpEvents() const {
    std::vector<std::string> out;
    for (const std::string& line : EventLines())
      if (line.starts_with("app Admob_")) out.push_back(line);
    return out;
  }
  bool Logged(const std::string& part) const {
    const auto& lines = world->logLines();
    return std::any_of(lines.begin(), lines.end(),
                       [&](const std::string& l) { return l.find(part) != std::string::npos; });
  }

  // These references test false once their object is destroyed. The last test relies on that to
  // see the initialiser end with its scene.
  host::Ref<foundation::InitializerHandler> initializer;
  host::Ref<host::GameObject> privacyPanel;
  double started = 0;
};

TEST_F(StartUp, ResetsTheHandOverFlagsWhenItStarts) {
  // Non-zero values go in first, so the zeros read below must have been written by the start-up.
  // The default of -1 tells a stored 0 from a missing key.
  prefs.SetInt(keys::Offline, 1);
  prefs.SetInt(keys::PlayedLevel, 2);
  MakeStartUp();
  EXPECT_EQ(prefs.GetInt(keys::Offline, -1), 0);
  EXPECT_EQ(prefs.GetInt(keys::PlayedLevel, -1), 0);
  EXPECT_FALSE(prefs.HasKey(keys::PrivacyAccepted)) << "only the accept button writes it";
}

TEST_F(StartUp, GameAnalyticsAtHalfASecondAndTheDependencyCheckAtOneSecond) {
  MakeStartUp();
  Frames(29);  // 0.483 s after the start
  EXPECT_FALSE(services->gameAnalytics().initialized());
  Frames(1);
  EXPECT_NEAR(world->gameTime() - started, 0.5, 1e-9);
  EXPECT_TRUE(services->gameAnalytics().initialized());

  Frames(30);  // the check is asked at 1.0 s and answered in the frame after
  EXPECT_NEAR(world->gameTime() - started, 1.0, 1e-9);
  // 60 frames have passed, exactly 1.0 s: the check has been asked but not answered. Frame 61
  // brings both the event and the application.
  EXPECT_THAT(StartUpEvents(), IsEmpty());
  EXPECT_FALSE(initializer->app.has_value());
  Frames(1);
  EXPECT_THAT(StartUpEvents(), ElementsAre("app Admob_Initialization Completed=1"));
  ASSERT_TRUE(initializer->app.has_value()) << "the default application is kept";
  EXPECT_EQ(initializer->app->name, services->appAnalytics().DefaultApp()->name);
}

// One row of the answer table. The name becomes the test's suffix, so it must be unique and hold
// only letters, digits or underscores.
struct AnswerCase {
  const char* name;
  runtime::AdInitMode init;
  double initAfter;  // real seconds from the start of the world
  bool dependenciesOk;
  bool withAdManager;
  const char* event;  // empty: none
};

class StartUpAnswer : public StartUp, public ::testing::WithParamInterface<AnswerCase> {};

TEST_P(StartUpAnswer, TheMenuOpensTwoAndAHalfSecondsInWhateverTheAnswer) {
  const AnswerCase c = GetParam();
  runtime::ServiceConfig config;
  config.ads.init = c.init;
  config.ads.initAfter = c.initAfter;
  config.analyticsDependenciesOk = c.dependenciesOk;
  MakeStartUp(config, c.withAdManager);

  EXPECT_NEAR(SecondsUntilLoad(), 2.5, 1e-9);
  // The load requested at 2.5 s takes effect in the following frame, so the active scene is read
  // only after one more.
  Frames(1);
  EXPECT_EQ(world->activeSceneName(), "MainMenu");
  if (*c.event) {
    EXPECT_THAT(StartUpEvents(), ElementsAre(std::string("app ") + c.event + " Completed=1"));
  } else {
    EXPECT_THAT(StartUpEvents(), IsEmpty());
    EXPECT_TRUE(Logged("UnavailableMissing")) << "the error names the dependency status";
  }
}

// What counts is the ad state when the dependency answer arrives, just after 1.0 s. Ready at 0.5 s
// gives Admob_Initialization; ready at 1.5 s gives Admob_Not_Initialized, although the ads are up
// before the menu loads at 2.5 s.
INSTANTIATE_TEST_SUITE_P(
    Answers, StartUpAnswer,
    ::testing::Values(
        AnswerCase{"AdsReady", runtime::AdInitMode::AtOnce, 0, true, true, "Admob_Initialization"},
        AnswerCase{"AdsReadyAtHalfASecond", runtime::AdInitMode::After, 0.5, true, true,
                   "Admob_Initialization"},
        AnswerCase{"AdsReadyOnlyLater", runtime::AdInitMode::After, 1.5, true, true,
                   "Admob_Not_Initialized"},
        AnswerCase{"AdsNeverReady", runtime::AdInitMode::Never, 0, true, true,
                   "Admob_Not_Initialized"},
        AnswerCase{"NoAdManager", runtime::AdInitMode::AtOnce, 0, true, false,
                   "Admob_Not_Initialized"},
        AnswerCase{"DependenciesMissing", runtime::AdInitMode::AtOnce, 0, false, true, ""}),
    [](const auto& param) { return std::string(param.param.name); });

TEST_F(StartUp, DependenciesMissingKeepsNoApplication) {
  runtime::ServiceConfig config;
  config.analyticsDependenciesOk = false;
  MakeStartUp(config);
  // 1.5 s is well past the answer at about 1.02 s, so a missing application means it was refused,
  // not that it is still pending.
  Seconds(1.5);
  EXPECT_FALSE(initializer->app.has_value());
}

// The notice is asked for on every start until it has been accepted once; the menu opens on time
// whether or not it is answered.
TEST_F(StartUp, ThePrivacyPanelShowsUntilConsentIsGiven) {
  struct Case {
    const char* name;
    std::optional<int> accepted;  // the stored "PrivacyAccepted", none: a fresh install
    bool shown;
  };
  const Case cases[] = {{"fresh install", std::nullopt, true},
                        {"not accepted", 0, true},
                        {"accepted before", 1, false}};
  // One store for each case, so an acceptance saved in one cannot hide the panel in another.
  std::array<runtime::MemoryPrefs, std::size(cases)> stores;
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(c.name);
    store = &stores[i];
    // Tests whether a value is present, not whether it is non-zero: the second case does store a
    // 0, while the first leaves the key absent.
    if (c.accepted) store->SetInt(keys::PrivacyAccepted, *c.accepted);
    MakeStartUp();
    EXPECT_EQ(privacyPanel->activeSelf(), c.shown);
    EXPECT_NEAR(SecondsUntilLoad(), 2.5, 1e-9);
  }
  End();  // the run goes before its store
}

TEST_F(StartUp, AcceptingPrivacyHidesThePanelAndIsRemembered) {
  MakeStartUp();
  ASSERT_TRUE(privacyPanel->activeSelf());
  initializer->PrivacyAccepted();
  EXPECT_FALSE(privacyPanel->activeSelf());
  EXPECT_EQ(prefs.GetInt(keys::PrivacyAccepted), 1);
  // The same prefs serve both launches, so the 1 written by the accept button is what keeps the
  // panel hidden here.
  MakeStartUp();  // the next launch
  EXPECT_FALSE(privacyPanel->activeSelf());
}

TEST_F(StartUp, AcceptingPrivacyShowsTheOverlayWithoutASecondStartUp) {
  MakeStartUp();
  // After the start-up event at about 1.02 s and before the load at 2.5 s. If accepting began the
  // sequence again, a second event would appear or the load would move to about 3.7 s.
  Seconds(1.2);
  initializer->PrivacyAccepted();
  EXPECT_EQ(prefs.GetInt(keys::PrivacyAccepted), 1);
  EXPECT_TRUE(initializer->Loading->activeInHierarchy());
  EXPECT_EQ(world->Find("Progress")->GetComponent<host::Text>()->text(), "0");

  EXPECT_NEAR(SecondsUntilLoad(), 2.5, 1e-9) << "the menu stays on the first sequence's time";
  Frames(1);
  EXPECT_EQ(world->activeSceneName(), "MainMenu");
  EXPECT_THAT(StartUpEvents(), ElementsAre("app Admob_Initialization Completed=1"));
}

TEST_F(StartUp, AcceptingPrivacyWithoutAnOverlayEndsWithALogLine) {
  MakeStartUp();
  initializer->Loading = nullptr;
  EXPECT_THROW(initializer->PrivacyAccepted(), host::MissingReference);
  EXPECT_EQ(prefs.GetInt(keys::PrivacyAccepted), 1) << "written before the overlay is used";
  // The exception ends only the button's call; the sequence already under way still asks for the
  // menu on time.
  EXPECT_NEAR(SecondsUntilLoad(), 2.5, 1e-9);
}

TEST_F(StartUp, ThePrivacyLinkOpensTheConfiguredPage) {
  MakeStartUp();
  initializer->PrivacyPolicyLink();
  EXPECT_THAT(services->device().openedAddresses(),
              ElementsAre("https://example.org/privacy-policy"));
}

TEST_F(StartUp, TheAdManagerOutlivesTheStartUpScene) {
  MakeStartUp();
  // Used only to step up to the pending load, so the returned time is dropped. The next frame
  // performs the scene change.
  SecondsUntilLoad();
  Frames(1);
  ASSERT_EQ(world->activeSceneName(), "MainMenu");
  EXPECT_TRUE(services::AdmobManager::Instance);
  EXPECT_FALSE(initializer) << "the initialiser ends with its scene";
}

}  // namespace
}  // namespace game_test
