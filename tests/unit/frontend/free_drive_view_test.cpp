// Free drive in the window: the coins drawn as coins and gone once collected, the counters of the
// HUD, the route markers with their route's number shown and hidden as the game switches them,
// the checkpoints as chequered bands and the gates open or closed by their animator; the
// career's markers stay as they were.
#include <cmath>
#include <string>
#include <vector>

#include "autoplay/modes.h"
#include "host/scene.h"
#include "host/vehicle.h"
#include "tests/unit/frontend/front_end_fixture.h"

namespace frontend_test {
namespace {

const std::string kLevel = "Free Drive Level";

class FreeDriveView : public FrontEndTest {
 protected:
  void SetUp() override {
    FrontEndTest::SetUp();
    autoplay::Mode free;
    free.name = "free drive";
    free.scene = "Free Drive";
    free.levelKey = "FreeDriveLevel";
    std::string error;
    ASSERT_TRUE(autoplay::StartLevel(engine(), free, 0, error)) << error;
    ASSERT_TRUE(PlayUntil([&] { return picture().Find("bus") != nullptr; }, 30))
        << "the bus never came up";
    Frames(2);
  }

  // Puts the bus this far south of a place (the view looks north), and draws.
  void BusBefore(host::Vec3 place, float metres = 15) {
    host::VehicleController* bus = host::vehicles::ActivePlayerVehicle();
    ASSERT_NE(bus, nullptr);
    bus->transform().SetPosition(place - host::Vec3{0, 0, metres});
    Frames(2);
  }
  host::GameObject* Marker(int child) {
    host::GameObject* level = world().Find(kLevel);
    if (!level || child >= static_cast<int>(level->children().size())) return nullptr;
    return level->children()[static_cast<std::size_t>(child)];
  }
  // The number a marker shows, or "" when it is not drawn.
  std::string NumberShown(const host::GameObject& o) {
    const frontend::DrawCmd* d = picture().Find("marker number", o.id());
    return d ? d->text : "";
  }
  // The far end of a gate's bar on the screen.
  frontend::Point BarTip(host::ObjectId gate, std::string_view state) {
    const frontend::DrawCmd* bar = picture().Find(state, gate);
    return bar ? bar->corners[1] : frontend::Point{-1, -1};
  }
};

TEST_F(FreeDriveView, CoinsAreDrawnAsCoinsAndCountedOnceCollected) {
  std::vector<host::GameObject*> coins = host::FindAllWithTag("FCoins");
  ASSERT_GT(coins.size(), 10u);
  host::GameObject* coin = coins.front();
  const host::ObjectId id = coin->id();
  ASSERT_TRUE(PlayUntil([&] { return Shown("Canvas/HUD/Coins/FcoinScore") != nullptr; }, 30));
  BusBefore(coin->transform().position());

  const frontend::DrawCmd* body = picture().Find("coin", id);
  ASSERT_NE(body, nullptr) << "the coin ahead is not drawn as one";
  EXPECT_EQ(body->color, (frontend::Rgba{0xff, 0xd7, 0x00, 255}));
  EXPECT_NE(picture().Find("coin glint", id), nullptr);
  EXPECT_NE(picture().Find("coin rim", id), nullptr);
  // The coin itself, not its trigger box and label.
  EXPECT_EQ(picture().Find("volume label", id), nullptr);
  EXPECT_EQ(TextShown("Canvas/HUD/Coins/FcoinScore"), "0");

  // Collected, it is gone from the road and the counter shows it.
  BusBefore(coin->transform().position(), 0);
  Frames(5);
  EXPECT_EQ(picture().Find("coin", id), nullptr);
  EXPECT_EQ(TextShown("Canvas/HUD/Coins/FcoinScore"), "1");
  EXPECT_EQ(TextShown("Canvas/HUD/Checkpoint/CheckpointScore"), "0");
}

TEST_F(FreeDriveView, RouteMarkersShowTheirRouteNumberWhileTheGameShowsThem) {
  // Route k's markers: child 3k the lane to choose, 3k+1 the destination, 3k+2 the pick-up.
  for (int route = 0; route < 4; ++route) {
    for (int kind = 0; kind < 3; ++kind) {
      const host::GameObject* m = Marker(3 * route + kind);
      ASSERT_NE(m, nullptr);
      EXPECT_EQ(frontend::WorldView::MarkerNumber(*m->GetComponent<host::Renderer>()), route + 1)
          << m->name();
    }
  }

  // At first the pick-up markers show, each with its number; the others are hidden.
  host::GameObject* pickUp = Marker(2);
  BusBefore(pickUp->transform().position(), 50);
  for (int route = 0; route < 4; ++route) {
    EXPECT_EQ(NumberShown(*Marker(3 * route + 2)), std::to_string(route + 1));
    EXPECT_EQ(picture().Find("route flag", Marker(3 * route)->id()), nullptr);
  }
  // A ring big enough to read.
  const frontend::DrawCmd* ring = picture().Find("route marker", pickUp->id());
  ASSERT_NE(ring, nullptr);
  EXPECT_EQ(ring->color.r, 0x2e);

  // The game switches the third route's lane on: its flag carries its number.
  Marker(6)->SetActive(true);
  Frames(1);
  ASSERT_NE(picture().Find("route flag", Marker(6)->id()), nullptr);
  EXPECT_EQ(NumberShown(*Marker(6)), "3");

  // The first route chosen: its pick-up goes, its destination shows where it is.
  pickUp->SetActive(false);
  host::GameObject* destination = Marker(1);
  destination->SetActive(true);
  BusBefore(destination->transform().position(), 20);
  EXPECT_EQ(NumberShown(*destination), "1");
  EXPECT_EQ(picture().Find("route marker", pickUp->id()), nullptr);

  // The way on after the drop: an arrow, and no number.
  host::GameObject* after = Marker(18);
  after->SetActive(true);
  BusBefore(after->transform().position(), 20);
  EXPECT_NE(picture().Find("marker arrow", after->id()), nullptr);
  EXPECT_EQ(NumberShown(*after), "");
}

TEST_F(FreeDriveView, CheckpointsAreChequeredBandsAcrossTheRoad) {
  std::vector<host::GameObject*> checkpoints = host::FindAllWithTag("FCheckpointx");
  ASSERT_EQ(checkpoints.size(), 2u);
  for (host::GameObject* c : checkpoints) {
    BusBefore(c->transform().position(), 20);
    const frontend::DrawCmd* band = picture().Find("checkpoint", c->id());
    ASSERT_NE(band, nullptr) << c->name();
    EXPECT_EQ(band->color, (frontend::Rgba{0x00, 0xd2, 0xff, 255}));
    EXPECT_GE(picture().Count("checkpoint square"), 8u);
    const frontend::DrawCmd* label = picture().Find("volume label", c->id());
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text, "checkpoint");
  }
}

TEST_F(FreeDriveView, GatesOpenAndCloseWithTheirAnimator) {
  std::vector<host::GameObject*> gates = host::FindAllWithTag("FCheckpointz");
  ASSERT_EQ(gates.size(), 2u);
  host::GameObject* gate = gates.front();
  auto* animator = gate->GetComponent<host::Animator>();
  ASSERT_NE(animator, nullptr);
  BusBefore(gate->transform().position(), 25);
  ASSERT_NE(picture().Find("gate closed", gate->id()), nullptr);
  EXPECT_EQ(picture().Find("gate open", gate->id()), nullptr);
  const frontend::Point shut = BarTip(gate->id(), "gate closed");
  EXPECT_EQ(frontend::WorldView::GateOpenness(animator), 0);

  // The bus drives into the gate: it opens over its animation, its bar swung aside.
  BusBefore(gate->transform().position(), 0);
  Frames(3);
  EXPECT_EQ(animator->state(), "Open GAte");
  EXPECT_LT(frontend::WorldView::GateOpenness(animator), 1);
  EXPECT_NE(picture().Find("gate closed", gate->id()), nullptr) << "still opening";
  ASSERT_TRUE(PlayUntil([&] { return frontend::WorldView::GateOpenness(animator) == 1; }, 3));
  ASSERT_NE(picture().Find("gate open", gate->id()), nullptr);
  const frontend::Point open = BarTip(gate->id(), "gate open");
  EXPECT_GT(std::hypot(open.x - shut.x, open.y - shut.y), 20) << "the bar did not swing";

  // Closing, it shuts again; once at rest it is closed.
  animator->Play("CloseGate");
  Frames(1);
  EXPECT_GT(frontend::WorldView::GateOpenness(animator), 0.5f);
  ASSERT_TRUE(PlayUntil([&] { return animator->state() == "Closed"; }, 3));
  Frames(1);
  EXPECT_EQ(frontend::WorldView::GateOpenness(animator), 0);
  EXPECT_NE(picture().Find("gate closed", gate->id()), nullptr);
}

TEST_F(FreeDriveView, TheAlightingSceneIsFramedAsTheCareersStopScenesAre) {
  // The last route under way: its destination shown; the bus drives into its alighting volume.
  Marker(11)->SetActive(false);
  Marker(10)->SetActive(true);
  std::vector<host::GameObject*> alighting = host::FindAllWithTag("FDropCut");
  ASSERT_FALSE(alighting.empty());
  host::GameObject* first = alighting.front();
  for (host::GameObject* a : alighting)
    if (a->transform().position().x < first->transform().position().x) first = a;
  EXPECT_FALSE(front().worldView().inStopScene());
  BusBefore(first->transform().position(), 0);
  ASSERT_TRUE(PlayUntil([&] { return front().worldView().inStopScene(); }, 5))
      << "the alighting scene never showed";
  // The bus's own scene camera, named as the career names it.
  host::GameObject& bus = host::vehicles::ActivePlayerVehicle()->gameObject();
  ASSERT_GT(bus.children().size(), 1u);
  EXPECT_EQ(front().worldView().stopCamera(), bus.children()[1]->id());
  EXPECT_EQ(front().worldView().stopSceneCaption(), "Drop-off scene");
  EXPECT_NE(picture().Find("stop scene"), nullptr);
}

// The career's stop markers stay trigger volumes with their labels: no route markers there.
TEST_F(FrontEndTest, TheCareerStopMarkersStayAsTheyWere) {
  StartCareerLevel(0);
  ASSERT_TRUE(PlayUntil([&] { return picture().Find("bus") != nullptr; }, 30));
  std::vector<host::GameObject*> stops = host::FindAllWithTag("PickCut");
  ASSERT_FALSE(stops.empty());
  host::GameObject* stop = stops.front();
  const host::Renderer* look = stop->GetComponent<host::Renderer>();
  ASSERT_NE(look, nullptr);
  EXPECT_EQ(look->shape, "stop_marker");
  host::VehicleController* bus = host::vehicles::ActivePlayerVehicle();
  ASSERT_NE(bus, nullptr);
  bus->transform().SetPosition(stop->transform().position() - host::Vec3{0, 0, 20});
  Frames(2);
  const frontend::DrawCmd* label = picture().Find("volume label", stop->id());
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->text, "bus stop");
  EXPECT_EQ(picture().Find("route marker"), nullptr);
  EXPECT_EQ(picture().Find("marker number"), nullptr);
}

}  // namespace
}  // namespace frontend_test
