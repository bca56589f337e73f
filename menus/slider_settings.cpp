/*
 * Carries the panel's choices between the saved preferences, the sliders, the audio sources and
 * the vehicle package. Enabling reads the stored scheme and levels and moves the sliders, and a
 * slider that changes runs its handler, which sets the volume and writes the level back. The fixed
 * music volumes come after that, so they hold until the music handler next runs.
 */
#include "menus/slider_settings.h"

#include <string>

#include "career/game_play_manager.h"
#include "foundation/prefs_keys.h"
#include "host/log.h"
#include "host/prefs.h"
#include "host/vehicle.h"
#include "services/instance_lookup.h"

namespace menus {
namespace {

// The music level on opening the panel: in the main menu, then in a career level.
constexpr float kMenuMusicVolume = 0.5f;
constexpr float kCareerMusicVolume = 0.3f;
// The music slider's full travel is half the source's range.
constexpr float kMusicSliderScale = 0.5f;

// The scheme numbers the package knows: 0 buttons, 1 tilt, 2 steering wheel.
bool KnownScheme(int scheme) {
  // Guards both casts to ControllerType, so a number outside the range isn't passed on from here.
  return scheme >= 0 && scheme <= 2;
}

// Moves a slider to a stored level; a new value runs the slider's value-changed handler.
void MoveTo(host::Slider* slider, float level, SliderSettings& settings,
            void (SliderSettings::*changed)(), std::string_view name) {
  if (!slider) {
    host::Log("SliderSettings: no " + std::string(name) + " slider");
    return;
  }
  // The change is judged by what the slider ends up holding, not by the level asked for. A slider
  // already at the stored level runs no handler, and its source keeps the volume it had.
  const float before = slider->value();
  slider->SetValue(level);
  if (slider->value() != before) (settings.*changed)();
}

void SetVolume(host::AudioSource* source, float volume, std::string_view name) {
  if (!source) {
    host::Log("SliderSettings: no " + std::string(name) + " source");
    return;
  }
  source->volume = volume;
}

}  // namespace

void SliderSettings::Bind(host::Binder<SliderSettings>& b) {
  b.Field("Music", &SliderSettings::Music);
  b.Field("Sound", &SliderSettings::Sound);
  b.Field("M_Slider", &SliderSettings::M_Slider);
  b.Field("S_Slider", &SliderSettings::S_Slider);
  b.Op("SetMobileController", &SliderSettings::SetMobileController);
  b.Op("OnMusicSliderValueChange", &SliderSettings::OnMusicSliderValueChange);
  b.Op("OnSoundSliderValueChange", &SliderSettings::OnSoundSliderValueChange);
  b.Instance("instance", &instance);
}

void SliderSettings::OnEnable() {
  instance = this;
  // A missing key reads as 0, the buttons; an unknown number leaves the vehicle package's type as
  // it is.
  const int scheme = host::Prefs().GetInt(keys::controls, 0);
  if (KnownScheme(scheme))
    host::vehicles::SetControllerType(static_cast<host::ControllerType>(scheme));

  MoveTo(M_Slider.get(), host::Prefs().GetFloat(keys::MusicOn, 1.0f), *this,
         &SliderSettings::OnMusicSliderValueChange, "music");
  MoveTo(S_Slider.get(), host::Prefs().GetFloat(keys::SoundOn, 1.0f), *this,
         &SliderSettings::OnSoundSliderValueChange, "sound");

  // These two lines have to follow the slider moves, whose handler would overwrite the volume. If
  // both instances exist the career's 0.3 wins, being set last. The slider and the stored level
  // keep the player's value.
  if (services::FindInstance("PopUpMenus")) SetVolume(Music.get(), kMenuMusicVolume, "music");
  if (career::GamePlayManager::Instance) SetVolume(Music.get(), kCareerMusicVolume, "music");
}

void SliderSettings::OnDestroy() {
  // Another panel may have taken the instance over since, and it must stay published.
  if (instance.get() == this) instance = nullptr;
}

void SliderSettings::SetMobileController(int index) {
  if (!KnownScheme(index)) return;
  host::vehicles::SetControllerType(static_cast<host::ControllerType>(index));
  host::Prefs().SetInt(keys::controls, index);
}

void SliderSettings::OnMusicSliderValueChange() {
  if (!M_Slider) {
    host::Log("SliderSettings: no music slider");
    return;
  }
  // What is stored is the slider's level, not the halved volume: at 0.8 the source plays at 0.4
  // and 0.8 is saved, so reopening the panel finds the slider's own position. The level is saved
  // even if there is no source.
  const float level = M_Slider->value();
  SetVolume(Music.get(), level * kMusicSliderScale, "music");
  host::Prefs().SetFloat(keys::MusicOn, level);
}

void SliderSettings::OnSoundSliderValueChange() {
  if (!S_Slider) {
    host::Log("SliderSettings: no sound slider");
    return;
  }
  const float level = S_Slider->value();
  SetVolume(Sound.get(), level, "sound");
  host::Prefs().SetFloat(keys::SoundOn, level);
}

}  // namespace menus
