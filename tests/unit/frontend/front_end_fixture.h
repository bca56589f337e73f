// The window game on SDL's dummy video driver (no display needed), playing the game's own
// content on a fresh save store: a player's keys and clicks go in as SDL events, and what the
// player saw comes back as the front end's draw list.
#pragma once

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>

#include "autoplay/modes.h"
#include "frontend/front_end.h"
#include "game/register_game.h"
#include "runtime/engine.h"

namespace frontend_test {

class FrontEndTest : public ::testing::Test {
 protected:
  static constexpr double kStep = frontend::FrontEnd::kFrameStep;

  void SetUp() override {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS), 0) << SDL_GetError();
    game::RegisterGameClasses();
    runtime::EngineOptions o;
    o.contentDir = BUSGAME_SOURCE_CONTENT;
    std::string error;
    engine_ = runtime::Engine::Create(std::move(o), error);
    ASSERT_TRUE(engine_) << error;
    front_ = frontend::FrontEnd::Create(*engine_, {}, error);
    ASSERT_TRUE(front_) << error;
    engine_->Launch();
  }

  void TearDown() override {
    front_.reset();
    engine_.reset();
    SDL_Quit();
  }

  runtime::World& world() { return engine_->world(); }
  runtime::Engine& engine() { return *engine_; }
  frontend::FrontEnd& front() { return *front_; }
  const frontend::DrawList& picture() { return front_->drawList(); }

  void Frames(int n) {
    for (int i = 0; i < n; ++i) front_->Frame(kStep);
  }
  // Plays frames until the condition holds; false when it did not within the time.
  bool PlayUntil(const std::function<bool()>& done, double seconds) {
    for (double t = 0; t < seconds; t += kStep) {
      if (done()) return true;
      front_->Frame(kStep);
    }
    return done();
  }

  // Career level N, as `busgame play --level N` starts it.
  void StartCareerLevel(int level) {
    std::string error;
    ASSERT_TRUE(autoplay::StartLevel(*engine_, autoplay::Career(), level, error)) << error;
    Frames(1);
  }

  host::GameObject* Shown(const std::string& path) {
    host::GameObject* o = world().Find(path);
    return o && o->activeInHierarchy() ? o : nullptr;
  }
  // The text the picture shows for a Text object, or "" when it shows none.
  std::string TextShown(const std::string& path) {
    host::GameObject* o = world().Find(path);
    const frontend::DrawCmd* d = o ? picture().Find("Text", o->id()) : nullptr;
    return d ? d->text : "";
  }
  const frontend::ButtonSpot* Spot(const std::string& path) {
    host::GameObject* o = world().Find(path);
    for (const frontend::ButtonSpot& s : front_->interfaceView().buttons())
      if (o && s.button && &s.button->gameObject() == o) return &s;
    return nullptr;
  }

  void Key(SDL_Keycode key, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.keysym.sym = key;
    front_->HandleEvent(e);
  }
  void Tap(SDL_Keycode key) {
    Key(key, true);
    Key(key, false);
  }
  void Click(float x, float y) {
    SDL_Event e{};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = static_cast<int>(x);
    e.button.y = static_cast<int>(y);
    front_->HandleEvent(e);
    e.type = SDL_MOUSEBUTTONUP;
    front_->HandleEvent(e);
  }
  void ClickOn(const frontend::ButtonSpot& s) {
    Click(s.box.x + s.box.w / 2, s.box.y + s.box.h / 2);
  }

 private:
  std::unique_ptr<runtime::Engine> engine_;
  std::unique_ptr<frontend::FrontEnd> front_;
};

}  // namespace frontend_test
