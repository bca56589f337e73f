// The window front end on a mode that is not the career (the yard): what it knows of the mode's
// driving comes from what the mode published to the host. The player's pedals work while the
// mode's controls are shown and are let go when they are hidden; with the mode's driving camera
// hidden another camera frames a stop scene, never the mode's overview camera.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "frontend/front_end.h"
#include "host/driving.h"
#include "host/vehicle.h"
#include "runtime/engine.h"
#include "tests/unit/autoplay/yard_mode.h"

namespace {

constexpr double kStep = frontend::FrontEnd::kFrameStep;

class YardFrontEnd : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS), 0) << SDL_GetError();
    content_ = yard::WriteContent("front");
    engine_ = yard::MakeEngine(content_);
    ASSERT_TRUE(engine_);
    std::string error;
    front_ = frontend::FrontEnd::Create(*engine_, {}, error);
    ASSERT_TRUE(front_) << error;
    engine_->Launch();
    ASSERT_TRUE(autoplay::StartLevel(*engine_, yard::Row(), 0, error)) << error;
    Frames(2);
    ASSERT_TRUE(yard::YardMaster::Instance);
    yard::YardMaster::Instance->Begin();
  }
  void TearDown() override {
    front_.reset();
    engine_.reset();
    SDL_Quit();
    std::filesystem::remove_all(content_);
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) front_->Frame(kStep);
  }
  void Key(SDL_Keycode key, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.keysym.sym = key;
    front_->HandleEvent(e);
  }
  host::VehicleController& Bus() { return *host::vehicles::FindVehicle(); }

  std::filesystem::path content_;
  std::unique_ptr<runtime::Engine> engine_;
  std::unique_ptr<frontend::FrontEnd> front_;
};

TEST_F(YardFrontEnd, PedalsWorkWhileTheModesControlsAreShown) {
  ASSERT_TRUE(host::driving::DrivingControlsShown());
  Key(SDLK_UP, true);
  Frames(60);
  EXPECT_GT(front_->lastInput().throttle, 0);
  EXPECT_EQ(Bus().throttle, front_->lastInput().throttle);
  EXPECT_GT(Bus().speedKmh(), 5);

  // The mode hides its controls (a stop scene of its own): the pedals are let go at once.
  yard::YardMaster::Instance->Controls->SetActive(false);
  Frames(1);
  EXPECT_FALSE(host::driving::DrivingControlsShown());
  EXPECT_EQ(front_->lastInput().throttle, 0);
  EXPECT_EQ(Bus().throttle, 0);
  Frames(30);
  EXPECT_EQ(Bus().throttle, 0) << "the held key drove the bus with the controls hidden";

  yard::YardMaster::Instance->Controls->SetActive(true);
  Frames(2);
  EXPECT_GT(Bus().throttle, 0);
}

TEST_F(YardFrontEnd, TheModesCamerasFrameTheView) {
  yard::YardMaster& m = *yard::YardMaster::Instance;
  EXPECT_EQ(host::driving::DriveCamera(), m.DriveCam.get());
  EXPECT_TRUE(host::driving::IsOverviewCamera(*m.Overview));
  Frames(1);
  EXPECT_FALSE(front_->worldView().inStopScene());

  // Only the overview camera is left: it frames no scene.
  m.DriveCam->SetActive(false);
  Frames(1);
  EXPECT_FALSE(front_->worldView().inStopScene()) << "the overview camera framed as a stop scene";

  host::GameObject& stop = *m.DriveCam->parent()->child(2);
  ASSERT_EQ(stop.name(), "Stop");
  stop.SetActive(true);
  Frames(1);
  ASSERT_TRUE(front_->worldView().inStopScene());
  EXPECT_EQ(front_->worldView().stopCamera(), stop.id());
  EXPECT_EQ(front_->worldView().stopSceneCaption(), "Stop scene: Stop");

  m.DriveCam->SetActive(true);
  Frames(1);
  EXPECT_FALSE(front_->worldView().inStopScene());
}

TEST_F(YardFrontEnd, WhatTheModePublishedGoesWithIt) {
  yard::YardMaster::Instance->Controls->SetActive(false);
  Frames(1);
  ASSERT_FALSE(host::driving::DrivingControlsShown());
  engine_->world().Destroy(&yard::YardMaster::Instance->gameObject(), 0);
  Frames(1);
  EXPECT_FALSE(yard::YardMaster::Instance);
  EXPECT_EQ(host::driving::DriveCamera(), nullptr);
  EXPECT_TRUE(host::driving::DrivingControlsShown());
}

}  // namespace
