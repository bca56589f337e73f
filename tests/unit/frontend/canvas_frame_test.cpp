// The interface's 1280 x 720 layout in a window of any size: scaled uniformly, centred between
// bars, and the window's points (mouse, touch) mapped back onto the layout.
#include <gtest/gtest.h>

#include <vector>

#include "frontend/interface_view.h"
#include "tests/unit/frontend/front_end_fixture.h"

namespace frontend {
namespace {

TEST(CanvasFrame, FitsTheLayoutBetweenBarsAndMapsPointsBack) {
  struct Case {
    const char* what;
    float w, h;
    float scale, x, y;
    Point window;  // a window point
    Point canvas;  // where it lies on the layout
  };
  const std::vector<Case> cases{
      {"the layout's own size", 1280, 720, 1, 0, 0, {640, 360}, {640, 360}},
      {"full HD: one and a half times", 1920, 1080, 1.5f, 0, 0, {1920, 0}, {1280, 0}},
      {"square: bars above and below", 1000, 1000, 0.78125f, 0, 218.75f, {500, 218.75f}, {640, 0}},
      {"a point on the top bar is above the layout",
       1000,
       1000,
       0.78125f,
       0,
       218.75f,
       {0, 100},
       {0, -152}},
      {"wide: bars left and right", 2560, 720, 1, 640, 0, {640, 720}, {0, 720}},
      {"a point on the right bar is past the layout", 2560, 720, 1, 640, 0, {2000, 10}, {1360, 10}},
      {"small window", 640, 480, 0.5f, 0, 60, {320, 240}, {640, 360}},
  };
  for (const Case& c : cases) {
    const CanvasFrame f = CanvasFrame::Fit(c.w, c.h);
    EXPECT_FLOAT_EQ(f.scale, c.scale) << c.what;
    EXPECT_FLOAT_EQ(f.x, c.x) << c.what;
    EXPECT_FLOAT_EQ(f.y, c.y) << c.what;
    const Point p = f.ToCanvas(c.window.x, c.window.y);
    EXPECT_NEAR(p.x, c.canvas.x, 1e-3f) << c.what;
    EXPECT_NEAR(p.y, c.canvas.y, 1e-3f) << c.what;
    // And a widget there is drawn under that window point.
    const Box b = f.ToWindow({c.canvas.x, c.canvas.y, 10, 10});
    EXPECT_NEAR(b.x, c.window.x, 1e-3f) << c.what;
    EXPECT_NEAR(b.y, c.window.y, 1e-3f) << c.what;
    EXPECT_NEAR(b.w, 10 * c.scale, 1e-3f) << c.what;
  }
}

TEST(CanvasFrame, WindowPointsBecomePicturePixels) {
  struct Case {
    int ww, wh, pw, ph;
    Point in, out;
  };
  const std::vector<Case> cases{
      {1280, 720, 1280, 720, {100, 200}, {100, 200}},
      {1280, 720, 2560, 1440, {100, 200}, {200, 400}},  // a high-density screen
      {1600, 900, 1920, 1080, {800, 450}, {960, 540}},  // a scaled desktop
      {0, 0, 1280, 720, {5, 6}, {5, 6}},                // no size known yet: left as it is
  };
  for (const Case& c : cases) {
    const Point p = WindowToPicture(c.in.x, c.in.y, c.ww, c.wh, c.pw, c.ph);
    EXPECT_FLOAT_EQ(p.x, c.out.x) << c.ww << "x" << c.wh << " -> " << c.pw << "x" << c.ph;
    EXPECT_FLOAT_EQ(p.y, c.out.y) << c.ww << "x" << c.wh << " -> " << c.pw << "x" << c.ph;
  }
}

}  // namespace
}  // namespace frontend

namespace frontend_test {
namespace {

// The window made larger while the first level waits for its engine: the interface grows with
// it and a click where the engine control now shows starts the engine.
class ResizedWindow : public FrontEndTest {};

TEST_F(ResizedWindow, TheInterfaceScalesAndAClickFindsItsButton) {
  StartCareerLevel(0);
  ASSERT_TRUE(PlayUntil([&] { return Spot("Canvas/HUD/Engine") != nullptr; }, 40));
  const frontend::Box small = Spot("Canvas/HUD/Engine")->box;
  SDL_SetWindowSize(front().window(), 1920, 1200);
  Frames(1);
  const frontend::CanvasFrame f = front().canvasFrame();
  EXPECT_FLOAT_EQ(f.scale, 1.5f);
  EXPECT_FLOAT_EQ(f.y, 60) << "the bars above and below the layout";
  const frontend::Box big = Spot("Canvas/HUD/Engine")->box;
  EXPECT_FLOAT_EQ(big.x, small.x * 1.5f);
  EXPECT_FLOAT_EQ(big.y, small.y * 1.5f + 60);
  EXPECT_FLOAT_EQ(big.w, small.w * 1.5f);
  // Where the control stood in the small window is now another place.
  Click(small.x + small.w / 2, small.y + small.h / 2);
  Frames(1);
  ASSERT_NE(Spot("Canvas/HUD/Engine"), nullptr)
      << "a click off the grown control started the engine";
  ClickOn(*Spot("Canvas/HUD/Engine"));
  Frames(1);
  EXPECT_EQ(Spot("Canvas/HUD/Engine"), nullptr) << "a click on the grown control did not start it";
}

}  // namespace
}  // namespace frontend_test
