// The seasonal night city in the window: the night palette read from the scene's sky (and its
// lights where it has none), the bus's beams, the lightning's brief flashes at fixed moments of
// its animation, the pumpkins drawn as pumpkins and gone once hit, the hazards drawn as what
// they are; the career's daylight stays as it was.
#include <algorithm>
#include <string>
#include <vector>

#include "autoplay/modes.h"
#include "host/assets.h"
#include "host/scene.h"
#include "host/vehicle.h"
#include "tests/unit/frontend/front_end_fixture.h"

namespace frontend_test {
namespace {

// The pumpkin level, a lightning level as well.
constexpr int kPumpkinLevel = 7;
constexpr frontend::Rgba kDayGround{0x5d, 0x7a, 0x4a, 255};

int Lightness(frontend::Rgba c) {
  return c.r + c.g + c.b;
}

class HalloweenView : public FrontEndTest {
 protected:
  void SetUp() override {
    FrontEndTest::SetUp();
    autoplay::Mode seasonal;
    seasonal.name = "halloween";
    seasonal.scene = "Halloween";
    seasonal.levelKey = "Level_Number_H";
    std::string error;
    ASSERT_TRUE(autoplay::StartLevel(engine(), seasonal, kPumpkinLevel, error)) << error;
    ASSERT_TRUE(PlayUntil([&] { return picture().Find("bus") != nullptr; }, 30))
        << "the bus never came up";
    Frames(2);
  }

  frontend::Rgba Ground() {
    const frontend::DrawCmd* g = picture().Find("ground");
    return g ? g->color : frontend::Rgba{};
  }
  // Puts the bus this far south of a place (the view looks north), and draws.
  void BusBefore(host::Vec3 place, float metres = 15) {
    host::VehicleController* bus = host::vehicles::ActivePlayerVehicle();
    ASSERT_NE(bus, nullptr);
    bus->transform().SetPosition(place - host::Vec3{0, 0, metres});
    Frames(2);
  }
  // How far across the picture of an object reaches, all its pieces together.
  float Extent(host::ObjectId id) {
    float left = 1e9f, right = -1e9f, top = 1e9f, bottom = -1e9f;
    for (const frontend::DrawCmd& d : picture()) {
      if (d.object != id) continue;
      left = std::min(left, d.box.x);
      right = std::max(right, d.box.x + d.box.w);
      top = std::min(top, d.box.y);
      bottom = std::max(bottom, d.box.y + d.box.h);
    }
    return std::max(right - left, bottom - top);
  }
  // Frames over a whole lightning cycle with a flash over the view.
  int FlashedFrames(double seconds) {
    int flashed = 0;
    for (double t = 0; t < seconds; t += kStep) {
      Frames(1);
      if (picture().Find("lightning")) ++flashed;
    }
    return flashed;
  }

  host::Material daySky{"DaySky"};
  host::Material nightSky{"NightSky"};
};

TEST_F(HalloweenView, TheNightCityIsDrawnAtNightAndTheBusCarriesItsBeams) {
  ASSERT_TRUE(front().worldView().atNight());
  EXPECT_LT(Lightness(Ground()), Lightness(kDayGround) / 2);
  const frontend::DrawCmd* road = picture().Find("road");
  ASSERT_NE(road, nullptr);
  EXPECT_LT(Lightness(road->color), 3 * 0x4a / 2) << "the road is not in the night palette";
  host::GameObject* lights = nullptr;
  for (host::GameObject* c : host::vehicles::ActivePlayerVehicle()->gameObject().children())
    if (c->GetComponent<host::Light>()) lights = c;
  ASSERT_NE(lights, nullptr) << "the bus carries no lights";
  EXPECT_NE(picture().Find("headlights", lights->id()), nullptr) << "no beams ahead of the bus";

  // The night is the sky's, not the scene's name: a bright sky is day, a dark one night; with
  // no sky, the lights decide.
  daySky.SetFloat("_Exposure", 1.0f);
  nightSky.SetFloat("_Exposure", 0.25f);
  host::Light* moon = world().Find("Moon")->GetComponent<host::Light>();
  ASSERT_NE(moon, nullptr);
  struct Case {
    host::Material* sky;
    float moonIntensity;
    bool night;
  };
  for (const Case& c : {Case{&daySky, 0.35f, false}, Case{&nightSky, 0.35f, true},
                        Case{nullptr, 0.35f, true}, Case{nullptr, 2.0f, false}}) {
    host::SetSkyMaterial(c.sky);
    moon->intensity = c.moonIntensity;
    Frames(1);
    EXPECT_EQ(front().worldView().atNight(), c.night)
        << (c.sky ? c.sky->name() : "no sky") << ", moon " << c.moonIntensity;
    EXPECT_EQ(Ground() == kDayGround, !c.night);
    EXPECT_EQ(picture().Find("headlights") != nullptr, c.night);
  }
  host::SetSkyMaterial(nullptr);
}

TEST_F(HalloweenView, TheLightningFlashesBrieflyAtFixedMomentsWhileShown) {
  host::GameObject* thunder = world().Find("Thunder");
  ASSERT_NE(thunder, nullptr);
  ASSERT_TRUE(thunder->activeInHierarchy()) << "the lightning is not shown on this level";
  const auto* flash = thunder->GetComponent<host::SimpleAnimation>();
  ASSERT_NE(flash, nullptr);
  ASSERT_TRUE(flash->isPlaying());
  const double cycle = 9;

  // Over a whole cycle: a few brief flashes, each over the whole view, each at the moments of
  // the animation's cycle set for them.
  int flashed = 0;
  for (double t = 0; t < cycle; t += kStep) {
    Frames(1);
    const frontend::DrawCmd* shown = picture().Find("lightning", thunder->id());
    EXPECT_EQ(shown != nullptr, frontend::WorldView::FlashAt(flash->time()) > 0)
        << "at " << flash->time() << " s into the cycle";
    if (!shown) continue;
    ++flashed;
    EXPECT_EQ(shown->box.w, 1280);
    EXPECT_EQ(shown->box.h, 720);
  }
  const int least = static_cast<int>(frontend::WorldView::kFlashSeconds / kStep);
  EXPECT_GE(flashed, least * 2 - 2);
  EXPECT_LE(flashed, least * 2 + 2);

  struct Moment {
    double at;
    bool flash;
  };
  for (const Moment& m : {Moment{0, true}, Moment{0.1, true}, Moment{0.2, false},
                          Moment{0.36, true}, Moment{0.5, false}, Moment{4.5, false}})
    EXPECT_EQ(frontend::WorldView::FlashAt(m.at) > 0, m.flash) << m.at;

  // Hidden, it flashes no more.
  thunder->SetActive(false);
  EXPECT_EQ(FlashedFrames(cycle), 0);
}

TEST_F(HalloweenView, PumpkinsAreDrawnAsPumpkinsAndGoOnceHit) {
  std::vector<host::GameObject*> pumpkins = host::FindAllWithTag("Coins");
  ASSERT_GT(pumpkins.size(), 10u);
  host::GameObject* next = nullptr;
  for (host::GameObject* p : pumpkins)
    if (!next || p->transform().position().z < next->transform().position().z) next = p;
  const host::ObjectId id = next->id();
  ASSERT_TRUE(PlayUntil([&] { return Shown("Canvas/HUD/coin") != nullptr; }, 30))
      << "the counter never showed";
  BusBefore(next->transform().position());

  const frontend::DrawCmd* body = picture().Find("pumpkin", id);
  ASSERT_NE(body, nullptr) << "the pumpkin ahead is not drawn as one";
  EXPECT_EQ(body->color, (frontend::Rgba{0xff, 0x75, 0x18, 255}));
  const frontend::DrawCmd* stem = picture().Find("pumpkin stem", id);
  ASSERT_NE(stem, nullptr);
  // The stem on top of the round body, which is big enough to see.
  EXPECT_LT(stem->box.y, body->box.y + 1);
  EXPECT_NE(picture().Find("pumpkin rib", id), nullptr);
  // No trigger box or label over it: the pumpkin itself.
  EXPECT_EQ(picture().Find("coin", id), nullptr);
  EXPECT_EQ(picture().Find("volume label", id), nullptr);
  // The counter shows a pumpkin, not a sprite's name.
  EXPECT_NE(picture().Find("pumpkin icon"), nullptr);
  for (const frontend::DrawCmd& d : picture()) EXPECT_NE(d.text, "Pumpkin");

  // Hit, it is gone from the road and counted.
  BusBefore(next->transform().position(), 0);
  Frames(5);
  EXPECT_EQ(picture().Find("pumpkin", id), nullptr);
  EXPECT_EQ(TextShown("Canvas/HUD/coin/coinScore"), "1");
}

TEST_F(HalloweenView, HazardsAreDrawnAsWhatTheyAre) {
  struct Look {
    std::string shape;
    std::string piece;
  };
  const std::vector<Look> looks{{"gravestone", "hurdle inscription"},
                                {"pumpkin_lantern", "hurdle glow"},
                                {"scarecrow", "hurdle head"}};
  std::vector<host::GameObject*> hazards = host::FindAllWithTag("EnemyH");
  ASSERT_EQ(hazards.size(), looks.size());
  for (host::GameObject* h : hazards) {
    const host::Renderer* r = h->GetComponent<host::Renderer>();
    ASSERT_NE(r, nullptr);
    BusBefore(h->transform().position(), 20);
    EXPECT_NE(picture().Find("hurdle", h->id()), nullptr) << r->shape;
    bool known = false;
    for (const Look& l : looks)
      if (l.shape == r->shape) {
        known = true;
        EXPECT_NE(picture().Find(l.piece, h->id()), nullptr) << r->shape;
      }
    EXPECT_TRUE(known) << r->shape;
    // Drawn big enough to see at the driving zoom.
    EXPECT_GE(Extent(h->id()), frontend::WorldView::kLeastHurdlePixels - 1) << r->shape;
  }
  for (const frontend::DrawCmd& d : picture()) EXPECT_NE(d.text, "hurdle");
}

// The career's city stays in daylight, its bus without beams.
TEST_F(FrontEndTest, TheCareerCityStaysInDaylight) {
  StartCareerLevel(0);
  ASSERT_TRUE(PlayUntil([&] { return picture().Find("bus") != nullptr; }, 30));
  EXPECT_FALSE(front().worldView().atNight());
  const frontend::DrawCmd* ground = picture().Find("ground");
  ASSERT_NE(ground, nullptr);
  EXPECT_EQ(ground->color, kDayGround);
  EXPECT_EQ(picture().Find("headlights"), nullptr);
  EXPECT_EQ(picture().Find("lightning"), nullptr);
}

}  // namespace
}  // namespace frontend_test
