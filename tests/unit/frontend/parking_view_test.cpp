// A parking course in the window: the close view that follows the bus below the advert banner,
// the hurdles drawn as what they are in their material's colour, the bay's painted lines and its
// success mark; the career's view stays as it was.
#include <algorithm>
#include <string>
#include <vector>

#include "autoplay/modes.h"
#include "host/vehicle.h"
#include "tests/unit/frontend/front_end_fixture.h"

namespace frontend_test {
namespace {

constexpr int kLevel = 4;
const std::string kCourse = "Parking 4";

float LongSide(const frontend::Box& b) {
  return std::max(b.w, b.h);
}
float MiddleY(const frontend::Box& b) {
  return b.y + b.h / 2;
}

class ParkingView : public FrontEndTest {
 protected:
  void SetUp() override {
    FrontEndTest::SetUp();
    const autoplay::Mode* parking = autoplay::FindMode("parking");
    ASSERT_NE(parking, nullptr);
    std::string error;
    ASSERT_TRUE(autoplay::StartLevel(engine(), *parking, kLevel, error)) << error;
    ASSERT_TRUE(PlayUntil([&] { return picture().Find("bus") != nullptr; }, 30))
        << "the bus never came up";
    Frames(2);
  }

  std::vector<host::GameObject*> Hurdles() {
    std::vector<host::GameObject*> out;
    host::GameObject* course = world().Find(kCourse);
    if (!course) return out;
    for (host::GameObject* o : course->children())
      if (o->CompareTag("EnemyH") && o->activeInHierarchy()) out.push_back(o);
    return out;
  }
};

TEST_F(ParkingView, FollowsTheBusCloseBelowTheBanner) {
  const frontend::DrawCmd* bus = picture().Find("bus");
  ASSERT_NE(bus, nullptr);
  // Twice the career's pixels per metre: a 12 m bus is about 120 px long.
  EXPECT_GT(LongSide(bus->box), 100);
  const frontend::DrawCmd* banner = picture().Find("banner advert");
  ASSERT_NE(banner, nullptr) << "the level shows no banner";
  const float bannerBottom = banner->box.y + banner->box.h;
  EXPECT_GT(bus->box.y, bannerBottom);
  // Standing, the bus is in the middle of the window under the banner.
  EXPECT_NEAR(MiddleY(bus->box), (bannerBottom + 720) / 2, 3);
  EXPECT_NEAR(bus->box.x + bus->box.w / 2, 640, 3);

  // Driving off, the view looks ahead: the bus sits behind the middle, the way it came.
  host::VehicleController* vehicle = host::vehicles::ActivePlayerVehicle();
  ASSERT_NE(vehicle, nullptr);
  ClickOn(*Spot("Canvas/HUD/Engine"));
  Key(SDLK_UP, true);
  Frames(120);
  Key(SDLK_UP, false);
  bus = picture().Find("bus");
  ASSERT_NE(bus, nullptr);
  EXPECT_GT(MiddleY(bus->box), (bannerBottom + 720) / 2 + 10);
  EXPECT_GT(bus->box.y, bannerBottom);
}

TEST_F(ParkingView, HurdlesAreDrawnAsThemselvesInTheirMaterialColour) {
  const std::vector<host::GameObject*> hurdles = Hurdles();
  ASSERT_GT(hurdles.size(), 10u);
  // No trigger outline or label over a hurdle: the hurdle itself.
  for (const frontend::DrawCmd& d : picture()) EXPECT_NE(d.text, "hurdle");

  host::GameObject* cone = world().Find(kCourse + "/Cone 1");
  ASSERT_NE(cone, nullptr);
  const frontend::DrawCmd* drawn = picture().Find("hurdle", cone->id());
  ASSERT_NE(drawn, nullptr) << "the cone next to the bus is not drawn";
  EXPECT_EQ(drawn->color, (frontend::Rgba{255, 127, 0, 255}));
  // A small cone stays big enough to see.
  const frontend::DrawCmd* outline = picture().Find("hurdle outline", cone->id());
  ASSERT_NE(outline, nullptr);

  // A hit paints it red (then grey, and red again): the picture follows.
  host::Renderer* look = cone->GetComponent<host::Renderer>();
  ASSERT_NE(look, nullptr);
  look->color = host::Color::Red();
  Frames(1);
  drawn = picture().Find("hurdle", cone->id());
  ASSERT_NE(drawn, nullptr);
  EXPECT_EQ(drawn->color, (frontend::Rgba{255, 0, 0, 255}));

  // Barriers by their own size: a long thin box with its stripes.
  bool barrier = false;
  for (host::GameObject* h : hurdles) {
    const host::Renderer* r = h->GetComponent<host::Renderer>();
    if (!r || r->shape != "barrier") continue;
    barrier = true;
    host::vehicles::ActivePlayerVehicle()->transform().SetPosition(h->transform().position() -
                                                                   host::Vec3{0, 0, 10});
    Frames(2);
    EXPECT_NE(picture().Find("hurdle", h->id()), nullptr) << h->name();
    EXPECT_NE(picture().Find("hurdle stripe", h->id()), nullptr) << h->name();
  }
  EXPECT_TRUE(barrier) << "the course has no barrier";
}

TEST_F(ParkingView, TheBayIsPaintedAndItsSuccessMarkShowsOnCompletion) {
  host::GameObject* spot = world().Find(kCourse + "/Parking Spot");
  ASSERT_NE(spot, nullptr);
  host::GameObject* lines = spot->child(0);
  host::GameObject* mark = spot->child(1);
  ASSERT_NE(lines, nullptr);
  ASSERT_NE(mark, nullptr);
  // Put the bus in front of the bay so that it is in view.
  host::VehicleController* vehicle = host::vehicles::ActivePlayerVehicle();
  ASSERT_NE(vehicle, nullptr);
  host::Vec3 before = spot->transform().position() - spot->transform().forward() * 16.0f;
  vehicle->transform().SetPosition(before);
  Frames(2);

  // Two sides and the back: the mouth stays open.
  std::size_t painted = 0;
  for (const frontend::DrawCmd& d : picture())
    if (d.label == "bay line" && d.object == lines->id()) ++painted;
  EXPECT_EQ(painted, 3u);
  // The spot's volume under it carries no label of its own.
  EXPECT_NE(picture().Find("parking bay", spot->id()), nullptr);
  EXPECT_EQ(picture().Find("volume label", spot->id()), nullptr);
  EXPECT_EQ(picture().Find("success mark"), nullptr);

  mark->SetActive(true);
  Frames(1);
  const frontend::DrawCmd* shown = picture().Find("success mark", mark->id());
  ASSERT_NE(shown, nullptr);
  EXPECT_NE(picture().Find("success tick", mark->id()), nullptr);
}

// Before the bus comes, a course's preview is followed where its camera looks: the course from
// its start towards the bay, not the middle of the lot.
TEST_F(FrontEndTest, ACoursePreviewIsFramedWhereItsCameraLooks) {
  const autoplay::Mode* parking = autoplay::FindMode("parking");
  ASSERT_NE(parking, nullptr);
  std::string error;
  ASSERT_TRUE(autoplay::StartLevel(engine(), *parking, 2, error)) << error;
  ASSERT_TRUE(PlayUntil([&] { return Shown("Parking 2/CutScene") != nullptr; }, 20))
      << "the preview never showed";
  Frames(1);
  ASSERT_EQ(host::vehicles::ActivePlayerVehicle(), nullptr);
  const host::Transform& cam = world().Find("Parking 2/CutScene")->transform();
  const host::Vec3 ahead = cam.forward();
  ASSERT_LT(ahead.y, 0);
  const host::Vec3 seen = cam.position() + ahead * (cam.position().y / -ahead.y);
  const host::Vec3 framed = front().worldView().centre();
  EXPECT_NEAR(framed.x, seen.x, 0.01);
  EXPECT_NEAR(framed.z, seen.z, 0.01);
  EXPECT_FALSE(front().worldView().inStopScene());
  // The first cones of the lane are in the picture.
  EXPECT_NE(picture().Find("hurdle", world().Find("Parking 2/Cone 1")->id()), nullptr);
}

// The career keeps its wide view with the bus in the middle of the whole window.
TEST_F(FrontEndTest, CareerKeepsItsViewInTheMiddleOfTheWindow) {
  StartCareerLevel(0);
  ASSERT_TRUE(PlayUntil([&] { return picture().Find("bus") != nullptr; }, 40));
  const frontend::DrawCmd* bus = picture().Find("bus");
  ASSERT_NE(bus, nullptr);
  EXPECT_NEAR(LongSide(bus->box), 12 * frontend::WorldView::kDrivingZoom, 3);
  EXPECT_NEAR(MiddleY(bus->box), 360, 3);
}

}  // namespace
}  // namespace frontend_test
