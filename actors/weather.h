// The level's sky: set when the level starts, then turned slowly about the vertical axis.
#pragma once

#include <string_view>

#include "host/assets.h"
#include "host/behaviour.h"

namespace actors {

class WeatherController : public host::BehaviourOf<WeatherController> {
 public:
  static constexpr std::string_view kClassName = "WeatherController";
  static void Bind(host::Binder<WeatherController>& b);

  // The sky shader's rotation, in degrees.
  static constexpr std::string_view kRotationProperty = "_Rotation";

  host::Material* skybox = nullptr;  // the sky of this level
  float rotationSpeed = 1;           // degrees per second

  void Start() override;
  void LateUpdate() override;
};

}  // namespace actors
