// The scrolling lists published by the interface, kept for the world they were published in.
#include "host/scroll_lists.h"

#include <algorithm>
#include <utility>

#include "runtime/per_world.h"
#include "runtime/world.h"

namespace host::scroll_lists {

namespace {

struct Entry {
  Ref<const Behaviour> list;
  Ref<GameObject> content;
  Scrolling scrolling;
};

struct Published {
  const runtime::World* world = nullptr;
  std::vector<Entry> lists;
};

Published& State() {
  static Published state;
  return state;
}

// The publications of the current world: what another world left is dropped.
Published* Current() {
  return runtime::ForCurrentWorld(State());
}

bool OnScreen(const Entry& e) {
  const Behaviour* b = e.list.get();
  return b && b->isActiveAndEnabled();
}

// The entry of a list still on screen, or nullptr.
Entry* Find(const Ref<const Behaviour>& list) {
  Published* s = Current();
  const Behaviour* b = list.get();
  if (!s || !b) return nullptr;
  for (Entry& e : s->lists)
    if (e.list.get() == b) return OnScreen(e) ? &e : nullptr;
  return nullptr;
}

}  // namespace

void Publish(const Behaviour& list, GameObject* content, Scrolling scrolling) {
  Published* s = Current();
  if (!s) return;
  std::erase_if(s->lists, [&](const Entry& e) { return !e.list || e.list.get() == &list; });
  s->lists.push_back({&list, content, std::move(scrolling)});
}

void Withdraw(const Behaviour& list) {
  Published* s = Current();
  if (!s) return;
  std::erase_if(s->lists, [&](const Entry& e) { return !e.list || e.list.raw() == &list; });
}

std::vector<ListOnScreen> Lists() {
  std::vector<ListOnScreen> out;
  Published* s = Current();
  if (!s) return out;
  for (const Entry& e : s->lists)
    if (OnScreen(e))
      out.push_back({e.list, e.content, e.scrolling.viewport ? e.scrolling.viewport() : Rect{}});
  return out;
}

void Drag(const Ref<const Behaviour>& list, float dx) {
  // A copy: the list may withdraw while it scrolls.
  if (Entry* e = Find(list); e && e->scrolling.drag) {
    auto f = e->scrolling.drag;
    f(dx);
  }
}

void Release(const Ref<const Behaviour>& list) {
  // A copy: the list may withdraw while it scrolls.
  if (Entry* e = Find(list); e && e->scrolling.release) {
    auto f = e->scrolling.release;
    f();
  }
}

void Next(const Ref<const Behaviour>& list) {
  // A copy: the list may withdraw while it scrolls.
  if (Entry* e = Find(list); e && e->scrolling.next) {
    auto f = e->scrolling.next;
    f();
  }
}

void Previous(const Ref<const Behaviour>& list) {
  // A copy: the list may withdraw while it scrolls.
  if (Entry* e = Find(list); e && e->scrolling.previous) {
    auto f = e->scrolling.previous;
    f();
  }
}

}  // namespace host::scroll_lists
