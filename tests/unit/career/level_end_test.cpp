// The career level's end: what a completion pays and unlocks, and the toll plaza's one request.
#include <gmock/gmock.h>

#include "stops_world.h"

namespace career_stops_test {
namespace {

struct CompletionCase {
  const char* name;
  int current;
  int unlock;
  int completions;
  int coins;
  int unlockAfter;
};

class Completion : public StopsTest, public ::testing::WithParamInterface<CompletionCase> {};

// The time reward is the level-end screen's; with none in the scene only the 1000 is paid.
TEST_P(Completion, PaysEachTimeAndUnlocksOnlyTheHighestLevelOnce) {
  const CompletionCase& c = GetParam();
  prefs.SetInt("Current_Level", c.current);
  prefs.SetInt("Level_Unlock", c.unlock);
  prefs.SetInt("coinAmount", 250);
  Make(c.current);
  stopwatch->playfirst = true;
  countdown->playfirst = true;
  for (int i = 0; i < c.completions; ++i) EnterNew("LevelComplete");

  EXPECT_EQ(prefs.GetInt("coinAmount"), 250 + c.coins);
  EXPECT_EQ(handler->coinAmount, 250 + c.coins);
  EXPECT_EQ(prefs.GetInt("Level_Unlock"), c.unlockAfter);
  EXPECT_EQ(manager->coinText->text(), "1000");
  EXPECT_TRUE(Shown(manager->comp));
  EXPECT_FALSE(stopwatch->playfirst);
  EXPECT_FALSE(countdown->playfirst);
  EXPECT_EQ(body->drag, 5);
}

INSTANTIATE_TEST_SUITE_P(
    Levels, Completion,
    ::testing::Values(CompletionCase{"FirstTimeUnlocksTheNext", 4, 4, 1, 1000, 5},
                      CompletionCase{"SecondCallPaysAgainUnlocksOnce", 4, 4, 2, 2000, 5},
                      CompletionCase{"ReplayUnlocksNothing", 3, 7, 1, 1000, 7},
                      CompletionCase{"LastLevelCompletesTheCareer", 19, 19, 1, 1000, 20}),
    [](const auto& tp) { return std::string(tp.param.name); });

TEST_F(StopsTest, CompletionStoresTheStopwatchTime) {
  Make(4);
  stopwatch->min = 1;
  stopwatch->sec = 6.5f;
  stopwatch->playfirst = true;
  Frames(1);  // the stopwatch's whole seconds follow its count
  EnterNew("LevelComplete");
  EXPECT_EQ(prefs.GetInt("Min"), 1);
  EXPECT_EQ(prefs.GetInt("Sec"), 6);
}

// The toll plaza asks once: its volume switches itself off; the bus's handler ignores the tag.
TEST_F(StopsTest, TheTollIsAskedOnce) {
  prefs.SetInt("coinAmount", 320);
  Make(4);
  host::GameObject* plaza = world->CreateObject("Toll", nullptr);
  plaza->transform().SetPosition({-4000, 0, 0});
  auto* box = plaza->AddComponent<host::Collider>();
  box->isTrigger = true;
  plaza->AddComponent<host::Animator>();
  plaza->AddComponent<actors::TollBarrier>();
  Frames(1);

  Enter(*box);
  EXPECT_TRUE(Shown(manager->TollTaxBtn));
  EXPECT_EQ(manager->CoinAmountOnTollTax->text(), "320");
  EXPECT_FALSE(Shown(manager->controllers));
  EXPECT_EQ(body->drag, 3);

  manager->TollTaxBtn->SetActive(false);
  manager->controllers->SetActive(true);
  world->physics().ForceExit(*bus, *box);
  Enter(*box);
  EXPECT_FALSE(Shown(manager->TollTaxBtn));
  EXPECT_TRUE(Shown(manager->controllers));
  EXPECT_THAT(clips.played, ::testing::ElementsAre("TollTax"));
}

}  // namespace
}  // namespace career_stops_test
