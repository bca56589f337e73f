// `busgame play --view 3d`: on a virtual display with Mesa's software rasteriser the level is
// drawn in 3D from the driving camera (the bus and the buildings stand out of the sky and the
// ground) with the interface over it as the top-down view has it, and a stop scene's camera shows
// another picture; without OpenGL (SDL's dummy driver) the top-down view runs, says so in one line
// and draws exactly what `--view 2d` draws.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <initializer_list>
#include <string>

#include "tests/unit/frontend/virtual_display.h"

namespace frontend_test {
namespace {

int Red(int c) {
  return (c >> 16) & 0xff;
}
int Green(int c) {
  return (c >> 8) & 0xff;
}
int Blue(int c) {
  return c & 0xff;
}
// The share of the pixels of a box of one picture far (more than `by`) from each of the colours
// given, or from the same pixels of another picture.
double ShareOtherThan(const Picture& p, int x0, int y0, int x1, int y1,
                      std::initializer_list<int> colours, int by) {
  int far = 0, all = 0;
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x, ++all) {
      bool other = true;
      for (int c : colours) other = other && Difference(p.at(x, y), c) > by;
      far += other;
    }
  return static_cast<double>(far) / all;
}
double ShareChanged(const Picture& a, const Picture& b, int x0, int y0, int x1, int y1, int by) {
  int changed = 0, all = 0;
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x, ++all) changed += Difference(a.at(x, y), b.at(x, y)) > by;
  return static_cast<double>(changed) / all;
}

std::filesystem::path Folder(const std::string& name) {
  auto dir = std::filesystem::temp_directory_path() /
             ("busgame_3d_" + name + "_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  return dir;
}

TEST(View3d, WithoutOpenGLTheTopDownViewRunsAndSaysWhy) {
  auto dir = Folder("fallback");
  CommandRun three =
      Busgame("env SDL_VIDEODRIVER=dummy",
              "play --view 3d --level 0 --frames 600 --screenshot " + (dir / "3d.png").string());
  ASSERT_EQ(three.code, 0) << three.output;
  CommandRun two =
      Busgame("env SDL_VIDEODRIVER=dummy",
              "play --view 2d --level 0 --frames 600 --screenshot " + (dir / "2d.png").string());
  ASSERT_EQ(two.code, 0) << two.output;
  EXPECT_NE(three.output.find("busgame play: top-down view: the 3D view needs OpenGL 3.3 ("),
            std::string::npos)
      << three.output;
  EXPECT_NE(two.output.find("busgame play: top-down view (--view 2d)\n"), std::string::npos)
      << two.output;
  Picture a(dir / "3d.png"), b(dir / "2d.png");
  ASSERT_TRUE(a.pixels && b.pixels);
  ASSERT_EQ(a.w * a.h, b.w * b.h);
  EXPECT_EQ(std::memcmp(a.pixels.get(), b.pixels.get(), static_cast<std::size_t>(a.w * a.h * 3)),
            0);
  std::filesystem::remove_all(dir);
}

// Level 0 a few seconds in, its first lesson up and the world shaded under it: the bus from behind
// in its garage yellow, the ground green round the road, a building with rows of windows on the
// right, the sky above.
TEST(View3d, TheDrivingCameraShowsTheBusAndABuilding) {
  if (!HaveXvfb()) GTEST_SKIP() << "no virtual display here";
  auto dir = Folder("shot");
  const auto png = dir / "driving.png";
  CommandRun r = Busgame(kVirtualDisplay,
                         "play --view 3d --level 0 --frames 600 --screenshot " + png.string());
  ASSERT_EQ(r.code, 0) << r.output;
  ASSERT_NE(r.output.find("busgame play: 3D view on OpenGL "), std::string::npos) << r.output;
  Picture p(png);
  ASSERT_TRUE(p.pixels);
  ASSERT_EQ(p.w, 1280);
  ASSERT_EQ(p.h, 720);
  const int sky = p.at(640, 165), ground = p.at(60, 300), bus = p.at(640, 560);
  EXPECT_GT(Blue(sky), Red(sky)) << std::hex << sky;
  EXPECT_GT(Green(ground), Red(ground)) << std::hex << ground;
  EXPECT_GT(Green(ground), Blue(ground)) << std::hex << ground;
  // Yellow, not the sky, the ground or the road.
  EXPECT_GT(Red(bus), Blue(bus) + 30) << std::hex << bus;
  EXPECT_GT(Green(bus), Blue(bus) + 20) << std::hex << bus;
  EXPECT_GT(Difference(bus, sky), 40) << std::hex << bus;
  EXPECT_GT(Difference(bus, ground), 40) << std::hex << bus;
  // The building's wall and windows fill the right of the picture (all of it dimmed by the
  // lesson's shade, the sky and the ground as much).
  EXPECT_GT(ShareOtherThan(p, 900, 330, 1060, 470, {sky, ground}, 15), 0.8);
  // Its rows of windows: dark and light in turn down the wall.
  int edges = 0;
  for (int y = 170; y < 470; ++y) edges += Difference(p.at(1000, y), p.at(1000, y + 1)) > 12;
  EXPECT_GE(edges, 6);
  std::filesystem::remove_all(dir);
}

// The share of a picture's area that is the bus's yellow (red and green well over blue).
double ShareYellow(const Picture& p, int x0, int y0, int x1, int y1) {
  int yellow = 0, all = 0;
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x, ++all) {
      const int c = p.at(x, y);
      yellow += Red(c) > Blue(c) + 60 && Green(c) > Blue(c) + 30;
    }
  return all ? static_cast<double>(yellow) / all : 0;
}

// The demonstration of level 0: while driving the picture is the driving camera's, from behind
// the bus; at the first stop the bus's own scene camera shows it from beside, another picture,
// with the scene's caption over it.
TEST(View3d, AStopScenesCameraChangesThePicture) {
  if (!HaveXvfb()) GTEST_SKIP() << "no virtual display here";
  auto dir = Folder("demo");
  CommandRun r = Busgame(kVirtualDisplay, "play --view 3d --demo " + dir.string() + " --level 0");
  ASSERT_EQ(r.code, 0) << r.output;
  Picture driving(dir / "2-driving.png"), stop(dir / "3-stop-scene.png");
  ASSERT_TRUE(driving.pixels && stop.pixels) << r.output;
  const int sky = driving.at(640, 60);
  EXPECT_GT(Blue(sky), Red(sky) + 40) << std::hex << sky;
  // Driving: the bus from behind in the middle, sky above the interface.
  const int bus = driving.at(640, 540);
  EXPECT_GT(Red(bus), Blue(bus) + 60) << std::hex << bus;
  EXPECT_LT(ShareOtherThan(driving, 400, 40, 880, 150, {sky}, 30), 0.05);
  // The stop scene: the bus fills another part of the picture, seen from its side.
  EXPECT_GT(ShareYellow(stop, 0, 40, 1280, 720), 0.05);
  EXPECT_GT(ShareYellow(stop, 0, 40, 400, 720), 3 * ShareYellow(driving, 0, 40, 400, 720));
  EXPECT_GT(ShareChanged(driving, stop, 0, 300, 1280, 720, 30), 0.3);
  std::filesystem::remove_all(dir);
}

// The same frame of level 0 in 3D (the OpenGL window) and from above (the software renderer):
// the interface stands over the 3D picture where it stands over the top-down one, its opaque
// buttons in their own colours and its words in the same type, and the 3D picture shows round
// them (the sky beside the Info button, where the top-down view has a building).
TEST(View3d, TheInterfaceIsDrawnOverThe3DPicture) {
  if (!HaveXvfb()) GTEST_SKIP() << "no virtual display here";
  auto dir = Folder("interface");
  CommandRun three =
      Busgame(kVirtualDisplay,
              "play --view 3d --level 0 --frames 600 --screenshot " + (dir / "3d.png").string());
  ASSERT_EQ(three.code, 0) << three.output;
  ASSERT_NE(three.output.find("busgame play: 3D view on OpenGL "), std::string::npos)
      << three.output;
  CommandRun two =
      Busgame("env SDL_VIDEODRIVER=dummy",
              "play --view 2d --level 0 --frames 600 --screenshot " + (dir / "2d.png").string());
  ASSERT_EQ(two.code, 0) << two.output;
  Picture gl(dir / "3d.png"), flat(dir / "2d.png");
  ASSERT_TRUE(gl.pixels && flat.pixels);
  ASSERT_EQ(gl.w, flat.w);
  ASSERT_EQ(gl.h, flat.h);
  struct Area {
    const char* what;
    int x0, y0, x1, y1;
  };
  // Strips of the opaque buttons clear of their words, and the advert banner.
  for (const Area& a :
       {Area{"Info, above its word", 234, 173, 345, 184},
        Area{"Info, below its word", 234, 212, 345, 221},
        Area{"Pause, above its word", 1144, 173, 1256, 183},
        Area{"Skip, below its word", 564, 685, 716, 697}, Area{"the banner", 10, 10, 1270, 60}}) {
    SCOPED_TRACE(a.what);
    EXPECT_LT(ShareChanged(gl, flat, a.x0, a.y0, a.x1, a.y1, 8), 0.03);
  }
  // The words: as many light pixels of "Pause" and "Info" in both.
  auto light = [](const Picture& p, int x0, int y0, int x1, int y1) {
    int n = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) n += Red(p.at(x, y)) + Green(p.at(x, y)) > 120;
    return n;
  };
  for (const Area& a : {Area{"Pause", 1144, 184, 1256, 211}, Area{"Info", 234, 184, 345, 211}}) {
    SCOPED_TRACE(a.what);
    const int inGl = light(gl, a.x0, a.y0, a.x1, a.y1),
              inFlat = light(flat, a.x0, a.y0, a.x1, a.y1);
    EXPECT_GT(inFlat, 40);
    EXPECT_GT(inGl, inFlat * 8 / 10);
    EXPECT_LT(inGl, inFlat * 12 / 10);
  }
  // Under and round the interface, the 3D picture: the sky beside the Info button.
  const int sky = gl.at(400, 200);
  EXPECT_GT(Blue(sky), Red(sky) + 15) << std::hex << sky;
  EXPECT_GT(ShareChanged(gl, flat, 360, 170, 640, 230, 30), 0.8);
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace frontend_test
