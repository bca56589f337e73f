#include "autoplay/modes.h"

#include <array>
#include <cstdint>

#include "autoplay/press.h"
#include "host/bindings.h"
#include "host/scene.h"
#include "runtime/content/library.h"

namespace autoplay {

namespace {

// ------------------------------------------------------------------------------ the career

constexpr std::array<std::string_view, 5> kCareerPresses{
    "skipCutScene", "startTimer", "StartGamePlay", "paidRepair", "StartFuelFilling"};

constexpr std::string_view kCareerManager = "GamePlayManager";
constexpr std::array<Moment, 5> kCareerMoments{{
    {"1-intro.png", Moment::When::Hidden, {kCareerManager, "loadingscreen"}, 2.0},
    {"2-driving.png", Moment::When::Set, {"clock", "playfirst"}, 8.0},
    {"3-stop-scene.png", Moment::When::StopScene, {}, 1.5},
    {"4-fuel-dialogue.png", Moment::When::Shown, {kCareerManager, "fuelconversation"}, 1.0},
    // The level-complete popup is the second child of the level-end screen.
    {"5-level-complete.png", Moment::When::Shown, {kCareerManager, "comp", 1}, 1.5},
}};

constexpr Mode kCareer{
    .name = "career",
    .scene = "New City1",
    .levels = 20,
    .levelKey = "Level_Number",
    .coinsKey = "coinAmount",
    .unlockKey = "Level_Unlock",
    .minutesKey = "Min",
    .secondsKey = "Sec",
    .manager = kCareerManager,
    .failedField = "Fail",
    .completedField = "comp",
    .routeField = "levelPrefab",
    .routePrefix = "Route ",
    .controlsField = {},
    .presses = kCareerPresses,
    .nextLevel = "NextCareerLevel",
    .menuScene = "MainMenu",
    .menuPopup = "IntegrationDailyRewards",
    .openingPlay = "MissionSelection",
    .modeControl = "ModeClick",
    .modeUnlock = {},
    .levelList = "LevelSelection",
    .selectLevel = "LevelControler",
    .playLevel = "playLevel",
    .backToLevels = "NextLevel",
    .moments = kCareerMoments,
};

// ------------------------------------------------------------------------------ parking

// The start-engine control starts the level clock and the engine's sound.
constexpr std::array<std::string_view, 2> kParkingPresses{"startTimer", "Music"};

constexpr std::string_view kParkingManager = "ParkingGamePlay";
constexpr std::array<Moment, 3> kParkingMoments{{
    {"1-intro.png", Moment::When::Hidden, {kParkingManager, "loadingscreen"}, 2.0},
    {"2-driving.png", Moment::When::Hidden, {kParkingManager, "Engine"}, 6.0},
    // The level-complete popup is the second child of the level-end screen.
    {"3-parked.png", Moment::When::Shown, {kParkingManager, "comp", 1}, 1.5},
}};

constexpr Mode kParking{
    .name = "parking",
    .scene = "Parking Mode",
    .levels = 20,
    .levelKey = "LevelPark_Number",
    .coinsKey = "coinAmount",
    .unlockKey = "LevelPark_Unlock",
    .minutesKey = "Min",
    .secondsKey = "Sec",
    .manager = kParkingManager,
    .failedField = "Fail",
    .completedField = "comp",
    .routeField = "levelPrefab",
    .routePrefix = "Parking Route ",
    // Into the bay at a walking pace, on the lane's line round its corners (arcs of 10 m, a bus
    // turning no tighter than 8 m), backing in about the rear axle on an arc of 9 m from the far
    // side of the lane; stopping with the bus's leading end on the route's end, whatever its
    // length.
    .driving = {.cruiseKmh = 20,
                .cornerKmh = 8,
                .comfortBrakeMs2 = 1.5f,
                .stopMetres = 0.15f,
                .approachKmh = 6,
                .stopByLeadingEnd = true,
                .cornerRadiusMetres = 10,
                .arcStepMetres = 0.25f,
                .trackPath = true,
                .trackMetres = 2.5f,
                .reverseRadiusMetres = 9,
                .laneOffsetMetres = -3,
                .bayOffsetMetres = 0.1f},
    .controlsField = {},
    .presses = kParkingPresses,
    .nextLevel = "ParkNextLevel",
    // No way in through the menu: the first level is started directly, the next ones through
    // the level-complete popup's next-level control.
    .menuScene = {},
    .menuPopup = {},
    .openingPlay = {},
    .modeControl = {},
    .modeUnlock = {},
    .levelList = {},
    .selectLevel = {},
    .playLevel = {},
    .backToLevels = {},
    .moments = kParkingMoments,
};

// ------------------------------------------------------------------------------ Halloween

// The intro's skip control, the engine start, and the stop scenes' offers: the paid fuel and the
// toll.
constexpr std::array<std::string_view, 4> kHalloweenPresses{"skipCutScene", "EngineStart",
                                                            "FuelFill", "PayTollTax"};

constexpr std::string_view kHalloweenManager = "GamePlayManager_H";
constexpr std::array<Moment, 5> kHalloweenMoments{{
    {"1-intro.png", Moment::When::Hidden, {kHalloweenManager, "loadingscreen"}, 2.0},
    {"2-driving.png", Moment::When::Hidden, {kHalloweenManager, "Engine"}, 8.0},
    {"3-stop-scene.png", Moment::When::StopScene, {}, 1.5},
    {"4-fuel-dialogue.png", Moment::When::Shown, {kHalloweenManager, "fuelconversation"}, 1.0},
    // The level-complete popup is the second child of the level-end screen.
    {"5-level-complete.png", Moment::When::Shown, {kHalloweenManager, "comp", 1}, 1.5},
}};

constexpr Mode kHalloween{
    .name = "halloween",
    .scene = "Halloween",
    .levels = 10,
    .levelKey = "Level_Number_H",
    .coinsKey = "coinAmount",
    .unlockKey = "Level_Unlock_H",
    .minutesKey = "Min",
    .secondsKey = "Sec",
    .manager = kHalloweenManager,
    // Nothing in this mode fails a level.
    .failedField = {},
    .completedField = "comp",
    .routeField = "levelPrefab",
    .routePrefix = "Halloween Route ",
    .controlsField = "controllers",
    .presses = kHalloweenPresses,
    .nextLevel = "NextHallooweenLevel",
    .menuScene = "MainMenu",
    .menuPopup = "IntegrationDailyRewards",
    .openingPlay = "MissionSelection",
    .modeControl = "ModeClickF",
    .modeUnlock = "UnlockFreeMode",
    .levelList = "LevelSelectionHalloween",
    .selectLevel = "LevelControlerHalloween",
    .playLevel = "FreeMode",
    // The next-level control goes back to the menu's Halloween level list.
    .backToLevels = "NextHallooweenLevel",
    .moments = kHalloweenMoments,
};

// ------------------------------------------------------------------------------ free drive

// The engine start only: the stop scenes play out on their own.
constexpr std::array<std::string_view, 1> kFreeDrivePresses{"StartGamePlay"};
constexpr std::array<std::string_view, 2> kFreeDriveCounters{"FcoinScore", "checkpointScore"};

constexpr Mode kFreeDrive{
    .name = "freedrive",
    .scene = "Free Drive",
    .levels = 4,
    // The scene builds its one level whatever the store says.
    .levelKey = {},
    .coinsKey = "coinAmount",
    .unlockKey = {},
    .minutesKey = {},
    .secondsKey = {},
    .manager = "FreeGamePlayManager",
    // Nothing fails and nothing completes: the routes are told by their markers.
    .failedField = {},
    .completedField = {},
    .routeField = "levelPrefab",
    .routePrefix = "Route ",
    // Round the corners slowly and close to their points: the bus's front has to reach the
    // boarding at the head of its lane before it turns.
    .driving = {.cornerKmh = 8, .minLookaheadMetres = 2},
    .controlsField = "controllers",
    .presses = kFreeDrivePresses,
    .nextLevel = {},
    .menuScene = "MainMenu",
    .menuPopup = "IntegrationDailyRewards",
    .openingPlay = "MissionSelection",
    .modeControl = "Loadbar",
    // Nothing covers the free-drive control.
    .modeUnlock = {},
    .levelList = {},
    .selectLevel = {},
    .playLevel = {},
    .backToLevels = {},
    .moments = {},
    .modeControlText = "Free Drive",
    .routesInRow = true,
    // Route k's destination marker (child 3k + 1 of the level object) shows when its passengers
    // board and goes when they alight.
    .carried = {.field = "levelPrefab", .first = 1, .stride = 3},
    .counters = kFreeDriveCounters,
};

// ------------------------------------------------------------------------------ the modes

constexpr std::array<const Mode*, 4> kModes{&kCareer, &kParking, &kHalloween, &kFreeDrive};

constexpr double kStartupStep = 1.0 / 60.0;

// The start-up's controls a player answers before the game goes on: the privacy consent.
constexpr std::array<std::string_view, 1> kStartupPresses{"PrivacyAccepted"};

}  // namespace

std::span<const Mode* const> Modes() {
  return kModes;
}

const Mode* FindMode(std::string_view name) {
  for (const Mode* m : kModes)
    if (m->name == name) return m;
  return nullptr;
}

std::span<const std::string_view> StartupPresses() {
  return kStartupPresses;
}

const Mode& Career() {
  return kCareer;
}

int SceneOf(runtime::Engine& engine, const Mode& mode) {
  int scene = -1;
  for (int i = 0; i < engine.content().sceneCount(); ++i)
    if (engine.content().sceneName(i) == mode.scene) scene = i;
  return scene;
}

bool StartLevel(runtime::Engine& engine, const Mode& mode, int level, std::string& error,
                double startupSeconds) {
  const int scene = SceneOf(engine, mode);
  if (scene < 0) {
    error = "the content has no scene \"" + std::string(mode.scene) + "\": there is no " +
            std::string(mode.name) + " level " + std::to_string(level) + " to play";
    return false;
  }
  runtime::World& world = engine.world();
  // Until the scene the start-up goes on to is in (a load still pending would replace ours),
  // answering what the start-up asks as a player does.
  PressCalling finger({kStartupPresses.begin(), kStartupPresses.end()});
  for (double t = 0; t < startupSeconds && (world.activeScene() == 0 || world.loadPending());
       t += kStartupStep) {
    finger.Frame(world);
    engine.Frame(kStartupStep);
  }
  if (!mode.levelKey.empty()) engine.prefs().SetInt(mode.levelKey, level);
  world.LoadNow(scene);
  return true;
}

host::Behaviour* InstanceOf(std::string_view className) {
  const host::ClassInfo* info = host::Classes().Find(className);
  if (!info) return nullptr;
  if (info->instance) return info->instance();
  for (host::Behaviour* b : host::FindBehaviours(className))
    if (b->gameObject().activeInHierarchy()) return b;
  return nullptr;
}

host::GameObject* ObjectField(const host::Behaviour& owner, std::string_view field) {
  const host::FieldInfo* f = owner.Class().FindField(field);
  if (!f || f->kind != host::ValueKind::Object || f->list) return nullptr;
  return f->get(owner).object;
}

host::GameObject* ObjectAt(const FieldPath& path) {
  const host::Behaviour* owner = InstanceOf(path.className);
  host::GameObject* o = owner ? ObjectField(*owner, path.field) : nullptr;
  if (o && path.child >= 0) o = o->child(path.child);
  return o;
}

bool FlagAt(const FieldPath& path) {
  const host::Behaviour* owner = InstanceOf(path.className);
  if (!owner) return false;
  const host::FieldInfo* f = owner->Class().FindField(path.field);
  return f && f->kind == host::ValueKind::Bool && !f->list && f->get(*owner).flag;
}

}  // namespace autoplay
