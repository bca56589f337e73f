// The window game: a window on SDL showing the active scene (from above on SDL's software
// renderer, or in 3D in an OpenGL window) and its interface, the keyboard and mouse as the
// player's hands, the simulated adverts as the phone would show them, and the game's frames at
// 60 per second on the same runtime, content and save store as every other front end.
#pragma once

#include <SDL.h>

#include <array>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "frontend/audio_mix.h"
#include "frontend/controls.h"
#include "frontend/draw_list.h"
#include "frontend/interface_view.h"
#include "frontend/map_view.h"
#include "frontend/painter.h"
#include "frontend/scene_3d.h"
#include "frontend/world_view.h"
#include "runtime/engine.h"
#include "runtime/world.h"

namespace frontend {

struct FrontEndOptions {
  int width = 1280;
  int height = 720;
  std::string title = "City Bus";
  // Where F12 puts its screenshots.
  std::filesystem::path screenshotDir = ".";
  // Sound through the machine's audio device (SDL's audio must be up; none: silent).
  bool sound = false;
  // Captions of the played clips even while the sound plays (without an audio device they are
  // always shown).
  bool captions = false;
  // The window opens over the whole screen (F11 toggles it).
  bool fullscreen = false;
  // The world view: "2d" top-down, "3d" drawn with OpenGL (top-down when no GL 3.3 context can
  // be had), "auto" as "3d".
  std::string view = "2d";
  // The 3D picture is drawn only for the frames that are saved (a run without a display that
  // nobody watches).
  bool draw3dForPicturesOnly = false;
};

// A clip's name as a caption reads it: words split where the name runs them together
// ("PleaseFillTank" -> "Please Fill Tank", "Pay100" -> "Pay 100").
std::string CaptionOf(std::string_view clipName);

class FrontEnd final : public runtime::WorldObserver {
 public:
  // How long a rewarded advert plays before it earns its reward, in real seconds.
  static constexpr double kRewardedSeconds = 5;
  // How long a played clip stays as a caption at least and at most.
  static constexpr double kCaptionMin = 2.5, kCaptionMax = 6;
  static constexpr double kFrameStep = 1.0 / 60.0;
  // A press on a scrolling list that moves less than this many window pixels is a click on the
  // button under it; a longer move drags the list.
  static constexpr float kDragSlop = 6;

  // Opens the window (SDL's video must be up). On failure returns nullptr and says why.
  static std::unique_ptr<FrontEnd> Create(runtime::Engine& engine, FrontEndOptions options,
                                          std::string& error);
  ~FrontEnd() override;
  FrontEnd(const FrontEnd&) = delete;
  FrontEnd& operator=(const FrontEnd&) = delete;

  // One frame of `realStep` seconds: the scripted and the real input, the game's frame (held
  // while a full-screen advert is up), the picture.
  void Frame(double realStep);
  // Draws the world as it stands without playing a frame or reading the player's input: the
  // front end watching another driver (the autopilot's demonstration).
  void Watch(double realStep);
  // A full-screen advert is closed after this many real seconds on screen (a rewarded one once
  // it has earned its reward), as a player watching the demonstration would; 0: never.
  double autoCloseAdverts = 0;
  // Another driver's hands (the autopilot's): called in every game frame the front end plays,
  // after the player's input and just before the frame, with its step.
  std::function<void(double)> onGameFrame;
  // Plays in real time until the window is closed or the game quits; returns the exit code.
  int Run();
  void HandleEvent(const SDL_Event& e);
  // Presses the scripted keys and clicks at their frames.
  void SetScript(std::vector<ScriptEvent> events);
  // The picture of the next frame goes to this file once drawn.
  void RequestScreenshot(std::filesystem::path file) { screenshotFile_ = std::move(file); }
  const std::string& screenshotError() const { return screenshotError_; }
  bool screenshotSaved() const { return screenshotSaved_; }

  bool quit() const { return quit_; }
  long frames() const { return frame_; }
  const DrawList& drawList() const { return list_; }
  const WorldView& worldView() const { return worldView_; }
  const InterfaceView& interfaceView() const { return interface_; }
  const DriveInput& lastInput() const { return lastInput_; }
  CanvasFrame canvasFrame() const { return canvas_; }
  runtime::Engine& engine() { return engine_; }
  // The sound: the mix of every frame played or watched; kept whole once recording.
  const AudioMix& audio() const { return audio_; }
  bool soundDevice() const { return device_ != 0; }
  bool captionsShown() const { return options_.captions || device_ == 0; }
  void RecordAudio() { recording_ = true; }
  const std::vector<std::int16_t>& recordedAudio() const { return recorded_; }
  // The gamepads open now, and whether one was used last (the badges name its buttons then).
  std::size_t padsOpen() const { return pads_.size(); }
  bool padUsedLast() const { return padLast_; }
  bool fullscreen() const;
  void SetFullscreen(bool on);
  SDL_Window* window() const { return window_; }
  // Which view runs and why, in one line; the 3D view's renderer when it runs.
  const std::string& viewLine() const { return viewLine_; }
  const Scene3D* scene3d() const { return scene3d_.get(); }

  // runtime::WorldObserver
  void OnClipPlayed(const host::AudioSource&, const host::AudioClip& clip) override;
  void OnSceneLoaded(int position, const std::string& name) override;

 private:
  FrontEnd(runtime::Engine& engine, FrontEndOptions options)
      : engine_(engine), options_(std::move(options)) {}
  void RunScript();
  void KeyDown(SDL_Keycode key, bool repeat);
  void KeyUp(SDL_Keycode key);
  void Click(float x, float y);
  void PointerDown(float x, float y);
  void PointerMoved(float x, float y);
  void PointerUp();
  void Wheel(int steps);
  // The gamepad (hot-plugged), its buttons and its sticks and triggers.
  void PadEvent(const SDL_Event& e);
  void PadButton(SDL_GameControllerButton button, bool down);
  void PadStick(SDL_GameControllerAxis axis, int raw);
  void ReleasePad();
  // A mouse or touch point in the picture's pixels.
  Point ToPicture(int x, int y) const;
  // The list the pointer is over, else the only list on screen, else none.
  host::Ref<const host::Behaviour> ListForKeys() const;
  bool PressPause();
  void Press(host::Button& button);
  void ApplyDriving(double dt);
  void AdvanceAdvert(double dt);
  void BuildPicture();
  void DrawCaptions();
  void DrawStoreNotice();
  void DrawAdverts();
  void TakeScreenshot(const std::filesystem::path& file);
  void PlaySound(double realStep);

  runtime::Engine& engine_;
  FrontEndOptions options_;
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;  // the top-down view's; none in an OpenGL window
  std::unique_ptr<Painter> painter_;
  std::unique_ptr<Scene3D> scene3d_;
  std::string viewLine_;

  DrawList list_;
  DrawList scene_;    // the world view
  DrawList overlay_;  // the interface, drawn before the world and put over it
  WorldView worldView_;
  InterfaceView interface_;
  MapView map_;  // the HUD's map panel and the full-screen map (M)
  CanvasFrame canvas_;
  DriveControls controls_;
  HandsState hands_;
  DriveInput lastInput_;
  bool driving_ = false;
  bool paused_ = false;  // Escape pressed the pause control last
  std::vector<SDL_GameController*> pads_;
  bool padLast_ = false;
  host::Ref<host::Slider> dragSlider_;
  Box dragSliderBox_;
  // A left press that began on a scrolling list: a click until it moves, then a drag.
  struct ListPress {
    host::Ref<const host::Behaviour> list;
    float x = 0, y = 0;  // where it began
    float lastX = 0;
    bool dragging = false;
  };
  std::optional<ListPress> listPress_;

  std::vector<ScriptEvent> script_;
  std::size_t scriptNext_ = 0;
  std::vector<SDL_Keycode> tapsToRelease_;

  struct Caption {
    std::string text;
    double until = 0;
  };
  std::array<Caption, 4> captions_;
  std::size_t nextCaption_ = 0;

  // The full-screen advert on screen and how long it has been up (real seconds).
  std::optional<runtime::AdSlot> advert_;
  double advertTime_ = 0;
  bool rewarded_ = false;
  Box advertClose_;
  std::string advertText_;
  // The banner views on screen, read again when what is up changes.
  std::vector<runtime::BannerState> banners_;
  bool bannerShown_ = false, rectShown_ = false;

  AudioMix audio_;
  SDL_AudioDeviceID device_ = 0;
  std::vector<std::int16_t> frameAudio_;
  bool recording_ = false;
  std::vector<std::int16_t> recorded_;

  std::optional<std::filesystem::path> screenshotFile_;
  bool f12_ = false;
  std::string screenshotError_;
  bool screenshotSaved_ = false;
  double time_ = 0;
  long frame_ = 0;
  bool quit_ = false;
};

}  // namespace frontend
