/*
 * Drives the menu through the controls on its screen, found by what a press of them runs rather
 * than by object name. EnterThroughMenu first waits for the menu scene, then looks at the screen
 * once per pass: it closes a popup, unlocks a locked mode by adverts, or presses the next control
 * on the way, until the level's tile and the play control are pressed. Waiting is done through the
 * caller's frame step, up to a set number of frames. Objects may disappear during such a step, so
 * what is needed after it is held by Ref or looked up again.
 */
#include "autoplay/front_door.h"

#include <cmath>
#include <optional>
#include <vector>

#include "autoplay/press.h"
#include "host/behaviour.h"
#include "host/bindings.h"
#include "host/scroll_lists.h"
#include "runtime/content/library.h"
#include "runtime/controls.h"
#include "runtime/services/services.h"

namespace autoplay {

namespace {

constexpr double kStep = 1.0 / 60.0;
constexpr std::string_view kSwitch = "SetActive";
// How long a rewarded advert may take to come once asked for.
constexpr double kAdvertWaitSeconds = 10;

// All four must match: an object switch, the SetActive operation, the wanted state (1 shows, 0
// hides) and this very object as target. A button that switches a parent of the object does not
// count.
bool Switches(runtime::World& world, const host::Button& button, const host::GameObject& object,
              int shown) {
  for (const host::OperationBinding& b : button.onClick)
    if (b.component == runtime::kObjectBinding && b.operation == kSwitch && b.arg.number == shown &&
        world.Resolve(b.target) == &object)
      return true;
  return false;
}

bool Within(const host::GameObject* object, const host::GameObject& ancestor) {
  for (const host::GameObject* o = object; o; o = o->parent())
    if (o == &ancestor) return true;
  return false;
}

// Rounds up, so a short wait still gets a frame: 20 s is 1200 frames, 0.02 s is 2. The count
// matches game time only if the caller's step advances 1/60 s.
int Frames(double seconds) {
  return static_cast<int>(std::ceil(seconds / kStep));
}

// The published list whose content holds the tile, as the front ends see it.
std::optional<host::scroll_lists::ListOnScreen> ListOf(const host::Button& tile) {
  for (host::scroll_lists::ListOnScreen& l : host::scroll_lists::Lists())
    if (l.content && Within(&tile.gameObject(), *l.content)) return l;
  return std::nullopt;
}

bool Inside(const host::Rect& r, const host::Rect& view) {
  return r.x >= view.x && r.y >= view.y && r.x + r.w <= view.x + view.w &&
         r.y + r.h <= view.y + view.h;
}

// Plays frames until the tile stands still (the list has come to rest); false when it went.
bool Settle(const host::Ref<host::Button>& tile, const FrameStep& frame) {
  for (int i = 0, n = Frames(5); i < n && tile; ++i) {
    // At rest means the same x before and after one frame. If the tile is still moving after 5 s
    // the result is true all the same, as long as the tile exists.
    const float x = tile->rect.x;
    frame();
    if (tile && tile->rect.x == x) break;
  }
  return static_cast<bool>(tile);
}

}  // namespace

bool Pressable(const host::Button& button) {
  return button.interactable && button.gameObject().activeInHierarchy();
}

host::Button* FindControl(runtime::World& world,
                          const std::function<bool(const host::Button&)>& test) {
  host::Button* found = nullptr;
  world.ForEachObject([&](host::GameObject& o) {
    if (found) return;
    host::Button* b = o.GetComponent<host::Button>();
    if (b && Pressable(*b) && test(*b)) found = b;
  });
  return found;
}

bool Shows(runtime::World& world, const host::Button& button, const host::GameObject& object) {
  return Switches(world, button, object, 1);
}

bool Hides(runtime::World& world, const host::Button& button, const host::GameObject& object) {
  return Switches(world, button, object, 0);
}

bool CallsWith(const host::Button& button, std::string_view operation, int arg) {
  for (const host::OperationBinding& op : button.onClick)
    if (op.operation == operation && op.arg.kind == host::ArgKind::Int && op.arg.number == arg)
      return true;
  return false;
}

bool CallsWith(const host::Button& button, std::string_view operation, std::string_view arg) {
  for (const host::OperationBinding& op : button.onClick)
    if (op.operation == operation && op.arg.kind == host::ArgKind::String && op.arg.text == arg)
      return true;
  return false;
}

host::GameObject* ObjectOf(std::string_view className) {
  host::Behaviour* b = InstanceOf(className);
  return b ? &b->gameObject() : nullptr;
}

bool ShownObject(const host::GameObject* object) {
  return object && object->activeInHierarchy();
}

bool ReachScene(runtime::Engine& engine, std::string_view scene, double seconds,
                const FrameStep& frame) {
  int index = -1;
  for (int i = 0; i < engine.content().sceneCount(); ++i)
    if (engine.content().sceneName(i) == scene) index = i;
  if (index < 0) return false;
  runtime::World& world = engine.world();
  // The scene can be active already while another load is pending, so both are asked.
  auto there = [&] { return world.activeScene() == index && !world.loadPending(); };
  PressCalling finger({StartupPresses().begin(), StartupPresses().end()});
  for (int i = 0, n = Frames(seconds); i < n && !there(); ++i) {
    finger.Frame(world);
    frame();
  }
  return there();
}

bool ClosePopup(runtime::World& world, std::string_view className) {
  host::GameObject* popup = ObjectOf(className);
  if (!ShownObject(popup)) return false;
  // The control must lie inside the popup and hide the popup itself. No frame is played here; that
  // is left to the caller.
  host::Button* close = FindControl(world, [&](const host::Button& b) {
    return Within(&b.gameObject(), *popup) && Hides(world, b, *popup);
  });
  return close && runtime::PressButton(world, *close);
}

// Gives 0 when no cover can be pressed, which includes a mode that is already open. With a cover
// that goes after two adverts it presses, watches and closes twice and returns 2.
int WatchToUnlock(runtime::Engine& engine, std::string_view unlockOp, const FrameStep& frame,
                  std::string& why, int mostAdverts) {
  runtime::World& world = engine.world();
  runtime::AdNetworkSim& ads = engine.services().ads();
  auto cover = [&](const host::Button& b) { return Calls(b, unlockOp); };
  int watched = 0;
  for (host::Button* b = nullptr; watched < mostAdverts && (b = FindControl(world, cover));
       ++watched) {
    runtime::PressButton(world, *b);
    frame();
    frame();
    // The menu's overlay waits for the advert, then shows it.
    for (int i = 0, n = Frames(kAdvertWaitSeconds); i < n && !ads.fullScreenOnScreen(); ++i)
      frame();
    if (!ads.fullScreenOnScreen() || !ads.Reward()) {
      why = "no rewarded advert came";
      return -1;
    }
    frame();
    ads.Close();
    frame();
    frame();
  }
  // The loop also ends on the limit, so the cover is looked for once more: if the last allowed
  // advert removed it, that is a success.
  if (FindControl(world, cover)) {
    why = "still locked after " + std::to_string(watched) + " rewarded adverts";
    return -1;
  }
  return watched;
}

bool PageTo(host::Button& tile, const FrameStep& frame) {
  const host::Ref<host::Button> held(&tile);
  std::optional<host::scroll_lists::ListOnScreen> list = ListOf(tile);
  if (!list) return false;
  // A page at a time towards the tile; at most one turn for each page the list has, and back.
  for (int turns = 0, most = 2 * list->content->childCount() + 2; turns <= most; ++turns) {
    // With 3 children the limit is 8, so at most nine turns. The list is read again after the tile
    // rests, because frames have passed since it was last read.
    if (!Settle(held, frame) || !(list = ListOf(*held))) return false;
    if (Inside(held->rect, list->viewport)) return true;
    // In a view from x 100 to 700 a tile at 40 turns back; one at 650 with width 100 ends at 750
    // and turns on.
    if (held->rect.x < list->viewport.x)
      host::scroll_lists::Previous(list->list);
    else
      host::scroll_lists::Next(list->list);
  }
  return false;
}

bool EnterThroughMenu(runtime::Engine& engine, const Mode& mode, int level, const FrameStep& frame,
                      std::string& why) {
  if (mode.menuScene.empty()) {
    why = "the mode has no menu";
    return false;
  }
  if (!ReachScene(engine, mode.menuScene, 20, frame)) {
    why = "the game never showed the menu \"" + std::string(mode.menuScene) + "\"";
    return false;
  }
  // The menu's pages and its first visit's popup come up in its first frames.
  frame();
  frame();
  runtime::World& world = engine.world();
  int listShown = 0;  // frames the level list has been shown
  // These are passes, not seconds: unlocking and paging play frames of their own inside one pass.
  for (int i = 0, n = Frames(30); i < n; ++i) {
    // Popups go first, and a pass that closed one does nothing else, so the page is read afresh
    // after a frame.
    if (ClosePopup(world, mode.menuPopup)) {
      frame();
      continue;
    }
    host::GameObject* list = ObjectOf(mode.levelList);
    // The list marks its unlocked tiles in its first frames on screen.
    if (ShownObject(list) && ++listShown > 2) {
      host::Button* tile = nullptr;
      // FindControl would pass over a locked tile. This search takes it too, so that a locked
      // level and a missing one give different reasons.
      world.ForEachObject([&](host::GameObject& o) {
        host::Button* b = o.GetComponent<host::Button>();
        if (!tile && b && Within(&o, *list) && CallsWith(*b, mode.selectLevel, level)) tile = b;
      });
      if (!tile) {
        why = "the level list has no tile of level " + std::to_string(level);
        return false;
      }
      if (!tile->interactable) {
        why = "level " + std::to_string(level) + " is still locked in the level list";
        return false;
      }
      const host::Ref<host::Button> held(tile);
      // Paging and the frame after the tile's press give the tile or the list a chance to go.
      const host::Ref<host::GameObject> page(list);
      if (!PageTo(*tile, frame) || !held || !Pressable(*held)) {
        why = "the level list never came to the tile of level " + std::to_string(level);
        return false;
      }
      runtime::PressButton(world, *held);
      frame();
      host::Button* play = FindControl(world, [&](const host::Button& b) {
        return page && Within(&b.gameObject(), *page) && Calls(b, mode.playLevel);
      });
      if (!play) {
        why = "the level list has no play control";
        return false;
      }
      runtime::PressButton(world, *play);
      return true;
    }
    if (!ShownObject(list)) {
      listShown = 0;
      // A locked mode's control is under its cover.
      if (!mode.modeUnlock.empty() && WatchToUnlock(engine, mode.modeUnlock, frame, why) < 0) {
        why = "the " + std::string(mode.name) + " mode is locked: " + why;
        return false;
      }
      // The mode page's control of the mode, else the opening page's play control.
      host::Button* next = FindControl(world, [&](const host::Button& b) {
        return mode.modeControlText.empty() ? Calls(b, mode.modeControl)
                                            : CallsWith(b, mode.modeControl, mode.modeControlText);
      });
      // Only the mode's own control ends the walk here; the opening page's play control, tried
      // below, just leads on to the next page.
      if (next && mode.levelList.empty()) {
        // No level list: the mode's control loads its scene.
        runtime::PressButton(world, *next);
        return true;
      }
      if (!next)
        next =
            FindControl(world, [&](const host::Button& b) { return Calls(b, mode.openingPlay); });
      if (next) runtime::PressButton(world, *next);
    }
    frame();
  }
  why = "the menu never showed the level list";
  return false;
}

}  // namespace autoplay
