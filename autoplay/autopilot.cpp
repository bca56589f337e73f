/*
 * Plays a mode by alternating two things: what a player's hands would do, and one fixed engine
 * frame, until the game shows an end or the time runs out. Play goes level by level through Start
 * and PlayOne, while PlayRoutes enters one scene and drives its routes in turn. Both rely on Join,
 * which waits for the manager and the bus and fills the state that Hands, Shown and the route
 * lookup read. Results come from what the game shows on screen and what it leaves in the
 * preference store.
 */
#include "autoplay/autopilot.h"

#include <cstdio>
#include <string_view>

#include "autoplay/front_door.h"
#include "autoplay/press.h"
#include "host/vehicle.h"
#include "runtime/controls.h"

namespace autoplay {

namespace {

// Accepts a field only if it holds a single object. A missing name, another kind or a list gives
// null, which Shown later treats as not on screen.
const host::FieldInfo* ObjectFieldInfo(const host::Behaviour& owner, std::string_view name) {
  const host::FieldInfo* f = owner.Class().FindField(name);
  return f && f->kind == host::ValueKind::Object && !f->list ? f : nullptr;
}

}  // namespace

std::string Describe(const LevelResult& r) {
  char time[64];
  std::snprintf(time, sizeof time, "%d:%02d", r.minutes, r.seconds);
  char seconds[32];
  std::snprintf(seconds, sizeof seconds, "%.1f", r.gameSeconds);
  std::string s = "level " + std::to_string(r.level) + ": ";
  s += r.completed ? "completed" : "failed (" + r.why + ")";
  // Only a completed level prints its stopwatch, since after a failure the stored minutes and
  // seconds need not belong to this attempt.
  if (r.completed) s += std::string(", stopwatch ") + time;
  s += ", coins " + std::to_string(r.coinsBefore) + " -> " + std::to_string(r.coinsAfter);
  s += ", unlock " + std::to_string(r.unlockBefore) + " -> " + std::to_string(r.unlockAfter);
  s += std::string(" (") + seconds + " s of game time)";
  return s;
}

int RoutesRun::carried() const {
  int n = 0;
  for (const RouteResult& r : routes) n += r.carried ? 1 : 0;
  return n;
}

namespace {

std::string Seconds(double s) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f s", s);
  return text;
}

}  // namespace

// A time of -1 marks an event that did not happen, so the tests are for >= 0. The end time is
// printed only for a carried route, and the reason only for one that was not.
std::string Describe(const RouteResult& r) {
  std::string s = "route " + std::to_string(r.route) + ": ";
  s += r.boardedAt >= 0 ? "boarded at " + Seconds(r.boardedAt) : std::string("not boarded");
  s += r.alightedAt >= 0 ? ", alighted at " + Seconds(r.alightedAt) : std::string(", not alighted");
  if (r.carried) s += ", at its end at " + Seconds(r.endedAt);
  s += " of game time";
  if (!r.carried) s += " (" + r.why + ")";
  return s;
}

// `routes` is the number the mode has. run.routes can be shorter because the run stops at the
// first route not carried.
std::string Describe(const RoutesRun& run, int routes) {
  std::string s = std::to_string(run.carried()) + " of " + std::to_string(routes) +
                  " routes carried (" + run.ending + ") in " + Seconds(run.gameSeconds) +
                  " of game time;";
  for (std::size_t i = 0; i < run.counters.size(); ++i)
    s += (i ? ", " : " ") + run.counters[i].first + " " + run.counters[i].second;
  s += "; coins " + std::to_string(run.coinsBefore) + " -> " + std::to_string(run.coinsAfter);
  s += run.entry == Entry::Menu ? "; entered through the menu" : "; the scene loaded directly";
  return s;
}

// Rebuilds the list of buttons to watch, matched by the operations they call. Each entry starts as
// not in view, so a button already on screen is pressed at the next Hands. The control that leaves
// the level is added only on request, to keep it from being pressed during play.
void Autopilot::CollectButtons(bool includeNext) {
  presses_.clear();
  engine_.world().ForEachObject([&](host::GameObject& o) {
    host::Button* b = o.GetComponent<host::Button>();
    if (!b) return;
    bool pressed = includeNext && Calls(*b, GoOn());
    for (std::string_view op : mode_.presses) pressed = pressed || Calls(*b, op);
    if (pressed) presses_.push_back({b, false});
  });
}

void Autopilot::Hands() {
  for (Press& p : presses_) {
    host::Button* b = p.button.get();
    const bool inView = b && b->gameObject().activeInHierarchy() && b->interactable;
    // Presses on the change from hidden to shown, not on every frame in view. A button that stays
    // up for 100 frames is pressed once, and again only after it has gone and come back.
    if (inView && !p.inView) runtime::PressButton(engine_.world(), *b);
    p.inView = inView;
  }
  if (!driver_) return;
  host::VehicleController* bus = bus_.get();
  const bool controlsShown = controls_ && Shown(controls_);
  // Applies only when the mode has a controls field. Without one, controls_ is null and the bus is
  // driven in every frame.
  if (bus && controls_ && !controlsShown) {
    // Nothing on screen to drive with: the pedals and the wheel let go.
    bus->throttle = 0;
    bus->brake = 0;
    bus->steer = 0;
    return;
  }
  driver_->Drive();
}

// Plays one frame of 1/60 s. A null `r` leaves the frame uncounted, as when taking over a level or
// going through the menu.
void Autopilot::Step(LevelResult* r) {
  if (onFrame) onFrame(kFrame);
  engine_.Frame(kFrame);
  if (r) r->gameSeconds += kFrame;
}

// Asks for activeInHierarchy, so an object under a hidden parent counts as not shown. No manager,
// no field or an empty field gives false too.
bool Autopilot::Shown(const host::FieldInfo* field) const {
  const host::Behaviour* m = manager_.get();
  if (!m || !field) return false;
  const host::GameObject* o = field->get(*m).object;
  return o && o->activeInHierarchy();
}

const host::Route* Autopilot::FindRoute(int level) const {
  // The level's own route comes with its template; the city map may hold one by name as well.
  const host::Route* found = nullptr;
  if (const host::Behaviour* m = manager_.get())
    if (host::GameObject* holder = ObjectField(*m, mode_.routeField)) {
      if (!mode_.routesInRow) {
        // Passing true takes in inactive children, so a route is found even while its object is
        // switched off.
        found = holder->GetComponentInChildren<host::Route>(true);
      } else {
        // The level holds all the routes: this one by its name.
        const std::string name = std::string(mode_.routePrefix) + std::to_string(level);
        std::vector<host::Route*> routes;
        holder->GetComponentsInChildren(routes, true);
        for (host::Route* route : routes)
          if (!found && route->gameObject().name() == name) found = route;
      }
    }
  // Falls back to a search of the whole world by prefix and number when the manager's holder is
  // missing or gave no route.
  if (!found)
    if (host::GameObject* o =
            engine_.world().Find(std::string(mode_.routePrefix) + std::to_string(level)))
      found = o->GetComponent<host::Route>();
  return found;
}

bool Autopilot::TakeOver(int level, std::string& why) {
  return Join(level, nullptr, why);
}

// Waits for the level's manager and bus, then sets up the drive. `r` may be null; otherwise the
// frames waited are added to its time. Everything from the level before is dropped first, so that
// a stale manager or field is not read while the new scene comes up.
bool Autopilot::Join(int level, LevelResult* r, std::string& why) {
  driver_.reset();
  manager_.reset();
  failed_ = completed_ = controls_ = nullptr;
  bus_.reset();
  host::VehicleController* bus = nullptr;
  // Allows 30 s of game time, about 1800 frames. The bus is looked for only once the manager
  // exists, so a bus found means the manager is there too, and no frame runs between that and its
  // use below.
  for (double t = 0; t < 30 && !bus; t += kFrame) {
    Step(r);
    if (InstanceOf(mode_.manager)) bus = host::vehicles::FindVehicle();
  }
  if (!bus) {
    why = "no bus in the " + std::string(mode_.name) + " scene";
    return false;
  }
  host::Behaviour* manager = InstanceOf(mode_.manager);
  manager_ = manager;
  failed_ = ObjectFieldInfo(*manager, mode_.failedField);
  completed_ = ObjectFieldInfo(*manager, mode_.completedField);
  controls_ = ObjectFieldInfo(*manager, mode_.controlsField);
  bus_ = bus;
  if (!DriveRoute(level)) {
    why = "no route to drive";
    return false;
  }
  CollectButtons(false);
  return true;
}

// Replaces the driver with one for this route. The old one is dropped first, so a failure leaves
// no driver and Hands steers nothing.
bool Autopilot::DriveRoute(int level) {
  driver_.reset();
  host::VehicleController* bus = bus_.get();
  const host::Route* route = FindRoute(level);
  if (!bus || !route || route->points.empty()) return false;
  std::vector<host::Vec3> points;
  for (std::size_t i = 0; i < route->points.size(); ++i) points.push_back(route->WorldPoint(i));
  std::vector<bool> backing(points.size(), false);
  // Marks the points to be reached backwards. Indices outside the route are ignored: with 5 points
  // and a reverse list of 3 and 7, only point 3 is marked.
  for (int i : route->reverse)
    if (i >= 0 && static_cast<std::size_t>(i) < backing.size())
      backing[static_cast<std::size_t>(i)] = true;
  driver_ =
      std::make_unique<RouteDriver>(*bus, std::move(points), mode_.driving, std::move(backing));
  return true;
}

LevelResult Autopilot::PlayOne(int level, bool last, Entry entry) {
  host::PrefsStore& prefs = engine_.prefs();
  LevelResult r;
  r.level = level;
  r.entry = entry;
  r.coinsBefore = prefs.GetInt(mode_.coinsKey);
  r.unlockBefore = prefs.GetInt(mode_.unlockKey);
  // The frames waited for the bus count towards the level's time.
  if (!Join(level, &r, r.why)) {
    r.coinsAfter = prefs.GetInt(mode_.coinsKey);
    r.unlockAfter = prefs.GetInt(mode_.unlockKey);
    return r;
  }
  bool ended = false;
  // The limit covers the wait for the bus as well, because Join has already added it to
  // gameSeconds. The loop also ends when the manager goes away with its scene.
  while (r.gameSeconds < levelLimitSeconds && manager_) {
    Hands();
    Step(&r);
    // Failure is tested first, so if both screens came up in the same frame the level would count
    // as failed.
    if (Shown(failed_)) {
      r.why = "the level failed";
      break;
    }
    if (Shown(completed_)) {
      ended = true;
      break;
    }
  }
  if (!ended && r.why.empty()) r.why = manager_ ? "out of time" : "the level scene went away";
  if (ended) {
    // The level-end screen pays by the stopwatch once its popup is up; then the next level.
    driver_.reset();
    // Collects again, now with the control that goes on. Hands is not called during the wait
    // below, so that control is looked at but not yet pressed.
    CollectButtons(true);
    r.completed = true;
    // Waits at most 30 s of game time for the control to show. The store is read only after this,
    // so that the coins paid on the end screen are in the result.
    for (double t = 0; t < 30; t += kFrame) {
      const bool nextShown = [&] {
        for (Press& p : presses_)
          if (p.button && Calls(*p.button, GoOn()) && p.button->gameObject().activeInHierarchy())
            return true;
        return false;
      }();
      if (nextShown) break;
      Step(&r);
    }
  }
  r.minutes = prefs.GetInt(mode_.minutesKey);
  r.seconds = prefs.GetInt(mode_.secondsKey);
  r.coinsAfter = prefs.GetInt(mode_.coinsKey);
  r.unlockAfter = prefs.GetInt(mode_.unlockKey);
  if (ended && !last) {
    // The next-level button reloads the scene on the next level; the way back to the menu loads
    // the menu on its level list.
    for (Press& p : presses_)
      if (p.button && Calls(*p.button, GoOn())) {
        runtime::PressButton(engine_.world(), *p.button);
        break;
      }
  }
  return r;
}

// Tries the menu first and falls back to the direct way when the menu cannot lead to the level.
// The level key must be written before the scene is loaded, so that the scene finds it.
Entry Autopilot::Start(int level) {
  std::string why;
  if (ByMenu() && EnterThroughMenu(
                      engine_, mode_, level, [this] { Step(nullptr); }, why))
    return Entry::Menu;
  if (!mode_.levelKey.empty()) engine_.prefs().SetInt(mode_.levelKey, level);
  engine_.world().LoadNow(SceneOf(engine_, mode_));
  return Entry::Direct;
}

std::vector<LevelResult> Autopilot::Play(int first, int last,
                                         const std::function<void(const LevelResult&)>& report) {
  std::vector<LevelResult> results;
  const int scene = SceneOf(engine_, mode_);
  // Checked before Start, which would otherwise hand a negative scene number to LoadNow.
  if (scene < 0) {
    LevelResult r;
    r.level = first;
    r.why = "the content has no scene \"" + std::string(mode_.scene) + "\"";
    if (report) report(r);
    results.push_back(r);
    return results;
  }
  // The next level is counted only while there is one to play, so that no level number past the
  // int range is ever made (a last level at the limit ends the run there).
  Entry entry = Start(first);
  for (int level = first; level <= last; ++level) {
    LevelResult r = PlayOne(level, level == last, entry);
    if (report) report(r);
    results.push_back(r);
    if (!r.completed || level == last) break;
    // Through the menu, PlayOne has pressed the way back to the level list, and Start picks the
    // next tile there. Without the menu, the button it pressed has already set the next level
    // going.
    if (ByMenu()) entry = Start(level + 1);
  }
  driver_.reset();
  return results;
}

RoutesRun Autopilot::PlayRoutes(const std::function<void(const RouteResult&)>& report) {
  host::PrefsStore& prefs = engine_.prefs();
  RoutesRun run;
  run.coinsBefore = prefs.GetInt(mode_.coinsKey);
  // Shared by every way out of the run: it notes the reason, reads the counters while the manager
  // still exists, reads the coins and stops the driver. A counter without a text is reported as
  // "?".
  auto finish = [&](std::string ending) {
    run.ending = std::move(ending);
    if (const host::Behaviour* m = manager_.get())
      for (std::string_view field : mode_.counters) {
        const host::GameObject* o = ObjectField(*m, field);
        const host::Text* t = o ? o->GetComponent<host::Text>() : nullptr;
        run.counters.emplace_back(std::string(field), t ? t->text() : std::string("?"));
      }
    run.coinsAfter = prefs.GetInt(mode_.coinsKey);
    driver_.reset();
    return run;
  };
  if (SceneOf(engine_, mode_) < 0)
    return finish("the content has no scene \"" + std::string(mode_.scene) + "\"");
  run.entry = Start(0);
  LevelResult wait;  // the frames waited for the bus count towards the run's time
  std::string why;
  const bool joined = Join(0, &wait, why);
  run.gameSeconds = wait.gameSeconds;
  if (!joined) return finish(why);
  for (int k = 0; k < mode_.levels; ++k) {
    RouteResult r;
    r.route = k;
    // Route 0 was already set by Join, so only later routes are set here, and the bus goes on from
    // where it stopped.
    if (k > 0 && !DriveRoute(k)) {
      r.why = "no route to drive";
    } else {
      // The marker is a child of the holder at a regular spacing: with first 2 and stride 3, route
      // 2 would watch child 8.
      const int markerIndex = mode_.carried.first + mode_.carried.stride * k;
      // run.gameSeconds is not reset between routes, so the limit is for the whole run and a slow
      // route leaves less for the next.
      while (run.gameSeconds < levelLimitSeconds && manager_) {
        Hands();
        if (onFrame) onFrame(kFrame);
        engine_.Frame(kFrame);
        run.gameSeconds += kFrame;
        const host::Behaviour* m = manager_.get();
        host::GameObject* holder = m ? ObjectField(*m, mode_.carried.field) : nullptr;
        host::GameObject* marker = holder ? holder->child(markerIndex) : nullptr;
        const bool shown = marker && marker->activeInHierarchy();
        // Each time is set once, on the first frame that shows the change. Alighting needs an
        // earlier boarding, so a marker that has not yet shown does not count as passengers gone.
        if (shown && r.boardedAt < 0) r.boardedAt = run.gameSeconds;
        if (!shown && r.boardedAt >= 0 && r.alightedAt < 0) r.alightedAt = run.gameSeconds;
        // Tested after the marker, so passengers who alight in the very frame of arrival still
        // count as carried.
        if (driver_ && driver_->arrived()) {
          r.endedAt = run.gameSeconds;
          r.carried = r.alightedAt >= 0;
          if (!r.carried) r.why = "at the route's end with the passengers not carried";
          break;
        }
        if (driver_ && driver_->lost()) {
          r.why = "the bus was lost";
          break;
        }
      }
      if (!r.carried && r.why.empty()) r.why = manager_ ? "out of time" : "the scene went away";
    }
    if (report) report(r);
    run.routes.push_back(r);
    if (!r.carried) {
      // Compares with the text set just above, so the two strings must be changed together.
      if (r.why == "out of time")
        return finish("stopped at the game-time limit of " + Seconds(levelLimitSeconds));
      return finish("route " + std::to_string(k) + " not carried");
    }
  }
  return finish("all routes played");
}

}  // namespace autoplay
