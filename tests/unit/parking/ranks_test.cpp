// The parking rank: the label of the highest unlocked parking level in the start, completion and
// failure reports, and the one tracker of the run.
#include <gmock/gmock.h>

#include "parking_world.h"

namespace parking_test {
namespace {

using ::testing::ElementsAre;
using Ranks = ParkingWorld;
using host::ProgressionStatus;

TEST_F(Ranks, AFreshPlayerStartsOnTheFirstLabelAndCompletesOnTheNext) {
  Play(0);
  Enter(Spot());
  EXPECT_EQ(prefs.GetInt(keys::LevelPark_Unlock), 1);
  const std::vector<std::string> lines = EventLines();
  EXPECT_EQ(lines.front(), Progression(ProgressionStatus::Start, "P0", "StartParking"));
  EXPECT_EQ(CountOf(Progression(ProgressionStatus::Complete, "P1", "CompleteParking")), 1);
  EXPECT_EQ(CountOf(App("Parking_Level_Complete", "LevelCompleteParking", "P1")), 1);
  EXPECT_EQ(parking::parkingRanks::instance->currentRankP, "P1");
  EXPECT_EQ(parking::parkingRanks::instance->rankp->text(), "P1");
}

TEST_F(Ranks, AReplayReportsTheHighestUnlockedLevelsLabel) {
  prefs.SetInt(keys::LevelPark_Unlock, 7);
  Play(3);
  Enter(Spot());
  EXPECT_EQ(prefs.GetInt(keys::LevelPark_Unlock), 7);
  EXPECT_EQ(EventLines().front(), Progression(ProgressionStatus::Start, "P7", "StartParking"));
  EXPECT_EQ(CountOf(Progression(ProgressionStatus::Complete, "P7", "CompleteParking")), 1);
}

TEST_F(Ranks, PastTheLastLevelNoLookUpHappens) {
  prefs.SetInt(keys::LevelPark_Unlock, 20);
  Play(5);
  auto& ranks = *parking::parkingRanks::instance;
  EXPECT_EQ(ranks.currentRankP, "");
  EXPECT_EQ(ranks.levelP, 20);
  prefs.SetInt(keys::LevelPark_Unlock, 4);
  ranks.FailAnalyticsP();
  prefs.SetInt(keys::LevelPark_Unlock, 20);
  ranks.FailAnalyticsP();
  EXPECT_EQ(ranks.currentRankP, "P4");
  EXPECT_EQ(EventLines().back(), App("Parking_Level_Fail", "LevelFailParking", "P4"));
}

TEST_F(Ranks, TheFirstTrackerIsKeptAndALaterOneRemovesItself) {
  prefs.SetInt(keys::LevelPark_Unlock, 2);
  Play(2);
  parking::parkingRanks* first = parking::parkingRanks::instance.get();
  ASSERT_NE(first, nullptr);
  prefs.SetInt(keys::LevelPark_Unlock, 9);  // changed elsewhere; only a report reads it again
  Load(1);
  Frames(2);
  EXPECT_EQ(parking::parkingRanks::instance.get(), first);
  EXPECT_EQ(first->levelP, 2);
  EXPECT_EQ(first->currentRankP, "P2");
  EXPECT_EQ(first->rankP.front(), "P0");
  EXPECT_EQ(Count("LaterRank"), 0);
  // The label text went with the parking scene: the label is still kept and sent.
  first->StartAnalyticsP();
  EXPECT_EQ(first->currentRankP, "P9");
  EXPECT_EQ(EventLines().back(), Progression(ProgressionStatus::Start, "P9", "StartParking"));
}

}  // namespace
}  // namespace parking_test
