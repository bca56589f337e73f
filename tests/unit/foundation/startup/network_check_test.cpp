// The connection panel: it freezes the level, plays offline into the main menu, or retries and
// reloads the level once a connection is back.
#include <gmock/gmock.h>

#include "foundation/prefs_keys.h"
#include "foundation/startup/network_check.h"
#include "startup_world.h"

namespace game_test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Puts a level with a hidden connection panel on the world and checks that showing it stops game
// time and how each button gets the player out. MakeLevel loads the level, sets the shared flags
// to known values and shows the panel, so each test begins frozen. PlayOffline and Retry do their
// writes at once and leave the scene change to the next frame. Tests clear the service records
// just before pressing a button, so the event lists hold only what that press caused.
class ConnectionPanel : public GameWorldTest {
 protected:
  // Position 0 a start scene, 1 the main menu, 2 a level whose hidden panel the level shows.
  void MakeLevel(host::NetworkReachability reachability) {
    runtime::ServiceConfig config;
    config.reachability = reachability;
    Make({{"Start", nullptr},
          {"MainMenu", nullptr},
          {"New City1",
           [this](runtime::World& w) {
             // Every load of the level passes through here, so the count shows whether Retry
             // rebuilt it. The references set below are replaced too, and after a reload they
             // point at the new objects.
             ++levelBuilds;
             host::GameObject* level = w.NewObject("Level", nullptr);
             w.Wake(level);
             levelRoot = level;
             host::GameObject* panel = w.NewObject("ConnectionPanel", nullptr);
             panel->SetActive(false);
             check = panel->AddComponent<foundation::NetworkCheck>();
             host::GameObject* text = w.NewObject("ConnectionText", panel);
             check->ConnectionText = text->AddComponent<host::Text>();
             w.Wake(panel);
           }}},
         config);
    world->LoadNow(2);
    // A static member, so it outlives scenes and earlier tests and has to be set back by hand.
    foundation::NetworkCheck::isInternet = false;
    prefs.SetInt(keys::Offline, 0);
    Frames(2);
    ShowPanel();
  }
  void ShowPanel() {
    check->gameObject().SetActive(true);
    Frames(1);
  }

  int levelBuilds = 0;
  host::Ref<host::GameObject> levelRoot;
  host::Ref<foundation::NetworkCheck> check;
};

TEST_F(ConnectionPanel, ShowingThePanelFreezesTheLevel) {
  MakeLevel(host::NetworkReachability::NotReachable);
  // Read after ShowPanel's frame, when the time scale is already 0, so the time must stay exactly
  // equal.
  const double frozenAt = world->gameTime();
  Frames(30);
  EXPECT_EQ(world->timeScale(), 0);
  EXPECT_EQ(world->gameTime(), frozenAt);
}

TEST_F(ConnectionPanel, PlayingOfflineLoadsTheMenuWithTimeRunning) {
  MakeLevel(host::NetworkReachability::NotReachable);
  services->ClearRecords();
  check->PlayOffline();
  EXPECT_EQ(prefs.GetInt(keys::Offline), 1);
  EXPECT_THAT(EventLines(), ElementsAre("app Play_Offline connection=1"));
  Frames(1);
  EXPECT_EQ(world->activeSceneName(), "MainMenu");
  EXPECT_EQ(world->timeScale(), 1);
  const double t = world->gameTime();
  Frames(6);
  EXPECT_NEAR(world->gameTime() - t, 0.1, 1e-6) << "the menu runs in unscaled time";
}

TEST_F(ConnectionPanel, RetryWithoutAConnectionLeavesThePanelUp) {
  MakeLevel(host::NetworkReachability::NotReachable);
  // Set to true first, so the false expected below can only come from Retry finding no connection.
  foundation::NetworkCheck::isInternet = true;
  services->ClearRecords();
  check->Retry();
  Frames(2);
  EXPECT_FALSE(foundation::NetworkCheck::isInternet);
  EXPECT_EQ(world->timeScale(), 0);
  EXPECT_TRUE(check->gameObject().activeInHierarchy());
  EXPECT_EQ(check->ConnectionText->text(), "");
  EXPECT_EQ(levelBuilds, 1);
  EXPECT_THAT(EventLines(), IsEmpty());

  // The player can still choose to play offline.
  check->PlayOffline();
  Frames(1);
  EXPECT_EQ(world->activeSceneName(), "MainMenu");
}

class RetryWithConnection : public ConnectionPanel,
                            public ::testing::WithParamInterface<host::NetworkReachability> {};

TEST_P(RetryWithConnection, ReloadsTheLevelFromItsStart) {
  MakeLevel(host::NetworkReachability::NotReachable);
  prefs.SetInt(keys::Offline, 1);
  // The connection returns only after the panel is up, so it is Retry that has to ask the device
  // again.
  services->device().SetReachability(GetParam());
  services->ClearRecords();
  host::Ref<host::Text> text = check->ConnectionText;
  check->Retry();
  EXPECT_EQ(prefs.GetInt(keys::Offline), 0);
  EXPECT_EQ(text->text(), "Your internet connection restored");
  EXPECT_TRUE(foundation::NetworkCheck::isInternet);
  EXPECT_THAT(EventLines(), ElementsAre("app Network_Reconnected connection=1"));

  // Copied before the reload overwrites levelRoot; otherwise the check would look at the new level
  // and not at the destroyed one.
  host::Ref<host::GameObject> oldLevel = levelRoot;
  Frames(1);
  EXPECT_EQ(world->activeSceneName(), "New City1");
  EXPECT_EQ(levelBuilds, 2) << "built again from its start";
  EXPECT_FALSE(oldLevel) << "the old level's objects are gone";
  EXPECT_TRUE(levelRoot);
  EXPECT_FALSE(check->gameObject().activeInHierarchy()) << "a fresh, hidden panel";
  EXPECT_EQ(world->timeScale(), 1);
}

// Either kind of connection is enough to reload the level.
INSTANTIATE_TEST_SUITE_P(Reachability, RetryWithConnection,
                         ::testing::Values(host::NetworkReachability::ViaCarrierData,
                                           host::NetworkReachability::ViaLocalAreaNetwork));

}  // namespace
}  // namespace game_test
