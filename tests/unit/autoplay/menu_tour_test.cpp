// The menu tour from launch: every page shown, two daily gifts a simulated day apart and the
// calendar's gift, a bus bought with the gifts of the days after, two settings stored; a second
// tour on the same store goes on from the first one's progress.
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "autoplay/menu_tour.h"
#include "game/register_game.h"
#include "host/bindings.h"
#include "runtime/engine.h"

namespace {

class MenuTour : public ::testing::Test {
 protected:
  MenuTour() {
    dir_ = std::filesystem::temp_directory_path() /
           ("busgame-tour-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
  }
  ~MenuTour() override {
    engine.reset();
    host::ForgetClassState(host::Classes());
    std::filesystem::remove_all(dir_);
  }

  // A new engine on the test's store, as a new process would make it, then the tour.
  autoplay::TourResult Tour() {
    engine.reset();
    game::RegisterGameClasses();
    host::ForgetClassState(host::Classes());
    runtime::EngineOptions o;
    o.contentDir = BUSGAME_SOURCE_CONTENT;
    o.prefsPath = (dir_ / "store.sqlite").string();
    o.logSink = nullptr;
    std::string error;
    engine = runtime::Engine::Create(std::move(o), error);
    EXPECT_TRUE(engine) << error;
    if (!engine) return {};
    engine->world().logEnabled = false;
    engine->Launch();
    lines.clear();
    return autoplay::TourMenus(*engine, [&](const std::string& l) { lines.push_back(l); });
  }
  bool Said(const std::string& line) const {
    for (const std::string& l : lines)
      if (l == line) return true;
    return false;
  }
  std::string All() const {
    std::string s;
    for (const std::string& l : lines) s += l + "\n";
    return s;
  }

  std::filesystem::path dir_;
  std::unique_ptr<runtime::Engine> engine;
  std::vector<std::string> lines;
};

TEST_F(MenuTour, AFreshStoreGetsItsGiftsItsBusAndItsSettings) {
  const autoplay::TourResult r = Tour();
  ASSERT_TRUE(engine);
  EXPECT_TRUE(r.complete()) << r.why << "\n" << All();
  EXPECT_EQ(r.pagesShown, autoplay::TourPages());
  for (const char* page :
       {"page shown: opening page (coins 0)", "page shown: daily reward", "page shown: mode page",
        "page shown: career levels", "page shown: parking levels", "page shown: seasonal levels",
        "page shown: gift calendar", "page shown: settings", "page shown: exit confirmation"})
    EXPECT_TRUE(Said(page)) << page << "\n" << All();
  // Four days of gifts and the calendar's first pay for the first bus to the coin.
  for (const char* line :
       {"gift claimed: day 1, 500 coins (coins 0 -> 500)",
        "gift claimed: day 2, 750 coins (coins 500 -> 1250)",
        "gift claimed: calendar, 1500 coins (coins 1250 -> 2750)",
        "page shown: garage (coins 2750)", "gift claimed: day 4, 1250 coins (coins 3750 -> 5000)",
        "bus bought: bus 1 for 5000 coins (coins 5000 -> 0)",
        // the locked modes' covers: their adverts watched before their lists open
        "mode unlocked: parking levels after 3 rewarded adverts",
        "mode unlocked: seasonal levels after 5 rewarded adverts",
        "setting stored: control scheme 0 -> 1", "setting stored: music volume 1 -> 0.5",
        "exit cancelled: opening page shown again"})
    EXPECT_TRUE(Said(line)) << line << "\n" << All();
  EXPECT_EQ(r.giftsClaimed, 5);
  EXPECT_EQ(r.modesUnlocked, 2);
  host::PrefsStore& prefs = engine->prefs();
  EXPECT_EQ(prefs.GetInt("coinAmount", -1), 0);
  EXPECT_EQ(prefs.GetInt("Bus1", 0), 1);
  EXPECT_EQ(prefs.GetInt("Bus2", 0), 0);
  EXPECT_EQ(prefs.GetInt("DailyRewards_LastDay", 0), 4);
  EXPECT_EQ(prefs.GetInt("currentEnergy", 0), 6);
  EXPECT_EQ(prefs.GetInt("Parking", 0), 1);
  EXPECT_EQ(prefs.GetInt("free", 0), 1);
  EXPECT_EQ(prefs.GetInt("controls", -1), 1);
  EXPECT_FLOAT_EQ(prefs.GetFloat("MusicOn", -1), 0.5F);
  EXPECT_FALSE(engine->services().device().quitRequested());
}

// The second tour comes back the day after the first one's last claim: the streak goes on, the
// next bus is bought, and the settings move on from where the first tour left them.
TEST_F(MenuTour, ASecondTourGoesOnFromTheFirst) {
  ASSERT_TRUE(Tour().complete()) << All();
  const autoplay::TourResult r = Tour();
  ASSERT_TRUE(engine);
  EXPECT_TRUE(r.complete()) << r.why << "\n" << All();
  for (const char* line :
       {"page shown: opening page (coins 0)", "gift claimed: day 5, 1500 coins (coins 0 -> 1500)",
        "gift claimed: day 6, 2000 coins (coins 1500 -> 3500)",
        "gift claimed: calendar, 2000 coins (coins 3500 -> 5500)",
        "bus bought: bus 2 for 8000 coins (coins 8500 -> 500)",
        "setting stored: control scheme 1 -> 2", "setting stored: music volume 0.5 -> 0.8"})
    EXPECT_TRUE(Said(line)) << line << "\n" << All();
  // The modes stay unlocked: their lists open at once.
  EXPECT_EQ(r.modesUnlocked, 0);
  EXPECT_TRUE(Said("page shown: parking levels")) << All();
  host::PrefsStore& prefs = engine->prefs();
  EXPECT_EQ(prefs.GetInt("Bus1", 0), 1);
  EXPECT_EQ(prefs.GetInt("Bus2", 0), 1);
  EXPECT_EQ(prefs.GetInt("coinAmount", -1), 500);
}

}  // namespace
