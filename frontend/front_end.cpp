/*
 * Runs the window game frame by frame: it turns keyboard, mouse, gamepad and script events into
 * button presses and bus controls, steps the engine, mixes the sound and builds the picture. Input
 * is kept in hands_ until ApplyDriving copies it to the bus, while presses go to the engine at
 * once. The picture is gathered in separate lists for the world and the interface, then merged
 * into list_ for the painter. Hit tests use the layout left by the last picture built, so input
 * always works on what was last laid out. Frame holds the order these steps depend on.
 */
#include "frontend/front_end.h"

#include <algorithm>
#include <cmath>

#include "host/driving.h"
#include "host/scroll_lists.h"
#include "host/vehicle.h"
#include "runtime/content/library.h"
#include "runtime/controls.h"

namespace frontend {

namespace {

// The alpha of 170 lets the world show through behind a caption; the other backs are opaque.
constexpr Rgba kCaptionBack = RgbaOf(0x000000, 170);
constexpr Rgba kCaptionText = RgbaOf(0xfff4c2);
constexpr Rgba kAdvertBack = RgbaOf(0x14181f);
constexpr Rgba kAdvertText = RgbaOf(0xffffff);
constexpr Rgba kNoticeBack = RgbaOf(0x8a1c1c);
constexpr Rgba kNoticeText = RgbaOf(0xffffff);
constexpr Rgba kBannerBack = RgbaOf(0xf4f4f4);
constexpr Rgba kBannerText = RgbaOf(0x333333);

bool IsRewarded(runtime::AdSlot slot) {
  return slot == runtime::AdSlot::Rewarded || slot == runtime::AdSlot::RewardedInterstitial;
}

bool BindsOperation(const host::Button& b, std::string_view op) {
  return std::any_of(b.onClick.begin(), b.onClick.end(),
                     [&](const host::OperationBinding& o) { return o.operation == op; });
}

// The driving control on a button, or nullptr.
const host::DrivingControl* DrivingOf(const host::Button& b) {
  return b.gameObject().GetComponent<host::DrivingControl>();
}

// A shown on-screen control of that input whose driving is switched off: its key clicks it.
host::Button* SwitchedOffControl(const InterfaceView& ui, host::DrivingInput input) {
  // Looks only at the buttons the interface currently lists, and passes over a reference whose
  // button is gone. A control that is enabled is not returned, so its key goes on to drive.
  for (const ButtonSpot& s : ui.buttons())
    if (host::Button* b = s.button.get())
      if (const host::DrivingControl* d = DrivingOf(*b); d && d->input == input && !d->enabled)
        return b;
  return nullptr;
}

// The object counts as being within itself. A null ancestor gives false, because the walk stops
// before it compares a null parent.
bool IsWithin(const host::GameObject& o, const host::GameObject* ancestor) {
  for (const host::GameObject* p = &o; p; p = p->parent())
    if (p == ancestor) return true;
  return false;
}

// Where a banner view stands in a window w x h: its size in density-independent pixels of a
// landscape phone as wide as the window.
Box BannerBox(const runtime::BannerState& b, float w, float h) {
  // In a window 1280 wide one unit is about 1.75 pixels, so a banner of 320 by 50 becomes about
  // 560 by 87.
  const float dp = w / 732.0f;
  // A width of zero or less means the full width of the window, and a missing height counts as 50
  // units.
  float bw = (b.size.width > 0 ? static_cast<float>(b.size.width) * dp : w);
  float bh = static_cast<float>(b.size.height > 0 ? b.size.height : 50) * dp;
  float x = (w - bw) / 2, y = 0;
  switch (b.position) {
    case host::AdPosition::Top:
      break;
    case host::AdPosition::Bottom:
      y = h - bh;
      break;
    case host::AdPosition::TopLeft:
      x = 0;
      break;
    case host::AdPosition::TopRight:
      x = w - bw;
      break;
    case host::AdPosition::BottomLeft:
      x = 0;
      y = h - bh;
      break;
    case host::AdPosition::BottomRight:
      x = w - bw;
      y = h - bh;
      break;
    case host::AdPosition::Center:
      y = (h - bh) / 2;
      break;
  }
  return {x, y, bw, bh};
}

// The window below the banners along its top and above those along its bottom.
Box FreeOfBanners(const std::vector<runtime::BannerState>& banners, float w, float h) {
  float top = 0, bottom = h;
  for (const runtime::BannerState& b : banners) {
    // Rectangles and centred banners lie over the world without taking room from it.
    if (!b.visible || b.slot != runtime::AdSlot::Banner || b.position == host::AdPosition::Center)
      continue;
    const Box box = BannerBox(b, w, h);
    // A banner at the top starts at y = 0 and pushes the free area down; another one cuts it off
    // at its upper edge. Even a corner banner takes the whole strip across the window, since the
    // result is a single box.
    if (box.y <= 0)
      top = std::max(top, box.y + box.h);
    else
      bottom = std::min(bottom, box.y);
  }
  // In a very low window the strips could overlap, so the height stops at zero instead of going
  // negative.
  return {0, top, w, std::max(0.0f, bottom - top)};
}

}  // namespace

// Makes a readable caption from a clip's name by putting a space where a word or number begins:
// "NextStop12" becomes "Next Stop 12". The letter tests cover ASCII only, and other bytes pass
// through unchanged.
std::string CaptionOf(std::string_view name) {
  auto lower = [](char c) { return c >= 'a' && c <= 'z'; };
  auto upper = [](char c) { return c >= 'A' && c <= 'Z'; };
  auto digit = [](char c) { return c >= '0' && c <= '9'; };
  std::string out;
  for (std::size_t i = 0; i < name.size(); ++i) {
    const char c = name[i];
    if (i > 0) {
      const char p = name[i - 1];
      // A capital after a capital starts a word only when a small letter follows, so "GPSVoice"
      // becomes "GPS Voice" and the abbreviation stays whole.
      const bool next = i + 1 < name.size() && lower(name[i + 1]);
      if ((upper(c) && (lower(p) || digit(p) || (upper(p) && next))) ||
          (digit(c) && (lower(p) || upper(p))))
        out += ' ';
    }
    // The underscore itself turns into the space. The letter after it gets no second one, because
    // the underscore is neither a letter nor a digit.
    out += c == '_' ? ' ' : c;
  }
  return out;
}

// Opens the window with the 3D view if it can, and otherwise with the software renderer. Failing
// to get OpenGL is not an error; its reason goes into viewLine_. Only a failure of the software
// path returns null with error set, and the destructor then frees whatever was already opened.
std::unique_ptr<FrontEnd> FrontEnd::Create(runtime::Engine& engine, FrontEndOptions options,
                                           std::string& error) {
  std::unique_ptr<FrontEnd> f(new FrontEnd(engine, std::move(options)));
  std::uint32_t flags = SDL_WINDOW_RESIZABLE;
  if (f->options_.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  auto open = [&](std::uint32_t more) {
    return SDL_CreateWindow(f->options_.title.c_str(), SDL_WINDOWPOS_CENTERED,
                            SDL_WINDOWPOS_CENTERED, f->options_.width, f->options_.height,
                            flags | more);
  };
  // The 3D view: the window itself is an OpenGL one, the world drawn straight into it and the
  // interface over it.
  std::string why;
  if (f->options_.view != "2d") {
    // SDL applies these attributes when it creates the window, so they must be set before open is
    // called.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    f->window_ = open(SDL_WINDOW_OPENGL);
    if (!f->window_) {
      why = std::string("no OpenGL window: ") + SDL_GetError();
    } else {
      f->scene3d_ = Scene3D::Create(f->window_, why);
      if (f->scene3d_) f->painter_ = Painter::CreateGl(f->window_, why);
      // One check covers both failures, since the painter is not attempted without a 3D scene. The
      // scene goes before the window, and clearing window_ is what sends control on to the
      // software path.
      if (!f->painter_) {
        f->scene3d_.reset();
        SDL_DestroyWindow(f->window_);
        f->window_ = nullptr;
      }
    }
  }
  // Else the software renderer draws everything, the world from above.
  if (!f->window_) {
    // This is a fresh window without the OpenGL flag, for the software renderer to use.
    f->window_ = open(0);
    if (!f->window_) {
      error = std::string("cannot open the window: ") + SDL_GetError();
      return nullptr;
    }
    f->renderer_ = SDL_CreateRenderer(f->window_, -1, SDL_RENDERER_SOFTWARE);
    if (!f->renderer_) {
      error = std::string("cannot start the software renderer: ") + SDL_GetError();
      return nullptr;
    }
    f->painter_ = Painter::Create(f->renderer_, error);
    if (!f->painter_) return nullptr;
  }
  if (f->options_.view == "2d")
    f->viewLine_ = "top-down view (--view 2d)";
  else if (f->scene3d_)
    f->viewLine_ = "3D view on OpenGL " + f->scene3d_->description();
  else
    f->viewLine_ = "top-down view: the 3D view needs OpenGL 3.3 (" + why + ")";
  // From here on the world reports played clips and loaded scenes to this object, so the
  // destructor has to take the registration back.
  engine.world().SetObserver(f.get());
  f->audio_.LoadVoices(engine.content().dir());
  if (f->options_.sound) {
    SDL_AudioSpec want{}, have{};
    want.freq = AudioMix::kRate;
    want.format = AUDIO_S16SYS;
    want.channels = AudioMix::kChannels;
    want.samples = 1024;
    // The final 0 allows no change of format: SDL converts if the hardware differs, so the mixer
    // can keep its fixed rate and channels. If no device opens, device_ is 0 and the game runs on
    // silently.
    f->device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    // SDL opens a device paused, so it has to be started.
    if (f->device_) SDL_PauseAudioDevice(f->device_, 0);
  }
  // A player with no saved choice gets bus 0.
  f->worldView_.selectedBus = engine.prefs().GetInt(host::driving::kSelectedVehicleKey, 0);
  return f;
}

FrontEnd::~FrontEnd() {
  if (device_) SDL_CloseAudioDevice(device_);
  // Another observer may have been set since, and that one must stay in place.
  if (engine_.world().observer() == this) engine_.world().SetObserver(nullptr);
  for (SDL_GameController* pad : pads_) SDL_GameControllerClose(pad);
  // The painter's GL objects and then the 3D view's context go before their window.
  painter_.reset();
  scene3d_.reset();
  if (renderer_) SDL_DestroyRenderer(renderer_);
  if (window_) SDL_DestroyWindow(window_);
}

// The events should be in rising frame order, since RunScript reads them front to back and an
// early frame placed behind a later one waits for it.
void FrontEnd::SetScript(std::vector<ScriptEvent> events) {
  script_ = std::move(events);
  scriptNext_ = 0;
}

void FrontEnd::OnClipPlayed(const host::AudioSource& source, const host::AudioClip& clip) {
  // The mixer gets every clip, before the filters below decide whether it is also captioned.
  audio_.OnClipPlayed(source, clip);
  if (!captionsShown()) return;
  // Announcements and voices are captioned; looping music and engine sounds are not.
  if (clip.name.empty() || source.loop) return;
  // The captions form a ring, so when all slots are taken the oldest one is overwritten.
  Caption& c = captions_[nextCaption_];
  nextCaption_ = (nextCaption_ + 1) % captions_.size();
  c.text = CaptionOf(clip.name);
  // Very short clips stay readable for kCaptionMin, and long ones give up their line after
  // kCaptionMax.
  c.until = time_ + std::clamp(clip.length, kCaptionMin, kCaptionMax);
}

// Drops what belonged to the old scene. With driving_ cleared, ApplyDriving won't zero a bus in
// the new scene that it never drove. A list press still waiting is forgotten without a click.
void FrontEnd::OnSceneLoaded(int, const std::string&) {
  worldView_.selectedBus = engine_.prefs().GetInt(host::driving::kSelectedVehicleKey, 0);
  controls_.Reset();
  driving_ = false;
  paused_ = false;
  listPress_.reset();
}

// ------------------------------------------------------------------------------------ input

void FrontEnd::RunScript() {
  // Last frame's taps are let go before new events run. A tap at frame 10 is therefore held during
  // frame 10 and up at the start of frame 11, and tapping the same key again at frame 11 counts as
  // a new press.
  for (SDL_Keycode key : tapsToRelease_) KeyUp(key);
  tapsToRelease_.clear();
  // An event whose frame has already passed still runs, at the first chance.
  while (scriptNext_ < script_.size() && script_[scriptNext_].frame <= frame_) {
    const ScriptEvent& e = script_[scriptNext_++];
    switch (e.kind) {
      case ScriptEvent::Kind::Down:
        KeyDown(e.key, false);
        break;
      case ScriptEvent::Kind::Up:
        KeyUp(e.key);
        break;
      case ScriptEvent::Kind::Tap:
        KeyDown(e.key, false);
        tapsToRelease_.push_back(e.key);
        break;
      case ScriptEvent::Kind::Click: {
        // Moves the point from the reference canvas to the picture: with the canvas at 0,0 and a
        // scale of 1.5, (640, 360) clicks at (960, 540).
        float x = canvas_.x + e.x * canvas_.scale, y = canvas_.y + e.y * canvas_.scale;
        Click(x, y);
        break;
      }
    }
  }
}

void FrontEnd::HandleEvent(const SDL_Event& e) {
  switch (e.type) {
    case SDL_QUIT:
      quit_ = true;
      break;
    case SDL_KEYDOWN:
      padLast_ = false;
      KeyDown(e.key.keysym.sym, e.key.repeat != 0);
      break;
    case SDL_KEYUP:
      KeyUp(e.key.keysym.sym);
      break;
    case SDL_MOUSEMOTION: {
      int w = 1, h = 1;
      SDL_GetWindowSize(window_, &w, &h);
      // Tilt steering takes the pointer as a share of the window. The lower limit of 1 avoids a
      // division by zero.
      hands_.pointerX = static_cast<float>(e.motion.x) / static_cast<float>(std::max(1, w));
      // The interface is laid out in picture pixels, which can differ from window units on a
      // high-density display.
      const Point p = ToPicture(e.motion.x, e.motion.y);
      interface_.pointerX = p.x;
      interface_.pointerY = p.y;
      PointerMoved(p.x, p.y);
      // Several motions can arrive in one frame, so they add up: 8 and then 4 in a window 1200
      // wide give 0.01. Frame sets the sum back to zero once it has been used.
      if (hands_.dragging)
        hands_.dragDx += static_cast<float>(e.motion.xrel) / static_cast<float>(std::max(1, w));
      // The box is the one stored at the press and only x counts, so the slider keeps following
      // when the pointer slips above or below it.
      if (dragSlider_) SlideTo(engine_.world(), *dragSlider_, dragSliderBox_, p.x);
      break;
    }
    case SDL_WINDOWEVENT:
      if (e.window.event == SDL_WINDOWEVENT_LEAVE) hands_.pointerX = -1;
      break;
    case SDL_MOUSEBUTTONDOWN:
      if (e.button.button == SDL_BUTTON_LEFT) {
        const Point p = ToPicture(e.button.x, e.button.y);
        PointerDown(p.x, p.y);
      }
      break;
    case SDL_MOUSEBUTTONUP:
      if (e.button.button == SDL_BUTTON_LEFT) {
        const Point p = ToPicture(e.button.x, e.button.y);
        // The release point counts as a last move, so a quick drag that reported no motion in
        // between is not taken for a click.
        PointerMoved(p.x, p.y);
        // This must come before the clearing below. For a press that waited on a list it may run
        // Click, which can take hold of a control, a slider or the wheel although the button is
        // already up.
        PointerUp();
        hands_.dragging = false;
        hands_.pointerOn.reset();
        dragSlider_ = nullptr;
      }
      break;
    case SDL_MOUSEWHEEL: {
      // Up or left shows earlier pages, down or right later ones.
      const int flip = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1 : 1;
      // SDL counts y upwards and x to the right, so a notch up gives 0 - 1 = -1, one page back.
      Wheel(flip * (e.wheel.x - e.wheel.y));
      break;
    }
    case SDL_CONTROLLERDEVICEADDED:
    case SDL_CONTROLLERDEVICEREMOVED:
    case SDL_CONTROLLERAXISMOTION:
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
      PadEvent(e);
      break;
    default:
      break;
  }
}

Point FrontEnd::ToPicture(int x, int y) const {
  int ww = 0, wh = 0, pw = 0, ph = 0;
  SDL_GetWindowSize(window_, &ww, &wh);
  painter_->OutputSize(pw, ph);
  // Without a picture size there is no scale to apply, so the point is passed on in window units.
  if (pw <= 0 || ph <= 0) return {static_cast<float>(x), static_cast<float>(y)};
  return WindowToPicture(static_cast<float>(x), static_cast<float>(y), ww, wh, pw, ph);
}

bool FrontEnd::fullscreen() const {
  // SDL's desktop fullscreen flag includes the plain fullscreen bit, so this one test covers both
  // modes.
  return window_ && (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) != 0;
}

// Desktop fullscreen keeps the display's own resolution and stretches the window over it.
void FrontEnd::SetFullscreen(bool on) {
  if (window_)
    SDL_SetWindowFullscreen(window_,
                            on ? static_cast<std::uint32_t>(SDL_WINDOW_FULLSCREEN_DESKTOP) : 0u);
}

// ---------------------------------------------------------------------------------- gamepad

void FrontEnd::PadEvent(const SDL_Event& e) {
  switch (e.type) {
    case SDL_CONTROLLERDEVICEADDED:
      if (SDL_GameController* pad = SDL_GameControllerOpen(e.cdevice.which)) {
        // Opened once however often it is announced.
        if (std::find(pads_.begin(), pads_.end(), pad) == pads_.end())
          pads_.push_back(pad);
        else
          SDL_GameControllerClose(pad);
      }
      break;
    case SDL_CONTROLLERDEVICEREMOVED:
      for (auto it = pads_.begin(); it != pads_.end(); ++it)
        if (SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(*it)) == e.cdevice.which) {
          SDL_GameControllerClose(*it);
          pads_.erase(it);
          // Pulled out with a trigger held: the pedals and the wheel are let go.
          ReleasePad();
          break;
        }
      break;
    case SDL_CONTROLLERAXISMOTION:
      // Drift inside the dead zone must not switch the badges to the gamepad's.
      if (PadAxis(e.caxis.value) != 0) padLast_ = true;
      PadStick(static_cast<SDL_GameControllerAxis>(e.caxis.axis), e.caxis.value);
      break;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
      if (e.type == SDL_CONTROLLERBUTTONDOWN) padLast_ = true;
      PadButton(static_cast<SDL_GameControllerButton>(e.cbutton.button),
                e.type == SDL_CONTROLLERBUTTONDOWN);
      break;
    default:
      break;
  }
}

void FrontEnd::PadButton(SDL_GameControllerButton button, bool down) {
  // The d-pad, the shoulders and Start are the keys they stand for.
  if (const SDL_Keycode key = KeyOfPadButton(button); key != SDLK_UNKNOWN) {
    if (down)
      KeyDown(key, false);
    else
      KeyUp(key);
    return;
  }
  if (!down) return;
  if (button == SDL_CONTROLLER_BUTTON_B) {
    // Back: the advert's close, the pause (or the resume), else the screen's way back.
    if (advert_) {
      engine_.services().ads().Close();
      return;
    }
    if (PressPause()) return;
    // Every button is tried for PreviousScreen before any is tried for cancel, so a way back to
    // the last screen wins over a cancel button. Buttons without a key are passed over.
    for (std::string_view op : {"PreviousScreen", "cancel"})
      for (const ButtonSpot& s : interface_.buttons())
        if (s.button && s.key != SDLK_UNKNOWN && BindsOperation(*s.button, op)) {
          Press(*s.button);
          return;
        }
    return;
  }
  if (advert_) return;
  if (const ButtonSpot* spot = interface_.ButtonForPadSlot(PadSlotOf(button))) Press(*spot->button);
}

// Stores the axis in hands_ for ApplyDriving, and also lets a strong enough push act as a click on
// a switched-off control. The old value is read before it is overwritten, because the click
// depends on the change.
void FrontEnd::PadStick(SDL_GameControllerAxis axis, int raw) {
  const float v = PadAxis(raw);
  // Crossing into a press clicks a control the lesson has switched off, as its key does.
  auto crossed = [&](float before, float after, host::DrivingInput input) {
    // Only the crossing counts: going from 0.4 to 0.6 presses once, while 0.6 to 0.9 presses
    // nothing more. The stick must fall below the threshold before it can press again.
    if (before < kPadPressAt && after >= kPadPressAt && !advert_)
      if (host::Button* control = SwitchedOffControl(interface_, input)) Press(*control);
  };
  switch (axis) {
    case SDL_CONTROLLER_AXIS_LEFTX: {
      const float before = hands_.padSteer;
      hands_.padSteer = v;
      // The signs are turned round so that left can use the same test: moving from -0.3 to -0.7 is
      // seen as 0.3 to 0.7, while the call for the right sees no crossing.
      crossed(-before, -v, host::DrivingInput::SteerLeft);
      crossed(before, v, host::DrivingInput::SteerRight);
      break;
    }
    case SDL_CONTROLLER_AXIS_TRIGGERRIGHT: {
      const float before = hands_.padThrottle;
      // A trigger has no negative side, so a stray value below rest counts as released.
      hands_.padThrottle = std::max(0.0f, v);
      crossed(before, hands_.padThrottle, host::DrivingInput::Accelerate);
      break;
    }
    case SDL_CONTROLLER_AXIS_TRIGGERLEFT: {
      const float before = hands_.padBrake;
      hands_.padBrake = std::max(0.0f, v);
      crossed(before, hands_.padBrake, host::DrivingInput::Brake);
      break;
    }
    default:
      break;
  }
}

void FrontEnd::ReleasePad() {
  hands_.padSteer = hands_.padThrottle = hands_.padBrake = 0;
  // The d-pad drives through the arrow keys, so zeroing the axes alone could leave a direction
  // held.
  for (SDL_Keycode key : {SDLK_UP, SDLK_DOWN, SDLK_LEFT, SDLK_RIGHT}) KeyUp(key);
}

// Handles a key in order of priority: switched-off driving controls, driving keys, window keys,
// the advert, then the game's own keys. A return at each stage keeps one press from acting twice.
void FrontEnd::KeyDown(SDL_Keycode key, bool repeat) {
  if (std::optional<host::DrivingInput> input = DrivingInputOfKey(key))
    if (host::Button* control = SwitchedOffControl(interface_, *input)) {
      // A repeat is swallowed along with the press, so holding the key neither clicks again nor
      // drives.
      if (!repeat && !advert_) Press(*control);
      return;
    }
  // Driving keys only set flags, so repeats do no harm. They are tracked even under an advert,
  // which keeps hands_ true to what is held when it closes.
  switch (key) {
    case SDLK_UP:
    case SDLK_w:
      hands_.up = true;
      return;
    case SDLK_DOWN:
    case SDLK_s:
      hands_.down = true;
      return;
    case SDLK_LEFT:
    case SDLK_a:
      hands_.left = true;
      return;
    case SDLK_RIGHT:
    case SDLK_d:
      hands_.right = true;
      return;
    case SDLK_SPACE:
      hands_.handbrake = true;
      return;
    default:
      break;
  }
  // The keys below act once per press; otherwise holding Escape would pause and resume over and
  // over.
  if (repeat) return;
  if (key == SDLK_F12) {
    // This only leaves a request, since the picture can't be saved until Frame has drawn it. Both
    // window keys come before the advert check, so they also work while one is up.
    f12_ = true;
    return;
  }
  if (key == SDLK_F11) {
    SetFullscreen(!fullscreen());
    return;
  }
  if (advert_) {
    // The advert covers the game: only its own close answers.
    if (key == SDLK_ESCAPE || key == SDLK_x) engine_.services().ads().Close();
    return;
  }
  if (key == SDLK_ESCAPE) {
    PressPause();
    return;
  }
  if (key == SDLK_m) {
    map_.ToggleFullMap();
    return;
  }
  if (key == SDLK_PAGEDOWN || key == SDLK_RIGHTBRACKET) {
    host::scroll_lists::Next(ListForKeys());
    return;
  }
  if (key == SDLK_PAGEUP || key == SDLK_LEFTBRACKET) {
    host::scroll_lists::Previous(ListForKeys());
    return;
  }
  // What is left is matched against the keys the interface has given its buttons.
  if (const ButtonSpot* spot = interface_.ButtonForKey(key)) Press(*spot->button);
}

// Has no advert or repeat checks: a key let go at any time must clear its flag, or the bus would
// go on driving by itself.
void FrontEnd::KeyUp(SDL_Keycode key) {
  switch (key) {
    case SDLK_UP:
    case SDLK_w:
      hands_.up = false;
      break;
    case SDLK_DOWN:
    case SDLK_s:
      hands_.down = false;
      break;
    case SDLK_LEFT:
    case SDLK_a:
      hands_.left = false;
      break;
    case SDLK_RIGHT:
    case SDLK_d:
      hands_.right = false;
      break;
    case SDLK_SPACE:
      hands_.handbrake = false;
      break;
    default:
      break;
  }
}

void FrontEnd::Click(float x, float y) {
  // Scripted clicks come without a motion event, so the pointer is placed here for the lookups
  // that use it later.
  interface_.pointerX = x;
  interface_.pointerY = y;
  if (advert_) {
    // The box is the one DrawAdverts last laid out, and the rest of the advert ignores clicks.
    if (advertClose_.Contains(x, y)) engine_.services().ads().Close();
    return;
  }
  // The full map covers the controls: a click on it presses nothing the player cannot see.
  if (map_.fullMapOpen()) return;
  if (const ButtonSpot* spot = interface_.ButtonAt(x, y)) {
    // A driving control drives while it is held; switched off, it is clicked like any button.
    if (const host::DrivingControl* d = DrivingOf(*spot->button); d && d->enabled)
      hands_.pointerOn = d->input;
    else
      Press(*spot->button);
    return;
  }
  if (const SliderSpot* s = interface_.SliderAt(x, y)) {
    // Later motions need both the slider and its box, so they are kept. The slider also jumps to
    // the pressed point at once.
    dragSlider_ = s->slider;
    dragSliderBox_ = s->box;
    SlideTo(engine_.world(), *s->slider, s->box, x);
    return;
  }
  // Anywhere else the finger takes the steering wheel.
  hands_.dragging = true;
}

// A left press: on a scrolling list it waits to see whether it is a click or a drag; anywhere
// else it is a click at once.
void FrontEnd::PointerDown(float x, float y) {
  // A drag whose release never came (let go outside the window) ends here.
  if (listPress_ && listPress_->dragging) host::scroll_lists::Release(listPress_->list);
  listPress_.reset();
  // Lists don't take a press through an advert or the full map; Click then deals with it.
  const ListSpot* list = advert_ || map_.fullMapOpen() ? nullptr : interface_.ListAt(x, y);
  // A button over the list that is none of its own (a pop-up's) takes the press at once.
  if (const ButtonSpot* b = list ? interface_.ButtonAt(x, y) : nullptr;
      b && b->button && !IsWithin(b->button->gameObject(), list->content.get()))
    list = nullptr;
  if (!list) {
    Click(x, y);
    return;
  }
  interface_.pointerX = x;
  interface_.pointerY = y;
  // The press point is kept, because both the drag distance and a later click are measured from
  // it.
  listPress_ = ListPress{list->list, x, y, x, false};
}

void FrontEnd::PointerMoved(float x, float y) {
  if (!listPress_) return;
  ListPress& p = *listPress_;
  if (!p.dragging) {
    // Small movements in both directions still count as a click. Moving far enough up or down also
    // ends the click, although only x scrolls the list.
    if (std::fabs(x - p.x) < kDragSlop && std::fabs(y - p.y) < kDragSlop) return;
    p.dragging = true;
    // The first drag covers the whole way from the press. A press at 100 whose next motion is at
    // 130 moves the list by all 30, so it stays under the pointer.
    p.lastX = p.x;
  }
  // The list's units are the canvas's, the pointer's the window's.
  host::scroll_lists::Drag(p.list, (x - p.lastX) / canvas_.scale);
  // Each later motion passes on only the distance since the one before.
  p.lastX = x;
}

void FrontEnd::PointerUp() {
  if (!listPress_) return;
  // The press is copied and cleared first, since the click may set off a scene load and
  // OnSceneLoaded resets listPress_.
  const ListPress p = *listPress_;
  listPress_.reset();
  if (p.dragging)
    host::scroll_lists::Release(p.list);
  else
    Click(p.x, p.y);
}

// One notch of the wheel over a list is one page.
void FrontEnd::Wheel(int steps) {
  if (advert_ || steps == 0) return;
  // The list is looked up once, so all the pages of a fast turn go to the same list.
  const ListSpot* list = interface_.ListAt(interface_.pointerX, interface_.pointerY);
  if (!list) return;
  for (int i = 0; i < std::abs(steps); ++i) {
    if (steps > 0)
      host::scroll_lists::Next(list->list);
    else
      host::scroll_lists::Previous(list->list);
  }
}

// Picks the list under the pointer, or the only list when there is just one. With several lists
// and the pointer on none, the result is empty rather than a guess.
host::Ref<const host::Behaviour> FrontEnd::ListForKeys() const {
  if (const ListSpot* l = interface_.ListAt(interface_.pointerX, interface_.pointerY))
    return l->list;
  if (interface_.lists().size() == 1) return interface_.lists().front().list;
  return {};
}

void FrontEnd::Press(host::Button& button) {
  runtime::PressButton(engine_.world(), button);
}

// Escape: the scene's own pause control, or its resume control once paused (by Escape, or by
// the game's stop, which stands time still).
bool FrontEnd::PressPause() {
  // Either sign is enough. If the game stopped time itself, paused_ is still false but the next
  // Escape looks for resume, and the flag ends up false again.
  const bool paused = paused_ || engine_.world().timeScale() == 0;
  static constexpr std::array<std::string_view, 2> kPause{"pause", "stop"};
  static constexpr std::array<std::string_view, 1> kResume{"resume"};
  // Operations are tried in their listed order, so a "stop" button is pressed only when no button
  // pauses.
  auto press = [&](auto& ops) {
    for (std::string_view op : ops)
      for (const ButtonSpot& s : interface_.buttons())
        if (s.button && BindsOperation(*s.button, op)) {
          Press(*s.button);
          return true;
        }
    return false;
  };
  if (paused ? press(kResume) : press(kPause)) {
    // The flag changes only when a control was found and pressed, so Escape on a screen without
    // one leaves it alone.
    paused_ = !paused;
    return true;
  }
  return false;
}

// Brings the player's input to the bus once per frame. It remembers in driving_ whether it had
// control, so that it lets go just once when control ends.
void FrontEnd::ApplyDriving(double dt) {
  runtime::World& world = engine_.world();
  host::VehicleController* bus = world.activeVehicle();
  // With no active vehicle named by the world, the first one that is active in the scene is
  // driven.
  if (!bus)
    for (const auto& v : world.vehicles())
      if (v && v->gameObject().activeInHierarchy()) {
        bus = v.get();
        break;
      }
  if (!bus || !world.mobileController || !host::driving::DrivingControlsShown()) {
    // The controls went away under the player's hands: the pedals and the wheel are let go.
    if (driving_ && bus) {
      bus->throttle = bus->brake = bus->steer = 0;
      bus->handbrake = false;
    }
    driving_ = false;
    controls_.Reset();
    lastInput_ = {};
    return;
  }
  // Inputs are released on a copy. hands_ still knows the key is held, so the bus responds again
  // as soon as the control is switched back on.
  HandsState hands = hands_;
  for (host::DrivingInput input : {host::DrivingInput::Accelerate, host::DrivingInput::Brake,
                                   host::DrivingInput::SteerLeft, host::DrivingInput::SteerRight})
    if (SwitchedOffControl(interface_, input)) Release(hands, input);
  lastInput_ = controls_.Update(world.controllerType, hands, dt, bus->speedKmh());
  bus->throttle = lastInput_.throttle;
  bus->brake = lastInput_.brake;
  bus->steer = lastInput_.steer;
  bus->handbrake = lastInput_.handbrake;
  driving_ = true;
}

// ---------------------------------------------------------------------------------- adverts

void FrontEnd::AdvanceAdvert(double dt) {
  runtime::AdNetworkSim& ads = engine_.services().ads();
  std::optional<runtime::AdSlot> up = ads.fullScreenOnScreen();
  // Any change, including one advert replacing another of a different slot, starts the clock again
  // at zero.
  if (up != advert_) {
    advert_ = up;
    advertTime_ = 0;
    rewarded_ = false;
  } else if (advert_) {
    advertTime_ += dt;
  }
  // The flag makes the reward come once per showing, however long the advert then stays up.
  if (advert_ && IsRewarded(*advert_) && !rewarded_ && advertTime_ >= kRewardedSeconds) {
    rewarded_ = true;
    ads.Reward();
  }
  // Zero turns automatic closing off. A rewarded advert gets its reward time on top: with 2 set, a
  // plain one closes after 2 s and a rewarded one 2 s after its reward is due.
  if (advert_ && autoCloseAdverts > 0 &&
      advertTime_ >= autoCloseAdverts + (IsRewarded(*advert_) ? kRewardedSeconds : 0))
    ads.Close();
  bool banner = ads.record(runtime::AdSlot::Banner).visible;
  bool rect = ads.record(runtime::AdSlot::Rect).visible;
  // The banner list is copied only when a visibility changes, not on every frame.
  if (banner != bannerShown_ || rect != rectShown_) {
    bannerShown_ = banner;
    rectShown_ = rect;
    banners_ = ads.banners();
  }
}

void FrontEnd::DrawAdverts() {
  const float w = static_cast<float>(painter_->width()), h = static_cast<float>(painter_->height());
  // Banners are added before the full-screen advert, so its background covers them.
  for (const runtime::BannerState& b : banners_) {
    if (!b.visible) continue;
    const auto [x, y, bw, bh] = BannerBox(b, w, h);
    std::string_view label = b.slot == runtime::AdSlot::Rect ? "rect advert" : "banner advert";
    list_.FillBox({x, y, bw, bh}, kBannerBack, label);
    list_.OutlineBox({x, y, bw, bh}, RgbaOf(0x999999), 1, label);
    list_.AddText({x, y, bw, bh}, b.slot == runtime::AdSlot::Rect ? "Advert (rectangle)" : "Advert",
                  16, kBannerText, TextAlign::Centre, label);
  }
  if (!advert_) return;
  list_.FillBox({0, 0, w, h}, kAdvertBack, "full-screen advert");
  list_.AddText({0, h * 0.3f, w, 60}, IsRewarded(*advert_) ? "Rewarded video" : "Advert", 44,
                kAdvertText, TextAlign::Centre, "full-screen advert");
  std::string_view line;
  // Rounding up shows 4 while 3.2 s remain. The tiny amount taken off keeps a rounding error just
  // above 3 from showing as 4.
  int left = static_cast<int>(std::ceil(kRewardedSeconds - advertTime_ - 1e-6));
  if (!IsRewarded(*advert_))
    line = "Close it to go back to the game";
  else if (rewarded_)
    line = "Reward earned: close it to go back to the game";
  else {
    // Ready-made texts avoid building a string each frame, and the clamp keeps the index inside
    // the array.
    static constexpr std::array<std::string_view, 6> kLeft{"Reward in 0 s", "Reward in 1 s",
                                                           "Reward in 2 s", "Reward in 3 s",
                                                           "Reward in 4 s", "Reward in 5 s"};
    line = kLeft[static_cast<std::size_t>(std::clamp(left, 0, 5))];
  }
  list_.AddText({0, h * 0.3f + 70, w, 30}, line, 22, kAdvertText, TextAlign::Centre,
                "advert countdown");
  // Stored as well as drawn, because Click tests the pointer against this box.
  advertClose_ = {w - 170, 20, 150, 44};
  list_.OutlineBox(advertClose_, kAdvertText, 2, "advert close");
  list_.AddText(advertClose_, "Close  [Esc]", 18, kAdvertText, TextAlign::Centre, "advert close");
}

// ---------------------------------------------------------------------------------- picture

void FrontEnd::DrawCaptions() {
  const float w = static_cast<float>(painter_->width()), h = static_cast<float>(painter_->height());
  // The newest caption sits here and older ones stack upwards, each 30 high with a gap of 4.
  float y = h - 120;
  for (std::size_t i = 0; i < captions_.size(); ++i) {
    // Newest at the bottom.
    const Caption& c = captions_[(nextCaption_ + captions_.size() - 1 - i) % captions_.size()];
    // An expired caption is skipped without moving y, so the ones above it close the gap.
    if (c.until <= time_ || c.text.empty()) continue;
    Box b{w * 0.25f, y, w * 0.5f, 30};
    list_.FillBox(b, kCaptionBack, "caption");
    list_.AddText(b, c.text, 20, kCaptionText, TextAlign::Centre, "caption");
    y -= 34;
  }
}

// While the save store cannot save, a strip along the top of the window says so and why.
void FrontEnd::DrawStoreNotice() {
  const std::string& trouble = engine_.StoreTrouble();
  // An empty text means saving works. Being added last in BuildPicture, the strip shows even over
  // an advert.
  if (trouble.empty()) return;
  const float w = static_cast<float>(painter_->width());
  const Box b{0, 0, w, 28};
  list_.FillBox(b, kNoticeBack, "store notice");
  list_.AddText(b, "Progress cannot be saved: " + trouble, 16, kNoticeText, TextAlign::Centre,
                "store notice");
}

// Lays out the interface, the map and the world, then merges them into list_ from back to front.
// It draws none of that list itself, but a 3D view is rendered here, before the painter adds the
// rest.
void FrontEnd::BuildPicture() {
  int w = options_.width, h = options_.height;
  painter_->OutputSize(w, h);
  // Kept as a member, since scripted clicks and list drags convert with it until the next picture.
  canvas_ = CanvasFrame::Fit(static_cast<float>(w), static_cast<float>(h));
  list_.Clear();
  // The interface first, so that the world knows what it leaves free; it goes on top.
  overlay_.Clear();
  interface_.padBadges = padLast_;
  interface_.Draw(engine_.world(), canvas_, overlay_);
  worldView_.showroomArea = interface_.FreeArea();
  worldView_.followArea = FreeOfBanners(banners_, static_cast<float>(w), static_cast<float>(h));
  // The map joins the overlay after the interface, so it lies on top of the buttons.
  map_.Draw(engine_.world(), worldView_.followArea, overlay_);
  scene_.Clear();
  worldView_.Draw(engine_.world(), {0, 0, static_cast<float>(w), static_cast<float>(h)}, scene_);
  // When 3D is meant for saved pictures only, other frames use the top-down view. Both requests
  // are still set at this point because Frame clears them after drawing.
  const bool pictured = !options_.draw3dForPicturesOnly || screenshotFile_ || f12_;
  // If the 3D view is absent, not wanted or fails to render, the top-down list stays and is used
  // instead.
  const bool drew3d = scene3d_ && pictured && scene3d_->Render(engine_.world(), worldView_, w, h);
  if (drew3d) {
    // The 3D picture, in the window already, stands for the top-down one; only the stop scene's
    // caption stays.
    painter_->KeepPicture();
    DrawList kept;
    for (std::size_t i = 0; i < scene_.size(); ++i)
      if (scene_[i].label == "stop scene")
        kept.AddLine({}, {}, scene_[i].color, scene_[i].thickness, scene_[i].label) = scene_[i];
    scene_ = std::move(kept);
  }
  // A showroom's models stand in front of the interface's backdrops, behind the rest of it.
  const std::size_t sceneUnder =
      worldView_.inShowroom() ? std::min<std::size_t>(1, scene_.size()) : scene_.size();
  const std::size_t overlayUnder = worldView_.inShowroom() ? interface_.backdropsEnd() : 0;
  auto copy = [this](const DrawList& from, std::size_t begin, std::size_t end) {
    for (std::size_t i = begin; i < end; ++i)
      list_.AddLine({}, {}, from[i].color, from[i].thickness, from[i].label) = from[i];
  };
  copy(scene_, 0, sceneUnder);
  // The 3D showroom's studio stands for the interface's backdrops.
  copy(overlay_, drew3d ? overlayUnder : 0, overlayUnder);
  copy(scene_, sceneUnder, scene_.size());
  copy(overlay_, overlayUnder, overlay_.size());
  DrawCaptions();
  DrawAdverts();
  DrawStoreNotice();
}

// Must run after the painter has drawn and before Present, since the back buffer can't be relied
// on once it has been shown.
void FrontEnd::TakeScreenshot(const std::filesystem::path& file) {
  screenshotSaved_ = painter_->SaveScreenshot(file, screenshotError_);
}

// The frame's sound to the device (never more than a moment ahead of the picture) and the
// recording.
void FrontEnd::PlaySound(double realStep) {
  frameAudio_.clear();
  // Mixed even without a device, because the recording needs the samples and the mixer has to keep
  // pace with the game.
  audio_.Mix(engine_.world(), realStep, frameAudio_);
  if (recording_) recorded_.insert(recorded_.end(), frameAudio_.begin(), frameAudio_.end());
  if (!device_) return;
  // A quarter of a second in bytes, at 2 bytes a sample: 48000 Hz with two channels would give
  // 12000 * 2 * 2 = 48000.
  constexpr std::uint32_t kAhead = AudioMix::kRate / 4 * AudioMix::kChannels * 2;
  // When that much is already waiting, this frame's sound is left out, so the delay can't keep
  // growing. The recording above still has it.
  if (SDL_GetQueuedAudioSize(device_) < kAhead)
    SDL_QueueAudio(device_, frameAudio_.data(),
                   static_cast<std::uint32_t>(frameAudio_.size() * sizeof(std::int16_t)));
}

// Plays one frame. Input comes first so that a press acts in the same frame, the game moves next,
// and the picture then shows the result.
void FrontEnd::Frame(double realStep) {
  RunScript();
  SDL_Event e;
  while (SDL_PollEvent(&e)) HandleEvent(e);
  ApplyDriving(realStep);
  // A full-screen advert stands the game still, as a phone pauses the app behind it.
  if (!engine_.services().ads().fullScreenOnScreen()) {
    if (onGameFrame) onGameFrame(realStep);
    engine_.Frame(realStep);
  }
  // Comes after the game's step, so an advert the game has just opened is in this frame's picture.
  AdvanceAdvert(realStep);
  PlaySound(realStep);
  // The steering has used the movement by now; left in place, it would turn the wheel again next
  // frame.
  hands_.dragDx = 0;
  if (engine_.world().quitRequested) quit_ = true;
  time_ += realStep;

  BuildPicture();
  painter_->Draw(list_, realStep);
  if (screenshotFile_) {
    TakeScreenshot(*screenshotFile_);
    screenshotFile_.reset();
  }
  if (f12_) {
    // Cleared only now, since BuildPicture needed to see the request. The frame number in the name
    // keeps pictures from one run apart.
    f12_ = false;
    auto file = options_.screenshotDir / ("busgame-" + std::to_string(frame_) + ".png");
    TakeScreenshot(file);
    if (screenshotSaved_) engine_.world().Log("screenshot saved: " + file.string(), true);
  }
  painter_->Present();
  ++frame_;
}

// Shows a frame without moving the game: no script, events, driving or engine step. Adverts, sound
// and captions still run on, and the frame counter advances, so script events due meanwhile run at
// the next Frame.
void FrontEnd::Watch(double realStep) {
  AdvanceAdvert(realStep);
  PlaySound(realStep);
  time_ += realStep;
  BuildPicture();
  painter_->Draw(list_, realStep);
  if (screenshotFile_) {
    TakeScreenshot(*screenshotFile_);
    screenshotFile_.reset();
  }
  painter_->Present();
  ++frame_;
}

// Calls Frame no more often than once per kFrameStep until something sets quit_.
int FrontEnd::Run() {
  const double frequency = static_cast<double>(SDL_GetPerformanceFrequency());
  std::uint64_t last = SDL_GetPerformanceCounter();
  while (!quit_) {
    std::uint64_t now = SDL_GetPerformanceCounter();
    double elapsed = static_cast<double>(now - last) / frequency;
    if (elapsed < kFrameStep) {
      // The delay is cut to whole milliseconds and the time is then measured again. Since last is
      // unchanged, nothing is lost, and a remainder under 1 ms is passed by looping.
      SDL_Delay(static_cast<std::uint32_t>((kFrameStep - elapsed) * 1000));
      continue;
    }
    // The next step is timed from now, so a late frame makes one longer step instead of a burst of
    // short ones to catch up.
    last = now;
    // A long stall (the window dragged, the machine asleep) counts as a few frames at most.
    Frame(std::min(elapsed, 0.1));
  }
  return 0;
}

}  // namespace frontend
