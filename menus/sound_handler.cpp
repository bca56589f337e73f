/*
 * Holds the scene's clips for other code to read and steps through the background music. Start
 * publishes the instance and assigns the current track without playing it; ChangeBGSound moves the
 * index on, swaps the clip and plays it.
 */
#include "menus/sound_handler.h"

#include <cstddef>

#include "host/log.h"

namespace menus {

void SoundHandler::Bind(host::Binder<SoundHandler>& b) {
  b.Field("BGAudio", &SoundHandler::BGAudio);
  b.Field("MinorAccident", &SoundHandler::MinorAccident);
  b.Field("TrainPassing", &SoundHandler::TrainPassing);
  b.Field("DepartureTime", &SoundHandler::DepartureTime);
  b.Field("ArrivingSoon", &SoundHandler::ArrivingSoon);
  b.Field("CoinsCollect", &SoundHandler::CoinsCollect);
  b.Field("CopInspect", &SoundHandler::CopInspect);
  b.Field("TollTax", &SoundHandler::TollTax);
  b.Field("PleaseFillTank", &SoundHandler::PleaseFillTank);
  b.Field("HowManyLitters", &SoundHandler::HowManyLitters);
  b.Field("litter5", &SoundHandler::litter5);
  b.Field("Pay100", &SoundHandler::Pay100);
  b.Field("Belongging", &SoundHandler::Belongging);
  b.Field("TrafficHit", &SoundHandler::TrafficHit);
  b.Field("BGSounds", &SoundHandler::BGSounds);
  b.Op("ChangeBGSound", &SoundHandler::ChangeBGSound);
  b.Instance("ins", &ins);
}

void SoundHandler::Start() {
  // Set before the early return, so a scene without music still offers its announcements.
  ins = this;
  // A scene without tracks leaves the music without a clip.
  if (BGSounds.empty()) return;
  BGAudio->clip = BGSounds[static_cast<std::size_t>(sound)];
}

void SoundHandler::OnDestroy() {
  if (ins.get() == this) ins = nullptr;
}

void SoundHandler::ChangeBGSound() {
  const int last = static_cast<int>(BGSounds.size()) - 1;
  // With three tracks the index runs 0, 1, 2, 0, and a single track starts over. For an empty list
  // last is -1, so the index returns to 0.
  sound = sound >= last ? 0 : sound + 1;
  if (BGSounds.empty()) {
    host::Log("SoundHandler: no music tracks to change to");
    return;
  }
  host::AudioSource& music = *BGAudio;
  music.clip = BGSounds[static_cast<std::size_t>(sound)];
  music.Play();
  music.volume = 0.3f;
}

}  // namespace menus
