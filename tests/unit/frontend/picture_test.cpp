// What the window shows outside a level: the start-up interface drawn from its canvas, the
// simulated adverts as a phone shows them, and `busgame play` writing a screenshot without a
// display or saying in one line that there is none.
#include <stb_image.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "runtime/services/services.h"
#include "services/admob_manager.h"
#include "tests/unit/frontend/front_end_fixture.h"
#include "tests/unit/frontend/virtual_display.h"

namespace frontend_test {
namespace {

TEST_F(FrontEndTest, StartupCanvasIsDrawnAtItsPlaces) {
  Frames(2);
  EXPECT_EQ(TextShown("Canvas/Title"), "City Bus");
  host::GameObject* title = world().Find("Canvas/Title");
  const frontend::DrawCmd* text = picture().Find("Text", title->id());
  ASSERT_NE(text, nullptr);
  // The canvas's 1280 x 720 units are the window's pixels at the default size.
  EXPECT_FLOAT_EQ(text->box.x, 340);
  EXPECT_FLOAT_EQ(text->box.w, 600);
  EXPECT_FLOAT_EQ(text->size, 72);
  const frontend::DrawCmd* back = picture().Find("Image", world().Find("Canvas/Background")->id());
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->color, frontend::RgbaOf(0x1d2a44));
  // On a fresh store the privacy panel asks for consent, its accept button at its place.
  host::GameObject* accept = world().Find("Canvas/PrivacyPanel/Accept");
  ASSERT_NE(accept, nullptr);
  const frontend::DrawCmd* button = picture().Find("Image", accept->id());
  ASSERT_NE(button, nullptr);
  EXPECT_FLOAT_EQ(button->box.x, 370);
  EXPECT_FLOAT_EQ(button->box.y, 420);
}

TEST_F(FrontEndTest, RewardedVideoCountsDownThenEarnsTheReward) {
  ASSERT_TRUE(PlayUntil([] { return services::AdmobManager::Instance.get() != nullptr; }, 5));
  services::AdmobManager& ads = *services::AdmobManager::Instance;
  ads.RequestRewarded();
  ASSERT_TRUE(PlayUntil([&] { return ads.IsRewardLoaded; }, 10));
  ads.ShowRewardedAd();
  ASSERT_TRUE(PlayUntil([&] { return picture().Find("full-screen advert") != nullptr; }, 2));
  auto rewards = [&] {
    int n = 0;
    for (const runtime::AdActivity& a : engine().services().ads().activity())
      n += a.what == "reward";
    return n;
  };
  Frames(270);  // 4.5 s
  EXPECT_EQ(rewards(), 0) << "rewarded before the video ended";
  EXPECT_EQ(picture().Find("advert countdown")->text, "Reward in 1 s");
  Frames(35);
  EXPECT_EQ(rewards(), 1);
  // The player closes it with a click on its close button.
  const frontend::DrawCmd* close = picture().Find("advert close");
  ASSERT_NE(close, nullptr);
  Click(close->box.x + 5, close->box.y + 5);
  Frames(2);
  EXPECT_EQ(picture().Find("full-screen advert"), nullptr);
  EXPECT_EQ(rewards(), 1);
}

// ------------------------------------------------------------------------------ the command

TEST(PlayCommand, ScreenshotWithoutADisplayShowsTheStartup) {
  auto dir =
      std::filesystem::temp_directory_path() / ("busgame_shot_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  auto png = dir / "startup.png";
  CommandRun r = Busgame("env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER",
                         "play --screenshot " + png.string() + " --frames 20");
  ASSERT_EQ(r.code, 0) << r.output;
  int w = 0, h = 0, n = 0;
  unsigned char* pixels = stbi_load(png.c_str(), &w, &h, &n, 3);
  ASSERT_NE(pixels, nullptr);
  ASSERT_EQ(w, 1280);
  ASSERT_EQ(h, 720);
  auto at = [&](int x, int y) {
    const unsigned char* p = pixels + (static_cast<std::size_t>(y) * w + x) * 3;
    return (p[0] << 16) | (p[1] << 8) | p[2];
  };
  // The background beside the privacy panel a fresh store shows, and its accept button.
  EXPECT_EQ(at(100, 650), 0x1d2a44);
  EXPECT_EQ(at(300, 540), 0x0d1526);
  int green = 0;
  for (int y = 420; y < 490; ++y)
    for (int x = 370; x < 590; ++x) green += at(x, y) == 0x2f7d32;
  EXPECT_GT(green, 5000);
  stbi_image_free(pixels);
  std::filesystem::remove_all(dir);
}

TEST(PlayCommand, WithoutADisplaySaysSoInOneLine) {
  CommandRun r = Busgame("env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER", "play");
  EXPECT_EQ(r.code, 1);
  EXPECT_NE(r.output.find("xvfb-run"), std::string::npos) << r.output;
  EXPECT_EQ(r.output.find('\n'), r.output.size() - 1) << r.output;
}

TEST(PlayCommand, RefusesABadKeyScript) {
  auto script =
      std::filesystem::temp_directory_path() / ("busgame_keys_" + std::to_string(::getpid()));
  std::ofstream(script) << "10 down Up\n20 jump Up\n";
  CommandRun r = Busgame("env SDL_VIDEODRIVER=dummy",
                         "play --screenshot /dev/null --frames 1 --keys " + script.string());
  std::filesystem::remove(script);
  EXPECT_EQ(r.code, 2);
  EXPECT_NE(r.output.find("line 2: \"jump\""), std::string::npos) << r.output;
}

TEST(PlayCommand, DemonstrationPicturesTheKeyMomentsOfALevel) {
  auto dir =
      std::filesystem::temp_directory_path() / ("busgame_demo_" + std::to_string(::getpid()));
  CommandRun r = Busgame("env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER",
                         "play --demo " + dir.string() + " --level 0");
  EXPECT_EQ(r.code, 0) << r.output;
  for (const char* picture :
       {"1-intro.png", "2-driving.png", "3-stop-scene.png", "5-level-complete.png"})
    EXPECT_TRUE(std::filesystem::is_regular_file(dir / picture)) << picture << "\n" << r.output;
  EXPECT_NE(r.output.find("level 0: completed"), std::string::npos) << r.output;
  std::filesystem::remove_all(dir);
}

// The mode named by --demo-mode: every moment of its row is pictured (Halloween level 1 has the
// fuel stop and the drop-off).
TEST(PlayCommand, DemonstrationPicturesTheMomentsOfTheModeNamed) {
  auto dir =
      std::filesystem::temp_directory_path() / ("busgame_demo_h_" + std::to_string(::getpid()));
  CommandRun r = Busgame("env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER",
                         "play --demo " + dir.string() + " --demo-mode halloween --level 1");
  EXPECT_EQ(r.code, 0) << r.output;
  for (const char* picture : {"1-intro.png", "2-driving.png", "3-stop-scene.png",
                              "4-fuel-dialogue.png", "5-level-complete.png"})
    EXPECT_TRUE(std::filesystem::is_regular_file(dir / picture)) << picture << "\n" << r.output;
  EXPECT_NE(r.output.find("5 pictures of halloween level 1"), std::string::npos) << r.output;
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace frontend_test
