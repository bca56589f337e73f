// Passenger walkers: one animated figure (or a group moved as one) in a stop scene that walks a
// fixed list of waypoints, one step a frame, then removes itself and hands the level back: the
// driving camera and controls return and, by mode and level, the level completes, the tank is
// topped up or the free-drive route markers switch.
#pragma once

#include <string_view>
#include <vector>

#include "host/behaviour.h"
#include "host/components.h"
#include "host/object.h"
#include "host/ref.h"

namespace actors {

// Boarding: passengers walk from the stop into the bus.
class pickPassenegers : public host::BehaviourOf<pickPassenegers> {
 public:
  static constexpr std::string_view kClassName = "pickPassenegers";
  static void Bind(host::Binder<pickPassenegers>& b);

  // The boarding walker that became active last (the bus's handler starts it).
  static inline host::Ref<pickPassenegers> instance;

  std::vector<host::Ref<host::GameObject>> waypoints;  // walked in list order
  float moveSpeed = 2;                                 // scene units per second
  int waypointIndex = 0;                               // the waypoint being walked to
  host::Ref<host::Animator> ani;                       // the figure's own animator
  bool start = false;                                  // career boarding under way
  bool Fstart = false;                                 // free-drive boarding under way

  void Awake() override;
  void Update() override;
  void OnDestroy() override;

  // Start operations (bound by the scene; the handler's movePassenger sets `start` directly).
  void movePassenger();
  void FmovePassengers();

  // One step of each walk, run by Update while its flag is set.
  void Move();
  void FMove();

 private:
  // Moves one step; true when the last waypoint has just been reached.
  bool Step(bool& flag);
  void Finish(bool& flag);
  void FinishCareer();
  void FinishFreeDrive();
};

// Alighting: passengers walk out of the bus to their destination.
class dropassengers : public host::BehaviourOf<dropassengers> {
 public:
  static constexpr std::string_view kClassName = "dropassengers";
  static void Bind(host::Binder<dropassengers>& b);

  // The alighting walker that became active last.
  static inline host::Ref<dropassengers> instance;

  std::vector<host::Ref<host::GameObject>> waypoints;
  float moveSpeed = 2;
  int waypointIndex = 0;
  host::Ref<host::Animator> ani;
  bool start = false;    // career alighting under way
  bool Fstart = false;   // free-drive route 0
  bool Fstart1 = false;  // route 1
  bool Fstart2 = false;  // route 2
  bool Fstart3 = false;  // route 3

  void Awake() override;
  void Update() override;
  void OnDestroy() override;

  void movePassenger();
  void FmovePassenger();
  void FmovePassenger1();
  void FmovePassenger2();
  void FmovePassenger3();

  void Move();
  void FMove();
  void FMove1();
  void FMove2();
  void FMove3();

 private:
  bool Step(bool& flag);
  void Finish(bool& flag);
  void FinishFreeDrive(int route);
};

}  // namespace actors
