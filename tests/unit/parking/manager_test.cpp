// The parking level manager: its set-up, the course preview, the briefing and the rain, and the
// controls the scene binds (music, click, connection notice, promotion links, clocks).
#include <gmock/gmock.h>

#include <optional>

#include "menus/load_next_level.h"
#include "parking/parking_briefing.h"
#include "parking_world.h"

namespace parking_test {
namespace {

using ::testing::ElementsAre;
using Manager = ParkingWorld;

// The lines as the player reads them.
constexpr const char* kA = " Complete the Parking.\n";
constexpr const char* kB = " Complete under 1 minute.\n";
constexpr const char* kC = " Parking challenge getting harder.\n";
// This line and the next have no line break, unlike the others. The tests compare the whole box
// text, so a break added or dropped here makes them fail.
constexpr const char* kD = " Hit no obstacles.";
constexpr const char* kE = " Good luck for your first parking.";
constexpr const char* kF = " Be a smart driver\n";

// Levels count from 0 in the saved values and from 1 on screen, so level 6 reads "Level 7".
TEST_F(Manager, SetUpReadsTheLevelAndBuildsTheCourseAndTheBus) {
  prefs.SetInt(keys::SelectedBus, 1);
  prefs.SetInt(keys::LevelPark_Unlock, 6);
  Play(6);
  EXPECT_EQ(M().Level_Index, 6);
  // Play writes only LevelPark_Number; the manager copies it to Current_LevelP itself.
  EXPECT_EQ(prefs.GetInt(keys::Current_LevelP), 6);
  EXPECT_EQ(M().loading_level->text(), "Level 7");
  EXPECT_EQ(host::SkyMaterial(), &simpleSky);
  EXPECT_EQ(Device().SleepTimeout(), host::kSleepNever);
  EXPECT_EQ(Count("Scenery"), 1);
  EXPECT_EQ(M().levelPrefab->name(), "Course6");
  EXPECT_EQ(M().BusNo, 1);
  EXPECT_EQ(M().BusIndex, 1);
  // The settings object must hold the manager's own audio source, so both act on the same one.
  EXPECT_EQ(menus::SliderSettings::instance->Sound.get(), M().Audio.get());
  // The start is reported with the label of the highest unlocked level.
  EXPECT_THAT(EventLines(),
              ElementsAre(Progression(host::ProgressionStatus::Start, "P6", "StartParking")));
  EXPECT_EQ(parking::parkingRanks::instance->rankp->text(), "P6");
}

// The delays add up: 6 s of loading, 3.5 s of preview, so the bus at 9.5 s, then another 6 s
// before the first line at 15.5 s and one line each half second.
TEST_F(Manager, LevelZeroPlaysItsPreviewThenTheBusThenTheBriefing) {
  withPreview[0] = true;
  Play(0);
  EXPECT_TRUE(Shown(M().loadingscreen));
  ASSERT_NE(Preview(), nullptr);
  // The course template doesn't switch its CutScene off, so it is the manager that hides it until
  // the loading screen goes.
  EXPECT_FALSE(Preview()->activeSelf());
  EXPECT_EQ(Bus(), nullptr);

  Until(6 - 0.05);
  EXPECT_TRUE(Shown(M().loadingscreen));
  EXPECT_FALSE(Preview()->activeSelf());
  Until(6 + 0.05);
  EXPECT_FALSE(Shown(M().loadingscreen));
  EXPECT_FALSE(Shown(M().ConnectionLoading));
  EXPECT_TRUE(Preview()->activeSelf());
  EXPECT_EQ(Bus(), nullptr);

  Until(9.5 - 0.05);
  EXPECT_TRUE(Preview()->activeSelf());
  EXPECT_EQ(Bus(), nullptr);
  Until(9.5 + 0.05);
  EXPECT_FALSE(Preview()->activeSelf());
  ASSERT_NE(Bus(), nullptr);
  // Spawn points lie 10 apart along x at z = 5, so level 0 starts at x = 0.
  EXPECT_EQ(Bus()->transform().position().x, 0);
  EXPECT_EQ(Bus()->transform().position().z, 5);
  EXPECT_EQ(M().BusCam.get(), Bus()->child(2));
  EXPECT_TRUE(Shown(M().objective));
  EXPECT_TRUE(Shown(M().Engine));
  // The objective panel comes up with the bus, but its text box stays empty until the briefing
  // begins.
  EXPECT_EQ(Box(), "");

  // No preview is up any more: the briefing waits its 6 s first.
  Until(15.5 - 0.05);
  EXPECT_EQ(Box(), "");
  Until(15.5 + 0.05);
  EXPECT_EQ(Box(), std::string(kA));
  Until(16.0 + 0.05);
  EXPECT_EQ(Box(), std::string(kA) + kB);
  Until(16.5 + 0.05);
  EXPECT_EQ(Box(), std::string(kA) + kB + kE);
  // The extra wait shows that the text stops after the third line and is not repeated.
  Until(20);
  EXPECT_EQ(Box(), std::string(kA) + kB + kE);
}

// With no preview the bus and the objective are ready in the first frame, behind the loading
// screen. The briefing's 6 s then run alongside the loading, so its first line appears as that
// screen goes.
TEST_F(Manager, LevelFourWithoutAPreviewBuildsTheBusAtOnce) {
  Play(4);
  ASSERT_NE(Bus(), nullptr);
  EXPECT_EQ(Bus()->transform().position().x, 40);
  EXPECT_TRUE(Shown(M().objective));
  EXPECT_TRUE(Shown(M().Engine));
  EXPECT_TRUE(Shown(M().loadingscreen));
  EXPECT_EQ(Box(), "");

  Until(6 + 0.05);
  EXPECT_FALSE(Shown(M().loadingscreen));
  EXPECT_FALSE(Shown(M().ConnectionLoading));
  EXPECT_EQ(Box(), std::string(kC));
  // Lines come at 6, 6.5, 7 and 7.5 s, so three of the four are in the box just before the last is
  // due.
  Until(7.5 - 0.05);
  EXPECT_EQ(Box(), std::string(kC) + kA + kB);
  Until(7.5 + 0.05);
  EXPECT_EQ(Box(), std::string(kC) + kA + kB + kD);
}

struct PreviewCase {
  int level;
  double seconds;  // how long the preview stays up after the 6 s of loading
};

class PreviewTime : public ParkingWorld, public ::testing::WithParamInterface<PreviewCase> {};

TEST_P(PreviewTime, ThePreviewStaysUpForItsLevelsTime) {
  const PreviewCase c = GetParam();
  // The course builder reads this flag when the course is built, so it has to be set before Play.
  withPreview[static_cast<std::size_t>(c.level)] = true;
  Play(c.level);
  Until(6 + 0.05);
  // A case with 0 seconds skips the staged checks: at 6.05 s the preview must already be hidden
  // again and the bus present.
  if (c.seconds > 0) {
    EXPECT_TRUE(Preview()->activeSelf());
    EXPECT_EQ(Bus(), nullptr);
    Until(6 + c.seconds - 0.05);
    EXPECT_TRUE(Preview()->activeSelf());
    EXPECT_EQ(Bus(), nullptr);
    Until(6 + c.seconds + 0.05);
  }
  // From level 5 on the preview is shown and hidden in one step, the bus right after the wait.
  EXPECT_FALSE(Preview()->activeSelf());
  EXPECT_NE(Bus(), nullptr);
  EXPECT_TRUE(Shown(M().objective));
}

// Each time is added to the 6 s of loading: level 1 keeps its preview until 11.5 s and level 4
// until 15.5 s.
INSTANTIATE_TEST_SUITE_P(Levels, PreviewTime,
                         ::testing::Values(PreviewCase{0, 3.5}, PreviewCase{1, 5.5},
                                           PreviewCase{2, 6}, PreviewCase{3, 5.5},
                                           PreviewCase{4, 9.5}, PreviewCase{5, 0},
                                           PreviewCase{7, 0}, PreviewCase{19, 0}));

// If the preview disappears during loading, the loading screen still goes, but the steps that
// depend on the preview don't follow: no bus, no objective and no briefing.
TEST_F(Manager, APreviewGoneBeforeItsTurnEndsTheLevelsBuilding) {
  withPreview[2] = true;
  Play(2);
  host::Destroy(Preview());
  // Level 2 would normally have its bus at 12 s and its first line at 18 s, so by 20 s both would
  // have shown.
  Until(20);
  EXPECT_FALSE(Shown(M().loadingscreen));
  EXPECT_EQ(Bus(), nullptr);
  EXPECT_FALSE(Shown(M().objective));
  EXPECT_EQ(Box(), "");
}

struct RainCase {
  int level;
  bool rain;
};

class Rain : public ParkingWorld, public ::testing::WithParamInterface<RainCase> {};

// Set-up puts on the simple sky for every case, even a rainy one. Sky and rain change together
// when the briefing starts, at 6 s for these courses without a preview.
TEST_P(Rain, TheRainComesWithTheBriefingNotAtSetUp) {
  const RainCase c = GetParam();
  Play(c.level);
  EXPECT_EQ(host::SkyMaterial(), &simpleSky);
  EXPECT_FALSE(Shown(M().Rain));
  Until(6 - 0.05);
  EXPECT_EQ(host::SkyMaterial(), &simpleSky);
  EXPECT_FALSE(Shown(M().Rain));
  Until(6 + 0.05);
  EXPECT_EQ(host::SkyMaterial(), c.rain ? &rainSky : &simpleSky);
  EXPECT_EQ(Shown(M().Rain), c.rain);
  // Text in the box proves that the briefing has started, so a dry result isn't merely a check
  // made too early.
  EXPECT_FALSE(Box().empty());
}

// Levels 1, 3, 5 and 7 have rain, while 9 and 19 are dry, so being odd is not enough to make a
// level rainy.
INSTANTIATE_TEST_SUITE_P(Levels, Rain,
                         ::testing::Values(RainCase{0, false}, RainCase{1, true},
                                           RainCase{2, false}, RainCase{3, true}, RainCase{5, true},
                                           RainCase{7, true}, RainCase{8, false},
                                           RainCase{9, false}, RainCase{19, false}));

struct TextCase {
  int level;
  std::vector<const char*> lines;
};

class BriefingText : public ParkingWorld, public ::testing::WithParamInterface<TextCase> {};

// Line i is due at 6 + 0.5 * i seconds. The box is compared with the whole text so far, which
// catches a lost, repeated or misplaced line.
TEST_P(BriefingText, TheBoxReceivesTheLevelsLinesInOrder) {
  const TextCase& c = GetParam();
  Play(c.level);
  std::string expected;
  for (std::size_t i = 0; i < c.lines.size(); ++i) {
    Until(6 + 0.5 * static_cast<double>(i) + 0.05);
    expected += c.lines[i];
    EXPECT_EQ(Box(), expected) << "line " << i;
  }
  // The longest case has four lines and ends at 7.5 s, so a surplus line would have arrived by
  // now.
  Until(12);
  EXPECT_EQ(Box(), expected);
}

// The cases cover both openings and all three closing lines; level 8 is the one here that closes
// with kF.
INSTANTIATE_TEST_SUITE_P(Levels, BriefingText,
                         ::testing::Values(TextCase{0, {kA, kB, kE}}, TextCase{1, {kA, kB, kD}},
                                           TextCase{4, {kC, kA, kB, kD}},
                                           TextCase{6, {kC, kA, kB, kD}},
                                           TextCase{8, {kC, kA, kB, kF}}, TextCase{9, {kA, kB, kD}},
                                           TextCase{18, {kC, kA, kB, kD}},
                                           TextCase{19, {kA, kB, kD}}));

// This reads the briefing data directly, without a scene, and so reaches levels that the timed
// cases above leave out.
TEST(ParkingBriefing, EveryLevelHasItsLinesAndNoneFromTwentyOn) {
  for (int level = 0; level < 20; ++level) {
    const auto b = parking::briefing::ForLevel(level);
    // The assertion stops the test on a short list, which keeps the index just below from wrapping
    // around.
    ASSERT_GE(b.lines.size(), 3u) << level;
    EXPECT_EQ(b.lines[b.lines.size() - 2], kB) << level;
    // The harder-challenge line opens the even levels from 4 on.
    EXPECT_EQ(b.lines.front() == kC, level >= 4 && level % 2 == 0) << level;
  }
  // Levels outside 0 to 19, negative ones included, give an empty briefing.
  EXPECT_TRUE(parking::briefing::ForLevel(20).lines.empty());
  EXPECT_TRUE(parking::briefing::ForLevel(-1).lines.empty());
  // From level 5 on there is no preview time at all, which is different from a time of zero;
  // PreviewTime covers the same level in play.
  EXPECT_EQ(parking::briefing::PreviewSeconds(5), std::nullopt);
}

struct SoundCase {
  int soundOn;
  std::vector<std::string> clips;  // played, in order, by the time the music is due
};

class MusicPlay : public ParkingWorld, public ::testing::WithParamInterface<SoundCase> {};

TEST_P(MusicPlay, TheEngineSoundNeedsTheSoundOnTheMusicComesAfterThreeSeconds) {
  const SoundCase& c = GetParam();
  prefs.SetInt(keys::SoundOn, c.soundOn);
  Play(4);
  // Sounds from the start of the level are dropped so that the list holds only what Music plays.
  clips.played.clear();
  const double at = Since();
  M().Music();
  Until(at + 3 - 0.05);
  // The music is last in both lists, so one clip fewer must have played just before it is due: one
  // with the sound on, none with it off.
  EXPECT_EQ(clips.played.size(), c.clips.size() - 1);
  Until(at + 3 + 0.05);
  EXPECT_EQ(clips.played, c.clips);
}

// SoundOn governs the engine start but not the music, which plays in both cases.
INSTANTIATE_TEST_SUITE_P(Sound, MusicPlay,
                         ::testing::Values(SoundCase{1, {"EngineStart", "Music"}},
                                           SoundCase{0, {"Music"}}));

TEST_F(Manager, TheClickSoundPlaysOnlyWithTheSoundOn) {
  Play(4);
  clips.played.clear();
  M().ButtonCliked();
  EXPECT_THAT(clips.played, ElementsAre("ButtonSound"));
  EXPECT_EQ(M().Audio->clip.name, "ButtonSound");
  prefs.SetInt(keys::SoundOn, 0);
  M().ButtonCliked();
  // The list still holds the single entry from the first click, so the second one, with the sound
  // off, played nothing.
  EXPECT_THAT(clips.played, ElementsAre("ButtonSound"));
}

// One call both shows and hides the notice. It reads the network when called, so a change of
// connection has no effect here until ConnectionAlert runs again.
TEST_F(Manager, TheConnectionNoticeFollowsTheNetwork) {
  Play(4);
  M().ConnectionAlert();
  EXPECT_FALSE(Shown(M().ConnectionRetry));
  Device().SetReachability(host::NetworkReachability::NotReachable);
  M().ConnectionAlert();
  EXPECT_TRUE(Shown(M().ConnectionRetry));
  Device().SetReachability(host::NetworkReachability::ViaCarrierData);
  M().ConnectionAlert();
  EXPECT_FALSE(Shown(M().ConnectionRetry));
}

TEST_F(Manager, OnlyTheSecondPromotionLinkIsReported) {
  Play(4);
  services->ClearRecords();
  M().linkPromoGameA();
  EXPECT_TRUE(EventLines().empty());
  M().linkPromoGameB();
  EXPECT_THAT(EventLines(), ElementsAre(App("Click_To_Open_Promo_Ad", "PromoAd", 1)));
  // Both links open, in the order they were called, although the first sends no event.
  EXPECT_THAT(Device().openedAddresses(),
              ElementsAre("https://store.example/a", "https://store.example/b"));
}

TEST_F(Manager, StartTimerRunsTheCountdownAndTheStopwatch) {
  Play(4);
  // Neither clock runs after loading; they wait for startTimer.
  EXPECT_FALSE(actors::clock::_instance->playfirst);
  EXPECT_FALSE(actors::Timer::instance->playfirst);
  M().startTimer();
  EXPECT_TRUE(actors::clock::_instance->playfirst);
  EXPECT_TRUE(actors::Timer::instance->playfirst);
}

TEST_F(Manager, TheManagerIsTheSceneWideInstanceUntilItGoes) {
  Play(4);
  EXPECT_NE(parking::ParkingGamePlay::Instance.get(), nullptr);
  host::Destroy(&M().gameObject());
  // The destroyed manager gets one frame to go. M() must not be used after this, because it
  // dereferences the instance that is now null.
  Frames(1);
  EXPECT_EQ(parking::ParkingGamePlay::Instance.get(), nullptr);
}

}  // namespace
}  // namespace parking_test

namespace parking_test {
namespace {

// The scene and the scenario runner reach only bound names.
TEST(ParkingBinding, BindsEveryNamedFieldAndOperation) {
  // Fields and operations are looked up by their text names at run time, so a renamed or unbound
  // one would still compile and shows up only in a check like this.
  const host::ClassInfo& manager = host::ClassInfoOf<parking::ParkingGamePlay>();
  EXPECT_EQ(manager.instanceName, "Instance");
  for (const char* field : {"loadingscreen",
                            "ConnectionLoading",
                            "AdLoadingScreen",
                            "ConnectionRetry",
                            "controllers",
                            "objective",
                            "Environment",
                            "BusNo",
                            "BusIndex",
                            "buses",
                            "Level_Index",
                            "loading_level",
                            "Boxtext",
                            "PlayerPosition",
                            "levelPrefab",
                            "Missions",
                            "Engine",
                            "Fail",
                            "comp",
                            "coinText",
                            "DriveCamera",
                            "BusCam",
                            "playerPrefab",
                            "bgSound",
                            "Rain",
                            "HitSound",
                            "EngineStart",
                            "ButtonSound",
                            "Achieved",
                            "Audio",
                            "skyboxSimple",
                            "skyboxRain"})
    EXPECT_NE(manager.FindField(field), nullptr) << field;
  for (const char* op :
       {"LevelHandler", "CutSceneDelay", "objectext", "ConnectionAlert", "Music", "Play",
        "ButtonCliked", "linkPromoGameB", "linkPromoGameA", "startTimer", "RainnyDay"})
    EXPECT_NE(manager.FindOp(op), nullptr) << op;

  const host::ClassInfo& ranks = host::ClassInfoOf<parking::parkingRanks>();
  // The spelling must match exactly: this instance name begins with a small letter, the manager's
  // with a capital.
  EXPECT_EQ(ranks.instanceName, "instance");
  for (const char* field : {"levelP", "rankP", "currentRankP", "rankp"})
    EXPECT_NE(ranks.FindField(field), nullptr) << field;
  for (const char* op : {"StartAnalyticsP", "CompAnalyticsP", "FailAnalyticsP", "CheckRankP"})
    EXPECT_NE(ranks.FindOp(op), nullptr) << op;
}

TEST_F(Manager, TheNextParkingLevelComesUpBehindTheLoadingScreen) {
  Play(4);
  // Loading ends at 6 s. Waiting past it makes the screen's return below the result of
  // ParkNextLevel.
  Until(7);
  ASSERT_FALSE(Shown(M().loadingscreen));
  auto* next = world->CreateObject("LevelEnd", nullptr)->AddComponent<menus::LoadNextLevel>();
  next->ParkNextLevel();
  EXPECT_TRUE(Shown(M().loadingscreen));
  // The saved number moves from the level just played, 4, to 5.
  EXPECT_EQ(prefs.GetInt(keys::LevelPark_Number), 5);
}

}  // namespace
}  // namespace parking_test
