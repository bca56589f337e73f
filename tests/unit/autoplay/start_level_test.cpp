// The start-up before a level, played as a player does: on a fresh install the privacy notice is
// answered, found by the operation its button runs, and the level's scene then loads.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "autoplay/modes.h"
#include "game/register_game.h"
#include "host/bindings.h"
#include "runtime/content/library.h"
#include "runtime/engine.h"

namespace {

TEST(StartLevel, AnswersThePrivacyNoticeOfAFreshInstallOnTheWay) {
  game::RegisterGameClasses();
  host::ForgetClassState(host::Classes());
  runtime::EngineOptions o;
  o.contentDir = BUSGAME_SOURCE_CONTENT;
  std::string error;
  std::unique_ptr<runtime::Engine> engine = runtime::Engine::Create(std::move(o), error);
  ASSERT_TRUE(engine) << error;
  engine->world().logEnabled = false;
  engine->Launch();
  ASSERT_FALSE(engine->prefs().HasKey("PrivacyAccepted"));

  ASSERT_TRUE(autoplay::StartLevel(*engine, autoplay::Career(), 3, error)) << error;
  EXPECT_EQ(engine->prefs().GetInt("PrivacyAccepted", 0), 1);
  EXPECT_EQ(engine->content().sceneName(engine->world().activeScene()), "New City1");
  EXPECT_EQ(engine->prefs().GetInt("Level_Number", -1), 3);
  engine.reset();
  host::ForgetClassState(host::Classes());
}

}  // namespace
