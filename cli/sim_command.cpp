/*
 * Adds the command that plays scenario scripts in the order given, each with its own runner but
 * the same options. The parser fills a shared Options, and the callback then adds up the checks
 * and reports the highest exit code of the scripts.
 */
#include "cli/sim_command.h"

#include <CLI/CLI.hpp>
#include <iostream>
#include <utility>

#include "cli/content_dir.h"
#include "runtime/engine.h"
#include "sim/runner.h"

namespace cli {

void AddSimCommand(CLI::App& root, int& exitCode) {
  struct Options {
    std::vector<std::string> files;
    std::string content;
    std::string prefs;
    bool trace = false;
    std::string maxRun;
  };
  // Shared with the callback, because the parser writes to these fields after this function has
  // returned.
  auto opts = std::make_shared<Options>();
  CLI::App* sim =
      root.add_subcommand("sim", "Run scenario scripts: play the game forward and check it");
  sim->add_option("files", opts->files, "Scenario scripts")->required()->check(CLI::ExistingFile);
  sim->add_option("--content", opts->content, "The game's content folder");
  sim->add_option("--prefs", opts->prefs,
                  "Play on this save store instead of a fresh, empty one per script");
  sim->add_flag("--trace", opts->trace,
                "Print every change of objects, texts, saved keys, events, clips and adverts");
  sim->add_option("--max-run", opts->maxRun,
                  "The longest one run or frames command may play (default 1d)")
      ->check([](const std::string& v) {
        // For the parser an empty result means the value is accepted; other text is the error it
        // shows.
        return sim::ParseDuration(v) ? std::string() : "not a duration (90m, 36h, 3d): " + v;
      });
  sim->callback([opts, &exitCode] {
    runtime::Engine::SetStoreTroubleNotice([told = false](std::string_view line) mutable {
      // exchange returns the old flag, so the first line is printed and later ones are dropped.
      if (!std::exchange(told, true)) std::cerr << "busgame sim: " << line << "\n";
    });
    sim::RunOptions o;
    // Dereferenced without a test because the check on --max-run has already refused text that
    // does not parse.
    if (!opts->maxRun.empty()) o.maxRunSeconds = *sim::ParseDuration(opts->maxRun);
    o.contentDir = ContentDir(opts->content);
    if (!opts->prefs.empty()) o.prefsPath = opts->prefs;
    o.trace = opts->trace;
    int passed = 0, failed = 0, worst = 0;
    for (const std::string& f : opts->files) {
      sim::Runner runner(o, std::cout);
      sim::ScriptResult r = runner.RunFile(f);
      passed += r.passed;
      failed += r.failed;
      // A failing script does not stop the rest: exit codes 0, 2 and 1 give 2.
      worst = std::max(worst, r.exitCode);
    }
    std::cout << passed << " passed, " << failed << " failed" << std::endl;
    exitCode = worst;
  });
}

}  // namespace cli
