/*
 * Registers one autoplay subcommand per mode plus the menu tour, each playing the game headless.
 * Registration only stores callbacks; the chosen one runs during parsing, launches an engine from
 * its options, hands it to the autopilot or the tour, prints each result as it comes and sets the
 * shared exit code. That code is 0 only when everything asked for was achieved, and 1 otherwise,
 * including when the engine cannot start.
 */
#include "cli/autoplay_command.h"

#include <CLI/CLI.hpp>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "autoplay/autopilot.h"
#include "autoplay/menu_tour.h"
#include "autoplay/modes.h"
#include "cli/content_dir.h"
#include "runtime/engine.h"

namespace cli {

namespace {

struct Options {
  // Stays empty unless --level is given, which lets the callback tell level 0 from no choice.
  std::optional<int> level;
  bool all = false;
  std::string prefs;
  std::string content;
};

// The game launched headless on the command's content and store, its log quiet; nullptr, having
// said why, when it cannot start.
std::unique_ptr<runtime::Engine> LaunchedEngine(const Options& opts) {
  // Installed before Create so that store trouble met while the engine is being made can be
  // reported too. The lambda keeps its own told flag, so only the first line is printed however
  // many arrive.
  runtime::Engine::SetStoreTroubleNotice([told = false](std::string_view line) mutable {
    if (!std::exchange(told, true)) std::cerr << "busgame autoplay: " << line << "\n";
  });
  runtime::EngineOptions o;
  o.contentDir = ContentDir(opts.content);
  // An empty path leaves the engine's default store setting in place.
  if (!opts.prefs.empty()) o.prefsPath = opts.prefs;
  std::string error;
  std::unique_ptr<runtime::Engine> engine = runtime::Engine::Create(std::move(o), error);
  if (!engine) {
    std::cerr << error << "\n";
    return nullptr;
  }
  engine->world().logEnabled = false;
  engine->Launch();
  return engine;
}

// Game time a run of a scene's routes may take in all.
constexpr double kRoutesLimitSeconds = 1800;

// `busgame autoplay MODE` for a mode of routes in a row: its routes played headless in one visit,
// each reported, then the run's figures.
void AddRoutesMode(CLI::App& autoplayCommand, const autoplay::Mode& mode, int& exitCode) {
  // The options outlive this function because the callback shares ownership: the parser fills them
  // later, then runs the callback. The mode and exitCode are held by reference, so both must stay
  // alive until parsing ends.
  auto opts = std::make_shared<Options>();
  const std::string name(mode.name);
  CLI::App* cmd = autoplayCommand.add_subcommand(
      name, "Drive the " + std::to_string(mode.levels) + " " + name +
                " routes one after the other from launch, as a player would, headless; report "
                "each and the counters");
  cmd->add_option("--prefs", opts->prefs, "Play on this save store instead of a fresh, empty one");
  cmd->add_option("--content", opts->content, "The game's content folder");
  cmd->callback([opts, &mode, &exitCode] {
    std::unique_ptr<runtime::Engine> engine = LaunchedEngine(*opts);
    if (!engine) {
      exitCode = 1;
      return;
    }
    autoplay::Autopilot pilot(*engine, mode);
    // One limit covers the whole visit, since the routes are played in a row and not as separate
    // levels.
    pilot.levelLimitSeconds = kRoutesLimitSeconds;
    const autoplay::RoutesRun run = pilot.PlayRoutes(
        [](const autoplay::RouteResult& r) { std::cout << autoplay::Describe(r) << std::endl; });
    std::cout << autoplay::Describe(run, mode.levels) << std::endl;
    // Succeeds only if the carried count equals the mode's route count; with 4 routes, 3 carried
    // gives 1.
    exitCode = run.carried() == mode.levels ? 0 : 1;
  });
}

// `busgame autoplay MODE`: the mode's levels played headless, each reported.
void AddMode(CLI::App& autoplayCommand, const autoplay::Mode& mode, int& exitCode) {
  // These modes get no --level or --all, as their routes are played together.
  if (mode.routesInRow) {
    AddRoutesMode(autoplayCommand, mode, exitCode);
    return;
  }
  auto opts = std::make_shared<Options>();
  const std::string name(mode.name);
  CLI::App* cmd = autoplayCommand.add_subcommand(
      name, "Play " + name + " levels as a player would, headless, and report each");
  // The range is inclusive, so a mode of 10 levels accepts 0 to 9. A value outside it fails the
  // parse and the callback does not run.
  auto* level = cmd->add_option("--level", opts->level, "The level to play, from 0")
                    ->check(CLI::Range(0, mode.levels - 1));
  cmd->add_flag("--all", opts->all,
                "Play levels 0 to " + std::to_string(mode.levels - 1) +
                    " in a row from launch, each chosen on the menu's level list")
      ->excludes(level);
  cmd->add_option("--prefs", opts->prefs, "Play on this save store instead of a fresh, empty one");
  cmd->add_option("--content", opts->content, "The game's content folder");
  cmd->callback([opts, &mode, &exitCode] {
    std::unique_ptr<runtime::Engine> engine = LaunchedEngine(*opts);
    if (!engine) {
      exitCode = 1;
      return;
    }
    // Without --level the start is the level stored under the mode's key, or 0 if none is stored.
    // The store is read after launch, so it reflects whatever launching wrote.
    int first = opts->level.value_or(engine->prefs().GetInt(mode.levelKey, 0));
    int last = opts->all ? mode.levels - 1 : first;
    // Overrides the stored level: for 10 levels, --all plays 0 to 9 and wants 10, while --level 3
    // plays 3 to 3 and wants 1.
    if (opts->all) first = 0;
    autoplay::Autopilot pilot(*engine, mode);
    auto results = pilot.Play(first, last, [](const autoplay::LevelResult& r) {
      std::cout << autoplay::Describe(r) << std::endl;
    });
    int completed = 0;
    for (const auto& r : results) completed += r.completed ? 1 : 0;
    // Counted from the range asked for, not from the results, so a run that ends early still
    // counts as failed.
    const int wanted = last - first + 1;
    std::cout << completed << " of " << wanted << " levels completed; coins "
              << engine->prefs().GetInt(mode.coinsKey) << ", unlock "
              << engine->prefs().GetInt(mode.unlockKey) << std::endl;
    exitCode = completed == wanted ? 0 : 1;
  });
}

// `busgame autoplay menus`: a player's round of the main menu, each thing seen or done reported.
void AddMenus(CLI::App& autoplayCommand, int& exitCode) {
  auto opts = std::make_shared<Options>();
  CLI::App* cmd = autoplayCommand.add_subcommand(
      "menus",
      "Go round the main menu from launch as a player would, headless: every page, two daily "
      "gifts a simulated day apart and the calendar's, the locked modes unlocked with rewarded "
      "adverts, a bus bought, two settings changed; report each");
  cmd->add_option("--prefs", opts->prefs, "Tour on this save store instead of a fresh, empty one");
  cmd->add_option("--content", opts->content, "The game's content folder");
  cmd->callback([opts, &exitCode] {
    std::unique_ptr<runtime::Engine> engine = LaunchedEngine(*opts);
    if (!engine) {
      exitCode = 1;
      return;
    }
    // Read before the tour so the summary can show the balance on both sides of it.
    const int coins = engine->prefs().GetInt("coinAmount");
    const autoplay::TourResult r = autoplay::TourMenus(
        *engine, [](const std::string& line) { std::cout << line << std::endl; });
    if (!r.why.empty()) std::cout << "the tour stopped: " << r.why << std::endl;
    std::cout << r.pagesShown << " of " << autoplay::TourPages() << " pages shown, "
              << r.giftsClaimed << " gifts claimed, " << r.modesUnlocked << " modes unlocked, "
              << r.busesBought << " bus bought, " << r.settingsStored << " settings stored; coins "
              << coins << " -> " << engine->prefs().GetInt("coinAmount") << std::endl;
    exitCode = r.complete() ? 0 : 1;
  });
}

}  // namespace

void AddAutoplayCommand(CLI::App& root, int& exitCode) {
  CLI::App* cmd = root.add_subcommand("autoplay", "Let the autopilot play the game");
  cmd->require_subcommand(1);
  // The callbacks keep references to these modes, so the pointed-to objects must outlive the
  // parse.
  for (const autoplay::Mode* mode : autoplay::Modes()) AddMode(*cmd, *mode, exitCode);
  AddMenus(*cmd, exitCode);
}

}  // namespace cli
