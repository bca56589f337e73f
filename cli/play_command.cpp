#include "cli/play_command.h"

#include <SDL.h>

#include <CLI/CLI.hpp>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "autoplay/autopilot.h"
#include "autoplay/modes.h"
#include "cli/content_dir.h"
#include "frontend/controls.h"
#include "frontend/front_end.h"
#include "runtime/engine.h"
#include "runtime/prefs/sqlite_prefs.h"

namespace cli {

namespace {

struct PlayOptions {
  std::optional<int> level;
  std::string demo;
  bool fullscreen = false;
  std::string demoMode = "career";
  std::string screenshot;
  long frames = 0;
  std::string keys;
  std::string prefs;
  std::string content;
  std::string audioOut;
  bool captions = false;
  std::string view = "auto";
  std::string framesOut;
  long every = 1;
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

// The pictures of every Nth frame as PNGs in a folder, each named by its frame's number
// (frame-000120.png): the frames of a clip. A frame whose picture is asked for already (a
// moment's, the last frame's) gets a copy of it.
class FrameSaver {
 public:
  FrameSaver(std::filesystem::path dir, long every) : dir_(std::move(dir)), every_(every) {}

  // Before a frame: its picture is asked for when it is one of every Nth; `asked` is the file
  // another picture of it goes to, if any.
  void Before(frontend::FrontEnd& front, const std::optional<std::filesystem::path>& asked) {
    file_.reset();
    copyOf_.reset();
    if (dir_.empty() || front.frames() % every_ != 0) return;
    char name[32];
    std::snprintf(name, sizeof name, "frame-%06ld.png", front.frames());
    file_ = dir_ / name;
    if (asked)
      copyOf_ = asked;
    else
      front.RequestScreenshot(*file_);
  }
  // After the frame: the picture saved (or copied); false, saying why, when it could not be.
  bool After(const frontend::FrontEnd& front) {
    if (!file_) return true;
    std::error_code ec;
    if (copyOf_ && front.screenshotSaved())
      std::filesystem::copy_file(*copyOf_, *file_,
                                 std::filesystem::copy_options::overwrite_existing, ec);
    if (!front.screenshotSaved() || ec) {
      std::cerr << "busgame play: frame " << front.frames() - 1 << " not saved to "
                << file_->string() << ": "
                << (ec                                ? ec.message()
                    : front.screenshotError().empty() ? "no picture"
                                                      : front.screenshotError())
                << "\n";
      return false;
    }
    ++saved_;
    return true;
  }
  int saved() const { return saved_; }

 private:
  std::filesystem::path dir_;
  long every_;
  std::optional<std::filesystem::path> file_, copyOf_;
  int saved_ = 0;
};

// The moments of a level worth a picture, as the mode's row names them, each taken once when it
// has lasted a while.
class Moments {
 public:
  Moments(frontend::FrontEnd& front, const autoplay::Mode& mode, std::filesystem::path dir)
      : front_(front), mode_(mode), dir_(std::move(dir)), moments_(mode.moments.size()) {}

  // Looks at the level after each frame of the demonstration.
  void Frame() {
    asked_.reset();
    if (!autoplay::InstanceOf(mode_.manager)) return;
    for (std::size_t i = 0; i < moments_.size(); ++i) Check(i, Holds(mode_.moments[i]));
  }
  int taken() const { return taken_; }
  // The mode's last moment (the level's end) has its picture.
  bool complete() const { return !moments_.empty() && moments_.back().taken; }
  // The picture asked for the next frame, if any.
  const std::optional<std::filesystem::path>& asked() const { return asked_; }

 private:
  struct State {
    double lasted = 0;
    bool taken = false;
  };
  bool Holds(const autoplay::Moment& m) const {
    using When = autoplay::Moment::When;
    switch (m.when) {
      case When::Shown:
      case When::Hidden: {
        const host::GameObject* o = autoplay::ObjectAt(m.what);
        return (o && o->activeInHierarchy()) == (m.when == When::Shown);
      }
      case When::Set:
        return autoplay::FlagAt(m.what);
      case When::StopScene:
        return front_.worldView().inStopScene();
    }
    return false;
  }
  void Check(std::size_t i, bool now) {
    State& s = moments_[i];
    if (s.taken) return;
    s.lasted = now ? s.lasted + frontend::FrontEnd::kFrameStep : 0;
    if (s.lasted < mode_.moments[i].seconds) return;
    s.taken = true;
    ++taken_;
    const std::filesystem::path file = dir_ / mode_.moments[i].file;
    front_.RequestScreenshot(file);
    asked_ = file;
    std::cout << "frame " << front_.frames() << ": " << file.string() << "\n";
  }
  frontend::FrontEnd& front_;
  const autoplay::Mode& mode_;
  std::filesystem::path dir_;
  std::vector<State> moments_;
  int taken_ = 0;
  std::optional<std::filesystem::path> asked_;
};

// The autopilot plays the level while the front end watches every frame and keeps the pictures
// of its moments.
int Demonstrate(runtime::Engine& engine, frontend::FrontEnd& front, const autoplay::Mode& mode,
                int level, const std::filesystem::path& dir, FrameSaver& saver) {
  front.autoCloseAdverts = 1;
  Moments moments(front, mode, dir);
  bool saved = true;
  // Before each frame the world stands as the last frame left it: that is the picture.
  auto watch = [&](double step) {
    saver.Before(front, moments.asked());
    front.Watch(step);
    saved = saver.After(front) && saved;
    moments.Frame();
  };
  autoplay::Autopilot pilot(engine, mode);
  // The demonstration pictures the level itself: it starts there at once.
  pilot.throughMenu = false;
  pilot.onFrame = watch;
  std::vector<autoplay::LevelResult> results = pilot.Play(level, level);
  // The celebration comes a moment after the level ends.
  for (double t = 0; t < 8 && !moments.complete(); t += frontend::FrontEnd::kFrameStep) {
    watch(frontend::FrontEnd::kFrameStep);
    engine.Frame(frontend::FrontEnd::kFrameStep);
  }
  front.Watch(frontend::FrontEnd::kFrameStep);  // the last picture asked for
  for (const autoplay::LevelResult& r : results) std::cout << autoplay::Describe(r) << "\n";
  std::cout << moments.taken() << " pictures of " << mode.name << " level " << level << " in "
            << dir.string() << "\n";
  return !results.empty() && results.back().completed && saved ? 0 : 1;
}

int Play(const PlayOptions& o) {
  if (o.frames > 0 && o.screenshot.empty() && o.audioOut.empty() && o.framesOut.empty()) {
    std::cerr << "busgame play: --frames needs --screenshot, --frames-out or --audio-out\n";
    return 2;
  }
  if (!o.framesOut.empty() && o.demo.empty() && o.frames == 0) {
    std::cerr << "busgame play: --frames-out needs --frames or --demo\n";
    return 2;
  }
  if (!o.audioOut.empty() && o.demo.empty() && o.frames == 0) {
    std::cerr << "busgame play: --audio-out needs --frames or --demo\n";
    return 2;
  }
  const bool headless =
      !o.screenshot.empty() || !o.demo.empty() || !o.audioOut.empty() || !o.framesOut.empty();
  if (!o.framesOut.empty()) {
    std::error_code ec;
    std::filesystem::create_directories(o.framesOut, ec);
    if (ec) {
      std::cerr << "busgame play: cannot make the folder " << o.framesOut << ": " << ec.message()
                << "\n";
      return 1;
    }
  }
  FrameSaver saver(o.framesOut, o.every);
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
  // Gamepads are welcome but not needed: without them the keyboard and the mouse play.
  if (!headless) SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER);
  // The window shows the store's trouble; a picture taken without one says it here.
  if (headless) {
    runtime::Engine::SetStoreTroubleNotice([told = false](std::string_view line) mutable {
      if (!std::exchange(told, true)) std::cerr << "busgame play: " << line << "\n";
    });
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
    frontend::FrontEndOptions fo;
    fo.captions = o.captions;
    // The window plays its sound on the machine's audio device when there is one.
    fo.sound = !headless && SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
    fo.fullscreen = o.fullscreen;
    fo.view = o.view;
    fo.draw3dForPicturesOnly = headless;
    std::unique_ptr<frontend::FrontEnd> front = frontend::FrontEnd::Create(*engine, fo, error);
    if (!front) {
      std::cerr << "busgame play: " << error << "\n";
      SDL_Quit();
      return 1;
    }
    if (!o.audioOut.empty()) front->RecordAudio();
    std::cerr << "busgame play: " << front->viewLine() << "\n";
    engine->Launch();
    if (!o.demo.empty()) {
      code = Demonstrate(*engine, *front, *autoplay::FindMode(o.demoMode), o.level.value_or(0),
                         o.demo, saver);
    } else if (o.level && !autoplay::StartLevel(*engine, autoplay::Career(), *o.level, error)) {
      std::cerr << "busgame play: " << error << "\n";
      code = 1;
    } else if (headless) {
      front->SetScript(std::move(script));
      bool saved = true;
      for (long i = 0; i < o.frames; ++i) {
        std::optional<std::filesystem::path> last;
        if (i + 1 == o.frames && !o.screenshot.empty()) {
          last = o.screenshot;
          front->RequestScreenshot(o.screenshot);
        }
        saver.Before(*front, last);
        front->Frame(frontend::FrontEnd::kFrameStep);
        saved = saver.After(*front) && saved;
        if (front->quit()) break;
      }
      if (!saved) code = 1;
      if (!o.framesOut.empty())
        std::cout << saver.saved() << " frames saved in " << o.framesOut << "\n";
      if (o.screenshot.empty()) {
        std::cout << front->frames() << " frames played\n";
      } else if (!front->screenshotSaved()) {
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
    if (!o.audioOut.empty()) {
      if (!frontend::WriteWav(o.audioOut, frontend::AudioMix::kRate, frontend::AudioMix::kChannels,
                              front->recordedAudio(), error)) {
        std::cerr << "busgame play: " << error << "\n";
        code = 1;
      } else {
        std::cout << "sound of " << front->frames() << " frames written to " << o.audioOut << "\n";
      }
    }
    if (const frontend::Scene3D* s = front->scene3d(); s && s->framesDrawn() > 0)
      std::cerr << "busgame play: " << s->framesDrawn() << " 3D frames of " << s->width() << "x"
                << s->height() << ", " << 1000 * s->secondsDrawing() / s->framesDrawn()
                << " ms each\n";
  }
  SDL_Quit();
  return code;
}

}  // namespace

void AddPlayCommand(CLI::App& root, int& exitCode) {
  auto o = std::make_shared<PlayOptions>();
  CLI::App* play = root.add_subcommand("play", "Play the game in a window");
  play->add_option("--level", o->level, "Start career level N at once, from 0")
      ->check(CLI::Range(0, autoplay::Career().levels - 1));
  auto* shot = play->add_option("--screenshot", o->screenshot,
                                "Play without a display and write the last frame as a PNG");
  play->add_option("--frames", o->frames,
                   "How many frames to play for the screenshot, the --frames-out or the "
                   "--audio-out")
      ->check(CLI::Range(1L, 10000000L));
  shot->needs(play->get_option("--frames"));
  play->add_option("--audio-out", o->audioOut,
                   "Play without a display and write the game's sound (16-bit stereo, " +
                       std::to_string(frontend::AudioMix::kRate) +
                       " Hz) as a WAV file: of the --frames played, or of the --demo");
  play->add_flag("--captions", o->captions,
                 "Show captions of the played clips also while the sound plays (without an audio "
                 "device they are always shown)");
  play->add_option("--demo", o->demo,
                   "Without a display, the autopilot plays level --level (default 0) of the "
                   "--demo-mode (default career) and "
                   "pictures of its key moments go into this folder")
      ->excludes(shot);
  std::vector<std::string> modes;
  // The modes of levels (a mode of routes in a row has no level end to picture).
  for (const autoplay::Mode* m : autoplay::Modes())
    if (!m->routesInRow) modes.emplace_back(m->name);
  play->add_option("--demo-mode", o->demoMode, "The mode whose level the demonstration plays")
      ->check(CLI::IsMember(modes))
      ->needs(play->get_option("--demo"));
  play->add_option("--keys", o->keys,
                   "A key script: lines of `FRAME down|up|tap KEY` or `FRAME click X Y`");
  play->add_option("--prefs", o->prefs,
                   "The save store (default: the player's own; a fresh one for --screenshot)");
  play->add_option("--content", o->content, "The game's content folder");
  play->add_flag("--fullscreen", o->fullscreen,
                 "Open the window over the whole screen (F11 toggles)")
      ->excludes(shot)
      ->excludes(play->get_option("--demo"));
  play->add_option("--view", o->view,
                   "The world view: 3d (OpenGL 3.3, the default where it can be had) or 2d "
                   "(top-down)")
      ->check(CLI::IsMember({"3d", "2d", "auto"}));
  play->add_option("--frames-out", o->framesOut,
                   "Without a display, also save the picture of every --every'th frame (of the "
                   "--frames played or of the --demo) as a PNG in this folder, named by its "
                   "frame: frame-000000.png, ...");
  play->add_option("--every", o->every, "Which frames --frames-out saves: every Nth (default 1)")
      ->check(CLI::Range(1L, 10000000L))
      ->needs(play->get_option("--frames-out"));
  play->callback([o, &exitCode] { exitCode = Play(*o); });
}

}  // namespace cli
