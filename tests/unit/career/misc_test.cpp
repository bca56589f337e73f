// The speed display, the loading bar and the trial-bus offer.
#include "career_world.h"

namespace career_test {
namespace {

using ManagerTest = CareerWorld;

// Exact halves go to the even neighbour, so 70.5 shows 70 but 71.5 shows 72 and 3.5 shows 4. The
// 69.6 case checks that ordinary rounding still goes to the nearest number.
TEST_F(ManagerTest, SpeedShowsTheNearestWholeNumberHalvesToEven) {
  Play(0);
  auto* bus = M().playerPrefab->GetComponent<host::VehicleController>();
  host::vehicles::SetActivePlayerVehicle(bus);
  const std::pair<float, const char*> cases[] = {
      {0.4f, "0"}, {70.5f, "70"}, {71.5f, "72"}, {69.6f, "70"}, {3.5f, "4"}};
  for (auto [kmh, shown] : cases) {
    SCOPED_TRACE(kmh);
    bus->OverrideSpeed(kmh);
    Frames(1);
    EXPECT_EQ(TextOf(M().SpeedMeter), shown);
  }
}

TEST_F(ManagerTest, WakingSetsUpTheRun) {
  Play(0);
  EXPECT_EQ(host::Time::timeScale(), 1);
  EXPECT_TRUE(host::vehicles::MobileControllerEnabled());
  EXPECT_EQ(host::GetDevice().SleepTimeout(), host::kSleepNever);
  EXPECT_EQ(host::SkyMaterial(), &simpleSky);
}

TEST_F(ManagerTest, StartTimerClearsTheMenuFlag) {
  // Stored as 1 first, so the 0 read later must have been written during the run; the default of
  // -1 would give away a missing key.
  prefs.SetInt(keys::FromMainMenu, 1);
  Play(0);
  M().startTimer();
  EXPECT_EQ(prefs.GetInt(keys::FromMainMenu, -1), 0);
}

TEST_F(ManagerTest, LoadbarShowsTheLoadingPanel) {
  prefs.SetInt(keys::Level_Number, 4);
  Play(4);
  // Hidden by hand first, or the check below could pass on a panel left up by the level's own
  // load.
  M().loadingscreen->SetActive(false);
  M().Loadbar("MainMenu");
  EXPECT_TRUE(Shown("loadingscreen"));
  EXPECT_EQ(TextOf(M().loading_level), "Level 5");
  ASSERT_TRUE(M().pendingLoad());
  const std::string bar = TextOf(M().loadingbar);
  // Only the closing percent sign is checked, which leaves the progress figure free.
  EXPECT_EQ(bar.back(), '%');
}

}  // namespace
}  // namespace career_test
