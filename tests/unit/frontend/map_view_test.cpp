// The city map in the window: the HUD's map panel drawn live inside the panel's box (the bus,
// the route ahead, the next place to reach), the full-screen map key opened and closed by its
// key with its legend, and no map where the scene has no map panel.
#include <cmath>
#include <set>
#include <string>

#include "autoplay/modes.h"
#include "frontend/map_view.h"
#include "frontend/world_view.h"
#include "host/vehicle.h"
#include "tests/unit/frontend/front_end_fixture.h"

namespace frontend_test {
namespace {

using frontend::Box;
using frontend::DrawCmd;
using frontend::Point;

bool IsMap(const DrawCmd& d) {
  return d.label.substr(0, 4) == "map ";
}

bool Inside(const DrawCmd& d, Box b) {
  const std::size_t corners = d.kind == frontend::DrawKind::Line ? 2 : 4;
  if (d.kind == frontend::DrawKind::Text)
    return d.box.x >= b.x - 0.5f && d.box.y >= b.y - 0.5f &&
           d.box.x + d.box.w <= b.x + b.w + 0.5f && d.box.y + d.box.h <= b.y + b.h + 0.5f;
  for (std::size_t i = 0; i < corners; ++i)
    if (d.corners[i].x < b.x - 0.5f || d.corners[i].y < b.y - 0.5f ||
        d.corners[i].x > b.x + b.w + 0.5f || d.corners[i].y > b.y + b.h + 0.5f)
      return false;
  return true;
}

class MapView : public FrontEndTest {
 protected:
  // Plays a mode's level until its map panel shows the bus.
  void Start(const autoplay::Mode& mode, int level) {
    std::string error;
    ASSERT_TRUE(autoplay::StartLevel(engine(), mode, level, error)) << error;
    ASSERT_TRUE(PlayUntil([&] { return picture().Find("map bus") != nullptr; }, 40))
        << "the map panel never showed the bus in " << mode.name;
  }
  Box Panel() {
    host::GameObject* frame = world().Find(std::string(frontend::MapView::kPanelName));
    const DrawCmd* image = frame ? picture().Find("Image", frame->id()) : nullptr;
    return image ? image->box : Box{};
  }
  host::VehicleController& Bus() { return *host::vehicles::ActivePlayerVehicle(); }
  // Where the bus arrow points from its middle, as a unit vector on the screen.
  Point Heading(std::string_view label) {
    const DrawCmd* arrow = picture().Find(label);
    if (!arrow) return {};
    const Point tip = arrow->corners[0];
    const Point tail{(arrow->corners[1].x + arrow->corners[3].x) / 2,
                     (arrow->corners[1].y + arrow->corners[3].y) / 2};
    const float dx = tip.x - tail.x, dy = tip.y - tail.y, len = std::hypot(dx, dy);
    return {dx / len, dy / len};
  }
  Point Middle(std::string_view label) {
    const DrawCmd* d = picture().Find(label);
    return d ? Point{d->box.x + d->box.w / 2, d->box.y + d->box.h / 2} : Point{-1, -1};
  }
};

TEST_F(MapView, PanelShowsTheBusTheRouteAheadAndTheFirstStopInsideThePanel) {
  Start(autoplay::Career(), 0);
  const Box panel = Panel();
  ASSERT_GT(panel.w, 0);
  std::size_t lastMap = 0, roads = 0, routes = 0;
  for (std::size_t i = 0; i < picture().size(); ++i) {
    const DrawCmd& d = picture()[i];
    if (!IsMap(d)) continue;
    lastMap = i;
    roads += d.label == "map road";
    routes += d.label == "map route";
    EXPECT_TRUE(Inside(d, panel)) << d.label << " outside the panel";
  }
  EXPECT_GT(roads, 0u);
  ASSERT_GT(routes, 0u);
  // The bus in the middle, the route ahead leaving it westwards (level 0 drives west first).
  const Point bus = Middle("map bus");
  EXPECT_NEAR(bus.x, panel.x + panel.w / 2, panel.w / 10);
  EXPECT_NEAR(bus.y, panel.y + panel.h / 2, panel.h / 10);
  const DrawCmd* route = picture().Find("map route");
  EXPECT_NEAR(route->corners[0].x, bus.x, 3);
  EXPECT_LT(route->corners[1].x, route->corners[0].x);
  EXPECT_NE(picture().Find("map north"), nullptr);
  // The next place is the level's first stop, named at the top of the panel; the stop lines
  // and tutorial volumes before it are not places to reach.
  host::GameObject* stop = world().Find("PickCut 1");
  ASSERT_NE(stop, nullptr);
  const DrawCmd* next = picture().Find("map next");
  ASSERT_NE(next, nullptr);
  EXPECT_EQ(next->object, stop->id());
  std::string named;
  for (const DrawCmd& d : picture())
    if (d.label == "map next" && d.kind == frontend::DrawKind::Text) named = d.text;
  EXPECT_EQ(named, "bus stop");
  // The panel's own label stays over the map.
  const DrawCmd* label = picture().Find("Text", world().Find("MiniMapLabel")->id());
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->text, "MAP");
  EXPECT_GT(static_cast<std::size_t>(label - picture().begin()), lastMap);
}

TEST_F(MapView, TheCityMovesUnderTheBusMarkAndTheMarkTurnsWithTheBus) {
  Start(autoplay::Career(), 0);
  // A building wholly inside the panel, well clear of its edges.
  const Box panel = Panel();
  const float margin = panel.w / 4;
  const DrawCmd* building = nullptr;
  for (const DrawCmd& d : picture())
    if (!building && d.label == "map building" && d.box.x > panel.x + margin &&
        d.box.y > panel.y + margin && d.box.x + d.box.w < panel.x + panel.w - margin &&
        d.box.y + d.box.h < panel.y + panel.h - margin)
      building = &d;
  ASSERT_NE(building, nullptr);
  const host::ObjectId landmark = building->object;
  const Box before = building->box;

  // Twenty metres north and facing east: the city slides down, the arrow points right.
  const float scale = panel.w / frontend::MapView::kPanelMetres;
  Bus().transform().SetPosition(Bus().transform().position() + host::Vec3{0, 0, 20});
  Bus().transform().SetRotation(host::Quat::Euler(0, 90, 0));
  Frames(1);
  building = picture().Find("map building", landmark);
  ASSERT_NE(building, nullptr);
  EXPECT_NEAR(building->box.y - before.y, 20 * scale, scale + 0.5f);
  EXPECT_NEAR(building->box.x, before.x, scale + 0.5f);
  EXPECT_NEAR(Heading("map bus").x, 1, 0.05f);
  Bus().transform().SetRotation(host::Quat::Euler(0, 0, 0));
  Frames(1);
  EXPECT_NEAR(Heading("map bus").y, -1, 0.05f) << "facing north the arrow points up";
}

TEST_F(MapView, KeyOpensTheFullMapWithItsLegendWhileTheGameRunsAndClosesIt) {
  Start(autoplay::Career(), 0);
  EXPECT_EQ(picture().Find("map key"), nullptr);
  Tap(SDLK_m);
  Frames(1);
  const DrawCmd* back = picture().Find("map key");
  ASSERT_NE(back, nullptr);
  // The whole window the banners leave free.
  const Box free = front().worldView().followArea;
  EXPECT_EQ(back->box.w, 1280);
  EXPECT_EQ(back->box.y, free.y);
  EXPECT_EQ(back->box.h, free.h);
  EXPECT_GT(picture().Count("map key road"), picture().Count("map road"));
  EXPECT_GT(picture().Count("map key route"), 0u);
  EXPECT_NE(picture().Find("map key bus"), nullptr);
  host::GameObject* stop = world().Find("PickCut 1");
  EXPECT_NE(picture().Find("map key next", stop->id()), nullptr);
  // Every kind of volume drawn has its line in the legend, in its colour.
  std::set<std::string> drawn, legend;
  for (const DrawCmd& d : picture()) {
    if (d.label == "map key volume" || d.label == "map key next")
      if (host::GameObject* o = world().Resolve(d.object))
        drawn.insert(std::string(frontend::VolumeKindOf(o->tag()).label));
    if (d.label == "map key legend" && d.kind == frontend::DrawKind::Text) legend.insert(d.text);
  }
  EXPECT_TRUE(drawn.count("bus stop") && drawn.count("drop-off"));
  for (const std::string& kind : drawn) EXPECT_TRUE(legend.count(kind)) << kind;
  EXPECT_TRUE(legend.count("route") && legend.count("bus"));
  EXPECT_EQ(picture().Find("map key hint")->text, frontend::MapView::kCloseHint);

  // Only a view: the game goes on under it, the bus mark moving with the bus.
  const double time = world().gameTime();
  const Point was = Middle("map key bus");
  Bus().transform().SetPosition(Bus().transform().position() + host::Vec3{-60, 0, 0});
  Frames(2);
  EXPECT_GT(world().gameTime(), time);
  EXPECT_LT(Middle("map key bus").x, was.x);

  Tap(SDLK_m);
  Frames(1);
  EXPECT_EQ(picture().Find("map key"), nullptr);
  EXPECT_NE(picture().Find("map bus"), nullptr) << "the panel went with the full map";

  // The gamepad's right stick pressed is the same key.
  SDL_Event e{};
  e.type = SDL_CONTROLLERBUTTONDOWN;
  e.cbutton.button = SDL_CONTROLLER_BUTTON_RIGHTSTICK;
  front().HandleEvent(e);
  Frames(1);
  EXPECT_NE(picture().Find("map key"), nullptr);
}

// The full map covers the controls under it: a click there presses none of them.
TEST_F(MapView, AClickOnTheFullMapPressesNoControlUnderIt) {
  Start(autoplay::Career(), 0);
  const frontend::ButtonSpot* info = Spot("Canvas/HUD/InfoButton");
  ASSERT_NE(info, nullptr);
  const Box at = info->box;
  Tap(SDLK_m);
  Frames(1);
  Click(at.x + at.w / 2, at.y + at.h / 2);
  Frames(1);
  EXPECT_EQ(Shown("Canvas/HUD/Info_Box"), nullptr);
  Tap(SDLK_m);
  Frames(1);
  Click(at.x + at.w / 2, at.y + at.h / 2);
  Frames(1);
  EXPECT_NE(Shown("Canvas/HUD/Info_Box"), nullptr);
}

class OtherModes : public MapView, public ::testing::WithParamInterface<const char*> {};

TEST_P(OtherModes, ShowTheirPanelWithTheRouteAhead) {
  const autoplay::Mode* mode = autoplay::FindMode(GetParam());
  ASSERT_NE(mode, nullptr);
  Start(*mode, 0);
  const Box panel = Panel();
  ASSERT_GT(panel.w, 0);
  for (const DrawCmd& d : picture()) {
    if (IsMap(d)) {
      EXPECT_TRUE(Inside(d, panel)) << d.label;
    }
  }
  EXPECT_GT(picture().Count("map route"), 0u);
  EXPECT_NE(picture().Find("map next"), nullptr);
}

INSTANTIATE_TEST_SUITE_P(MapView, OtherModes, ::testing::Values("halloween", "freedrive"));

TEST_F(MapView, ASceneWithoutThePanelDrawsNoMap) {
  const autoplay::Mode* parking = autoplay::FindMode("parking");
  ASSERT_NE(parking, nullptr);
  std::string error;
  ASSERT_TRUE(autoplay::StartLevel(engine(), *parking, 0, error)) << error;
  ASSERT_TRUE(PlayUntil([&] { return picture().Find("bus") != nullptr; }, 30));
  Tap(SDLK_m);
  Frames(2);
  for (const DrawCmd& d : picture()) EXPECT_FALSE(IsMap(d)) << d.label;
}

}  // namespace
}  // namespace frontend_test
