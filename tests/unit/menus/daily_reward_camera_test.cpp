// The camera the calendar popup's canvas renders through: a claim puts the canvas on the popup's
// own camera (so the effects that camera sees show over the popup), and the popup's close control
// puts it back to overlay rendering with no camera at all.
#include <gtest/gtest.h>
#include "tests/support/game_world.h"

#include "foundation/prefs_keys.h"
#include "host/components.h"
#include "menus/energy.h"
#include "runtime/world.h"

namespace {

class DailyRewardCamera : public test_support::GameWorld {
 protected:
  void SetUp() override {
    GameWorld::SetUp();
    Start({{"MainMenu", [this](runtime::World& w) {
              host::GameObject* root = w.CreateObject("Canvas", nullptr);
              canvas = root->AddComponent<host::Canvas>();
              popup = w.CreateObject("DailyCalendar", root);
              popup->SetActive(false);
              energy = popup->AddComponent<menus::Energy>();
              auto text = [&](const char* name) {
                return w.CreateObject(name, popup)->AddComponent<host::Text>();
              };
              energy->energytext = text("Energy");
              energy->timertext = text("Timer");
              energy->Coins = text("Coins");
              energy->rewardText = text("Message");
              host::GameObject* granted = w.CreateObject("RewardGranted", popup);
              granted->SetActive(false);
              energy->RewardGranted = granted;
              energy->CloseButton = w.CreateObject("Close", popup);
              energy->cam = w.CreateObject("PopupCam", nullptr)->AddComponent<host::Camera>();
              other = w.CreateObject("OtherCam", nullptr)->AddComponent<host::Camera>();
            }}});
    // Opened once the menu runs, as the scene's control does.
    popup->SetActive(true);
    Frames(1);
  }

  host::Canvas* canvas = nullptr;
  host::GameObject* popup = nullptr;
  host::Camera* other = nullptr;
  menus::Energy* energy = nullptr;
};

TEST_F(DailyRewardCamera, AClaimRendersThroughThePopupsCameraAndClosingDropsIt) {
  ASSERT_EQ(prefs.GetInt(keys::rewardReady), 1);
  // Another screen left the canvas on a camera of its own.
  canvas->mode = host::CanvasMode::Camera;
  canvas->worldCamera = other;

  energy->UseEnergy();
  EXPECT_EQ(canvas->mode, host::CanvasMode::Camera);
  EXPECT_EQ(canvas->worldCamera.get(), energy->cam.get());

  energy->changeCanvas();
  EXPECT_EQ(canvas->mode, host::CanvasMode::Overlay);
  EXPECT_EQ(canvas->worldCamera.get(), nullptr);
}

}  // namespace
