// The career rank's labels in the progression events, and the one tracker of the run.
#include "career_world.h"

namespace career_test {
namespace {

using RankTest = CareerWorld;

// Turns events into their text, so a whole run can be compared as one list, order and count
// included, and a mismatch prints readably.
std::vector<std::string> Lines(const std::vector<const runtime::AnalyticsEvent*>& events) {
  std::vector<std::string> out;
  for (const auto* e : events) out.push_back(e->Describe());
  return out;
}

// Builds the expected text through the same Describe as the real events. The status is wrapped in
// a std::string because comparing two char pointers would compare addresses; any word other than
// Start or Complete gives Fail.
std::string Progression(const char* status, const std::string& label) {
  runtime::AnalyticsEvent e;
  e.kind = runtime::AnalyticsKind::Progression;
  e.status = std::string(status) == "Start"      ? host::ProgressionStatus::Start
             : std::string(status) == "Complete" ? host::ProgressionStatus::Complete
                                                 : host::ProgressionStatus::Fail;
  e.labels = {label, "Career"};
  return e.Describe();
}

// The rank travels as the single LevelCareer parameter here, whereas a progression event carries
// it as its first label.
std::string App(const char* name, const std::string& label) {
  runtime::AnalyticsEvent e;
  e.kind = runtime::AnalyticsKind::App;
  e.name = name;
  e.parameters.emplace_back("LevelCareer", label);
  return e.Describe();
}

TEST_F(RankTest, LevelStartCarriesTheRankOfTheUnlockCount) {
  prefs.SetInt(keys::Level_Unlock, 3);
  Play(1, /*withRank=*/true);
  // The whole list is compared, so a second start event would fail the test too.
  EXPECT_EQ(Lines(Events()), (std::vector<std::string>{Progression("Start", "R3")}));
  EXPECT_EQ(career::Rank::instance->rank->text(), "R3");
}

TEST_F(RankTest, CompletionAndFailureReportTheRankAfterTheUnlock) {
  prefs.SetInt(keys::Level_Unlock, 3);
  Play(3, true);
  prefs.SetInt(keys::Level_Unlock, 4);  // the completion has just unlocked the next level
  career::Rank::instance->CompAnalytics("1:05");
  career::Rank::instance->FailAnalytics();
  // The order is part of the check: a completion sends the app event before the progression event,
  // a failure the other way round. The start keeps R3 because it went out before the unlock count
  // rose to 4.
  EXPECT_EQ(Lines(Events()), (std::vector<std::string>{
                                 Progression("Start", "R3"), App("Career_Level_Complete", "R4"),
                                 Progression("Complete", "R4"), Progression("Fail", "R4"),
                                 App("Career_Level_Fail", "R4")}));
}

TEST_F(RankTest, AllLevelsCompletedKeepsThePreviousLabel) {
  prefs.SetInt(keys::Level_Unlock, 19);
  Play(19, true);
  prefs.SetInt(keys::Level_Unlock, 20);
  career::Rank::instance->CompAnalytics("");
  // An unlock count of 20 has no label of its own, so the R19 found at the start stays in use.
  EXPECT_EQ(Lines(Events()).back(), Progression("Complete", "R19"));
  EXPECT_EQ(career::Rank::instance->rank->text(), "R19");
}

TEST_F(RankTest, TheFirstTrackerSurvivesAndLaterCopiesRemoveThemselves) {
  prefs.SetInt(keys::Level_Unlock, 2);
  Play(0, true);
  career::Rank* first = career::Rank::instance.get();
  ASSERT_NE(first, nullptr);
  // The load is only requested here; the frames after it let the scene change and give the
  // newcomer time to remove itself.
  world->RequestLoad("MainMenu");
  Frames(3);
  EXPECT_EQ(career::Rank::instance.get(), first);
  EXPECT_EQ(Object("LaterRank"), nullptr);
  EXPECT_NE(Object("Rank"), nullptr);
  prefs.SetInt(keys::Level_Unlock, 5);
  // The surviving tracker looks the count up again when it reports, so it sends R5 although it
  // started at 2.
  first->FailAnalytics();
  EXPECT_EQ(Lines(Events()).back(), App("Career_Level_Fail", "R5"));
}

// The next level reloads the scene: the kept tracker writes to the label the reloaded scene
// brings (its copy of the tracker removes itself), also when all levels are completed and the
// lookup changes nothing.
TEST_F(RankTest, TheKeptTrackerShowsTheRankOnTheReloadedScenesLabel) {
  struct Case {
    int unlockAtFirst;
    int unlockAtReload;
    const char* shown;
  };
  for (const Case& c : {Case{3, 4, "R4"}, Case{19, 20, "R19"}}) {
    SCOPED_TRACE(c.shown);
    prefs.SetInt(keys::Level_Unlock, c.unlockAtFirst);
    Play(3, true);
    career::Rank* first = career::Rank::instance.get();
    ASSERT_NE(first, nullptr);
    // Kept as a Ref, not a raw pointer, because it can be tested after its object is destroyed: it
    // then reads as false.
    host::Ref<host::Text> firstLabel = first->rank;
    // Changed before the reload, so the new label must show the new count without any event being
    // sent first. With 20 the label stays R19, yet it still has to be written to the new text.
    prefs.SetInt(keys::Level_Unlock, c.unlockAtReload);
    world->RequestLoad("New City1");
    Frames(3);
    EXPECT_FALSE(firstLabel) << "the first label went with its scene";
    ASSERT_EQ(career::Rank::instance.get(), first);
    ASSERT_TRUE(first->rank) << "no label to write to";
    EXPECT_EQ(first->rank->text(), c.shown);
    EXPECT_FALSE(first->rank->gameObject().destroyed());
    // Reporting a completion writes to the label again, which must still be the reloaded scene's.
    first->CompAnalytics("0:50");
    EXPECT_EQ(first->rank->text(), c.shown);
  }
}

}  // namespace
}  // namespace career_test
