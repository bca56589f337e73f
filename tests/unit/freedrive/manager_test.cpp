// The free-drive manager: the city's set-up, the briefing's timing, the speed shown, the loading
// bar and the controls the scene binds.
#include <gmock/gmock.h>

#include <cmath>
#include <string>

#include "actors/clock.h"
#include "foundation/load_bar.h"
#include "free_drive_world.h"
#include "host/device.h"
#include "host/prefs.h"
#include "runtime/services/device_sim.h"
#include "runtime/services/services.h"

namespace freedrive_test {
namespace {

using Manager = FreeDriveWorld;

// Drives the free-drive manager through the hand-built city and checks what it sets up, writes on
// its screens and does for each control. Play builds the scene and runs the first frame; Until
// then counts from that start, while For counts from the current moment. Saved choices such as the
// selected bus must be stored before Play, because the set-up reads them. The loading-bar text is
// a plain function and is tested without a world.
constexpr const char* kFirstLine = "Freely drive through the city.\n";
constexpr const char* kBothLines = "Freely drive through the city.\nCollect the bonus coins.";

// The smallest gap between two angles in degrees, whichever side of 360 they lie. For 350 and 10:
// 340 + 540 = 880, the remainder by 360 is 160, and 160 - 180 = -20, so the gap is 20. The added
// 540 keeps the remainder from going negative for differences down to -540.
float AngleGap(float a, float b) {
  return std::fabs(std::fmod(a - b + 540.0f, 360.0f) - 180.0f);
}

class EveryLevel : public FreeDriveWorld, public ::testing::WithParamInterface<int> {};

// Whatever level object is built, the bus starts at the first spawn point; the route displays
// come up in the city (level 0) only.
TEST_P(EveryLevel, BuildsItsLevelObjectAndPutsTheBusAtTheFirstSpawnPoint) {
  const int level = GetParam();
  prefs.SetInt(keys::SelectedBus, 1);
  Play(level);
  EXPECT_EQ(M().levelPrefab->name(), "City" + std::to_string(level));
  EXPECT_EQ(M().BusNo, 1);
  EXPECT_EQ(M().BusIndex, 1);
  const host::Vec3 at = Bus().transform().position();
  EXPECT_FLOAT_EQ(at.x, kSpawns[0].x);
  EXPECT_FLOAT_EQ(at.y, kSpawns[0].y);
  EXPECT_FLOAT_EQ(at.z, kSpawns[0].z);
  // The first spawn point is turned by 30 degrees and the others by 60 and 90, so the heading also
  // tells which point was used.
  EXPECT_LT(AngleGap(Bus().transform().eulerAngles().y, 30), 0.01f);
  EXPECT_EQ(miniMap->Player.get(), &Bus());
  EXPECT_TRUE(Shown(M().Engine));
  EXPECT_TRUE(Shown(M().objective));
  EXPECT_FALSE(Shown(M().checkpoint));
  EXPECT_EQ(Shown(M().Transport1), level == 0);
  EXPECT_EQ(Shown(M().Transport2), level == 0);
  EXPECT_EQ(services->device().SleepTimeout(), host::kSleepNever);
  int scenery = 0;
  // Counts the objects built from the environment prefab: exactly one, whichever level is played.
  world->ForEachObject([&](host::GameObject& o) { scenery += o.name() == "Scenery" ? 1 : 0; });
  EXPECT_EQ(scenery, 1);
}

INSTANTIATE_TEST_SUITE_P(Levels, EveryLevel, ::testing::Values(0, 1, 2));

TEST_F(Manager, TheBriefingWaitsThreeSecondsThenTypesTwoLinesHalfASecondApart) {
  Play(0);
  // The times checked lie just before and just after 3.0 s and 3.5 s, because frames advance in
  // steps and need not land on the mark itself.
  Until(2.95);
  EXPECT_EQ(M().Boxtext->text(), "");
  EXPECT_TRUE(Shown(M().loadingscreen));
  Until(3.02);
  EXPECT_FALSE(Shown(M().loadingscreen));
  EXPECT_EQ(M().Boxtext->text(), kFirstLine);
  Until(3.45);
  EXPECT_EQ(M().Boxtext->text(), kFirstLine);
  Until(3.52);
  EXPECT_EQ(M().Boxtext->text(), kBothLines);
  Until(6);
  EXPECT_EQ(M().Boxtext->text(), kBothLines);
}

TEST_F(Manager, AnotherLevelObjectLeavesTheBriefingBoxEmpty) {
  Play(1);
  M().Boxtext->SetText("left by the scene");
  Until(3.02);
  EXPECT_FALSE(Shown(M().loadingscreen));
  EXPECT_EQ(M().Boxtext->text(), "");
  Until(5);
  EXPECT_EQ(M().Boxtext->text(), "");
}

struct SpeedCase {
  float kmh;
  const char* shown;
};
class Speed : public FreeDriveWorld, public ::testing::WithParamInterface<SpeedCase> {};

TEST_P(Speed, IsShownAsTheNearestWholeNumberHalvesToEven) {
  Play(0);
  // The speed is forced on the vehicle, and the manager needs a frame to write it to the meter.
  Bus().GetComponent<host::VehicleController>()->OverrideSpeed(GetParam().kmh);
  Frames(1);
  EXPECT_EQ(M().SpeedMeter->text(), GetParam().shown);
}

// Ties go to the even neighbour: 12.5 shows 12 while 13.5 shows 14. Other values go to the
// nearest, so 88.6 shows 89.
INSTANTIATE_TEST_SUITE_P(Speeds, Speed,
                         ::testing::Values(SpeedCase{12.5f, "12"}, SpeedCase{13.5f, "14"},
                                           SpeedCase{12.49f, "12"}, SpeedCase{0, "0"},
                                           SpeedCase{88.6f, "89"}));

struct BarCase {
  float progress;
  const char* text;
};
class LoadBar : public ::testing::TestWithParam<BarCase> {};

TEST_P(LoadBar, IsFullAtNinetyPercentOfTheLoad) {
  EXPECT_EQ(loading::BarText(GetParam().progress), GetParam().text);
}

// Progress is divided by 0.9 and held between 0 and 1: 0.45 / 0.9 = 0.5 gives 50%, 0.95 would pass
// 100% and stays there, and -0.2 stays at 0%.
INSTANTIATE_TEST_SUITE_P(Progress, LoadBar,
                         ::testing::Values(BarCase{0.45f, "50%"}, BarCase{0.9f, "100%"},
                                           BarCase{0.95f, "100%"}, BarCase{1.0f, "100%"},
                                           BarCase{0, "0%"}, BarCase{-0.2f, "0%"}));

TEST_F(Manager, LoadbarStartsTheLoadShowsTheScreenAndWritesTheBarOnce) {
  Play(0);
  Until(3.1);
  // The screen starts out shown and goes away at 3 s. Waiting for that makes its return below the
  // work of Loadbar.
  ASSERT_FALSE(Shown(M().loadingscreen));
  M().Loadbar("MainMenu");
  EXPECT_TRUE(M().pendingLoad());
  EXPECT_TRUE(Shown(M().loadingscreen));
  EXPECT_EQ(M().loadingbar->text(), "0%");
}

TEST_F(Manager, MusicPlaysTheButtonSoundTwoSecondsLater) {
  Play(0);
  M().Music();
  const double t0 = world->gameTime();
  // Stops just short of two seconds, while the sound must still be silent; the loop below goes
  // just past them.
  For(1.95);
  EXPECT_FALSE(M().ButtonSound->isPlaying());
  while (world->gameTime() < t0 + 2.02) world->Step(kStep);
  EXPECT_TRUE(M().ButtonSound->isPlaying());
}

TEST_F(Manager, SceneControls) {
  Play(0);
  // Hidden by hand because the set-up has already shown it, so seeing it again proves that
  // skipCutScene does so.
  M().Engine->SetActive(false);
  M().skipCutScene();
  EXPECT_FALSE(Shown(M().SkipCutScene));
  EXPECT_FALSE(Shown(M().CutScene));
  EXPECT_TRUE(Shown(M().Engine));

  M().OldBus();
  EXPECT_THAT(services->device().openedAddresses(),
              ::testing::ElementsAre("https://store.example/a"));

  prefs.SetInt(keys::FromMainMenu, 1);
  M().StartGamePlay();
  EXPECT_EQ(prefs.GetInt(keys::FromMainMenu, -1), 0);

  // Added to the manager's own object, where Reset and Resetrigidbody look for them. The frozen
  // body and the disabled camera are set up so that each call has something to undo.
  auto* animation = M().gameObject().AddComponent<host::SimpleAnimation>();
  auto* animator = M().gameObject().AddComponent<host::Animator>();
  auto* body = M().gameObject().AddComponent<host::RigidBody>();
  body->constraints = host::Constraints::FreezeAll;
  mainCamera->GetComponent<host::Camera>()->enabled = false;
  M().Reset();
  EXPECT_TRUE(mainCamera->GetComponent<host::Camera>()->enabled);
  EXPECT_FALSE(animation->enabled);
  EXPECT_TRUE(animator->enabled);  // only the animation component stops
  M().Resetrigidbody();
  EXPECT_EQ(body->constraints, host::Constraints::None);
}

TEST_F(Manager, TheClockControlStartsTheCountdownInLevelFifteenOnly) {
  Play(0);
  auto* countdown = world->CreateObject("Countdown", nullptr)->AddComponent<actors::clock>();
  countdown->SetEnabled(false);
  M().timerr = countdown;
  M().clock();
  EXPECT_FALSE(countdown->enabled());
  // Changed on the running manager without a reload: clock() reads the index at the moment it is
  // called, so the same countdown now starts.
  M().Level_Index = freedrive::FreeGamePlayManager::kTimedLevel;
  M().clock();
  EXPECT_TRUE(countdown->enabled());
}

}  // namespace
}  // namespace freedrive_test
