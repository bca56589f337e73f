// The loading overlay: 0 to 100 over 5 seconds, an interstitial at 5 s, hidden at 5.5 s, and
// from 0 again each time it is shown.
#include <gmock/gmock.h>

#include <string>
#include <utility>
#include <vector>

#include "foundation/startup/loading.h"
#include "services/admob_manager.h"
#include "startup_world.h"

namespace game_test {
namespace {

using ::testing::Contains;
using ::testing::HasSubstr;

// Every value the counter text shows, with the game time it was shown at.
class CounterLog : public runtime::WorldObserver {
 public:
  CounterLog(runtime::World& w, const host::Text* watched) : world_(w), watched_(watched) {}
  // Called for text changes in the whole world, so the counter is picked out by its address. The
  // game time is stored with each value because the tests check when a number appeared as well as
  // which one.
  void OnTextChanged(const host::Text& t) override {
    if (&t == watched_) shown.emplace_back(t.text(), world_.gameTime());
  }
  std::vector<std::pair<std::string, double>> shown;

 private:
  runtime::World& world_;
  const host::Text* watched_;
};

class LoadingOverlay : public GameWorldTest {
 protected:
  // One scene with the ad manager (its first interstitial loads 5 s in) and the hidden overlay.
  void MakeOverlay(bool withAdManager = true) {
    Make({{"MainMenu", [this, withAdManager](runtime::World& w) {
             if (withAdManager) {
               host::GameObject* ads = w.NewObject("AdmobManager", nullptr);
               ads->AddComponent<services::AdmobManager>();
               w.Wake(ads);
             }
             host::GameObject* overlay = w.NewObject("Loading", nullptr);
             // Inactive before the component is added, so that the count starts at Show() and not
             // while the scene is being built.
             overlay->SetActive(false);
             loading = overlay->AddComponent<foundation::Loading>();
             loading->Progress = w.NewObject("Progress", overlay)->AddComponent<host::Text>();
             w.Wake(overlay);
           }}});
    // Made only after the scene exists, since it needs both the world and the counter text laid
    // out above.
    log = std::make_unique<CounterLog>(*world, loading->Progress.get());
    world->SetObserver(log.get());
  }
  // Shows the overlay between frames; returns the game time it was shown at.
  double Show() {
    loading->gameObject().SetActive(true);
    return world->gameTime();
  }
  // A running total for the whole world that hiding the overlay does not reset, which is why a
  // second full showing expects 2.
  int InterstitialsShown() const {
    return services->ads().record(runtime::AdSlot::Interstitial).shown;
  }
  bool Visible() const { return loading->gameObject().activeInHierarchy(); }

  host::Ref<foundation::Loading> loading;
  std::unique_ptr<CounterLog> log;
};

TEST_F(LoadingOverlay, CountsZeroToHundredThenShowsAnInterstitialAndHides) {
  MakeOverlay();
  // The first interstitial loads 5 s in, so 7 s leaves it ready before the overlay appears.
  Seconds(7);
  ASSERT_TRUE(services::AdmobManager::Instance->IsLoaded) << "the fixture's interstitial";
  const double shownAt = Show();

  // 299 frames are 4.983 s, one frame short of the interstitial.
  Frames(299);
  EXPECT_EQ(InterstitialsShown(), 0);
  Frames(1);
  EXPECT_NEAR(world->gameTime() - shownAt, 5.0, 1e-9);
  EXPECT_EQ(InterstitialsShown(), 1) << "at 5 seconds";
  EXPECT_TRUE(Visible());

  // The 0 written on showing plus 100 steps of 0.05 s, three frames each. Value 37, for example,
  // is due at 1.85 s and 100 at 5.0 s.
  ASSERT_EQ(log->shown.size(), 101u);
  for (int k = 0; k <= 100; ++k) {
    EXPECT_EQ(log->shown[static_cast<std::size_t>(k)].first, std::to_string(k));
    EXPECT_NEAR(log->shown[static_cast<std::size_t>(k)].second - shownAt, 0.05 * k, 1e-9)
        << "value " << k;
  }

  Frames(29);
  EXPECT_TRUE(Visible());
  Frames(1);
  EXPECT_NEAR(world->gameTime() - shownAt, 5.5, 1e-9);
  EXPECT_FALSE(Visible()) << "hidden half a second after the interstitial";
  // Ten more seconds while hidden show that neither the count nor the interstitial repeats by
  // itself.
  Seconds(10);
  EXPECT_EQ(InterstitialsShown(), 1);
  EXPECT_EQ(log->shown.size(), 101u);
}

TEST_F(LoadingOverlay, ShownAgainItStartsOverFromZero) {
  MakeOverlay();
  Seconds(7);
  Show();
  Seconds(6);
  ASSERT_FALSE(Visible());
  services->ads().Close();
  Seconds(7);  // the next interstitial loads 5 s after the first was shown
  ASSERT_TRUE(services::AdmobManager::Instance->IsLoaded);
  // Emptied so that the first and last entries below belong to the second showing alone.
  log->shown.clear();

  const double again = Show();
  Seconds(5);
  ASSERT_FALSE(log->shown.empty());
  EXPECT_EQ(log->shown.front().first, "0");
  // Compared exactly: the 0 is written during the activation itself, before any frame moves the
  // game time on.
  EXPECT_EQ(log->shown.front().second, again);
  EXPECT_EQ(log->shown.back().first, "100");
  EXPECT_EQ(log->shown.size(), 101u);
  EXPECT_EQ(InterstitialsShown(), 2);
}

TEST_F(LoadingOverlay, HiddenMidwayItForgetsTheFirstShowing) {
  MakeOverlay();
  Seconds(7);
  Show();
  Seconds(2);
  // Hidden at 2 s, with the count near 40. Whatever the first showing still had scheduled must end
  // here, or it would run into the second.
  loading->gameObject().SetActive(false);
  Seconds(1);
  log->shown.clear();
  const double again = Show();

  Seconds(4);  // 7 s after the first showing: its interstitial would be due by now
  EXPECT_EQ(InterstitialsShown(), 0);
  EXPECT_EQ(log->shown.front().first, "0");
  Seconds(1);
  EXPECT_NEAR(world->gameTime() - again, 5.0, 1e-9);
  EXPECT_EQ(InterstitialsShown(), 1);
  EXPECT_EQ(log->shown.back().first, "100");
  Seconds(0.5);
  EXPECT_FALSE(Visible());
}

TEST_F(LoadingOverlay, WithoutAnAdManagerItStillCountsAndHides) {
  MakeOverlay(false);
  Frames(1);
  const double shownAt = Show();
  Seconds(5.5);
  EXPECT_NEAR(world->gameTime() - shownAt, 5.5, 1e-9);
  EXPECT_FALSE(Visible());
  EXPECT_EQ(log->shown.back().first, "100");
  EXPECT_THAT(world->logLines(), Contains(HasSubstr("no ad manager")));
}

TEST_F(LoadingOverlay, WithoutACounterTextTheInterstitialAndTheHideStillCome) {
  MakeOverlay();
  Seconds(7);
  // Removed before the overlay is shown, so the count fails at its writes and logs it. The
  // interstitial and the hiding must therefore not depend on the counter finishing.
  loading->Progress = nullptr;
  Show();
  Seconds(5.5);
  EXPECT_EQ(InterstitialsShown(), 1);
  EXPECT_FALSE(Visible());
  EXPECT_THAT(world->logLines(), Contains(HasSubstr("missing reference")));
}

TEST_F(LoadingOverlay, TheCounterWaitsOnGameTime) {
  MakeOverlay(false);
  Frames(1);
  Show();
  Seconds(1);
  world->SetTimeScale(0);
  Frames(1);
  // About 1 s in, the counter has reached 20 or so, with most of its steps left. Any new entry
  // after this would mean it advanced without game time.
  const std::size_t frozen = log->shown.size();
  Seconds(10);
  EXPECT_EQ(log->shown.size(), frozen);
  EXPECT_TRUE(Visible());
}

}  // namespace
}  // namespace game_test
