// The menu as a player goes through it: the controls on screen found by what they do (the
// operation they run, the page they show or hide), the popups closed, a paged list turned to the
// tile wanted, the way from launch to a level. What it knows of the menu comes from the mode's
// row (or the menu tour's table); the game it sees only through the host.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "autoplay/modes.h"
#include "host/components.h"
#include "host/object.h"
#include "runtime/engine.h"

namespace autoplay {

// Plays one frame (the caller's frame: it may draw or count the time as well).
using FrameStep = std::function<void()>;

// A control a player can press now: shown and pressable.
bool Pressable(const host::Button& button);
// The first pressable control the test accepts, or nullptr.
host::Button* FindControl(runtime::World& world,
                          const std::function<bool(const host::Button&)>& test);
// Whether a press of the button shows (or hides) the object through its own switch.
bool Shows(runtime::World& world, const host::Button& button, const host::GameObject& object);
bool Hides(runtime::World& world, const host::Button& button, const host::GameObject& object);
// Whether a press runs the operation with this whole-number argument.
bool CallsWith(const host::Button& button, std::string_view operation, int arg);
// Whether a press runs the operation with this text argument.
bool CallsWith(const host::Button& button, std::string_view operation, std::string_view arg);
// The object of a class's single instance (its live behaviour in an active object), or nullptr.
host::GameObject* ObjectOf(std::string_view className);
// Whether the object is there and shown.
bool ShownObject(const host::GameObject* object);

// Plays frames until the content's scene of that name is the active one with no load pending
// (at most `seconds` of game time; the start-up's controls are answered as they show). False
// when it never came.
bool ReachScene(runtime::Engine& engine, std::string_view scene, double seconds,
                const FrameStep& frame);

// Closes the popup of the class's instance when it shows, with its control that hides it; true
// when it pressed.
bool ClosePopup(runtime::World& world, std::string_view className);

// A locked mode unlocked as a player does: while a control running `unlockOp` (the cover over
// the mode's control) can be pressed, it is pressed and the rewarded advert it asks for watched to
// its end, at most `mostAdverts` times. The adverts watched, or -1, with the reason, when no advert
// came or the mode stayed locked.
int WatchToUnlock(runtime::Engine& engine, std::string_view unlockOp, const FrameStep& frame,
                  std::string& why, int mostAdverts = 10);

// Scrolls the published list that holds the tile (host/scroll_lists.h, as the front ends
// scroll it) a page at a time until the tile, at rest, lies inside the part of the canvas the
// list shows. False when no published list holds the tile or it never came into view.
bool PageTo(host::Button& tile, const FrameStep& frame);

// In the menu scene (or the start-up before it): the pages a player goes through to the mode's
// level list (a locked mode unlocked on the way), the level's tile pressed and the list's play
// control. A mode with no level list: the pages to the mode's control, which is pressed. True once
// the play control (or the mode's control) was pressed (the mode's scene is then loading); false,
// with the reason, when the menu did not offer the level (no menu scene, no way to its list, or
// its tile still locked).
bool EnterThroughMenu(runtime::Engine& engine, const Mode& mode, int level, const FrameStep& frame,
                      std::string& why);

}  // namespace autoplay
