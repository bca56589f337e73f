// The settings panel of the main menu and the level scenes: the music and sound sliders and the
// choice of on-screen control scheme. The choices live in saved progress; the scheme goes to
// the vehicle package at once.
#pragma once

#include <string_view>

#include "host/behaviour.h"
#include "host/components.h"
#include "host/ref.h"

namespace menus {

class SliderSettings : public host::BehaviourOf<SliderSettings> {
 public:
  static constexpr std::string_view kClassName = "SliderSettings";
  static void Bind(host::Binder<SliderSettings>& b);

  // Set each time the panel is enabled; cleared when this one goes.
  static inline host::Ref<SliderSettings> instance;

  // The source the music slider controls.
  host::Ref<host::AudioSource> Music;
  // The source the sound slider controls; the parking level puts its own source here.
  host::Ref<host::AudioSource> Sound;
  // Music and sound levels, 0 to 1.
  host::Ref<host::Slider> M_Slider;
  host::Ref<host::Slider> S_Slider;

  // Applies the stored scheme and levels; the music then plays at the menu's or the career
  // level's own volume whatever the stored level.
  void OnEnable() override;
  void OnDestroy() override;

  // 0 touch-screen buttons, 1 tilt, 2 steering wheel; any other index does nothing.
  void SetMobileController(int index);

  // The sliders' value-changed handlers: the music plays at half the slider's level, the
  // sound at the slider's level; each stores its slider's value.
  void OnMusicSliderValueChange();
  void OnSoundSliderValueChange();
};

}  // namespace menus
