#include "cli/autoplay_command.h"

#include <CLI/CLI.hpp>
#include <iostream>
#include <memory>
#include <optional>
#include <string>

#include "autoplay/career_autopilot.h"
#include "cli/content_dir.h"
#include "foundation/prefs_keys.h"
#include "runtime/engine.h"

namespace cli {

namespace {

constexpr int kCareerLevels = 20;

}  // namespace

void AddAutoplayCommand(CLI::App& root, int& exitCode) {
  struct Options {
    std::optional<int> level;
    bool all = false;
    std::string prefs;
    std::string content;
  };
  auto opts = std::make_shared<Options>();
  CLI::App* cmd = root.add_subcommand("autoplay", "Let the autopilot play the game");
  cmd->require_subcommand(1);
  CLI::App* career = cmd->add_subcommand(
      "career", "Play career levels as a player would, headless, and report each");
  auto* level = career->add_option("--level", opts->level, "The level to play, from 0")
                    ->check(CLI::Range(0, kCareerLevels - 1));
  career->add_flag("--all", opts->all, "Play levels 0 to 19 in a row through the next-level button")
      ->excludes(level);
  career->add_option("--prefs", opts->prefs,
                     "Play on this save store instead of a fresh, empty one");
  career->add_option("--content", opts->content, "The game's content folder");
  career->callback([opts, &exitCode] {
    runtime::EngineOptions o;
    o.contentDir = ContentDir(opts->content);
    if (!opts->prefs.empty()) o.prefsPath = opts->prefs;
    std::string error;
    std::unique_ptr<runtime::Engine> engine = runtime::Engine::Create(std::move(o), error);
    if (!engine) {
      std::cerr << error << "\n";
      exitCode = 1;
      return;
    }
    engine->world().logEnabled = false;
    engine->Launch();
    int first = opts->level.value_or(engine->prefs().GetInt(keys::Level_Number, 0));
    int last = opts->all ? kCareerLevels - 1 : first;
    if (opts->all) first = 0;
    autoplay::CareerAutopilot pilot(*engine);
    auto results = pilot.Play(first, last, [](const autoplay::LevelResult& r) {
      std::cout << autoplay::Describe(r) << std::endl;
    });
    int completed = 0;
    for (const auto& r : results) completed += r.completed ? 1 : 0;
    const int wanted = last - first + 1;
    std::cout << completed << " of " << wanted << " levels completed; coins "
              << engine->prefs().GetInt(keys::coinAmount) << ", unlock "
              << engine->prefs().GetInt(keys::Level_Unlock) << std::endl;
    exitCode = completed == wanted ? 0 : 1;
  });
}

}  // namespace cli
