#include "cli/play_command.h"

#include <SDL.h>

#include <CLI/CLI.hpp>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>

#include "cli/content_dir.h"
#include "frontend/controls.h"
#include "frontend/front_end.h"
#include "runtime/engine.h"
#include "runtime/prefs/sqlite_prefs.h"

namespace cli {

namespace {

constexpr int kCareerLevels = 20;

struct PlayOptions {
  std::optional<int> level;
  std::string screenshot;
  long frames = 0;
  std::string keys;
  std::string prefs;
  std::string content;
};

bool HasDisplay() {
  for (const char* v : {"SDL_VIDEODRIVER", "DISPLAY", "WAYLAND_DISPLAY"}) {
    const char* value = std::getenv(v);
    if (value && *value) return true;
  }
  return false;
}

constexpr const char* kNoDisplay =
    "busgame play: there is no display to open the game's window on: connect a display, or run "
    "it on a virtual one with `xvfb-run -a busgame play` (a picture without any display: "
    "busgame play --screenshot FILE --frames N)";

int Play(const PlayOptions& o) {
  const bool headless = !o.screenshot.empty();
  std::vector<frontend::ScriptEvent> script;
  if (!o.keys.empty()) {
    std::ifstream in(o.keys);
    if (!in) {
      std::cerr << "busgame play: cannot read the key script " << o.keys << "\n";
      return 2;
    }
    std::stringstream text;
    text << in.rdbuf();
    std::string error;
    if (!frontend::ParseKeyScript(text.str(), script, error)) {
      std::cerr << o.keys << ": " << error << "\n";
      return 2;
    }
  }
  if (headless) {
    // No display needed: SDL's dummy driver, unless the caller chose another one.
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    if (!driver || !*driver) SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
  } else if (!HasDisplay()) {
    std::cerr << kNoDisplay << "\n";
    return 1;
  }
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    std::cerr << kNoDisplay << " (" << SDL_GetError() << ")\n";
    return 1;
  }
  int code = 0;
  {
    runtime::EngineOptions eo;
    eo.contentDir = ContentDir(o.content);
    // The player's own progress in the window; a picture starts from a fresh store unless told.
    if (!o.prefs.empty())
      eo.prefsPath = o.prefs;
    else if (!headless)
      eo.prefsPath = runtime::DefaultPrefsPath();
    // The window game reads the machine's own clock for the daily reward and the notifications.
    eo.services.realWallClock = !headless;
    std::string error;
    std::unique_ptr<runtime::Engine> engine = runtime::Engine::Create(std::move(eo), error);
    if (!engine) {
      std::cerr << error << "\n";
      SDL_Quit();
      return 1;
    }
    std::unique_ptr<frontend::FrontEnd> front =
        frontend::FrontEnd::Create(*engine, frontend::FrontEndOptions{}, error);
    if (!front) {
      std::cerr << "busgame play: " << error << "\n";
      SDL_Quit();
      return 1;
    }
    engine->Launch();
    if (o.level && !frontend::StartCareerLevel(*engine, *o.level, error)) {
      std::cerr << "busgame play: " << error << "\n";
      code = 1;
    } else if (headless) {
      front->SetScript(std::move(script));
      for (long i = 0; i < o.frames; ++i) {
        if (i + 1 == o.frames) front->RequestScreenshot(o.screenshot);
        front->Frame(frontend::FrontEnd::kFrameStep);
        if (front->quit()) break;
      }
      if (!front->screenshotSaved()) {
        std::cerr << "busgame play: "
                  << (front->screenshotError().empty() ? "the game quit before the last frame"
                                                       : front->screenshotError())
                  << "\n";
        code = 1;
      } else {
        std::cout << "frame " << front->frames() << " written to " << o.screenshot << "\n";
      }
    } else {
      front->SetScript(std::move(script));
      code = front->Run();
    }
  }
  SDL_Quit();
  return code;
}

}  // namespace

void AddPlayCommand(CLI::App& root, int& exitCode) {
  auto o = std::make_shared<PlayOptions>();
  CLI::App* play = root.add_subcommand("play", "Play the game in a window");
  play->add_option("--level", o->level, "Start career level N at once, from 0")
      ->check(CLI::Range(0, kCareerLevels - 1));
  auto* shot = play->add_option("--screenshot", o->screenshot,
                                "Play without a display and write the last frame as a PNG");
  play->add_option("--frames", o->frames, "How many frames to play for the screenshot")
      ->check(CLI::Range(1L, 10000000L))
      ->needs(shot);
  shot->needs(play->get_option("--frames"));
  play->add_option("--keys", o->keys,
                   "A key script: lines of `FRAME down|up|tap KEY` or `FRAME click X Y`");
  play->add_option("--prefs", o->prefs,
                   "The save store (default: the player's own; a fresh one for --screenshot)");
  play->add_option("--content", o->content, "The game's content folder");
  play->callback([o, &exitCode] { exitCode = Play(*o); });
}

}  // namespace cli
