#include "autoplay/front_door.h"

#include <cmath>
#include <vector>

#include "autoplay/press.h"
#include "host/behaviour.h"
#include "host/bindings.h"
#include "runtime/content/library.h"
#include "runtime/controls.h"

namespace autoplay {

namespace {

constexpr double kStep = 1.0 / 60.0;
constexpr std::string_view kSwitch = "SetActive";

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

int Frames(double seconds) {
  return static_cast<int>(std::ceil(seconds / kStep));
}

// The tile's list: the nearest behaviour of the row's list class on the tile or above it.
host::Behaviour* ListOf(const Mode& mode, const host::Button& tile) {
  host::Behaviour* found = nullptr;
  for (const host::GameObject* o = &tile.gameObject(); o && !found; o = o->parent())
    for (host::Behaviour* b : host::FindBehaviours(mode.pagedList))
      if (&b->gameObject() == o) found = b;
  return found;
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
  host::Button* close = FindControl(world, [&](const host::Button& b) {
    return Within(&b.gameObject(), *popup) && Hides(world, b, *popup);
  });
  return close && runtime::PressButton(world, *close);
}

bool PageTo(runtime::Engine& engine, const Mode& mode, host::Button& tile, const FrameStep& frame) {
  runtime::World& world = engine.world();
  host::Ref<host::Button> held(&tile);
  host::Behaviour* list = ListOf(mode, tile);
  host::GameObject* pages = list ? ObjectField(*list, mode.listPages) : nullptr;
  const host::FieldInfo* at = list ? list->Class().FindField(mode.listPage) : nullptr;
  if (!pages || !at || at->kind != host::ValueKind::Int) return false;
  int page = -1;
  for (int k = 0; k < pages->childCount(); ++k)
    if (Within(&tile.gameObject(), *pages->child(k))) page = k;
  if (page < 0) return false;
  host::Ref<host::Behaviour> listRef(list);
  for (int presses = 0; presses <= 2 * pages->childCount(); ++presses) {
    host::Behaviour* l = listRef.get();
    if (!l) return false;
    const int current = static_cast<int>(at->get(*l).number);
    if (current == page) break;
    const std::string_view op = current < page ? mode.nextPage : mode.previousPage;
    host::Button* control = FindControl(world, [&](const host::Button& b) {
      for (const host::OperationBinding& binding : b.onClick)
        if (binding.operation == op && world.Resolve(binding.target) == &l->gameObject())
          return true;
      return false;
    });
    if (!control) return false;
    runtime::PressButton(world, *control);
    frame();
  }
  // The list slides to the page: it is there once the tile stands still.
  for (int i = 0, n = Frames(5); i < n; ++i) {
    const host::Button* t = held.get();
    if (!t) return false;
    const float x = t->rect.x;
    frame();
    if (held && held->rect.x == x) break;
  }
  host::Behaviour* l = listRef.get();
  return l && held && static_cast<int>(at->get(*l).number) == page;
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
  for (int i = 0, n = Frames(30); i < n; ++i) {
    if (ClosePopup(world, mode.menuPopup)) {
      frame();
      continue;
    }
    host::GameObject* list = ObjectOf(mode.levelList);
    // The list marks its unlocked tiles in its first frames on screen.
    if (ShownObject(list) && ++listShown > 2) {
      host::Button* tile = nullptr;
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
      const host::Ref<host::GameObject> page(list);
      if (!PageTo(engine, mode, *tile, frame) || !held || !Pressable(*held)) {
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
      // The mode page's control of the mode, else the opening page's play control.
      host::Button* next =
          FindControl(world, [&](const host::Button& b) { return Calls(b, mode.modeControl); });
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
