// The vehicle package that drives the player bus: the active player vehicle and its speed, the
// vehicle found in the scene with its rigid body, the on-screen mobile controller switch and the
// controller type, and the follow camera.
#pragma once

#include <cstdint>
#include <string_view>

#include "host/components.h"
#include "host/object.h"

namespace host {

enum class ControllerType : std::uint8_t { TouchButtons = 0, Tilt = 1, SteeringWheel = 2 };

// The driving model of one vehicle. Inputs come from the front end (or the autopilot) through
// the on-screen controls; the runtime's vehicle model turns them into motion of the rigid body.
class VehicleController final : public Component {
 public:
  static constexpr std::string_view kClassName = "VehicleController";
  std::string_view TypeName() const override { return kClassName; }

  // Inputs, each -1..1 (throttle 0..1, brake 0..1).
  float throttle = 0;
  float brake = 0;
  float steer = 0;
  bool handbrake = false;
  bool engineRunning = true;
  bool canControl = true;

  // Tuning.
  float maxSpeedKmh = 90;
  float accelerationKmhPerSecond = 18;
  float brakingKmhPerSecond = 40;
  float maxSteerDegreesPerSecond = 60;
  // Backing up, the vehicle turns about its rear axle, this far behind its centre (its tail
  // follows the wheel instead of swinging wide); driving forwards it turns about its centre.
  float rearAxleMetres = 3;

  // The speed the package reports, in km/h (what the speedometer shows).
  float speedKmh() const { return overrideSpeed_ ? overrideSpeedKmh_ : speedKmh_; }
  // Tests and scripts make the package report a given speed.
  void OverrideSpeed(float kmh) {
    overrideSpeed_ = true;
    overrideSpeedKmh_ = kmh;
  }
  void ClearSpeedOverride() { overrideSpeed_ = false; }

 private:
  friend class WorldAccess;
  float speedKmh_ = 0;
  bool overrideSpeed_ = false;
  float overrideSpeedKmh_ = 0;
};

// An on-screen driving control: the button that gives one of the bus's driving inputs while
// it is held. Switched off, the control no longer drives; pressing it only clicks the button.
enum class DrivingInput : std::uint8_t { SteerLeft, SteerRight, Brake, Accelerate };

class DrivingControl final : public Component {
 public:
  static constexpr std::string_view kClassName = "DrivingControl";
  std::string_view TypeName() const override { return kClassName; }

  DrivingInput input = DrivingInput::Accelerate;
  bool enabled = true;
};

namespace vehicles {

// The active player vehicle, or nullptr when there is none.
VehicleController* ActivePlayerVehicle();
void SetActivePlayerVehicle(VehicleController* v);
// The first vehicle found in the active scene (the bus), or nullptr.
VehicleController* FindVehicle();
// The rigid body of the vehicle found in the scene, or nullptr.
RigidBody* FindVehicleBody();

bool MobileControllerEnabled();
void SetMobileController(bool on);
ControllerType GetControllerType();
void SetControllerType(ControllerType type);

// The package's follow camera object and its target.
GameObject* FollowCamera();
void SetFollowCamera(GameObject* camera);

}  // namespace vehicles

}  // namespace host
