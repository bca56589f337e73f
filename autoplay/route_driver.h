// The autopilot's driver: steers, accelerates and brakes the bus along a route's points, frame by
// frame, through the bus's vehicle controls, as a player would with the on-screen pedals and
// wheel. It slows down before sharp corners, stops at the last point and tells when it reaches
// each point. Points marked as reached backing up are driven to in reverse: the bus stops where
// the way turns back, then backs up along them with the wheel turned the other way.
#pragma once

#include <cstddef>
#include <functional>
#include <vector>

#include "host/components.h"
#include "host/math.h"
#include "host/ref.h"
#include "host/vehicle.h"

namespace autoplay {

struct DriverSettings {
  float cruiseKmh = 45;       // on the straights
  float cornerKmh = 14;       // through a right-angle corner
  float comfortBrakeMs2 = 3;  // how hard it plans to slow down (m/s^2)
  float reachMetres = 4;      // a point closer than this is reached
  float stopMetres = 0.75f;   // the last point closer than this: stand still
  float minLookaheadMetres = 6;
  float maxLookaheadMetres = 18;
  float lookaheadSeconds = 1.0f;  // the lookahead grows with the speed
  float reverseKmh = 6;           // backing up
  // Backing up, the driver steers the bus's tail, this far behind its centre, along the route
  // (0: its centre), as a player looks back over the tail into the bay.
  float reverseLeadMetres = 0;
  // Closing on the route's end: at most this speed over its last `approachMetres` (0: no such
  // limit).
  float approachKmh = 0;
  float approachMetres = 12;
  // The route's last point is where the bus's leading end stops (its front driving forwards, its
  // rear backing up), not its centre: the driver stops the centre short of it along the last leg
  // by the bus's extent that way (its body's collider), so that a bus of any length ends with
  // its leading end on the same place.
  bool stopByLeadingEnd = false;
  // Corners rounded off with arcs of this radius before the drive (0: the corners as they are;
  // a corner whose legs are too short for it gets a tighter arc), each drawn with points
  // `arcStepMetres` apart. Where the way turns back the corner stays.
  float cornerRadiusMetres = 0;
  float arcStepMetres = 1;
  // Steering by the way's own bends (its curvature fed forward, the bus's sideways and heading
  // error fed back, closing on the way over about `trackMetres`) instead of aiming at a point
  // ahead: exact enough for lanes a bus's width and a half wide. Backing up, the point steered
  // along the way is then the rear axle, about which the bus turns.
  bool trackPath = false;
  float trackMetres = 2.5f;
  // With `trackPath`: where the way turns back into a bay, the rear axle backs along the lane and
  // turns into the bay's middle line on an arc of this radius (0: along the route's own points).
  // The bus first drives on past the bay far enough for the arc, moving `laneOffsetMetres`
  // across the lane once past the bay's mouth (positive: towards the bay; negative: away from
  // it, which keeps the bus's side clear of the mouth's near corner as its tail swings in), and
  // aims `bayOffsetMetres` off the bay's middle towards the lane it came along (its tail's outer
  // corner then clears the bay's far side).
  float reverseRadiusMetres = 0;
  float laneOffsetMetres = 0;
  float bayOffsetMetres = 0;
};

class RouteDriver {
 public:
  // Drives the vehicle along the points (world positions; heights are ignored).
  // `backing[i]`: point i is reached backing up (missing entries: forwards). With rounded
  // corners, the points driven (and reported reached) are those of the rounded route.
  RouteDriver(host::VehicleController& vehicle, std::vector<host::Vec3> points,
              DriverSettings settings = {}, std::vector<bool> backing = {});
  // Drives along a route component's points as they are in the world now.
  RouteDriver(host::VehicleController& vehicle, const host::Route& route,
              DriverSettings settings = {});

  // Sets the vehicle's throttle, brake and steering for the coming frame. Does nothing once the
  // route is done; a vehicle that is gone ends the drive with a log line.
  void Drive();

  // Point i has been reached (in order, each once).
  std::function<void(std::size_t)> onReached;
  // The bus stands still at the last point.
  std::function<void()> onArrived;

  std::size_t reachedCount() const { return next_; }
  bool arrived() const { return arrived_; }
  bool lost() const { return lost_; }
  const std::vector<host::Vec3>& points() const { return points_; }
  // The speed the driver aims at this frame (km/h).
  float targetKmh() const { return targetKmh_; }

 private:
  struct Flat {
    float x = 0, z = 0;
  };
  static Flat FlatOf(host::Vec3 v) { return {v.x, v.z}; }
  Flat P(std::size_t i) const { return FlatOf(points_[i]); }
  void Reach(std::size_t i);
  // The point `ahead` metres along the route from the bus's place on the current leg.
  Flat AlongRoute(Flat from, float ahead) const;
  // The nearest place to `at` on the legs left of the current run, the run's last leg running
  // on past its end (`onward` metres at most), and the point `ahead` metres on from there.
  Flat AlongRunFrom(Flat at, float ahead, float onward) const;
  float SpeedLimitKmh(Flat position) const;
  bool Backing(std::size_t i) const { return i < backing_.size() && backing_[i]; }
  // The last point driven in the same direction as the next one: where the bus stops (the route's
  // end, or where it turns back).
  std::size_t RunEnd() const;

  // With `trackPath`: the way the steered point follows on the current run, with the bend at
  // each point (1 / radius, positive to the right), made when the run starts.
  void MakeTrack(const host::VehicleController& v);
  // The steering (-1..1, before the reverse's swap) that keeps `at`, moving along `heading`,
  // on the track.
  float TrackSteer(Flat at, Flat heading, float fullLockCurvature);
  // With `stopByLeadingEnd`: the route's last point moved back along the last leg to where the
  // bus's centre stands when its leading end is on it.
  void PlaceEndByLeadingEnd();
  // Where the way turns back into a bay, the forward run's end moved on and aside so that the
  // bus can back in along an arc.
  void PlaceTurnBacks();
  // The steering (-1..1, before the reverse's swap) towards a point ahead on the route; `alpha`:
  // the angle from the way the bus goes to that point.
  float PursuitSteer(Flat pos, host::Vec3 f, float ms, bool backing, float fullLock,
                     float& alpha) const;

  host::Ref<host::VehicleController> vehicle_;
  std::vector<Flat> track_;
  std::vector<float> bend_;
  std::size_t trackRun_ = static_cast<std::size_t>(-1);  // the run the track was made for
  std::size_t trackAt_ = 0;                              // the track's leg the bus is on
  std::vector<host::Vec3> points_;
  DriverSettings settings_;
  std::vector<bool> backing_;
  std::size_t next_ = 0;  // the next point to reach
  bool arrived_ = false;
  bool lost_ = false;
  float targetKmh_ = 0;
};

}  // namespace autoplay
