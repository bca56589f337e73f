// The in-level interface of the career and parking scenes: stop and pause, resume, restart,
// next level, back to the level selection, home and main menu. When the level scene comes up it
// also applies the player's sound and control settings.
#pragma once

#include <string_view>

#include "host/behaviour.h"
#include "host/components.h"
#include "host/ref.h"

namespace menus {

class LoadNextLevel : public host::BehaviourOf<LoadNextLevel> {
 public:
  static constexpr std::string_view kClassName = "LoadNextLevel";
  static void Bind(host::Binder<LoadNextLevel>& b);

  // The click sound.
  host::Ref<host::AudioSource> ButtonSound;

  // Sound on: listener volume 1; sound off: 0. Then the saved control scheme.
  void Awake() override;

  // Stop: click, silence, time stands still.
  void stop();
  // Pause: the bus and both clocks freeze; the time scale stays as it is.
  void pause();
  // Resume: the bus and both clocks run again and the time scale goes back to 1.
  void resume();
  void RestartLevel();
  void MainMenu();
  void home();
  // Back to the career level selection of the main menu.
  void NextLevel();
  // Back to the program's first scene.
  void nextmission();
  // The next career level in the same scene: after the last one, level 0 and the parking mode.
  void NextCareerLevel();
  // The next parking level in the same scene: after the last one, level 0 and the free mode.
  void ParkNextLevel();

  float volumeRef() const { return m_VolumeRef; }

 private:
  // Shows the loading screen of each level manager the scene has.
  void ShowManagersLoadingScreens();
  void ShowParkingLoadingScreen();
  void ShowInterstitial();

  float m_VolumeRef = 1;
};

}  // namespace menus
