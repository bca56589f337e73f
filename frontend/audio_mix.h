// The game's sound: every frame the mix reads the world's audio sources (the clip each plays and
// how far it is, its volume, loop and mute; the listener volume) and the bus's engine, and turns
// them into 16-bit stereo samples at a fixed rate. Music and effects are made in code, the spoken
// clips come from small WAV files of the content (content/voices/); everything follows the game's
// own frames, never the wall clock, so the same play gives the same samples.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "host/components.h"
#include "host/ref.h"
#include "host/vehicle.h"
#include "runtime/world.h"

namespace frontend {

// A mono clip read from a WAV file.
struct WavClip {
  int rate = 0;
  std::vector<std::int16_t> samples;
  double seconds() const { return rate > 0 ? static_cast<double>(samples.size()) / rate : 0; }
};

// Reads a PCM WAV file (8 or 16 bit, mono or stereo; stereo is mixed down). False and why on a
// file it cannot read.
bool ReadWav(const std::filesystem::path& file, WavClip& clip, std::string& error);
// Writes interleaved 16-bit samples as a PCM WAV file.
bool WriteWav(const std::filesystem::path& file, int rate, int channels,
              const std::vector<std::int16_t>& samples, std::string& error);

class AudioMix {
 public:
  static constexpr int kRate = 22050;
  static constexpr int kChannels = 2;

  // Reads the voices the content folder's voices.json lists (clip name -> a WAV file inside the
  // folder and its words); the other clips are made in code. Returns how many were read.
  int LoadVoices(const std::filesystem::path& contentDir);
  const WavClip* Voice(std::string_view clip) const;

  // A clip started on a source: a one-shot plays to its end on its own; a source's own clip
  // (Play) is followed through the source's time.
  void OnClipPlayed(const host::AudioSource& source, const host::AudioClip& clip);

  // Appends the samples of one frame of `step` seconds (interleaved left, right). While the
  // world stands still (no game frame since the last mix) the clips hold and it is silent.
  void Mix(const runtime::World& world, double step, std::vector<std::int16_t>& out);

  // One sample (-1..1) of a clip made in code, `t` seconds into it; 0 for a clip it does not
  // know or past its length.
  static float Synth(std::string_view clip, double t, double length);

 private:
  struct OneShot {
    host::Ref<const host::AudioSource> source;
    host::AudioClip clip;
    double at = 0;
  };
  float ClipSample(const host::AudioClip& clip, double t) const;
  void MixSource(const host::AudioSource& source, float listener, std::size_t n,
                 std::vector<float>& acc) const;
  void MixEngine(const runtime::World& world, float listener, std::size_t n,
                 std::vector<float>& acc);

  std::map<std::string, WavClip, std::less<>> voices_;
  std::vector<OneShot> oneShots_;
  double mixed_ = 0;  // seconds mixed so far
  std::int64_t lastFrame_ = -1;
  double enginePhase_ = 0;
  float engineLevel_ = 0;  // smoothed, so that the engine never clicks
  float enginePitch_ = 0;
};

}  // namespace frontend
