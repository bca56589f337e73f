/*
 * Walks a stop scene's passengers along their waypoints and hands the level back when they get
 * there. A start operation sets a flag, Update sees it and takes one step a frame through the
 * shared WalkStep, and the step that reaches the last waypoint destroys the walker's object,
 * clears the flag and runs the ending for that mode. The endings work on state owned elsewhere:
 * the career manager, the TriggerEnter handler and the free-drive manager reached by name. They
 * look these up as they run, so the objects must exist when the walk ends, not when it starts.
 */
#include "actors/walkers.h"

#include <array>
#include <string>

#include "actors/peers.h"
#include "career/game_play_manager.h"
#include "career/trigger_enter.h"
#include "freedrive/free_routes.h"
#include "host/log.h"
#include "host/scene.h"
#include "host/time.h"

namespace actors {

namespace {

// The free-drive manager is met only through its bound names.
constexpr std::string_view kFreeDrive = "FreeGamePlayManager";
namespace routes = freedrive::routes;

// Arrival: closer than the host's approximate vector equality.
constexpr float kArrival = 1e-5f;
// Compares squared lengths, which spares a square root: points count as one place when they are
// less than 1e-5 apart, that is, when the squared distance is below 1e-10.
bool SamePlace(host::Vec3 a, host::Vec3 b) {
  const host::Vec3 d = a - b;
  return host::Vec3::Dot(d, d) < kArrival * kArrival;
}

// What a finished career boarding walk does, by career level.
enum class BoardingEnd : unsigned char { Nothing, Complete, BackToDriving };
// One level's entry in the table below. A level without a row gets BoardingEnd::Nothing, so only
// levels whose ending does something need listing.
struct BoardingRow {
  int level;
  BoardingEnd end;
};
// At the fuel level (13) the walk only hands the driving view back: the pick-up scene that holds
// the bus is the one that leaves the tank low and offers the paid refuel, once for the stop.
constexpr std::array<BoardingRow, 9> kBoardingEnds{{
    {1, BoardingEnd::Complete},
    {8, BoardingEnd::Complete},
    {4, BoardingEnd::BackToDriving},
    {10, BoardingEnd::BackToDriving},
    {13, BoardingEnd::BackToDriving},
    {16, BoardingEnd::BackToDriving},
    {17, BoardingEnd::BackToDriving},
    {18, BoardingEnd::BackToDriving},
    {19, BoardingEnd::BackToDriving},
}};

// Scans the rows and takes the first match, so a second row for the same level would have no
// effect. Level 8 gives Complete, level 13 gives BackToDriving, and level 5, which has no row,
// gives Nothing.
BoardingEnd BoardingEndOf(int level) {
  for (const BoardingRow& row : kBoardingEnds)
    if (row.level == level) return row.end;
  return BoardingEnd::Nothing;
}

void Show(const host::Ref<host::GameObject>& object, bool shown) {
  object.checked()->SetActive(shown);
}
// The raw-pointer overload serves objects looked up by name, which carry no Ref to check them, so
// it tests for null itself.
void Show(host::GameObject* object, bool shown) {
  if (!object) host::ThrowMissingReference("GameObject");
  object->SetActive(shown);
}

// The free-drive manager's objects, when it is in the scene and plays its first level.
struct FreeDrive {
  host::GameObject* driveCamera = nullptr;
  host::GameObject* controllers = nullptr;
  host::GameObject* level = nullptr;
};
// Writes to `out` only on the way to returning true; on false its pointers keep their null
// defaults. Even on true a pointer may be null, which is why the callers pass them through Show
// and Level.
bool FreeDriveFirstLevel(FreeDrive& out) {
  int levelIndex = -1;
  if (!peers::InstanceInt(kFreeDrive, "Level_Index", levelIndex)) {
    host::Log("free-drive walker: no free-drive manager in the scene");
    return false;
  }
  if (levelIndex != routes::kRoutesLevel) return false;
  out.driveCamera = peers::InstanceObject(kFreeDrive, "DriveCamera");
  out.controllers = peers::InstanceObject(kFreeDrive, "controllers");
  out.level = peers::InstanceObject(kFreeDrive, "levelPrefab");
  return true;
}

host::GameObject& Level(host::GameObject* level) {
  if (!level) host::ThrowMissingReference("GameObject");
  return *level;
}

// One walk step shared by both walkers. `local` chooses how arrival is judged: by local
// positions (boarding) or world positions (alighting). True when the walk has just ended. A
// walker without a waypoint to walk to is a scene error: its walk stops with a log line.
bool WalkStep(host::Behaviour& walker, const std::vector<host::Ref<host::GameObject>>& waypoints,
              float moveSpeed, int& waypointIndex, bool& flag, bool local) {
  const int count = static_cast<int>(waypoints.size());
  // An empty list is caught here as well: count is 0 and index 0 is already out of range. Clearing
  // the caller's flag keeps Update from coming back and logging on every frame.
  if (waypointIndex < 0 || waypointIndex >= count) {
    host::Log(std::string(walker.TypeName()) + " on \"" + walker.gameObject().name() +
              "\" has no waypoint " + std::to_string(waypointIndex) + "; the walk stops");
    flag = false;
    return false;
  }
  host::Transform& own = walker.transform();
  const host::Transform& target =
      waypoints[static_cast<std::size_t>(waypointIndex)].checked()->transform();
  // The step is scaled by frame time: at speed 2 and 60 frames a second it is about 0.033 units.
  // MoveTowards stops at the target instead of overshooting, which is what lets the tiny arrival
  // distance work.
  own.SetLocalPosition(host::Vec3::MoveTowards(own.localPosition(), target.localPosition(),
                                               moveSpeed * host::Time::deltaTime()));
  // The figure takes the waypoint's rotation at once, from the first step towards it, with no
  // gradual turn.
  own.SetRotation(target.rotation());
  // Both walkers move in local space, so the world test used for alighting agrees with the
  // movement when the walker and its waypoints share a parent frame.
  const bool arrived = local ? SamePlace(own.localPosition(), target.localPosition())
                             : SamePlace(own.position(), target.position());
  if (arrived) ++waypointIndex;
  // With three waypoints the index runs 0, 1, 2 and becomes 3 on the last arrival, which returns
  // true. The caller must then reset it, or the range check above would end the next walk at its
  // first step.
  return waypointIndex == count;
}

}  // namespace

// ----------------------------------------------------------------------- pickPassenegers

void pickPassenegers::Bind(host::Binder<pickPassenegers>& b) {
  // The quoted names are what bound lookups go by, so they have to stay as they are even if a C++
  // member is renamed.
  b.Instance("instance", &instance);
  b.Field("waypoints", &pickPassenegers::waypoints);
  b.Field("moveSpeed", &pickPassenegers::moveSpeed);
  b.Field("waypointIndex", &pickPassenegers::waypointIndex);
  b.Field("ani", &pickPassenegers::ani);
  b.Field("start", &pickPassenegers::start);
  b.Field("Fstart", &pickPassenegers::Fstart);
  b.Op("movePassenger", &pickPassenegers::movePassenger);
  b.Op("FmovePassengers", &pickPassenegers::FmovePassengers);
  b.Op("Move", &pickPassenegers::Move);
  b.Op("FMove", &pickPassenegers::FMove);
}

void pickPassenegers::Awake() {
  instance = this;
  ani = gameObject().GetComponent<host::Animator>();
}

void pickPassenegers::OnDestroy() {
  // Clears the shared reference only if it is still this walker's. When another walker has
  // awakened since, its registration must survive the removal of this one.
  if (instance.get() == this) instance = nullptr;
}

void pickPassenegers::movePassenger() {
  start = true;
}
void pickPassenegers::FmovePassengers() {
  Fstart = true;
}

void pickPassenegers::Update() {
  // The career walk goes first: with both flags set, the free-drive walk gets no step until
  // `start` is cleared. The two share one waypointIndex, so they must not advance in the same
  // frame.
  if (start)
    Move();
  else if (Fstart)
    FMove();
}

bool pickPassenegers::Step(bool& flag) {
  return WalkStep(*this, waypoints, moveSpeed, waypointIndex, flag, /*local=*/true);
}

// Members are still written after Destroy, and the caller goes on to its ending, so the
// destruction has to take effect later than this call. Resetting the index leaves the walker ready
// to start from the first waypoint.
void pickPassenegers::Finish(bool& flag) {
  host::Destroy(&gameObject());
  flag = false;
  waypointIndex = 0;
}

void pickPassenegers::Move() {
  if (!Step(start)) return;
  Finish(start);
  FinishCareer();
}

void pickPassenegers::FMove() {
  if (!Step(Fstart)) return;
  Finish(Fstart);
  FinishFreeDrive();
}

void pickPassenegers::FinishCareer() {
  career::GamePlayManager& manager = *career::GamePlayManager::Instance.checked();
  const BoardingEnd end = BoardingEndOf(manager.Level_Index);
  // Leaves before the handler is fetched, so a level with no ending does not need a TriggerEnter
  // in the scene.
  if (end == BoardingEnd::Nothing) return;
  career::TriggerEnter& handler = *career::TriggerEnter::Instance.checked();
  switch (end) {
    case BoardingEnd::Complete:
      handler.CompLevel();
      Show(handler.Cam, false);
      Show(manager.DriveCamera, true);
      Show(manager.controllers, true);
      // Only the completing levels switch the handler's animator off here; the BackToDriving case
      // leaves it as it is.
      handler.anim.checked()->enabled = false;
      break;
    case BoardingEnd::BackToDriving:
      Show(manager.DriveCamera, true);
      Show(handler.Cam, false);
      Show(manager.controllers, true);
      break;
    case BoardingEnd::Nothing:
      break;
  }
}

void pickPassenegers::FinishFreeDrive() {
  FreeDrive free;
  // Outside the first free-drive level the walk ends with the walker removed and nothing else
  // changed.
  if (!FreeDriveFirstLevel(free)) return;
  career::TriggerEnter& handler = *career::TriggerEnter::Instance.checked();
  Show(free.driveCamera, true);
  Show(handler.Cam, false);
  Show(free.controllers, true);
  handler.anim.checked()->enabled = false;
  // Runs last, once the view and the controls are back, and works on the level object that holds
  // the route markers.
  routes::BoardSelected(Level(free.level));
}

// ------------------------------------------------------------------------- dropassengers

void dropassengers::Bind(host::Binder<dropassengers>& b) {
  b.Instance("instance", &instance);
  b.Field("waypoints", &dropassengers::waypoints);
  b.Field("moveSpeed", &dropassengers::moveSpeed);
  b.Field("waypointIndex", &dropassengers::waypointIndex);
  b.Field("ani", &dropassengers::ani);
  b.Field("start", &dropassengers::start);
  b.Field("Fstart", &dropassengers::Fstart);
  b.Field("Fstart1", &dropassengers::Fstart1);
  b.Field("Fstart2", &dropassengers::Fstart2);
  b.Field("Fstart3", &dropassengers::Fstart3);
  b.Op("movePassenger", &dropassengers::movePassenger);
  b.Op("FmovePassenger", &dropassengers::FmovePassenger);
  b.Op("FmovePassenger1", &dropassengers::FmovePassenger1);
  b.Op("FmovePassenger2", &dropassengers::FmovePassenger2);
  b.Op("FmovePassenger3", &dropassengers::FmovePassenger3);
  b.Op("Move", &dropassengers::Move);
  b.Op("FMove", &dropassengers::FMove);
  b.Op("FMove1", &dropassengers::FMove1);
  b.Op("FMove2", &dropassengers::FMove2);
  b.Op("FMove3", &dropassengers::FMove3);
}

void dropassengers::Awake() {
  instance = this;
  ani = gameObject().GetComponent<host::Animator>();
}

void dropassengers::OnDestroy() {
  // Same guard as for boarding: a walker that registered later keeps its place.
  if (instance.get() == this) instance = nullptr;
}

void dropassengers::movePassenger() {
  start = true;
}
void dropassengers::FmovePassenger() {
  Fstart = true;
}
void dropassengers::FmovePassenger1() {
  Fstart1 = true;
}
void dropassengers::FmovePassenger2() {
  Fstart2 = true;
}
void dropassengers::FmovePassenger3() {
  Fstart3 = true;
}

void dropassengers::Update() {
  // Unlike boarding, the flags are tested one by one. Each set flag takes its own step on the one
  // waypointIndex, so only one walk should be under way at a time.
  if (start) Move();
  if (Fstart) FMove();
  if (Fstart1) FMove1();
  if (Fstart2) FMove2();
  if (Fstart3) FMove3();
}

bool dropassengers::Step(bool& flag) {
  return WalkStep(*this, waypoints, moveSpeed, waypointIndex, flag, /*local=*/false);
}

void dropassengers::Finish(bool& flag) {
  host::Destroy(&gameObject());
  flag = false;
  waypointIndex = 0;
}

void dropassengers::Move() {
  if (!Step(start)) return;
  Finish(start);
  career::TriggerEnter& handler = *career::TriggerEnter::Instance.checked();
  // The handler's passenger figure is hidden before the level is completed.
  Show(handler.passenger, false);
  handler.CompLevel();
}

// The four free-drive walks differ only in their flag and in the route number passed on, 0 to 3,
// which picks the figure and the destination marker.
void dropassengers::FMove() {
  if (!Step(Fstart)) return;
  Finish(Fstart);
  FinishFreeDrive(0);
}
void dropassengers::FMove1() {
  if (!Step(Fstart1)) return;
  Finish(Fstart1);
  FinishFreeDrive(1);
}
void dropassengers::FMove2() {
  if (!Step(Fstart2)) return;
  Finish(Fstart2);
  FinishFreeDrive(2);
}
void dropassengers::FMove3() {
  if (!Step(Fstart3)) return;
  Finish(Fstart3);
  FinishFreeDrive(3);
}

// Ends the alighting for one route. `route` indexes the figures directly, without a range check,
// so it must lie between 0 and routes::kCount - 1.
void dropassengers::FinishFreeDrive(int route) {
  career::TriggerEnter& handler = *career::TriggerEnter::Instance.checked();
  const std::array<const host::Ref<host::GameObject>*, routes::kCount> figures{
      &handler.passenger, &handler.passenger1, &handler.passenger2, &handler.passenger3};
  host::GameObject* figure = figures[static_cast<std::size_t>(route)]->get();
  // Comes before the free-drive check, so the figure is hidden even when that check fails and the
  // rest is skipped. A missing figure is tolerated here.
  if (figure && figure->activeSelf()) figure->SetActive(false);

  FreeDrive free;
  if (!FreeDriveFirstLevel(free)) return;
  Show(free.driveCamera, true);
  Show(handler.Cam, false);
  Show(free.controllers, true);
  // Route 0 alone also turns on the kAfterDrop marker; the other routes just lose their
  // destination marker below.
  if (route == 0) routes::Marker(Level(free.level), routes::kAfterDrop).SetActive(true);
  host::GameObject& destination = routes::Marker(Level(free.level), routes::Destination(route));
  if (destination.activeSelf()) destination.SetActive(false);
}

}  // namespace actors
