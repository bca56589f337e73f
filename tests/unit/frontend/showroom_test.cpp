// The window on the garage's showroom: a menu scene with no driving shows the model on the stand
// large, from the side, with windows and wheels in its own colour, in the part of the window the
// interface leaves free; the model shown changes with the one the garage shows.
#include <SDL.h>
#include <gtest/gtest.h>
#include "tests/support/game_world.h"

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "frontend/front_end.h"
#include "host/components.h"

namespace {

constexpr std::uint32_t kColours[6] = {0xf2c230, 0xd9412b, 0x2b7fd9, 0x2fae5a, 0xe8e8e8, 0x8a4fd1};

host::Color ColourOf(std::uint32_t rgb) {
  return {static_cast<float>((rgb >> 16) & 0xff) / 255.0f,
          static_cast<float>((rgb >> 8) & 0xff) / 255.0f, static_cast<float>(rgb & 0xff) / 255.0f,
          1};
}

class ShowroomWindow : public test_support::GameWorld {
 protected:
  void SetUp() override {
    GameWorld::SetUp();
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS), 0) << SDL_GetError();
  }
  void TearDown() override {
    front.reset();
    GameWorld::TearDown();
    SDL_Quit();
  }

  // The garage: the menu's plain camera, six models with bus 2 on the stand, a details panel
  // down the left, the buttons along the bottom and a backdrop behind all. With `road`, a road
  // too (a scene with driving in it). With `crowded`, the buttons leave only strips above and below
  // them.
  void Open(bool road, bool crowded = false) {
    Start({{"Menu",
            [this, road, crowded](runtime::World& w) {
              host::GameObject* cam = w.CreateObject("Main Camera", nullptr);
              cam->SetTag("MainCamera");
              cam->AddComponent<host::Camera>();
              host::GameObject* stand = w.CreateObject("Stand", nullptr);
              models.clear();
              for (int k = 0; k < 6; ++k) {
                host::GameObject* m = w.CreateObject("Bus" + std::to_string(k), stand);
                auto* r = m->AddComponent<host::Renderer>();
                r->shape = "bus";
                r->size = {2.6f, 3, 12};
                r->color = ColourOf(kColours[k]);
                m->SetActive(k == 2);
                models.push_back(m);
              }
              if (road) {
                auto* r = w.CreateObject("Road", nullptr)->AddComponent<host::Renderer>();
                r->shape = "road";
                r->size = {8, 0.1f, 100};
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
              widget("Buttons",
                     crowded ? host::Rect{400, 100, 880, 500} : host::Rect{400, 600, 880, 120});
            }}},
          0);
    std::string error;
    front = frontend::FrontEnd::Create(*engine, {}, error);
    ASSERT_TRUE(front) << error;
    front->Frame(kStep);
    front->Frame(kStep);
  }

  std::size_t CountFor(std::string_view label, host::GameObject* o) {
    std::size_t n = 0;
    for (const frontend::DrawCmd& c : front->drawList())
      n += c.label == label && c.object == o->id();
    return n;
  }

  host::ObjectId Object(const std::string& path) { return world->Find(path)->id(); }

  std::unique_ptr<frontend::FrontEnd> front;
  std::vector<host::GameObject*> models;
};

TEST_F(ShowroomWindow, TheModelOnTheStandIsDrawnLargeInTheFreeAreaAsABus) {
  Open(false);
  ASSERT_TRUE(front->worldView().inShowroom());
  // The backdrop covers nothing; the panel and the buttons leave the upper right free (the
  // strip above the panel is narrower).
  const frontend::Box free = front->interfaceView().FreeArea();
  EXPECT_FLOAT_EQ(free.x, 400);
  EXPECT_FLOAT_EQ(free.y, 0);
  EXPECT_FLOAT_EQ(free.w, 880);
  EXPECT_FLOAT_EQ(free.h, 600);

  const frontend::DrawCmd* body = front->drawList().Find("bus model", models[2]->id());
  ASSERT_NE(body, nullptr);
  EXPECT_EQ(body->color, frontend::RgbaOf(kColours[2]));
  // Large (most of the free width), centred in it, and long as a bus is long.
  EXPECT_GT(body->box.w, 0.7f * free.w);
  EXPECT_NEAR(body->box.x + body->box.w / 2, free.x + free.w / 2, 1);
  EXPECT_NEAR(body->box.y + body->box.h / 2, free.y + free.h / 2, 0.1f * free.h);
  EXPECT_NEAR(body->box.w / body->box.h, 4, 0.01);
  EXPECT_GE(CountFor("bus window", models[2]), 3u);
  EXPECT_EQ(CountFor("bus windscreen", models[2]), 1u);
  EXPECT_GE(CountFor("bus wheel", models[2]), 2u);
  // Over the interface's backdrop, under its panels.
  const frontend::DrawCmd* backdrop = front->drawList().Find("Image", Object("Canvas/Backdrop"));
  const frontend::DrawCmd* panel = front->drawList().Find("Image", Object("Canvas/Details"));
  ASSERT_NE(backdrop, nullptr);
  ASSERT_NE(panel, nullptr);
  EXPECT_LT(backdrop, body);
  EXPECT_GT(panel, body);
  for (int k : {0, 1, 3, 4, 5}) EXPECT_EQ(CountFor("bus model", models[k]), 0u) << "bus " << k;
}

TEST_F(ShowroomWindow, TheModelShownFollowsTheGarage) {
  Open(false);
  models[2]->SetActive(false);
  models[5]->SetActive(true);
  front->Frame(kStep);
  EXPECT_EQ(CountFor("bus model", models[2]), 0u);
  const frontend::DrawCmd* body = front->drawList().Find("bus model", models[5]->id());
  ASSERT_NE(body, nullptr);
  EXPECT_EQ(body->color, frontend::RgbaOf(kColours[5]));
}

TEST_F(ShowroomWindow, WithTooLittleRoomLeftTheModelStandsInTheMiddleOfTheWindow) {
  Open(false, true);
  const frontend::Box free = front->interfaceView().FreeArea();
  EXPECT_FLOAT_EQ(free.h, 120);
  const frontend::DrawCmd* body = front->drawList().Find("bus model", models[2]->id());
  ASSERT_NE(body, nullptr);
  EXPECT_NEAR(body->box.x + body->box.w / 2, 640, 1);
  EXPECT_NEAR(body->box.y + body->box.h / 2, 360, 0.1f * 720);
  EXPECT_GT(body->box.w, 0.7f * 1280);
}

TEST_F(ShowroomWindow, ASceneWithARoadIsNoShowroom) {
  Open(true);
  EXPECT_FALSE(front->worldView().inShowroom());
  EXPECT_EQ(front->drawList().Find("bus model"), nullptr);
}

}  // namespace
