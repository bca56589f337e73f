// The garage of the menu scene as the game ships it: its models stand at the stand's height,
// each Back raises the model it brings on show by a half, six of them come round to the same
// model a half higher, and Next puts a model back on the stand.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "game/register_game.h"
#include "host/bindings.h"
#include "host/components.h"
#include "menus/bus_selection_new.h"
#include "runtime/engine.h"
#include "runtime/prefs/memory_prefs.h"
#include "runtime/world.h"

namespace {

using menus::BusSelectionNew;

class GarageScene : public ::testing::Test {
 protected:
  void SetUp() override {
    game::RegisterGameClasses();
    host::ForgetClassState(host::Classes());
    runtime::EngineOptions options;
    options.contentDir = BUSGAME_SOURCE_CONTENT;
    options.store = &prefs;
    std::string error;
    engine = runtime::Engine::Create(std::move(options), error);
    ASSERT_TRUE(engine) << error;
    world = &engine->world();
    world->MakeCurrent();
    world->LoadNow(kMainMenu);
    engine->Frame(kStep);
    host::GameObject* canvas = world->Find("/Canvas");
    ASSERT_NE(canvas, nullptr);
    auto* page = canvas->GetComponentInChildren<BusSelectionNew>(true);
    ASSERT_NE(page, nullptr);
    page->gameObject().SetActive(true);
    engine->Frame(kStep);
    garage = BusSelectionNew::instance.get();
    ASSERT_NE(garage, nullptr);
  }
  void TearDown() override {
    engine.reset();
    host::ForgetClassState(host::Classes());
  }

  float Height(int bus) const {
    return garage->busModels[static_cast<std::size_t>(bus)]->transform().position().y;
  }

  static constexpr int kMainMenu = 1;
  static constexpr double kStep = 1.0 / 60.0;
  runtime::MemoryPrefs prefs;
  std::unique_ptr<runtime::Engine> engine;
  runtime::World* world = nullptr;
  BusSelectionNew* garage = nullptr;
};

TEST_F(GarageScene, BackRaisesTheModelsByAHalfAndNextPutsThemOnTheStand) {
  for (int bus = 0; bus < 6; ++bus) EXPECT_FLOAT_EQ(Height(bus), 653) << bus;
  garage->Back();
  EXPECT_EQ(garage->BusIndexx, 5);
  EXPECT_FLOAT_EQ(Height(5), 653.5F);
  for (int k = 0; k < 5; ++k) garage->Back();
  EXPECT_EQ(garage->BusIndexx, 0);
  EXPECT_FLOAT_EQ(Height(0), 653.5F) << "six presses bring the model back a half higher";
  for (int k = 0; k < 6; ++k) garage->Back();
  EXPECT_FLOAT_EQ(Height(0), 654);
  EXPECT_FLOAT_EQ(Height(1), 654);
  garage->Next();
  EXPECT_EQ(garage->BusIndexx, 1);
  EXPECT_FLOAT_EQ(Height(1), 653);
  EXPECT_FLOAT_EQ(Height(0), 654) << "Next moves only the model it brings on show";
}

}  // namespace
