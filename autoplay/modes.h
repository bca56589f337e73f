// The game's modes as the autopilot and the demonstration know them: one row per mode, all they
// need to start its levels, play them as a player would and tell how they ended. The mode's own
// objects are read through its manager's bound fields, by the names the row holds; nothing here
// or in the autopilot knows a mode's classes.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "autoplay/route_driver.h"
#include "host/behaviour.h"
#include "host/object.h"
#include "runtime/engine.h"

namespace autoplay {

// An object of a mode read by name: a bound field of a class's single instance (its live
// behaviour where the class binds none), optionally one of the object's children.
struct FieldPath {
  std::string_view className;
  std::string_view field;
  int child = -1;
};

// A moment of a level worth a picture in the demonstration: taken once the condition has held
// for `seconds`.
struct Moment {
  enum class When : std::uint8_t {
    Shown,      // the object is shown
    Hidden,     // the object is hidden (and the manager is there)
    Set,        // the bool field is set
    StopScene,  // the front end frames a stop scene
  };
  std::string_view file;
  When when;
  FieldPath what;
  double seconds;
};

// A marker of the level that tells how route `route` is going: child `first + stride * route` of
// the manager's object `field`.
struct RouteMarker {
  std::string_view field;
  int first = 0;
  int stride = 0;
};

struct Mode {
  std::string_view name;   // as the command line names it: "career"
  std::string_view scene;  // the scene its levels play in
  int levels = 0;
  // The store keys: the level the scene builds, and the results the level end stores.
  std::string_view levelKey;
  std::string_view coinsKey;
  std::string_view unlockKey;
  std::string_view minutesKey;
  std::string_view secondsKey;
  // The level's manager (its class's single instance): the level is in play while it is there.
  std::string_view manager;
  // Objects of the manager whose showing means the level failed (none in a mode where nothing
  // fails), and that it was completed.
  std::string_view failedField;
  std::string_view completedField;
  // The manager's object holding the level's route, and the map's route object by name (the
  // level's number follows the name).
  std::string_view routeField;
  std::string_view routePrefix;
  // How the driver drives the mode's routes.
  DriverSettings driving{};
  // The manager's object of the on-screen driving controls: while it is hidden (before the
  // engine is started, through a stop scene) the autopilot's hands are off the pedals and the
  // wheel, as a player's are. None: it drives throughout.
  std::string_view controlsField;
  // The operations of the buttons a player presses during a level, and the one that goes on to
  // the next level at its end.
  std::span<const std::string_view> presses;
  std::string_view nextLevel;
  // The way in from launch, as a player goes, and the way back at a level's end. The menu scene
  // the start-up goes on to; the popup its first visit may open over the opening page (the
  // object of that class's instance, closed by its control that hides it); the operations of the
  // opening page's play control and of the mode page's control of this mode; the level list's
  // page (its class) with the list's select operation (its argument is the level) and its play
  // operation (the list's tiles are scrolled into view through the published scrolling lists);
  // and the level-end control that goes back to the menu's level list. While the mode is locked,
  // the cover over its control asks for rewarded adverts (`modeUnlock`, its operation): a player
  // watches them until the mode is unlocked.
  std::string_view menuScene;
  std::string_view menuPopup;
  std::string_view openingPlay;
  std::string_view modeControl;
  std::string_view modeUnlock;
  std::string_view levelList;
  std::string_view selectLevel;
  std::string_view playLevel;
  std::string_view backToLevels;
  // The demonstration's pictures; the last one is of the level's end.
  std::span<const Moment> moments;
  // The argument the mode page's control passes to its operation, for a control told apart by it
  // (none: the operation alone). A row with no level list starts its scene with that control.
  std::string_view modeControlText{};
  // A mode whose scene has no level end but `levels` routes (`routePrefix` and the number),
  // played one after the other in one visit: a route's passengers are carried once its marker
  // (`carried`) has been shown and hidden again and the bus is at the route's end.
  bool routesInRow = false;
  RouteMarker carried{};
  // The manager's text fields whose figures a run of routes reports at its end.
  std::span<const std::string_view> counters{};
};

// Every mode, and the one of that name (nullptr when there is none).
std::span<const Mode* const> Modes();
const Mode* FindMode(std::string_view name);
const Mode& Career();

// The operations of the start-up's controls that a player answers before the game goes on (the
// privacy consent): StartLevel presses them whenever they are shown.
std::span<const std::string_view> StartupPresses();

// Level `level` of the mode as the level selection leaves it: the start-up scene first plays
// until the game moves on from it (the platform's services come up there; at most
// `startupSeconds`, pressing the start-up's controls as they show), then the mode's scene loads
// with the level chosen. False, with the reason, when the content has no scene of the mode.
bool StartLevel(runtime::Engine& engine, const Mode& mode, int level, std::string& error,
                double startupSeconds = 15);
// The position of the mode's scene in the content's scene list, or -1.
int SceneOf(runtime::Engine& engine, const Mode& mode);

// The single instance of a class by its name (its first live behaviour whose object is active,
// where the class binds none), or nullptr.
host::Behaviour* InstanceOf(std::string_view className);
// The object a field path names now, or nullptr.
host::GameObject* ObjectAt(const FieldPath& path);
host::GameObject* ObjectField(const host::Behaviour& owner, std::string_view field);
// A bool field of the class's instance; false when there is none.
bool FlagAt(const FieldPath& path);

}  // namespace autoplay
