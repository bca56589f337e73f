// The autopilot knows a mode only by its row of the mode table: it plays a mode that is not the
// career (the yard, with a manager class of its own) through the host alone; and every row of the
// game's own table names a scene, a manager, fields and operations the game has.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include "autoplay/autopilot.h"
#include "autoplay/modes.h"
#include "game/register_game.h"
#include "host/bindings.h"
#include "runtime/content/library.h"
#include "tests/unit/autoplay/yard_mode.h"

namespace {

struct YardCase {
  std::string name;
  float failAfter;                            // the yard's time limit (0: none)
  std::function<void(autoplay::Mode&)> edit;  // how the row differs from the yard's own
  bool completed;
  std::string line;  // what the report says
};

class YardAutopilot : public ::testing::TestWithParam<YardCase> {
 protected:
  void TearDown() override { std::filesystem::remove_all(content_); }
  std::filesystem::path content_;
};

TEST_P(YardAutopilot, PlaysTheLevelThroughItsRow) {
  const YardCase& c = GetParam();
  content_ = yard::WriteContent(c.name, c.failAfter);
  std::unique_ptr<runtime::Engine> engine = yard::MakeEngine(content_);
  ASSERT_TRUE(engine);
  engine->Launch();
  autoplay::Mode mode = yard::Row();
  if (c.edit) c.edit(mode);
  autoplay::Autopilot pilot(*engine, mode);
  pilot.levelLimitSeconds = 30;
  std::int64_t frames = 0;
  const std::int64_t before = engine->world().frame();
  pilot.onFrame = [&](double step) {
    EXPECT_DOUBLE_EQ(step, autoplay::Autopilot::kFrame);
    ++frames;
  };
  const std::vector<autoplay::LevelResult> results = pilot.Play(0, 0);
  ASSERT_EQ(results.size(), 1u);
  const autoplay::LevelResult& r = results[0];
  EXPECT_EQ(r.completed, c.completed) << r.why;
  EXPECT_EQ(autoplay::Describe(r).substr(0, c.line.size()), c.line) << autoplay::Describe(r);
  // The autopilot's own hook saw each frame it played.
  EXPECT_EQ(frames, engine->world().frame() - before);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, YardAutopilot,
    ::testing::Values(
        YardCase{"completes",
                 0,
                 {},
                 true,
                 "level 0: completed, stopwatch 0:00, coins 0 -> 10, unlock 0 -> 1"},
        YardCase{"fails", 3, {}, false, "level 0: failed (the level failed), coins 0 -> 0"},
        // The bus is held until Begin is pressed: a row that presses nothing never gets going.
        YardCase{"presses_nothing", 0, [](autoplay::Mode& m) { m.presses = {}; }, false,
                 "level 0: failed (out of time)"},
        // No route held by the manager: the map's route by name.
        YardCase{"route_by_name", 0, [](autoplay::Mode& m) { m.routeField = "NoSuchField"; }, true,
                 "level 0: completed"},
        YardCase{"no_route", 0,
                 [](autoplay::Mode& m) {
                   m.routeField = "";
                   m.routePrefix = "Nowhere ";
                 },
                 false, "level 0: failed (no route to drive)"},
        YardCase{"other_manager", 0, [](autoplay::Mode& m) { m.manager = "NoSuchManager"; }, false,
                 "level 0: failed (no bus in the yard scene)"},
        YardCase{"no_scene", 0, [](autoplay::Mode& m) { m.scene = "Depot"; }, false,
                 "level 0: failed (the content has no scene \"Depot\")"}),
    [](const ::testing::TestParamInfo<YardCase>& i) { return i.param.name; });

// A wrong name in a row makes the autopilot blind to that part of the mode without a word: every
// name of the game's own rows must be one the game has.
TEST(ModeTable, EveryRowNamesWhatTheGameHas) {
  game::RegisterGameClasses();
  std::string error;
  auto content = runtime::ContentLibrary::Load(BUSGAME_SOURCE_CONTENT, host::Classes(), error);
  ASSERT_TRUE(content) << error;
  auto hasOp = [](std::string_view op) {
    for (const auto& [name, info] : host::Classes().all())
      if (info->FindOp(op)) return true;
    return false;
  };
  auto field = [](std::string_view cls, std::string_view name) -> const host::FieldInfo* {
    const host::ClassInfo* info = host::Classes().Find(cls);
    return info ? info->FindField(name) : nullptr;
  };
  for (std::string_view op : autoplay::StartupPresses()) EXPECT_TRUE(hasOp(op)) << op;
  ASSERT_FALSE(autoplay::Modes().empty());
  EXPECT_EQ(autoplay::FindMode("career"), &autoplay::Career());
  EXPECT_EQ(autoplay::FindMode("no such mode"), nullptr);
  for (const autoplay::Mode* m : autoplay::Modes()) {
    SCOPED_TRACE(std::string(m->name));
    EXPECT_EQ(autoplay::FindMode(m->name), m);
    bool scene = false;
    for (int i = 0; i < content->sceneCount(); ++i)
      scene = scene || content->sceneName(i) == m->scene;
    EXPECT_TRUE(scene) << m->scene;
    EXPECT_GT(m->levels, 0);
    const host::ClassInfo* manager = host::Classes().Find(m->manager);
    ASSERT_NE(manager, nullptr) << m->manager;
    EXPECT_TRUE(manager->instance) << m->manager << " binds no single instance";
    // A mode of levels ends each with its level end; a mode of routes in a row tells each route
    // by its marker and reports its counters (text fields).
    EXPECT_EQ(m->completedField.empty(), m->routesInRow);
    EXPECT_FALSE(m->routeField.empty());
    if (m->routesInRow) {
      EXPECT_GT(m->carried.stride, 0);
      EXPECT_FALSE(m->counters.empty());
    }
    for (std::string_view f :
         {m->failedField, m->completedField, m->routeField, m->controlsField, m->carried.field}) {
      if (f.empty()) continue;  // a mode where nothing fails, or driven throughout
      const host::FieldInfo* fi = manager->FindField(f);
      ASSERT_NE(fi, nullptr) << f;
      EXPECT_EQ(fi->kind, host::ValueKind::Object) << f;
      EXPECT_FALSE(fi->list) << f;
    }
    for (std::string_view counter : m->counters) {
      const host::FieldInfo* fi = manager->FindField(counter);
      ASSERT_NE(fi, nullptr) << counter;
      EXPECT_EQ(fi->kind, host::ValueKind::Object) << counter;
    }
    for (std::string_view op : m->presses) EXPECT_TRUE(hasOp(op)) << op;
    if (!m->routesInRow) {
      EXPECT_TRUE(hasOp(m->nextLevel)) << m->nextLevel;
    }
    // The way in through the menu and the way back to it, for a row that has one.
    if (!m->menuScene.empty()) {
      bool menu = false;
      for (int i = 0; i < content->sceneCount(); ++i)
        menu = menu || content->sceneName(i) == m->menuScene;
      EXPECT_TRUE(menu) << m->menuScene;
      for (std::string_view cls : {m->menuPopup, m->levelList})
        if (!cls.empty() || !m->routesInRow) {
          EXPECT_NE(host::Classes().Find(cls), nullptr) << cls;
        }
      for (std::string_view op :
           {m->openingPlay, m->modeControl, m->selectLevel, m->playLevel, m->backToLevels})
        if (!op.empty() || !m->routesInRow) {
          EXPECT_TRUE(hasOp(op)) << op;
        }
      if (!m->modeUnlock.empty()) {
        EXPECT_TRUE(hasOp(m->modeUnlock)) << m->modeUnlock;
      }
    }
    EXPECT_FALSE(m->coinsKey.empty());
    // a mode of routes in a row has one level and stores no level end
    if (!m->routesInRow) {
      for (std::string_view key : {m->levelKey, m->unlockKey, m->minutesKey, m->secondsKey})
        EXPECT_FALSE(key.empty());
    }
    for (const autoplay::Moment& moment : m->moments) {
      SCOPED_TRACE(std::string(moment.file));
      if (moment.when == autoplay::Moment::When::StopScene) continue;
      const host::FieldInfo* fi = field(moment.what.className, moment.what.field);
      ASSERT_NE(fi, nullptr) << moment.what.className << "." << moment.what.field;
      EXPECT_EQ(fi->kind, moment.when == autoplay::Moment::When::Set ? host::ValueKind::Bool
                                                                     : host::ValueKind::Object);
    }
  }
}

}  // namespace
