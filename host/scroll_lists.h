// The scrolling lists on screen, as the front ends see them: a list of the interface (the menu's
// page-snapping level lists) publishes the part of its canvas it shows, the object whose widgets
// it moves, and how a pointer scrolls it. The list publishes itself while it is enabled and
// withdraws when it is disabled or goes; the front ends read what is published here, whichever
// game class the list is.
#pragma once

#include <functional>
#include <vector>

#include "host/behaviour.h"
#include "host/math.h"
#include "host/object.h"
#include "host/ref.h"

namespace host::scroll_lists {

// How a pointer scrolls a list. Distances are in the canvas's reference units.
struct Scrolling {
  // The part of the canvas the list shows; widgets under `content` outside it are hidden.
  std::function<Rect()> viewport;
  // The pointer held on the list moved `dx` to the right; then it let go.
  std::function<void(float dx)> drag;
  std::function<void()> release;
  // A page forward or back.
  std::function<void()> next;
  std::function<void()> previous;
};

// Publishes `list` (a later publication by the same behaviour replaces the earlier one).
// `content` holds the widgets the list moves and hides outside its viewport.
void Publish(const Behaviour& list, GameObject* content, Scrolling scrolling);
// Withdraws what `list` published; the other lists stay.
void Withdraw(const Behaviour& list);

// A published list on screen.
struct ListOnScreen {
  Ref<const Behaviour> list;
  Ref<GameObject> content;
  Rect viewport;
};
// The published lists whose behaviour is still there, enabled and in an active object, in the
// order they were published.
std::vector<ListOnScreen> Lists();

// Scroll the published list of `list`; nothing when it is withdrawn or gone.
void Drag(const Ref<const Behaviour>& list, float dx);
void Release(const Ref<const Behaviour>& list);
void Next(const Ref<const Behaviour>& list);
void Previous(const Ref<const Behaviour>& list);

}  // namespace host::scroll_lists
