// The level scenes' sound registry: the spoken announcements and effect clips that the bus's
// trigger handlers and the toll barrier play, and the background music with its list of tracks.
// Everyone reaches it through its single instance `ins`.
#pragma once

#include <string_view>
#include <vector>

#include "host/assets.h"
#include "host/behaviour.h"
#include "host/components.h"
#include "host/ref.h"

namespace menus {

class SoundHandler : public host::BehaviourOf<SoundHandler> {
 public:
  static constexpr std::string_view kClassName = "SoundHandler";
  static void Bind(host::Binder<SoundHandler>& b);

  // Set when the object starts; cleared when this one goes.
  static inline host::Ref<SoundHandler> ins;

  // Background music: stopped by the level-complete celebration, paused and resumed by the
  // career manager.
  host::Ref<host::AudioSource> BGAudio;

  // Announcements and effects.
  host::AudioClip MinorAccident;            // after a collision
  host::AudioClip TrainPassing;             // railway crossing
  host::AudioClip DepartureTime;            // departure at a pick-up
  host::AudioClip ArrivingSoon;             // arrival
  host::AudioClip CoinsCollect;             // coin pick-up
  host::AudioClip CopInspect;               // checkpoint inspection
  host::AudioClip TollTax;                  // toll plaza
  host::AudioClip PleaseFillTank;           // the fuel-stop dialogue, first line
  host::AudioClip HowManyLitters;           // second line
  host::AudioClip litter5;                  // third line
  host::AudioClip Pay100;                   // payment at the fuel stop
  host::AudioClip Belongging;               // reminder about belongings at a pick-up
  std::vector<host::AudioClip> TrafficHit;  // hitting traffic

  // The music tracks, played in list order.
  std::vector<host::AudioClip> BGSounds;

  void Start() override;
  void OnDestroy() override;

  // The next music track: wraps to the first after the last, plays it at volume 0.3.
  void ChangeBGSound();

  // Index of the current track.
  int currentTrack() const { return sound; }

 private:
  int sound = 0;
};

}  // namespace menus
