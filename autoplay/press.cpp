#include "autoplay/press.h"

#include "host/behaviour.h"
#include "runtime/guard.h"

namespace autoplay {

bool PressButton(runtime::World& world, host::Button& button) {
  if (!button.gameObject().activeInHierarchy() || !button.interactable) return false;
  host::Ref<host::Button> keep = &button;
  for (const host::OperationBinding& b : button.onClick) {
    host::GameObject* target = world.Resolve(b.target);
    if (!target) continue;
    for (auto& c : target->components())
      if (auto* behaviour = dynamic_cast<host::Behaviour*>(c.get()))
        if (behaviour->Class().name == b.component) {
          behaviour->CallOperation(b.operation, b.arg);
          break;
        }
    if (!keep) return true;  // the press took the button away
  }
  auto listeners = button.listeners();
  for (auto& l : listeners) runtime::Guarded("a button listener", l);
  return true;
}

void PressWhenVisible::Add(std::string button) {
  entries_.push_back({std::move(button), false});
}

void PressWhenVisible::Frame(runtime::World& world) {
  for (Entry& e : entries_) {
    host::GameObject* o = world.Find(e.button);
    host::Button* b = o ? o->GetComponent<host::Button>() : nullptr;
    bool inView = b && o->activeInHierarchy() && b->interactable;
    if (inView && !e.shown && PressButton(world, *b)) ++presses_;
    e.shown = inView;
  }
}

}  // namespace autoplay
