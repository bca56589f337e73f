/*
 * Plays career levels one after another in the running engine and gives back a result for each.
 * Play loads the career scene once; StartLevel then waits for a level's manager and bus and builds
 * the driver and the button list, and PlayOne steps frames until the level's end or fail object
 * shows. Levels are chained by pressing the scene's own next-level button, so a level that is not
 * completed ends the run. The driver and the button list belong to the current level and are
 * rebuilt for the next one.
 */
#include "autoplay/career_autopilot.h"

#include <array>
#include <cstdio>
#include <string_view>

#include "career/game_play_manager.h"
#include "foundation/prefs_keys.h"
#include "host/vehicle.h"
#include "runtime/content/library.h"
#include "runtime/controls.h"

namespace autoplay {

namespace {

// What a player presses in a career level: the operations the buttons of the scene call.
constexpr std::array<std::string_view, 5> kPlayerOperations = {
    "skipCutScene", "startTimer", "StartGamePlay", "paidRepair", "StartFuelFilling"};
// And at the end of a level, to go on to the next one.
constexpr std::string_view kNextLevel = "NextCareerLevel";

bool Calls(const host::Button& b, std::string_view operation) {
  for (const host::OperationBinding& op : b.onClick)
    if (op.operation == operation) return true;
  return false;
}

bool IsPlayerButton(const host::Button& b, bool includeNext) {
  for (std::string_view op : kPlayerOperations)
    if (Calls(b, op)) return true;
  return includeNext && Calls(b, kNextLevel);
}

bool Shown(const host::Ref<host::GameObject>& o) {
  return o && o->activeInHierarchy();
}

}  // namespace

// The stopwatch appears only for a completed level. With level 3 completed, 2 minutes, 5 seconds,
// coins 100 to 350, unlock 3 to 4 and 95.26 game seconds this gives: level 3: completed, stopwatch
// 2:05, coins 100 -> 350, unlock 3 -> 4 (95.3 s of game time).
std::string Describe(const LevelResult& r) {
  char time[64];
  std::snprintf(time, sizeof time, "%d:%02d", r.minutes, r.seconds);
  char seconds[32];
  std::snprintf(seconds, sizeof seconds, "%.1f", r.gameSeconds);
  std::string s = "level " + std::to_string(r.level) + ": ";
  s += r.completed ? "completed" : "failed (" + r.why + ")";
  if (r.completed) s += std::string(", stopwatch ") + time;
  s += ", coins " + std::to_string(r.coinsBefore) + " -> " + std::to_string(r.coinsAfter);
  s += ", unlock " + std::to_string(r.unlockBefore) + " -> " + std::to_string(r.unlockAfter);
  s += std::string(" (") + seconds + " s of game time)";
  return s;
}

void CareerAutopilot::CollectButtons(bool includeNext) {
  presses_.clear();
  engine_.world().ForEachObject([&](host::GameObject& o) {
    if (auto* b = o.GetComponent<host::Button>())
      if (IsPlayerButton(*b, includeNext)) presses_.push_back({b, false});
  });
}

// Presses a button once each time it comes into view, not once per frame: shown, shown, hidden,
// shown makes two presses. One that is not interactable counts as out of view, so it is pressed
// when it becomes so.
void CareerAutopilot::PressVisible() {
  for (Press& p : presses_) {
    host::Button* b = p.button.get();
    const bool inView = b && b->gameObject().activeInHierarchy() && b->interactable;
    if (inView && !p.inView) runtime::PressButton(engine_.world(), *b);
    p.inView = inView;
  }
}

void CareerAutopilot::Frame() {
  PressVisible();
  if (driver_) driver_->Drive();
  engine_.Frame(kFrame);
}

const host::Route* CareerAutopilot::FindRoute(int level) const {
  // The level's own route comes with its template; the city map may hold one by name as well.
  const host::Route* found = nullptr;
  if (career::GamePlayManager* m = career::GamePlayManager::Instance.get())
    if (host::GameObject* lp = m->levelPrefab.get())
      found = lp->GetComponentInChildren<host::Route>(true);
  if (!found)
    if (host::GameObject* o = engine_.world().Find("Route " + std::to_string(level)))
      found = o->GetComponent<host::Route>();
  return found;
}

// Waits for the level's manager and bus, then sets the drive up.
bool CareerAutopilot::StartLevel(int level, LevelResult& r) {
  driver_.reset();
  host::VehicleController* bus = nullptr;
  // These frames go straight to the engine, since the button list can still hold the previous
  // level's buttons. The wait counts towards the level's game time and so towards its limit.
  for (double t = 0; t < 30 && !bus; t += kFrame) {
    engine_.Frame(kFrame);
    r.gameSeconds += kFrame;
    if (career::GamePlayManager::Instance) bus = host::vehicles::FindVehicle();
  }
  if (!bus) {
    r.why = "no bus in the career scene";
    return false;
  }
  const host::Route* route = FindRoute(level);
  if (!route || route->points.empty()) {
    r.why = "no route to drive";
    return false;
  }
  std::vector<host::Vec3> points;
  // World positions are copied out, so the driver is given no pointer to the route.
  for (std::size_t i = 0; i < route->points.size(); ++i) points.push_back(route->WorldPoint(i));
  driver_ = std::make_unique<RouteDriver>(*bus, std::move(points));
  // Each button starts as out of view, so one already showing is pressed in the first frame.
  CollectButtons(false);
  return true;
}

LevelResult CareerAutopilot::PlayOne(int level, bool last) {
  host::PrefsStore& prefs = engine_.prefs();
  LevelResult r;
  r.level = level;
  r.coinsBefore = prefs.GetInt(keys::coinAmount);
  r.unlockBefore = prefs.GetInt(keys::Level_Unlock);
  if (!StartLevel(level, r)) {
    r.coinsAfter = prefs.GetInt(keys::coinAmount);
    r.unlockAfter = prefs.GetInt(keys::Level_Unlock);
    return r;
  }
  career::GamePlayManager* manager = career::GamePlayManager::Instance.get();
  host::Ref<career::GamePlayManager> keep = manager;
  bool ended = false;
  while (r.gameSeconds < levelLimitSeconds && keep) {
    Frame();
    r.gameSeconds += kFrame;
    // Fail is looked at first, so a frame showing both ends counts as a failure.
    if (Shown(keep->Fail)) {
      r.why = "the level failed";
      break;
    }
    if (Shown(keep->comp)) {
      ended = true;
      break;
    }
  }
  if (!ended && r.why.empty()) r.why = keep ? "out of time" : "the level scene went away";
  if (ended) {
    // The level-end screen pays by the stopwatch once its popup is up; then the next level.
    driver_.reset();
    // From here only the engine is stepped: the list is used to find the next-level button, and
    // nothing in it is pressed until the coins are read.
    CollectButtons(true);
    r.completed = true;
    for (double t = 0; t < 30; t += kFrame) {
      const bool nextShown = [&] {
        for (Press& p : presses_)
          if (p.button && Calls(*p.button, kNextLevel) &&
              p.button->gameObject().activeInHierarchy())
            return true;
        return false;
      }();
      if (nextShown) break;
      engine_.Frame(kFrame);
      r.gameSeconds += kFrame;
    }
  }
  // Read before the next-level press, so nothing that press sets off gets into this level's
  // figures.
  r.minutes = prefs.GetInt(keys::Min);
  r.seconds = prefs.GetInt(keys::Sec);
  r.coinsAfter = prefs.GetInt(keys::coinAmount);
  r.unlockAfter = prefs.GetInt(keys::Level_Unlock);
  if (ended && !last) {
    // The next-level button reloads the scene on the next level.
    for (Press& p : presses_)
      if (p.button && Calls(*p.button, kNextLevel)) {
        runtime::PressButton(engine_.world(), *p.button);
        break;
      }
  }
  return r;
}

std::vector<LevelResult> CareerAutopilot::Play(
    int first, int last, const std::function<void(const LevelResult&)>& report) {
  std::vector<LevelResult> results;
  int scene = -1;
  for (int i = 0; i < engine_.content().sceneCount(); ++i)
    if (engine_.content().sceneName(i) == kCareerScene) scene = i;
  if (scene < 0) {
    LevelResult r;
    r.level = first;
    r.why = std::string("the content has no scene \"") + kCareerScene + "\"";
    if (report) report(r);
    results.push_back(r);
    return results;
  }
  // Set before the load, so the scene's objects find the first level's number there when they
  // start.
  engine_.prefs().SetInt(keys::Level_Number, first);
  engine_.world().LoadNow(scene);
  for (int level = first; level <= last; ++level) {
    LevelResult r = PlayOne(level, level == last);
    if (report) report(r);
    results.push_back(r);
    if (!r.completed) break;
  }
  driver_.reset();
  return results;
}

}  // namespace autoplay
