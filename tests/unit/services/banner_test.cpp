// The standard banner and the medium rectangle: created when the network is ready, swapped by
// name, replaced by a new request when asked for before they have loaded; and the promotional
// panel that swaps them while it is shown.
#include <gmock/gmock.h>

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "ads_fixture.h"
#include "services/custom_banner.h"

namespace ads_test {
namespace {

using runtime::AdSlot;

// The fixture adds two readers over the simulated network, so the tests judge banners by what the
// network holds rather than by what the manager reports. Each test calls Make before
// SpawnAdManager, then plays frames so that the network can answer and the requested views can
// load.
class Banners : public AdsWorld {
 protected:
  // Returns a copy of the first view held for the slot, or an empty optional when there is none.
  // The copy does not follow later changes, and a second view of the same slot would go unnoticed
  // here, so tests about duplicates walk banners() themselves.
  std::optional<runtime::BannerState> View(AdSlot slot) {
    for (const auto& b : network().banners())
      if (b.slot == slot) return b;
    return std::nullopt;
  }
  bool Visible(AdSlot slot) { return network().record(slot).visible; }
};

TEST_F(Banners, BothViewsAreRequestedOnceTheNetworkIsReadyAndTheRectangleWaitsHidden) {
  Make();
  auto* m = SpawnAdManager();
  Frames(3);
  ASSERT_TRUE(m->_isAdmobInitialized);
  auto banner = View(AdSlot::Banner);
  auto rect = View(AdSlot::Rect);
  // Stops the test before the optionals are dereferenced, since reading an empty one is undefined.
  ASSERT_TRUE(banner && rect);
  EXPECT_EQ(banner->adUnitId, "unit-banner");
  EXPECT_EQ(banner->position, host::AdPosition::Top);
  EXPECT_EQ(banner->size, network().AnchoredAdaptiveBannerSize(host::kFullWidth));
  EXPECT_EQ(rect->adUnitId, "unit-rect");
  EXPECT_EQ(rect->size, host::kMediumRectangleSize);
  EXPECT_EQ(rect->position, host::AdPosition::BottomLeft);
  EXPECT_TRUE(m->IsBannerReady());
  EXPECT_TRUE(m->IsRectBannerReady());
  EXPECT_TRUE(Visible(AdSlot::Banner));
  EXPECT_FALSE(Visible(AdSlot::Rect));
  // The visibility check above sees just the present moment. The counter also catches a rectangle
  // that was shown and hidden again within the three frames.
  EXPECT_EQ(network().record(AdSlot::Rect).shown, 0) << "the rectangle never flashed on screen";
}

TEST_F(Banners, TheRectangleAskedForBeforeItLoadedComesOnTheNextCall) {
  Make();
  // Refused before the manager is spawned, so that the rectangle's first request fails; the fill
  // returns below, before ShowBanner, so that the second one can succeed.
  network().SetFill(AdSlot::Rect, false);
  auto* m = SpawnAdManager();
  Frames(3);
  ASSERT_FALSE(m->IsRectBannerReady());
  ASSERT_TRUE(Visible(AdSlot::Banner));
  network().SetFill(AdSlot::Rect, true);

  m->ShowBanner("RectBanner");
  EXPECT_FALSE(Visible(AdSlot::Banner)) << "the standard banner is hidden all the same";
  EXPECT_FALSE(Visible(AdSlot::Rect));
  // One request came from the start-up and one from ShowBanner, which found no loaded rectangle
  // and asked again instead of showing it.
  EXPECT_EQ(network().record(AdSlot::Rect).requests, 2);
  Frames(2);
  EXPECT_TRUE(m->IsRectBannerReady());
  EXPECT_FALSE(Visible(AdSlot::Rect)) << "a fresh rectangle stays hidden";
  EXPECT_FALSE(Visible(AdSlot::Banner));

  m->ShowBanner("RectBanner");
  EXPECT_TRUE(Visible(AdSlot::Rect));
  EXPECT_FALSE(Visible(AdSlot::Banner));
  // Still two: a loaded rectangle is shown as it is, without another request.
  EXPECT_EQ(network().record(AdSlot::Rect).requests, 2);
}

TEST_F(Banners, OnlyTheExactNameBannerShowsTheStandardBanner) {
  struct Case {
    const char* name;
    bool banner;
  };
  // The order carries state from case to case. The standard banner is already up after start-up,
  // the second case swaps it away, and the later names must not bring it back, even one that
  // differs just in the case of its first letter.
  const Case cases[] = {{"banner", true}, {"RectBanner", false}, {"Banner", false}, {"", false}};
  Make();
  auto* m = SpawnAdManager();
  Frames(3);
  for (const Case& c : cases) {
    m->ShowBanner(c.name);
    EXPECT_EQ(Visible(AdSlot::Banner), c.banner) << '"' << c.name << '"';
    EXPECT_EQ(Visible(AdSlot::Rect), !c.banner) << '"' << c.name << '"';
  }
}

TEST_F(Banners, AStandardBannerThatNeverLoadedIsDestroyedAndRequestedAgain) {
  Make();
  network().SetFill(AdSlot::Banner, false);
  auto* m = SpawnAdManager();
  Frames(3);
  ASSERT_FALSE(m->IsBannerReady());
  network().SetFill(AdSlot::Banner, true);
  m->ShowBanner("banner");
  EXPECT_EQ(network().record(AdSlot::Banner).requests, 2);
  int bannerViews = 0;
  // Each comparison adds 0 or 1. Counting is needed because View stops at the first match and
  // would not reveal an old view left beside the new one.
  for (const auto& b : network().banners()) bannerViews += b.slot == AdSlot::Banner;
  EXPECT_EQ(bannerViews, 1) << "the old view is gone";
  Frames(2);
  EXPECT_TRUE(m->IsBannerReady());
}

// A view that is replaced is destroyed first: a second initialisation of the network (an
// interstitial asked for before the first one answered) re-creates both banners, and a rectangle
// asked for before it loaded is requested anew.
TEST_F(Banners, AReplacedViewIsDestroyedBeforeTheNewOneIsMade) {
  struct Case {
    const char* name;
    bool beforeInit;  // the call comes before the network has answered
    std::function<void(services::AdmobManager&)> replace;
    // Both numbers are totals for the whole case, the first view included. A second initialisation
    // makes two of each; the late rectangle call leaves the banner at one and brings the rectangle
    // to two.
    int bannerViewsMade;
    int rectViewsMade;
  };
  const std::vector<Case> cases{
      {"second initialisation", true, [](services::AdmobManager& m) { m.ShowInterstitial(); }, 2,
       2},
      {"rectangle before it loaded", false, [](services::AdmobManager& m) { m.ShowRectBanner(); },
       1, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    runtime::ServiceConfig config = Config();
    config.ads.init = runtime::AdInitMode::After;
    // Half a second leaves room for a call before the answer: two frames end before it, as the
    // assertion below confirms, and RunFor(1) carries the world past it.
    config.ads.initAfter = 0.5;
    Make(std::move(config));
    // The second case needs a rectangle that has not loaded by the time it is asked for.
    network().SetFill(AdSlot::Rect, false);
    auto* m = SpawnAdManager();
    Frames(2);
    ASSERT_FALSE(m->_isAdmobInitialized);
    if (c.beforeInit) c.replace(*m);
    RunFor(1);
    ASSERT_TRUE(m->_isAdmobInitialized);
    if (!c.beforeInit) c.replace(*m);
    Frames(2);

    std::map<std::string, int> made, destroyed;
    for (const runtime::AdActivity& a : network().activity()) {
      const std::string line = a.Describe();
      // The first word of a line names the slot: "rect requested" has its space at index 4, so
      // substr(0, 4) gives "rect". These words are the keys read back below.
      const std::string slot = line.substr(0, line.find(' '));
      if (line.ends_with(" requested")) ++made[slot];
      if (line.ends_with(" destroyed")) ++destroyed[slot];
    }
    EXPECT_EQ(made["banner"], c.bannerViewsMade);
    EXPECT_EQ(made["rect"], c.rectViewsMade);
    // Reading a missing key from the map inserts 0, which is the expected number for the banner in
    // the second case, where 1 - 1 views are destroyed.
    EXPECT_EQ(destroyed["banner"], c.bannerViewsMade - 1) << "every view but the last is gone";
    EXPECT_EQ(destroyed["rect"], c.rectViewsMade - 1) << "every view but the last is gone";
    // The log tells what was done; this count tells what is left, so a view that was logged as
    // destroyed but still held would fail here.
    int bannerViews = 0, rectViews = 0;
    for (const auto& b : network().banners()) {
      bannerViews += b.slot == AdSlot::Banner;
      rectViews += b.slot == AdSlot::Rect;
    }
    EXPECT_EQ(bannerViews, 1);
    EXPECT_EQ(rectViews, 1);
  }
}

// With the network never answering, no view is created, and the four calls have to cope with that
// without creating one.
TEST_F(Banners, HidingOrShowingBeforeAnyViewExistsDoesNothing) {
  runtime::ServiceConfig config = Config();
  config.ads.init = runtime::AdInitMode::Never;
  Make(std::move(config));
  auto* m = SpawnAdManager();
  Frames(2);
  m->HideBanner();
  m->HideRectBanner();
  m->DestroyBanner();
  m->DestroyRectBanner();
  EXPECT_TRUE(network().banners().empty());
}

// ------------------------------------------------------------------ promotional panel

class PromoPanel : public Banners {
 protected:
  // The base SetUp runs first, then the world, the manager and the panel. The three frames let
  // both banner views load before a test shows the panel; a rectangle still loading would be
  // requested again rather than swapped in.
  void SetUp() override {
    Banners::SetUp();
    Make();
    manager = SpawnAdManager();
    panel = Spawn<services::CustomBanner>("Promo", false);
    Frames(3);
  }
  host::GameObject& object() { return panel->gameObject(); }

  services::AdmobManager* manager = nullptr;
  services::CustomBanner* panel = nullptr;
};

TEST_F(PromoPanel, ShowingItUnpausesAndSwapsInTheRectangleUntilItIsHidden) {
  // Pausing first gives the panel something to undo, so a scale of 1 afterwards must come from
  // showing it.
  host::Time::SetTimeScale(0);
  Frames(1);
  object().SetActive(true);
  Frames(1);
  EXPECT_EQ(host::Time::timeScale(), 1.0f);
  EXPECT_TRUE(Visible(AdSlot::Rect));
  EXPECT_FALSE(Visible(AdSlot::Banner));
  // Three seconds outlast the two after which a panel with Disable set closes, so a countdown
  // started by mistake would be noticed.
  RunFor(3);
  EXPECT_TRUE(object().activeSelf()) << "without Disable it stays";
  object().SetActive(false);
  // No frame is played after SetActive(false): the swap back has to happen within that call.
  EXPECT_TRUE(Visible(AdSlot::Banner));
  EXPECT_FALSE(Visible(AdSlot::Rect));
}

TEST_F(PromoPanel, WithDisableItClosesAfterTwoSecondsAndTheBannerReturns) {
  panel->Disable = true;
  object().SetActive(true);
  double shownAt = world->gameTime();
  ASSERT_TRUE(RunUntil([&] { return !object().activeSelf(); }, 3));
  // The frame that notices the end of the wait may come slightly late, hence a tolerance of one
  // and a half steps.
  EXPECT_NEAR(world->gameTime() - shownAt, 2.0, 1.5 * kStep);
  EXPECT_TRUE(Visible(AdSlot::Banner));
  EXPECT_FALSE(Visible(AdSlot::Rect));
}

TEST_F(PromoPanel, HidingEarlyEndsTheCountdownAndShowingAgainStartsAFreshOne) {
  panel->Disable = true;
  object().SetActive(true);
  // Counted from the first showing, the panel is hidden at 1.5 s, shown again at 1.75 s and
  // checked at 2.75 s. A countdown left from the first showing would have closed it at 2 s; the
  // fresh one ends at 3.75 s.
  RunFor(1.5);
  object().SetActive(false);
  RunFor(0.25);
  object().SetActive(true);
  double reshownAt = world->gameTime();
  RunFor(1.0);  // past the first showing's two seconds
  EXPECT_TRUE(object().activeSelf());
  ASSERT_TRUE(RunUntil([&] { return !object().activeSelf(); }, 2));
  EXPECT_NEAR(world->gameTime() - reshownAt, 2.0, 1.5 * kStep);
}

TEST_F(PromoPanel, TheButtonsOpenTheConfiguredStorePages) {
  // The two values differ and ElementsAre compares in order, so buttons wired to each other's
  // address would fail.
  panel->promoGameAURL = "https://store.example/game-a";
  panel->promoGameBURL = "https://store.example/game-b";
  panel->linkPromoGameA();
  panel->linkPromoGameB();
  EXPECT_THAT(
      platform().device().openedAddresses(),
      ::testing::ElementsAre("https://store.example/game-a", "https://store.example/game-b"));
  EXPECT_TRUE(Events().empty()) << "this panel's buttons send no analytics";
}

}  // namespace
}  // namespace ads_test
