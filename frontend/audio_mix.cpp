/*
 * Turns the state of the game world into 16-bit stereo samples, one block per game frame. Mix adds
 * up three kinds of sound in a float buffer: sources followed by their own time, one-shots that
 * OnClipPlayed queued, and an engine tone computed from the bus. ClipSample takes a loaded voice
 * of the clip's name if there is one and otherwise falls back to Synth, whose clips depend on
 * nothing but name, time and length. The running total of time and the engine's phase carry over
 * between Mix calls, so consecutive blocks join up.
 */
#include "frontend/audio_mix.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <fstream>
#include <numbers>
#include <sstream>

#include "runtime/content/json_node.h"

namespace frontend {

namespace {

constexpr double kTau = 2 * std::numbers::pi;
constexpr float kMaster = 0.8f;

// ------------------------------------------------------------------------------- WAV files

std::uint32_t U32(const unsigned char* p) {
  return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
         (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}
std::uint16_t U16(const unsigned char* p) {
  return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}
void Put32(std::string& s, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) s += static_cast<char>((v >> (8 * i)) & 0xff);
}
void Put16(std::string& s, std::uint16_t v) {
  s += static_cast<char>(v & 0xff);
  s += static_cast<char>(v >> 8);
}

// ------------------------------------------------------------------------------- synthesis

std::uint32_t Hash(std::uint32_t x) {
  // Every step can be undone, so different inputs give different results; 0 stays 0.
  x ^= x >> 16;
  x *= 0x7feb352dU;
  x ^= x >> 15;
  x *= 0x846ca68bU;
  x ^= x >> 16;
  return x;
}
// -1..1, the same for the same n.
float Random(std::uint32_t n) {
  // 24 bits fit a float exactly: 0 gives -1, 0x800000 gives 0, and the largest value stays just
  // below 1.
  return static_cast<float>(Hash(n) & 0xffffff) / static_cast<float>(0x800000) - 1.0f;
}
// Smooth noise with about `rate` new values a second: low rates rumble, high ones hiss.
float Noise(double t, double rate, std::uint32_t seed = 0) {
  const double x = t * rate;
  const double i = std::floor(x);
  const double f = x - i;
  // Going through int64 keeps a negative t defined. The seed moves the start 7919 entries along
  // one shared sequence, so layers with different seeds do not move together.
  const auto n = static_cast<std::uint32_t>(static_cast<std::int64_t>(i)) + seed * 7919U;
  // The weight is flat at both ends, which leaves no corner where one pair of values hands over to
  // the next.
  const double s = f * f * (3 - 2 * f);
  return static_cast<float>(Random(n) * (1 - s) + Random(n + 1) * s);
}
double Sine(double f, double t) {
  return std::sin(kTau * f * t);
}
double NoteHz(double midi) {
  return 440.0 * std::pow(2.0, (midi - 69) / 12);
}
// A struck bell or chime at f Hz, `t` seconds after the strike.
double Bell(double f, double t, double decay) {
  // Silence before the strike lets callers delay a bell by passing t minus the delay.
  if (t < 0) return 0;
  const double attack = std::min(1.0, t * 400);
  return attack *
         (Sine(f, t) * std::exp(-t * decay) + 0.3 * Sine(2 * f, t) * std::exp(-t * decay * 1.6));
}
// A horn of two or three reedy tones, sounding between `on` and `off`.
double Horn(double t, double on, double off, std::initializer_list<double> hz) {
  if (t < on || t > off) return 0;
  const double gate = std::min({1.0, (t - on) * 40, (off - t) * 40});
  double s = 0;
  // tanh squares off the sine for the reedy sound; at 0.33 each, three tones together stay below
  // 1.
  for (double f : hz) s += std::tanh(3 * Sine(f, t)) * 0.33;
  return s * gate;
}
double Thump(double t, double depth) {
  return Sine(55 + depth * std::exp(-t * 25), t) * std::exp(-t * 8);
}

struct Theme {
  double bpm;
  int root;  // MIDI note of the key
  bool minor;
  std::array<int, 4> chords;  // scale degrees, a bar each
  std::uint32_t seed;
  bool organ;  // held organ chords in place of a soft pad
  bool hihat;
};

double Music(const Theme& th, double t, double length) {
  static constexpr std::array<int, 7> kMajor{0, 2, 4, 5, 7, 9, 11};
  static constexpr std::array<int, 7> kMinor{0, 2, 3, 5, 7, 8, 10};
  const auto& scale = th.minor ? kMinor : kMajor;
  // Turns a scale step counted from 0 into a MIDI note: in major from 60, step 4 is 67 and step 8
  // is 60 + 12 + 2 = 74. d must not be negative, because its remainder indexes the scale.
  auto degree = [&](int d) {
    return th.root + 12 * (d / 7) + scale[static_cast<std::size_t>(d % 7)];
  };
  const double beat = t * th.bpm / 60;
  // Four beats to the bar, and the four chords repeat: at 116 bpm and t = 10 the beat is 19.3, the
  // bar 4 and the chord the first again.
  const auto bar = static_cast<std::int64_t>(beat / 4);
  const int chord = th.chords[static_cast<std::size_t>(bar % 4)];
  double s = 0;
  // Pad or organ: the chord's three notes.
  for (int k = 0; k < 3; ++k) {
    // Every other scale step makes a triad. The pad's notes swell at 0.5 Hz, and t + k puts
    // neighbouring notes half a cycle apart.
    const double f = NoteHz(degree(chord + 2 * k));
    s += th.organ ? 0.05 * (Sine(f, t) + 0.5 * Sine(2 * f, t) + 0.25 * Sine(3 * f, t))
                  : 0.045 * Sine(f, t) * (0.8 + 0.2 * Sine(0.5, t + k));
  }
  // Bass on every beat.
  const double fb = beat - std::floor(beat);
  const double bass = NoteHz(degree(chord) - 24);
  s +=
      0.16 * std::min(1.0, fb * 60) * std::exp(-fb * 3) * (Sine(bass, t) + 0.3 * Sine(2 * bass, t));
  // A tune in eighth notes from the chord's notes and their neighbours.
  const double eighth = beat * 2;
  // The hash of the eighth's number and the seed decides each note, so the tune needs no stored
  // state.
  const auto k = static_cast<std::uint32_t>(static_cast<std::int64_t>(eighth));
  const std::uint32_t h = Hash(k * 2654435761U + th.seed);
  if (h % 5 != 0) {
    static constexpr std::array<int, 6> kSteps{0, 2, 4, 7, 1, 5};
    // One time in three all six steps are open, otherwise the first four. For h = 21: 21 % 5 is 1,
    // so a note sounds; 21 % 3 is 0; 21 / 5 % 6 is 4, which picks step 1, a neighbour.
    const int d = chord + 7 + kSteps[h / 5 % (h % 3 == 0 ? 6 : 4)];
    const double f = NoteHz(degree(d));
    const double fe = eighth - std::floor(eighth);
    s += 0.12 * std::min(1.0, fe * 40) * std::exp(-fe * 3.5) * (Sine(f, t) + 0.25 * Sine(2 * f, t));
  }
  if (th.hihat) {
    // off is 0 halfway between beats, which puts the hi-hat on the off-beats.
    const double off = std::fmod(beat + 0.5, 1.0);
    s += 0.05 * Noise(t, 9000, 3) * std::exp(-off * 30);
  }
  // In and out gently.
  const double fade = std::min({1.0, t * 2, (length - t) * 1.0});
  return s * std::max(0.0, fade);
}

}  // namespace

// Walks the file chunk by chunk and returns at the first data chunk, so the format chunk has to
// come before it. clip stays untouched until the format has passed.
bool ReadWav(const std::filesystem::path& file, WavClip& clip, std::string& error) {
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    error = file.string() + ": cannot read it";
    return false;
  }
  std::vector<unsigned char> b((std::istreambuf_iterator<char>(in)),
                               std::istreambuf_iterator<char>());
  if (b.size() < 12 || std::string_view(reinterpret_cast<const char*>(b.data()), 4) != "RIFF" ||
      std::string_view(reinterpret_cast<const char*>(b.data() + 8), 4) != "WAVE") {
    error = file.string() + ": not a WAV file";
    return false;
  }
  int channels = 0, bits = 0, rate = 0;
  for (std::size_t at = 12; at + 8 <= b.size();) {
    const std::string_view id(reinterpret_cast<const char*>(b.data() + at), 4);
    const std::size_t size = U32(b.data() + at + 4);
    const std::size_t body = at + 8;
    // A data chunk that claims more than the file holds is read up to the file's end.
    const std::size_t end = std::min(b.size(), body + size);
    if (id == "fmt " && size >= 16) {
      if (U16(b.data() + body) != 1) {
        error = file.string() + ": not plain PCM";
        return false;
      }
      channels = U16(b.data() + body + 2);
      rate = static_cast<int>(U32(b.data() + body + 4));
      bits = U16(b.data() + body + 14);
    } else if (id == "data") {
      if (channels < 1 || rate <= 0 || (bits != 8 && bits != 16)) {
        error = file.string() + ": an unsupported format (8 or 16-bit PCM only)";
        return false;
      }
      const std::size_t width = static_cast<std::size_t>(bits / 8 * channels);
      clip.rate = rate;
      clip.samples.clear();
      for (std::size_t p = body; p + width <= end; p += width) {
        int sum = 0;
        for (int c = 0; c < channels; ++c) {
          const unsigned char* s = b.data() + p + static_cast<std::size_t>(c * bits / 8);
          // 8-bit samples are unsigned around 128: 0 becomes -32768 and 255 becomes 32512. The int
          // sum leaves room for both channels before they are averaged.
          sum += bits == 8 ? (s[0] - 128) * 256 : static_cast<std::int16_t>(U16(s));
        }
        clip.samples.push_back(static_cast<std::int16_t>(sum / channels));
      }
      return true;
    }
    // Chunks start at even offsets: a body of 5 bytes is followed by one byte of padding.
    at = body + size + (size & 1);
  }
  error = file.string() + ": no sound in it";
  return false;
}

bool WriteWav(const std::filesystem::path& file, int rate, int channels,
              const std::vector<std::int16_t>& samples, std::string& error) {
  const auto bytes = static_cast<std::uint32_t>(samples.size() * 2);
  std::string h = "RIFF";
  // The RIFF size leaves out the file's first 8 bytes: a 44-byte header less 8 is 36.
  Put32(h, 36 + bytes);
  h += "WAVEfmt ";
  Put32(h, 16);
  Put16(h, 1);
  Put16(h, static_cast<std::uint16_t>(channels));
  Put32(h, static_cast<std::uint32_t>(rate));
  Put32(h, static_cast<std::uint32_t>(rate * channels * 2));
  Put16(h, static_cast<std::uint16_t>(channels * 2));
  Put16(h, 16);
  h += "data";
  Put32(h, bytes);
  for (std::int16_t s : samples) Put16(h, static_cast<std::uint16_t>(s));
  std::ofstream out(file, std::ios::binary);
  out.write(h.data(), static_cast<std::streamsize>(h.size()));
  if (!out) {
    error = file.string() + ": cannot write it";
    return false;
  }
  return true;
}

// ---------------------------------------------------------------------------------- the mix

int AudioMix::LoadVoices(const std::filesystem::path& contentDir) {
  std::ifstream in(contentDir / "voices.json", std::ios::binary);
  if (!in) return 0;
  std::stringstream text;
  text << in.rdbuf();
  runtime::content::Json doc;
  try {
    doc = runtime::content::ParseJson(text.str());
  } catch (const runtime::content::Failure&) {
    return 0;
  }
  if (!doc.is_object()) return 0;
  int n = 0;
  for (const auto& [clipName, voice] : doc.items()) {
    // A bad entry costs just that voice; ClipSample then falls back to Synth for its name.
    if (!voice.is_object() || !voice.contains("file") || !voice["file"].is_string()) continue;
    // A voice's file stays inside the content folder.
    const std::filesystem::path file = voice["file"].get<std::string>();
    // Checked element by element: "a/../b.wav" is refused, "a..b.wav" is not.
    if (file.is_absolute() || std::ranges::count(file, std::filesystem::path("..")) > 0) continue;
    WavClip clip;
    std::string error;
    if (!ReadWav(contentDir / file, clip, error)) continue;
    voices_[clipName] = std::move(clip);
    ++n;
  }
  return n;
}

const WavClip* AudioMix::Voice(std::string_view clip) const {
  auto it = voices_.find(clip);
  return it == voices_.end() ? nullptr : &it->second;
}

float AudioMix::Synth(std::string_view clip, double t, double length) {
  if (t < 0 || t >= length) return 0;
  double s = 0;
  if (clip == "Click") {
    s = 0.7 * Sine(1800, t) * std::exp(-t * 70) + 0.3 * Noise(t, 8000) * std::exp(-t * 200);
  } else if (clip == "CoinsCollect") {
    s = 0.45 * Bell(988, t, 9) + 0.45 * Bell(1319, t - 0.07, 8);
  } else if (clip.starts_with("TrafficHit")) {
    // A knock, and the other driver's horn.
    const double v = clip.size() > 10 ? clip.back() - '0' : 1;
    s = 0.55 * Noise(t, 2200 + v * 700, static_cast<std::uint32_t>(v)) * std::exp(-t * (6 + v)) +
        0.5 * Thump(t, 90) +
        0.35 * Horn(t, 0.25, std::min(length - 0.05, 0.25 + 0.3 * v), {415, 523});
  } else if (clip == "HurdleHit") {
    s = 0.4 * Noise(t, 1500, 5) * std::exp(-t * 10) + 0.5 * Sine(180, t) * std::exp(-t * 15) +
        0.3 * Thump(t, 60);
  } else if (clip == "TrainPassing") {
    const double pass = std::pow(std::sin(std::numbers::pi * t / length), 2);
    // c1 and c2 restart every 0.42 s, c2 0.12 s after c1, which gives the paired clacks.
    const double c1 = std::fmod(t, 0.42), c2 = std::fmod(t + 0.3, 0.42);
    const double clack = Noise(t, 5000, 9) * (std::exp(-c1 * 60) + std::exp(-c2 * 60));
    s = pass * (0.45 * Noise(t, 140, 7) + 0.12 * Noise(t, 900, 8) + 0.3 * clack) +
        0.3 * (Horn(t, 0.4, 1.6, {311, 370, 466}) + Horn(t, 1.9, 2.6, {311, 370, 466}));
  } else if (clip == "EngineStart") {
    if (t < 0.9) {
      const double crank = 0.5 + 0.5 * Sine(11, t);
      s = crank * (0.35 * Noise(t, 400, 11) + 0.2 * Sine(90, t));
    } else {
      const double u = t - 0.9;
      // The phase is the integral of 38 + 20 * exp(-3u) Hz, so the pitch glides from 58 Hz down
      // towards 38; the current frequency times u would bend it differently.
      const double phase = kTau * (38 * u + 20 * (1 - std::exp(-3 * u)) / 3);
      s = 0.45 * std::min(1.0, u * 20) * std::exp(-u * 0.8) *
          (0.6 * std::sin(phase) + 0.3 * std::sin(2 * phase) + 0.15 * std::sin(3 * phase));
    }
  } else if (clip == "ParkAchieved") {
    static constexpr std::array<double, 4> kNotes{72, 76, 79, 84};
    for (std::size_t i = 0; i < kNotes.size(); ++i)
      s += 0.22 * Bell(NoteHz(kNotes[i]), t - 0.15 * static_cast<double>(i), 1.8);
  } else if (clip == "Thunderclap") {
    const double crack = t < 0.8 ? Noise(t, 5000, 13) * std::exp(-t * 7) : 0;
    s = 0.7 * crack +
        0.6 * Noise(t, 60 + 40 * std::exp(-t), 14) * std::min(1.0, t * 3) * std::exp(-t * 0.9) +
        0.3 * Noise(t, 25, 15) * std::exp(-t * 0.6);
  } else if (clip.starts_with("CityTheme")) {
    const std::uint32_t v = clip.size() > 9 ? static_cast<std::uint32_t>(clip.back() - '0') : 1;
    static constexpr std::array<std::array<int, 4>, 3> kChords{
        {{0, 4, 5, 3}, {0, 5, 3, 4}, {5, 3, 0, 4}}};
    // "CityTheme2" plays at 120 bpm from note 61 with the second row of chords.
    const Theme th{
        104.0 + 8 * v, 57 + static_cast<int>(v) * 2, false, kChords[(v + 2) % 3], v, false, true};
    s = Music(th, t, length);
  } else if (clip == "ParkingTheme") {
    s = Music({116, 60, false, {0, 3, 4, 4}, 21, false, true}, t, length);
  } else if (clip == "HalloweenTheme") {
    s = Music({76, 57, true, {0, 5, 3, 4}, 31, true, false}, t, length);
  }
  return static_cast<float>(s);
}

float AudioMix::ClipSample(const host::AudioClip& clip, double t) const {
  if (const WavClip* v = Voice(clip.name)) {
    // The position counts in the voice's own samples, which converts its rate to the mix's: at
    // 8000 Hz, t = 0.0101 is 80.8, a blend of 0.2 of sample 80 and 0.8 of sample 81.
    const double x = t * v->rate;
    if (x < 0) return 0;
    const auto i = static_cast<std::size_t>(x);
    if (i + 1 >= v->samples.size()) return 0;
    const double f = x - static_cast<double>(i);
    return static_cast<float>((v->samples[i] * (1 - f) + v->samples[i + 1] * f) / 32768.0);
  }
  return Synth(clip.name, t, clip.length);
}

void AudioMix::OnClipPlayed(const host::AudioSource& source, const host::AudioClip& clip) {
  // A source's own clip started by Play: the mix follows the source's time.
  if (source.isPlaying() && source.time() == 0 && clip == source.clip) return;
  oneShots_.push_back({&source, clip, 0});
}

void AudioMix::MixSource(const host::AudioSource& a, float listener, std::size_t n,
                         std::vector<float>& acc) const {
  if (!a.isPlaying() || a.clip.empty() || a.mute || !a.gameObject().activeInHierarchy()) return;
  const float gain = a.volume * listener;
  if (gain <= 0) return;
  const double length = a.clip.length;
  // The source's time stands at the end of this frame.
  const double start = a.time() - static_cast<double>(n) / kRate;
  for (std::size_t i = 0; i < n; ++i) {
    double t = start + static_cast<double>(i) / kRate;
    // A source that began within this frame is silent until its start: with n = 735 and a time of
    // 0.02 s, about the first 294 samples are skipped.
    if (t < 0) continue;
    if (a.loop && length > 0) t = std::fmod(t, length);
    const float s = ClipSample(a.clip, t) * gain;
    acc[2 * i] += s;
    acc[2 * i + 1] += s;
  }
}

void AudioMix::MixEngine(const runtime::World& world, float listener, std::size_t n,
                         std::vector<float>& acc) {
  host::VehicleController* bus = world.activeVehicle();
  if (!bus)
    for (const auto& v : world.vehicles())
      if (v && v->gameObject().activeInHierarchy()) {
        bus = v.get();
        break;
      }
  // Without a running bus the level falls to 0 at the old pitch, so the engine fades over one
  // frame.
  float level = 0, pitch = enginePitch_;
  if (bus && world.mobileController && bus->engineRunning &&
      bus->gameObject().activeInHierarchy()) {
    const float speed = std::min(std::fabs(bus->speedKmh()), 120.0f);
    const float throttle = std::clamp(bus->throttle, 0.0f, 1.0f);
    float gain = listener;
    if (const auto* own = bus->gameObject().GetComponent<host::AudioSource>())
      gain *= own->mute ? 0 : own->volume;
    // At 60 km/h and half throttle the level is 0.10 + 0.135 + 0.05 = 0.285 of the gain and the
    // pitch 32 + 66 + 9 = 107 Hz.
    level = gain * (0.10f + 0.18f * std::min(1.0f, speed / 80) + 0.10f * throttle);
    pitch = 32 + 1.1f * speed + 18 * throttle;
  }
  if (enginePitch_ == 0) enginePitch_ = pitch;
  // From the last frame's level and pitch to this frame's, sample by sample.
  for (std::size_t i = 0; i < n; ++i) {
    const float u = static_cast<float>(i + 1) / static_cast<float>(n);
    const float l = engineLevel_ + (level - engineLevel_) * u;
    const float f = enginePitch_ + (pitch - enginePitch_) * u;
    // The phase accumulates, so a change of pitch leaves no jump. It wraps at two full turns since
    // sin(p / 2) repeats after 4 pi, not 2 pi.
    enginePhase_ = std::fmod(enginePhase_ + kTau * f / kRate, 4 * kTau);
    if (l <= 0) continue;
    const double p = enginePhase_;
    const auto s = static_cast<float>(0.6 * std::sin(p) + 0.3 * std::sin(2 * p) +
                                      0.15 * std::sin(3 * p) + 0.1 * std::sin(p / 2));
    acc[2 * i] += s * l;
    acc[2 * i + 1] += s * l;
  }
  engineLevel_ = level;
  enginePitch_ = pitch;
}

void AudioMix::Mix(const runtime::World& world, double step, std::vector<std::int16_t>& out) {
  // Counting from the rounded total carries fractions over: 1/60 s is 367.5 samples, and two such
  // frames together give 735.
  const auto before = std::llround(mixed_ * kRate);
  mixed_ += step;
  const auto n =
      static_cast<std::size_t>(std::max<long long>(0, std::llround(mixed_ * kRate) - before));
  std::vector<float> acc(2 * n, 0.0f);
  if (world.frame() != lastFrame_) {
    lastFrame_ = world.frame();
    const float listener = std::clamp(world.listenerVolume, 0.0f, 1.0f);
    world.ForEachObject([&](host::GameObject& o) {
      if (!o.activeInHierarchy()) return;
      for (const auto& c : o.components())
        if (const auto* a = dynamic_cast<const host::AudioSource*>(c.get()))
          MixSource(*a, listener, n, acc);
    });
    for (OneShot& shot : oneShots_) {
      const host::AudioSource* a = shot.source.get();
      if (!a) {
        // Far past a clip's end, so the erase below drops the shot of a source that is gone.
        shot.at = 1e9;
        continue;
      }
      const float gain = a->mute ? 0 : a->volume * listener;
      if (gain > 0)
        for (std::size_t i = 0; i < n; ++i) {
          const float s = ClipSample(shot.clip, shot.at + static_cast<double>(i) / kRate) * gain;
          acc[2 * i] += s;
          acc[2 * i + 1] += s;
        }
      // Time moves on even while the source is muted, so a shot still ends on time.
      shot.at += static_cast<double>(n) / kRate;
    }
    std::erase_if(oneShots_, [this](const OneShot& s) {
      const WavClip* v = Voice(s.clip.name);
      return s.at >= (v ? v->seconds() : s.clip.length);
    });
    MixEngine(world, listener, n, acc);
  }
  out.reserve(out.size() + acc.size());
  // Sums beyond full scale are clipped rather than wrapped; 0.5 becomes 0.4 after kMaster and then
  // 13107.
  for (float s : acc)
    out.push_back(
        static_cast<std::int16_t>(std::lround(std::clamp(s * kMaster, -1.0f, 1.0f) * 32767)));
}

}  // namespace frontend
