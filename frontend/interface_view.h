// The interface, drawn generically from the scene's canvases: every active image (its colour,
// its fill bar, its sprite's name), text, slider and button at the place the content gives it,
// canvas by canvas in sort order and object by object in drawing order. New panels are content
// only: nothing here knows one panel from another.
//
// Every button that can be pressed gets a key, shown beside it, and a place to click.
//
// A scrolling list (host/scroll_lists.h) shows only what lies in its viewport: its widgets are
// cut at the viewport's edges, a button wholly outside it is neither drawn nor pressed, and only
// a button whose middle lies inside gets a key.
#pragma once

#include <SDL_keycode.h>

#include <string_view>
#include <vector>

#include "frontend/draw_list.h"
#include "host/components.h"
#include "host/scroll_lists.h"
#include "runtime/world.h"

namespace frontend {

// The canvas's reference size: widget rectangles are in these units.
inline constexpr float kReferenceWidth = 1280;
inline constexpr float kReferenceHeight = 720;

// Where the reference canvas lies in the window: scaled to fit, centred.
struct CanvasFrame {
  float scale = 1, x = 0, y = 0;
  static CanvasFrame Fit(float windowWidth, float windowHeight);
  Box ToWindow(host::Rect r) const {
    return {x + r.x * scale, y + r.y * scale, r.w * scale, r.h * scale};
  }
  // A window point back on the reference canvas (outside 0..1280 x 0..720: on the bars).
  Point ToCanvas(float wx, float wy) const { return {(wx - x) / scale, (wy - y) / scale}; }
};

// A point of the window as the OS gives it (mouse, touch) in the picture's pixels, which a
// high-density screen or a scaled desktop makes larger than the window's points.
Point WindowToPicture(float x, float y, int windowW, int windowH, int pictureW, int pictureH);

// A button on screen: where it is and the key that presses it.
struct ButtonSpot {
  host::Ref<host::Button> button;
  Box box;
  SDL_Keycode key = SDLK_UNKNOWN;
  // Where its key's badge is in the picture (its box, then its text), when it shows one.
  std::size_t badge = kNoBadge;
  static constexpr std::size_t kNoBadge = static_cast<std::size_t>(-1);
  // The gamepad button (controls.h: PadSlotName) that presses it, or -1.
  int padSlot = -1;
};

// A scrolling list on screen: its viewport in the window.
struct ListSpot {
  host::Ref<const host::Behaviour> list;
  Box box;
  host::Ref<host::GameObject> content;  // what the list moves
};

struct SliderSpot {
  host::Ref<host::Slider> slider;
  Box box;
};

// The keys given to the buttons on screen, in drawing order (the driving keys are left out).
SDL_Keycode ButtonKey(std::size_t index);
std::string_view ButtonKeyName(std::size_t index);

class InterfaceView {
 public:
  void Draw(runtime::World& world, CanvasFrame frame, DrawList& out);

  // The buttons and sliders of the last Draw, in drawing order (the last one is on top).
  const std::vector<ButtonSpot>& buttons() const { return buttons_; }
  const std::vector<SliderSpot>& sliders() const { return sliders_; }
  // The topmost button under a window point, or nullptr.
  const ButtonSpot* ButtonAt(float x, float y) const;
  const ButtonSpot* ButtonForKey(SDL_Keycode key) const;
  const ButtonSpot* ButtonForPadSlot(int slot) const;
  const SliderSpot* SliderAt(float x, float y) const;
  // The scrolling lists of the last Draw, and the topmost one under a window point (or nullptr).
  const std::vector<ListSpot>& lists() const { return lists_; }
  const ListSpot* ListAt(float x, float y) const;

  // The largest upright box of the canvas that no widget of the last Draw covers (a widget as
  // big as half the canvas is a backdrop and covers nothing); the whole canvas when none shows.
  Box FreeArea() const;
  // The commands of the last Draw up to the last backdrop's (the images as big as half the
  // canvas): a showroom's models go over them and under the rest.
  std::size_t backdropsEnd() const { return backdropsEnd_; }

  // The window point the pointer is over (for the hover highlight).
  float pointerX = -1, pointerY = -1;
  // The badges name the gamepad's buttons rather than the keys (a pad was used last); a button
  // no pad button reaches keeps its key's badge.
  bool padBadges = false;

 private:
  void CollectCanvases(host::GameObject& o);
  void DrawTree(host::GameObject& o, bool root, const Box* clip, DrawList& out);
  void DrawImage(const host::Image& image, const Box* clip, DrawList& out);
  void DrawText(const host::Text& text, const Box* clip, DrawList& out);
  void DrawButton(host::Button& button, const Box* clip, DrawList& out);
  void GiveKeys(DrawList& out);
  void DrawSlider(host::Slider& slider, const Box* clip, DrawList& out);

  CanvasFrame frame_;
  std::vector<host::GameObject*> canvases_;
  std::vector<ButtonSpot> buttons_;
  std::vector<SliderSpot> sliders_;
  std::vector<ListSpot> lists_;
  // The lists' contents, by the list's index in lists_.
  std::vector<host::ObjectId> listContents_;
  // What the widgets of the last Draw cover.
  std::vector<Box> covered_;
  std::size_t backdropsEnd_ = 0;
  // Records what a widget covers; false for a backdrop.
  bool Cover(Box b);
};

// Presses a slider at a window point as a finger would: the value under the point, its change
// handlers and its bound operations.
void SlideTo(runtime::World& world, host::Slider& slider, Box box, float x);

}  // namespace frontend
