/*
 * Presses buttons on the frame they become pressable: each Frame compares what is active and
 * interactable now with what the call before remembered, so a button staying in view is not
 * pressed again.
 */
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
    // Kept even when the press returned false: a button staying in view gets one try, not one a
    // frame.
    e.shown = inView;
  }
}

bool Calls(const host::Button& button, std::string_view operation) {
  for (const host::OperationBinding& op : button.onClick)
    if (op.operation == operation) return true;
  return false;
}

void PressCalling::Frame(runtime::World& world) {
  std::vector<host::Ref<host::Button>> shown;
  world.ForEachObject([&](host::GameObject& o) {
    host::Button* b = o.GetComponent<host::Button>();
    if (!b || !o.activeInHierarchy() || !b->interactable) return;
    for (std::string_view op : operations_)
      if (Calls(*b, op)) {
        // Listed once, even if it runs two of the operations.
        shown.emplace_back(b);
        return;
      }
  });
  // Pressed after the search: a press may change the world.
  for (host::Ref<host::Button>& b : shown) {
    bool wasInView = false;
    for (const host::Ref<host::Button>& seen : inView_) wasInView = wasInView || seen == b;
    // An earlier press in this loop may have removed or hidden this button, so it is checked
    // again.
    host::Button* button = b.get();
    if (!wasInView && button && button->gameObject().activeInHierarchy() &&
        runtime::PressButton(world, *button))
      ++presses_;
  }
  // Buttons not found this frame drop out, so they can be pressed on their return.
  inView_ = std::move(shown);
}

}  // namespace autoplay
