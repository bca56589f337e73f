// Career level 0 played through the window front end as a player plays it: the engine control
// clicked, the bus driven with the arrow keys, the HUD read off the picture.
#include <string>

#include "actors/clock.h"
#include "career/game_play_manager.h"
#include "host/vehicle.h"
#include "tests/unit/frontend/front_end_fixture.h"

namespace frontend_test {
namespace {

constexpr const char* kEngine = "Canvas/HUD/Engine";

class CareerPlay : public FrontEndTest {
 protected:
  void SetUp() override {
    FrontEndTest::SetUp();
    StartCareerLevel(0);
    ASSERT_TRUE(PlayUntil([&] { return Spot(kEngine) != nullptr; }, 40))
        << "the engine control never came up";
  }
  host::VehicleController& Bus() { return *host::vehicles::ActivePlayerVehicle(); }
};

TEST_F(CareerPlay, EngineClickKeysAndHudAsThePlayerSeesThem) {
  ASSERT_TRUE(PlayUntil([&] { return !TextShown("Canvas/HUD/Objective/Boxtext").empty(); }, 20))
      << "the objective is not on screen";
  EXPECT_EQ(TextShown("Canvas/HUD/SpeedMeter"), "0");

  // The click runs the control's operations: the level clock starts.
  ClickOn(*Spot(kEngine));
  Frames(1);
  ASSERT_TRUE(actors::clock::_instance);
  EXPECT_TRUE(actors::clock::_instance->playfirst);

  const host::Vec3 start = Bus().transform().position();
  const frontend::DrawCmd* building = picture().Find("building");
  ASSERT_NE(building, nullptr);
  const host::ObjectId landmark = building->object;
  const frontend::Box before = building->box;

  Key(SDLK_UP, true);
  Frames(180);
  EXPECT_GT(host::Vec3::Distance(start, Bus().transform().position()), 10.0f);
  EXPECT_GT(std::stoi(TextShown("Canvas/HUD/SpeedMeter")), 20);
  // The view follows the bus: the city slides under it.
  const frontend::DrawCmd* after = picture().Find("building", landmark);
  EXPECT_TRUE(!after || after->box.x != before.x || after->box.y != before.y);
  const frontend::DrawCmd* bus = picture().Find("bus");
  ASSERT_NE(bus, nullptr);
  EXPECT_NEAR(bus->box.x + bus->box.w / 2, 640, 2);

  Key(SDLK_UP, false);
  Key(SDLK_DOWN, true);
  Frames(1);
  EXPECT_EQ(front().lastInput().brake, 1);
  Key(SDLK_DOWN, false);

  // Another control by its key: the info box opens.
  const frontend::ButtonSpot* info = Spot("Canvas/HUD/InfoButton");
  ASSERT_NE(info, nullptr);
  ASSERT_EQ(Shown("Canvas/HUD/Info_Box"), nullptr);
  Tap(info->key);
  Frames(1);
  EXPECT_NE(Shown("Canvas/HUD/Info_Box"), nullptr);
  EXPECT_FALSE(TextShown("Canvas/HUD/Info_Box/Information").empty());
}

TEST_F(CareerPlay, StopSceneIsFramedAndNamed) {
  career::GamePlayManager& m = *career::GamePlayManager::Instance;
  host::GameObject* bus = m.playerPrefab.get();
  ASSERT_NE(bus, nullptr);
  EXPECT_FALSE(front().worldView().inStopScene());

  m.DriveCamera->SetActive(false);
  Frames(1);
  EXPECT_FALSE(front().worldView().inStopScene()) << "the mini-map camera framed as a stop scene";
  bus->child(0)->SetActive(true);
  Frames(1);
  EXPECT_TRUE(front().worldView().inStopScene());
  const frontend::DrawCmd* caption = picture().Find("stop scene", bus->child(0)->id());
  ASSERT_NE(caption, nullptr);
  EXPECT_EQ(caption->text, "Pick-up scene");

  bus->child(0)->SetActive(false);
  m.DriveCamera->SetActive(true);
  Frames(1);
  EXPECT_FALSE(front().worldView().inStopScene());
  EXPECT_EQ(picture().Count("stop scene"), 0u);
}

TEST_F(CareerPlay, EscapePausesAndTheAdvertStandsTheGameStill) {
  ClickOn(*Spot(kEngine));
  Frames(1);
  Tap(SDLK_ESCAPE);  // the scene's pause control: the bus freezes, an interstitial comes up
  ASSERT_TRUE(PlayUntil([&] { return picture().Find("full-screen advert") != nullptr; }, 5));
  const auto frame = world().frame();
  Frames(30);
  EXPECT_EQ(world().frame(), frame) << "the game played on behind the advert";

  Tap(SDLK_ESCAPE);  // closes the advert, nothing else
  Frames(2);
  EXPECT_EQ(picture().Find("full-screen advert"), nullptr);
  EXPECT_GT(world().frame(), frame);
  EXPECT_FALSE(actors::clock::_instance->playfirst) << "the pause did not halt the clock";

  Tap(SDLK_ESCAPE);  // now the resume control
  Frames(1);
  EXPECT_TRUE(actors::clock::_instance->playfirst);
}

}  // namespace
}  // namespace frontend_test
