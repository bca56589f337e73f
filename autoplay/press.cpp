#include "autoplay/press.h"

#include "host/behaviour.h"
#include "runtime/controls.h"

namespace autoplay {

void PressWhenVisible::Add(std::string button) {
  entries_.push_back({std::move(button), false});
}

void PressWhenVisible::Frame(runtime::World& world) {
  for (Entry& e : entries_) {
    host::GameObject* o = world.Find(e.button);
    host::Button* b = o ? o->GetComponent<host::Button>() : nullptr;
    bool inView = b && o->activeInHierarchy() && b->interactable;
    if (inView && !e.shown && runtime::PressButton(world, *b)) ++presses_;
    e.shown = inView;
  }
}

}  // namespace autoplay
