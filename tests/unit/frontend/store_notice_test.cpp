// While the save store cannot save, the window says so along its top, with the reason.
#include <SDL.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "frontend/front_end.h"
#include "game/register_game.h"
#include "runtime/engine.h"

namespace {

namespace fs = std::filesystem;

// The text of the store notice in the last picture; "" when there is none.
std::string Notice(const frontend::DrawList& list) {
  for (const frontend::DrawCmd& d : list) {
    if (d.label == "store notice" && !d.text.empty()) return d.text;
  }
  return "";
}

TEST(StoreNotice, ShownWhileProgressCannotBeSavedAndNotOtherwise) {
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS), 0) << SDL_GetError();
  game::RegisterGameClasses();
  std::string pattern = (fs::temp_directory_path() / "busgame-notice-XXXXXX").string();
  ASSERT_NE(mkdtemp(pattern.data()), nullptr);
  const fs::path dir = pattern;
  // A file of the player's where the store's folder should be: nothing can be saved.
  std::ofstream(dir / "file") << "the player's own file";
  for (const bool troubled : {false, true}) {
    SCOPED_TRACE(troubled ? "store cannot be made" : "sound store");
    runtime::EngineOptions o;
    o.contentDir = BUSGAME_SOURCE_CONTENT;
    o.prefsPath = troubled ? dir / "file" / "busgame" / "prefs.sqlite" : dir / "prefs.sqlite";
    std::string error;
    auto engine = runtime::Engine::Create(std::move(o), error);
    ASSERT_TRUE(engine) << error;
    auto front = frontend::FrontEnd::Create(*engine, {}, error);
    ASSERT_TRUE(front) << error;
    engine->Launch();
    for (int i = 0; i < 3; ++i) front->Frame(frontend::FrontEnd::kFrameStep);
    if (troubled) {
      EXPECT_THAT(Notice(front->drawList()), testing::HasSubstr("cannot be saved"));
    } else {
      EXPECT_EQ(Notice(front->drawList()), "");
    }
  }
  SDL_Quit();
  std::error_code ec;
  fs::remove_all(dir, ec);
}

}  // namespace
