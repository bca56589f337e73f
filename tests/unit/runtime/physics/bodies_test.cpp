// Bodies: drag, constraints, poses set by the game, time scale; the vehicle model; the ray cast.
#include <cmath>
#include <string>
#include <vector>

#include "physics_fixture.h"

namespace physics_test {
namespace {

using host::Constraints;
using host::Vec3;

float Yaw(const host::RigidBody* rb) {
  return rb->transform().rotation().Yaw();
}

TEST_F(PhysicsTest, DragSlowsABodyByOneOverOnePlusDragTimesStepEachStep) {
  for (float drag : {0.0f, 0.5f, 3.0f}) {
    SCOPED_TRACE("drag " + std::to_string(drag));
    host::RigidBody* rb = Body("Crate" + std::to_string(drag), {}, {6, 0, 0}, false);
    rb->drag = drag;
    Frames(30);
    // The factor expected of each step. For drag 3 it is 1 / 1.05, about 0.952, which takes 6 m/s
    // down to about 1.39 in thirty steps; for drag 0 it is 1 and the body covers 3 m.
    const double keep = 1.0 / (1.0 + drag * kStep);
    double speed = 6, travelled = 0;
    for (int i = 0; i < 30; ++i) {
      // The speed drops before the move, so each step travels at the speed it ends with. With the
      // two lines swapped, the drag 3 case would expect about 0.077 m more, far outside the
      // tolerance.
      speed *= keep;
      travelled += speed * kStep;
    }
    EXPECT_NEAR(rb->velocity.x, speed, 1e-4);
    EXPECT_NEAR(rb->transform().position().x, travelled, 1e-4);
    rb->gameObject().SetActive(false);  // out of the way of the next case
  }
}

TEST_F(PhysicsTest, ConstraintsAndKinematicBodiesHoldWhatTheyFreeze) {
  struct Case {
    const char* name;
    Constraints constraints;
    bool kinematic;
    float x, yaw;       // after one second
    float speed, turn;  // the body's velocity and turn rate then
  };
  // At 3 m/s and 45 degrees a second, one second gives 3 m and 45 degrees. Freezing clears the
  // velocity as well as the movement, while a kinematic body keeps both rates and does not move by
  // them.
  const Case cases[] = {
      {"none", Constraints::None, false, 3, 45, 3, 45},
      {"position", Constraints::FreezePosition, false, 0, 45, 0, 45},
      {"rotation", Constraints::FreezeRotation, false, 3, 0, 3, 0},
      {"all", Constraints::FreezeAll, false, 0, 0, 0, 0},
      {"kinematic", Constraints::None, true, 0, 0, 3, 45},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    host::RigidBody* rb = Body(c.name, {}, {3, 0, 0}, false);
    rb->angularVelocityY = 45;
    rb->constraints = c.constraints;
    rb->isKinematic = c.kinematic;
    Frames(60);
    EXPECT_NEAR(rb->transform().position().x, c.x, 1e-3);
    EXPECT_NEAR(rb->transform().position().y, 0, 1e-6);
    EXPECT_NEAR(Yaw(rb), c.yaw, 1e-2);
    EXPECT_NEAR(rb->velocity.x, c.speed, 1e-6);
    EXPECT_NEAR(rb->angularVelocityY, c.turn, 1e-6);
    rb->gameObject().SetActive(false);
  }
}

TEST_F(PhysicsTest, APoseSetByTheGameMovesTheBodyAtOnceAndAnInactiveBodyStands) {
  host::RigidBody* rb = Body("Bus", {0, 2, 0}, {6, 0, 0}, false);
  Frames(10);
  // The ten frames before this brought the bus to x = 1. The next step must start from the pose
  // set here and add 6 / 60 = 0.1 m, giving 100.1 rather than 1.1.
  rb->transform().SetPosition({100, 2, 50});
  Frames(1);
  EXPECT_NEAR(rb->transform().position().x, 100.1f, 1e-4);
  EXPECT_NEAR(rb->transform().position().z, 50, 1e-4);
  EXPECT_EQ(rb->transform().position().y, 2);  // heights are kept, not simulated

  rb->gameObject().SetActive(false);
  Frames(10);
  EXPECT_NEAR(rb->transform().position().x, 100.1f, 1e-4);
}

TEST_F(PhysicsTest, TimeScaleZeroStopsEveryBody) {
  host::RigidBody* rb = Body("Bus", {}, {6, 0, 0}, false);
  world.SetTimeScale(0);
  Frames(60);
  EXPECT_EQ(rb->transform().position().x, 0);
  EXPECT_EQ(rb->velocity.x, 6);
  world.SetTimeScale(1);
  Frames(60);
  // Sixty steps give 6 m. Had the paused frames been made up afterwards, it would be 12.
  EXPECT_NEAR(rb->transform().position().x, 6, 1e-3);
}

// ------------------------------------------------------------------------------ vehicle model

struct Bus {
  host::RigidBody* body;
  host::VehicleController* vehicle;
};

class VehicleTest : public PhysicsTest {
 protected:
  // The bus has no collider, so buses made one after another at the origin cannot touch. Yaw 0
  // faces +z and yaw 90 faces +x.
  Bus MakeBus(float yaw = 0) {
    host::RigidBody* rb = Body("Bus", {}, {}, false);
    rb->transform().SetRotation(host::Quat::Euler(0, yaw, 0));
    return {rb, rb->gameObject().AddComponent<host::VehicleController>()};
  }
};

TEST_F(VehicleTest, FullThrottleFromRestGainsTheAccelerationAlongTheBusForward) {
  for (float yaw : {0.0f, 90.0f}) {
    SCOPED_TRACE("yaw " + std::to_string(yaw));
    Bus bus = MakeBus(yaw);
    bus.vehicle->throttle = 1;
    EXPECT_EQ(bus.vehicle->speedKmh(), 0);
    Frames(60);
    EXPECT_NEAR(bus.vehicle->speedKmh(), 18, 1e-3);
    // 5 m/s^2 for one second in sixty steps, each moving at the speed it reached.
    const float travelled = 5.0f / 3600.0f * (60 * 61 / 2);
    // The sum 1 + 2 + ... + 60 is 1830, so the distance is about 2.542 m. The 2.5 m of smooth
    // acceleration would fail the 1e-3 tolerance.
    Vec3 p = bus.body->transform().position();
    Vec3 forward = bus.body->transform().forward();
    EXPECT_NEAR(p.x, forward.x * travelled, 1e-3);
    EXPECT_NEAR(p.z, forward.z * travelled, 1e-3);
    bus.body->gameObject().SetActive(false);
  }
}

TEST_F(VehicleTest, InputsSetTheReportedSpeed) {
  struct Case {
    const char* name;
    float startKmh;
    std::function<void(host::VehicleController&, host::RigidBody&)> inputs;
    float kmh;  // what the package reports after two seconds
  };
  // Two seconds of full throttle at 5 m/s^2 would reach 36 km/h, so 20 shows the cap at work. The
  // coasting bus ends near 4.95 km/h, after 120 steps of the drag factor. Reverse expects 22.5,
  // positive because the reported speed carries no sign.
  const Case cases[] = {
      {"top speed", 0,
       [](auto& v, auto&) {
         v.throttle = 1;
         v.maxSpeedKmh = 20;
       },
       20},
      {"brakes to rest and holds", 36, [](auto& v, auto&) { v.brake = 1; }, 0},
      {"handbrake", 36, [](auto& v, auto&) { v.handbrake = true; }, 0},
      {"coasts under drag", 36, [](auto&, auto& rb) { rb.drag = 1; },
       36.0f * static_cast<float>(std::pow(1.0 / (1.0 + kStep), 120))},
      {"engine off", 0,
       [](auto& v, auto&) {
         v.throttle = 1;
         v.engineRunning = false;
       },
       0},
      {"no control", 0,
       [](auto& v, auto&) {
         v.throttle = 1;
         v.canControl = false;
       },
       0},
      {"reverses slowly", 0, [](auto& v, auto&) { v.throttle = -1; }, 90 * 0.25f},
      {"frozen", 0,
       [](auto& v, auto& rb) {
         v.throttle = 1;
         rb.constraints = Constraints::FreezeAll;
       },
       0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Bus bus = MakeBus();
    // Velocity is in m/s along world axes: 36 km/h becomes 10 m/s along +z, which is straight
    // ahead for a bus at yaw 0.
    bus.body->velocity = {0, 0, c.startKmh / 3.6f};
    c.inputs(*bus.vehicle, *bus.body);
    Frames(120);
    EXPECT_NEAR(bus.vehicle->speedKmh(), c.kmh, 1e-3);
    bus.body->gameObject().SetActive(false);
  }
}

TEST_F(VehicleTest, SteeringTurnsFasterWithSpeedAndBackwardsTheOtherWay) {
  struct Case {
    const char* name;
    float kmh;  // held by cancelling drag: the bus keeps this speed
    float steer;
    float yaw;  // after half a second
  };
  // Over half a second, 15 km/h turns the bus 15 degrees and 60 km/h turns it 30: four times the
  // speed gives twice the turn rate, not four times. Reversing with the wheel to the right gives
  // -15, read as 345.
  const Case cases[] = {
      {"standing", 0, 1, 0},
      {"slow, right", 15, 1, 15},
      {"fast, left", 60, -1, 330},
      {"backwards, right", -15, 1, 345},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Bus bus = MakeBus();
    bus.vehicle->steer = c.steer;
    bus.body->velocity = {0, 0, c.kmh / 3.6f};
    Frames(30);
    EXPECT_NEAR(Yaw(bus.body), c.yaw, 0.05);
    EXPECT_NEAR(bus.vehicle->speedKmh(), std::fabs(c.kmh), 1e-3);
    bus.body->gameObject().SetActive(false);
  }
}

// Backing up with the wheel turned, the bus turns about its rear axle: the axle's point moves
// along the bus and the centre swings round it; driving forwards it still turns about its centre.
TEST_F(VehicleTest, BackingUpTurnsAboutTheRearAxle) {
  struct Case {
    const char* name;
    float kmh;
    float axle;  // the point that moves along the bus: this far behind the centre
  };
  const Case cases[] = {{"backwards", -10, 3}, {"forwards", 10, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Bus bus = MakeBus();
    bus.vehicle->steer = 1;
    bus.vehicle->throttle = c.kmh < 0 ? -0.01f : 0.01f;
    bus.body->velocity = {0, 0, c.kmh / 3.6f};
    Frames(5);
    auto point = [&] {
      const Vec3 f = bus.body->transform().forward();
      const Vec3 p = bus.body->transform().position();
      return Vec3{p.x - f.x * c.axle, 0, p.z - f.z * c.axle};
    };
    for (int i = 0; i < 30; ++i) {
      const Vec3 before = point();
      const Vec3 f = bus.body->transform().forward();
      Frames(1);
      const Vec3 after = point();
      // With f a unit vector in the plane, dx * f.z - dz * f.x is the sideways part of the move:
      // for f = (0, 0, 1) it is just dx. At 10 km/h a step covers about 0.046 m, so roughly half a
      // millimetre is allowed.
      const float dx = after.x - before.x, dz = after.z - before.z;
      // Sideways to the bus, less than a hundredth of the way it went.
      EXPECT_LT(std::fabs(dx * f.z - dz * f.x), 0.01f * std::hypot(dx, dz) + 1e-5f) << i;
    }
    // It did turn.
    EXPECT_GT(std::fabs(std::remainder(Yaw(bus.body), 360.0f)), 1.0f);
    bus.body->gameObject().SetActive(false);
  }
}

// ------------------------------------------------------------------------------------ ray cast

TEST_F(PhysicsTest, RaycastFindsTheFirstSolidBoxInThePlane) {
  host::Collider* wall = Box("Wall", {0, 0, 10}, {2, 1, 2}, false);
  Volume("Checkpoint", {0, 0, 5});  // volumes are not hit
  host::Collider* post = Box("Post", {10, 0, 0}, {2, 1, 2}, false);
  // Turned by 45 degrees, the box points a corner at the origin. Half its diagonal is sqrt(2), so
  // the ray along +x meets it at about 8.586 instead of 9.
  post->transform().SetRotation(host::Quat::Euler(0, 45, 0));
  Box("Off", {-10, 0, 0}, {2, 1, 2}, false)->enabled = false;

  struct Case {
    const char* name;
    Vec3 origin, direction;
    float maxDistance;
    const host::Collider* expected;
    float distance;
  };
  // The wall's near face is at z = 9, out of reach at 8.5. The tilted ray has sunk to y = -1.5 by
  // then, below the wall, yet it must hit, because heights play no part. A ray that starts inside
  // a box does not hit it, and a vertical one has no direction left to follow.
  const Case cases[] = {
      {"straight ahead", {0, 0, 0}, {0, 0, 1}, 100, wall, 9},
      {"tilted ray, distance in the plane", {0, 3, 0}, {0, -1, 2}, 100, wall, 9},
      {"beyond reach", {0, 0, 0}, {0, 0, 1}, 8.5f, nullptr, 0},
      {"turned box", {0, 0, 0}, {1, 0, 0}, 100, post, 10 - std::sqrt(2.0f)},
      {"switched-off box", {0, 0, 0}, {-1, 0, 0}, 100, nullptr, 0},
      {"from inside", {0, 0, 10}, {0, 0, 1}, 100, nullptr, 0},
      {"no direction in the plane", {0, 0, 0}, {0, 1, 0}, 100, nullptr, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    host::RaycastHit hit;
    bool found = host::Raycast(c.origin, c.direction, c.maxDistance, hit);
    ASSERT_EQ(found, c.expected != nullptr);
    if (!found) continue;
    EXPECT_EQ(hit.collider, c.expected);
    EXPECT_NEAR(hit.distance, c.distance, 1e-4);
    // Normalised after the height is dropped, so that distance counts metres in the plane. For the
    // tilted ray (0, 0, 2) becomes (0, 0, 1); left at length 2 it would put the point at z = 18.
    Vec3 flat = Vec3{c.direction.x, 0, c.direction.z}.Normalized();
    EXPECT_NEAR(hit.point.x, c.origin.x + flat.x * c.distance, 1e-4);
    EXPECT_NEAR(hit.point.z, c.origin.z + flat.z * c.distance, 1e-4);
  }
}

}  // namespace
}  // namespace physics_test
