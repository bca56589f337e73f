// The garage's showroom in the 3D view: the models the top-down view picks are drawn as buses in
// their colour on a turntable before a dark studio backdrop, in the part of the window the
// top-down view frames them in, and they turn with the menu's real time, even while the game's
// time stands still. The test runs itself
// again on a virtual display (xvfb-run, Mesa's software rasteriser) for the window's OpenGL.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "frontend/front_end.h"
#include "frontend/scene_3d.h"
#include "host/components.h"
#include "tests/support/game_world.h"
#include "tests/unit/frontend/virtual_display.h"

namespace {

using frontend_test::CommandRun;
using frontend_test::Difference;
using frontend_test::HaveXvfb;
using frontend_test::kVirtualDisplay;
using frontend_test::Picture;
using frontend_test::RunCommand;
namespace fs = std::filesystem;

// Set in the run on the virtual display.
constexpr const char* kOnDisplay = "BUSGAME_SHOWROOM_3D_ON_DISPLAY";

int Part(int c, int shift) {
  return (c >> shift) & 0xff;
}

struct Area {
  int x0, y0, x1, y1;
};

// The share of a box's pixels of the chosen model's blue (#2b7fd9, lit brighter or darker: blue
// well over red and over green).
double ShareBlue(const Picture& p, Area a) {
  int blue = 0, all = 0;
  for (int y = a.y0; y < a.y1; ++y)
    for (int x = a.x0; x < a.x1; ++x, ++all) {
      const int c = p.at(x, y);
      blue += Part(c, 0) > Part(c, 16) + 70 && Part(c, 0) > Part(c, 8) + 30;
    }
  return static_cast<double>(blue) / all;
}
double ShareChanged(const Picture& a, const Picture& b, Area r) {
  int changed = 0, all = 0;
  for (int y = r.y0; y < r.y1; ++y)
    for (int x = r.x0; x < r.x1; ++x, ++all) changed += Difference(a.at(x, y), b.at(x, y)) > 30;
  return static_cast<double>(changed) / all;
}

constexpr std::uint32_t kColours[6] = {0xf2c230, 0xd9412b, 0x2b7fd9, 0x2fae5a, 0xe8e8e8, 0x8a4fd1};

host::Color ColourOf(std::uint32_t rgb) {
  return {static_cast<float>((rgb >> 16) & 0xff) / 255.0f,
          static_cast<float>((rgb >> 8) & 0xff) / 255.0f, static_cast<float>(rgb & 0xff) / 255.0f,
          1};
}

class Showroom3d : public test_support::GameWorld {
 protected:
  void SetUp() override {
    GameWorld::SetUp();
    if (!std::getenv(kOnDisplay)) return;
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS), 0) << SDL_GetError();
    dir = fs::temp_directory_path() / ("busgame_showroom3d_" + std::to_string(::getpid()));
    fs::create_directories(dir);
  }
  void TearDown() override {
    front.reset();
    GameWorld::TearDown();
    if (!std::getenv(kOnDisplay)) return;
    SDL_Quit();
    fs::remove_all(dir);
  }

  // The garage: the menu's plain camera, six models with the blue one (bus 2) on the stand, a
  // backdrop behind all, a details panel down the left and the buttons along the bottom.
  void OpenGarage() {
    Start({{"Menu",
            [](runtime::World& w) {
              host::GameObject* cam = w.CreateObject("Main Camera", nullptr);
              cam->SetTag("MainCamera");
              cam->AddComponent<host::Camera>();
              host::GameObject* stand = w.CreateObject("Stand", nullptr);
              for (int k = 0; k < 6; ++k) {
                host::GameObject* m = w.CreateObject("Bus" + std::to_string(k), stand);
                auto* r = m->AddComponent<host::Renderer>();
                r->shape = "bus";
                r->size = {2.6f, 3, 12};
                r->color = ColourOf(kColours[k]);
                m->SetActive(k == 2);
              }
              host::GameObject* canvas = w.CreateObject("Canvas", nullptr);
              canvas->AddComponent<host::Canvas>();
              auto widget = [&](const char* name, host::Rect rect) {
                auto* i = w.CreateObject(name, canvas)->AddComponent<host::Image>();
                i->rect = rect;
                i->color = ColourOf(0x334455);
              };
              widget("Backdrop", {0, 0, 1280, 720});
              widget("Details", {0, 80, 400, 640});
              widget("Buttons", {400, 600, 880, 120});
            }}},
          0);
  }

  // A picture of the next frame of a front end with this view.
  Picture Shoot(const std::string& name) {
    const fs::path file = dir / (name + ".png");
    front->RequestScreenshot(file);
    front->Frame(kStep);
    EXPECT_TRUE(front->screenshotSaved()) << front->screenshotError();
    return Picture(file);
  }

  void Open(const std::string& view) {
    frontend::FrontEndOptions options;
    options.view = view;
    std::string error;
    front = frontend::FrontEnd::Create(*engine, options, error);
    ASSERT_TRUE(front) << error;
  }

  fs::path dir;
  std::unique_ptr<frontend::FrontEnd> front;
};

TEST_F(Showroom3d, TheChosenModelTurnsInItsColourOnATurntableInTheFreeArea) {
  if (!std::getenv(kOnDisplay)) {
    if (!HaveXvfb()) GTEST_SKIP() << "no virtual display here";
    const CommandRun run = RunCommand(
        std::string("env ") + kOnDisplay + "=1 " + kVirtualDisplay,
        fs::read_symlink("/proc/self/exe").string(),
        "--gtest_filter=Showroom3d.TheChosenModelTurnsInItsColourOnATurntableInTheFreeArea");
    EXPECT_EQ(run.code, 0) << run.output;
    EXPECT_NE(run.output.find("[  PASSED  ] 1 test"), std::string::npos) << run.output;
    return;
  }

  OpenGarage();
  // The game's time stands still (as a menu may have it): the turntable turns with the real time.
  world->SetTimeScale(0);
  Open("3d");
  ASSERT_NE(front->scene3d(), nullptr) << front->viewLine();
  front->Frame(kStep);
  const Picture gl = Shoot("3d");
  ASSERT_TRUE(front->worldView().inShowroom());
  ASSERT_EQ(front->worldView().showroomModels().size(), 1u);
  EXPECT_EQ(front->scene3d()->framesDrawn(), 2);
  // The free area right of the details and over the buttons.
  const frontend::Box frame = front->worldView().showroomFrame();
  EXPECT_EQ(frame.x, 400);
  EXPECT_EQ(frame.y, 0);
  EXPECT_EQ(frame.w, 880);
  EXPECT_EQ(frame.h, 600);
  for (int i = 0; i < 59; ++i) front->Frame(kStep);
  const Picture later = Shoot("3d-later");
  front.reset();
  Open("2d");
  const Picture flat = Shoot("2d");
  ASSERT_TRUE(gl.pixels && later.pixels && flat.pixels);

  const Area showroom{400, 0, 1280, 600}, details{0, 80, 400, 720};
  // The model in its blue in both views, the 3D one another picture; none of it over the details.
  EXPECT_GT(ShareBlue(gl, showroom), 0.08);
  EXPECT_GT(ShareBlue(flat, showroom), 0.08);
  EXPECT_LT(ShareBlue(gl, details), 0.01);
  EXPECT_GT(ShareChanged(gl, flat, showroom), 0.15);
  // The studio's backdrop is dark in the corners of the free area.
  for (const auto& [x, y] : {std::pair{410, 10}, std::pair{1270, 10}}) {
    const int c = gl.at(x, y);
    EXPECT_LT(Part(c, 16) + Part(c, 8) + Part(c, 0), 3 * 90) << std::hex << c;
  }
  // A second later the model has turned: another picture in the showroom, the details and the
  // buttons as they were.
  EXPECT_GT(ShareChanged(gl, later, showroom), 0.03);
  EXPECT_LT(ShareChanged(gl, later, details), 0.001);
  EXPECT_LT(ShareChanged(gl, later, {400, 600, 1280, 720}), 0.001);
}

}  // namespace
