// The window's sound: what the front end mixes from the world's audio sources, heard as the
// recording of `busgame play --audio-out` keeps it.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include "front_end_fixture.h"
#include "frontend/audio_mix.h"
#include "host/scene.h"
#include "runtime/content/library.h"
#include "runtime/controls.h"

namespace frontend_test {
namespace {

using frontend::AudioMix;
using Samples = std::vector<std::int16_t>;

// Root mean square of the stereo frames [from, to) seconds into the samples.
double Rms(const Samples& s, double from, double to) {
  auto at = [&](double t) {
    return std::min(s.size(), static_cast<std::size_t>(std::max(0.0, t) * AudioMix::kRate) * 2);
  };
  const std::size_t a = at(from), b = at(to);
  if (b <= a) return 0;
  double sum = 0;
  for (std::size_t i = a; i < b; ++i) sum += static_cast<double>(s[i]) * s[i];
  return std::sqrt(sum / static_cast<double>(b - a));
}
// Seconds of the last frame that is not silent; -1 when all is silent.
double LastSound(const Samples& s) {
  for (std::size_t i = s.size(); i-- > 0;)
    if (s[i] != 0) return static_cast<double>(i / 2) / AudioMix::kRate;
  return -1;
}
// Sign changes a second of the left channel over [from, to) seconds.
double Crossings(const Samples& s, double from, double to) {
  const auto a = static_cast<std::size_t>(from * AudioMix::kRate),
             b = std::min(s.size() / 2, static_cast<std::size_t>(to * AudioMix::kRate));
  int n = 0;
  for (std::size_t i = a + 1; i < b; ++i) n += (s[2 * i] >= 0) != (s[2 * (i - 1)] >= 0);
  return n / (to - from);
}

class AudioMixTest : public FrontEndTest {
 protected:
  void SetUp() override {
    FrontEndTest::SetUp();
    ASSERT_TRUE(PlayUntil([&] { return world().activeSceneName() == "MainMenu"; }, 20));
    front().RecordAudio();
  }
  // Every source of the scene quiet (the menu's music would sound under every case).
  void Hush(const host::AudioSource* keep = nullptr) {
    world().ForEachObject([&](host::GameObject& o) {
      for (const auto& c : o.components())
        if (auto* a = dynamic_cast<host::AudioSource*>(c.get()); a && a != keep) {
          a->Stop();
          a->mute = true;
        }
    });
  }
  const host::AudioClip& Clip(const std::string& name) {
    return engine().content().assets().clips.at(name);
  }
  host::AudioSource& Speaker(const std::string& clip) {
    host::GameObject* o = world().CreateObject("Speaker", nullptr);
    auto* a =
        static_cast<host::AudioSource*>(world().Attach(o, std::make_unique<host::AudioSource>()));
    if (!clip.empty()) a->clip = Clip(clip);
    return *a;
  }
  // The sound of the next n frames.
  Samples Record(int n) {
    const std::size_t from = front().recordedAudio().size();
    Frames(n);
    return Samples(front().recordedAudio().begin() + static_cast<std::ptrdiff_t>(from),
                   front().recordedAudio().end());
  }
  static int FramesFor(double seconds) { return static_cast<int>(std::ceil(seconds / kStep)); }
};

// Every clip the content names sounds when played, in its own window: a one-shot as long as its
// voice or its clip, then nothing. (A mix of its own on the game's frames, without pictures.)
TEST_F(AudioMixTest, EveryClipOfTheContentSoundsForItsLength) {
  Hush();
  AudioMix mix;
  ASSERT_GT(mix.LoadVoices(engine().content().dir()), 0);
  auto record = [&](double seconds) {
    Samples s;
    for (int i = 0; i < FramesFor(seconds); ++i) {
      engine().Frame(kStep);
      mix.Mix(world(), kStep, s);
    }
    return s;
  };
  ASSERT_EQ(LastSound(record(0.2)), -1) << "the hushed menu is not silent";
  for (const auto& [name, clip] : engine().content().assets().clips) {
    SCOPED_TRACE(name);
    host::AudioSource& speaker = Speaker("");
    speaker.PlayOneShot(clip);
    mix.OnClipPlayed(speaker, clip);
    const frontend::WavClip* voice = mix.Voice(name);
    const double length = voice ? voice->seconds() : clip.length;
    const double heard = std::min(length, 2.0);
    const Samples s = record(length < 4 ? length + 0.2 : heard);
    EXPECT_GT(Rms(s, 0, heard), 300) << "silent";
    if (length < 4) {
      // A voice is spoken to its end (its file is trimmed to the words).
      if (voice) {
        EXPECT_GT(LastSound(s), length - 0.1);
      }
      EXPECT_LE(LastSound(s), length + 1.0 / AudioMix::kRate);
    }
    host::Destroy(&speaker.gameObject());
  }
}

TEST_F(AudioMixTest, TheSpokenClipsComeFromTheContentsVoiceFiles) {
  for (const char* name :
       {"PleaseFillTank", "HowManyLitters", "litter5", "Pay100", "TollTax", "DepartureTime",
        "ArrivingSoon", "CopInspect", "Belongging", "MinorAccident"}) {
    SCOPED_TRACE(name);
    const frontend::WavClip* voice = front().audio().Voice(name);
    ASSERT_NE(voice, nullptr);
    EXPECT_GT(voice->seconds(), 0.4);
    EXPECT_LE(voice->seconds(), Clip(name).length);
  }
}

// The voice list names files inside the content folder only; a file outside it is not read.
TEST(AudioMixVoices, AVoiceFileOutsideTheContentFolderIsNotRead) {
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("voices-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir / "voices");
  std::filesystem::copy_file(std::string(BUSGAME_SOURCE_CONTENT) + "/voices/Pay100.wav",
                             dir / "voices" / "Pay100.wav");
  std::ofstream(dir / "voices.json") << R"({"Pay100": {"file": "voices/Pay100.wav", "words": ""},
      "Up": {"file": "../Pay100.wav", "words": ""},
      "Root": {"file": "/etc/passwd", "words": ""}})";
  AudioMix mix;
  EXPECT_EQ(mix.LoadVoices(dir), 1);
  EXPECT_NE(mix.Voice("Pay100"), nullptr);
  EXPECT_EQ(mix.Voice("Up"), nullptr);
  EXPECT_EQ(mix.Voice("Root"), nullptr);
  std::filesystem::remove_all(dir);
}

// A source played with Play follows its own time: a looping theme goes on past its length.
TEST_F(AudioMixTest, APlayedSourceSoundsWhileItPlays) {
  Hush();
  host::AudioSource& click = Speaker("Click");
  click.Play();
  const Samples once = Record(FramesFor(0.6));
  EXPECT_GT(Rms(once, 0, 0.05), 300);
  EXPECT_LE(LastSound(once), Clip("Click").length);
  click.loop = true;
  click.Play();
  const Samples looped = Record(FramesFor(1.0));
  EXPECT_GT(Rms(looped, 0.6, 0.65), 300) << "the third click of the loop";
  click.Stop();
  EXPECT_EQ(LastSound(Record(2)), -1);
}

struct QuietCase {
  const char* what;
  void (*make)(runtime::World&, host::AudioSource&);
};

TEST_F(AudioMixTest, MutedOrTurnedDownItIsSilent) {
  const QuietCase cases[] = {
      {"muted source", [](runtime::World&, host::AudioSource& a) { a.mute = true; }},
      {"source at volume 0", [](runtime::World&, host::AudioSource& a) { a.volume = 0; }},
      {"listener at 0", [](runtime::World& w, host::AudioSource&) { w.listenerVolume = 0; }},
  };
  Hush();
  for (const QuietCase& c : cases) {
    SCOPED_TRACE(c.what);
    host::AudioSource& theme = Speaker("CityTheme2");
    theme.loop = true;
    theme.Play();
    host::AudioSource& coins = Speaker("");
    coins.PlayOneShot(Clip("CoinsCollect"));
    EXPECT_GT(Rms(Record(FramesFor(1.0)), 0.5, 1.0), 300) << "not heard before";
    c.make(world(), theme);
    c.make(world(), coins);
    coins.PlayOneShot(Clip("CoinsCollect"));
    EXPECT_EQ(LastSound(Record(FramesFor(0.5))), -1);
    world().listenerVolume = 1;
    host::Destroy(&theme.gameObject());
    host::Destroy(&coins.gameObject());
    Frames(1);
  }
}

TEST_F(AudioMixTest, TheSoundSliderAtZeroSilencesTheButtonSound) {
  host::Slider* slider = nullptr;
  world().ForEachObject([&](host::GameObject& o) {
    if (auto* s = o.GetComponent<host::Slider>())
      for (const auto& b : s->onValueChangedBindings)
        if (b.operation == "OnSoundSliderValueChange") slider = s;
  });
  ASSERT_NE(slider, nullptr);
  host::GameObject* button = world().Find("MenuAudio/ButtonSound");
  ASSERT_NE(button, nullptr);
  auto* sound = button->GetComponent<host::AudioSource>();
  Hush();
  sound->mute = false;
  runtime::MoveSlider(world(), *slider, slider->minValue);
  sound->Play();
  EXPECT_EQ(LastSound(Record(FramesFor(0.4))), -1);
  runtime::MoveSlider(world(), *slider, slider->maxValue);
  sound->Play();
  EXPECT_GT(Rms(Record(FramesFor(0.4)), 0, 0.05), 300);
}

// The bus's engine: idle it hums low; at speed with the throttle open it is louder and higher.
TEST_F(AudioMixTest, TheEngineIsLouderAndHigherAtSpeed) {
  StartCareerLevel(0);
  host::VehicleController* bus = world().activeVehicle();
  ASSERT_NE(bus, nullptr);
  const auto* own = bus->gameObject().GetComponent<host::AudioSource>();
  float throttle = 0;
  front().onGameFrame = [&](double) {
    bus->throttle = throttle;
    Hush(own);
  };
  auto drive = [&](float kmh, float open) {
    bus->OverrideSpeed(kmh);
    throttle = open;
    return Record(FramesFor(1.0));
  };
  const Samples idle = drive(0, 0);
  const Samples fast = drive(70, 1);
  EXPECT_GT(Rms(idle, 0.5, 1.0), 300) << "the idle engine is silent";
  EXPECT_GT(Rms(fast, 0.5, 1.0), 1.5 * Rms(idle, 0.5, 1.0));
  EXPECT_GT(Crossings(fast, 0.5, 1.0), 2 * Crossings(idle, 0.5, 1.0));
  world().listenerVolume = 0;
  // Past the frame in which it fades out.
  EXPECT_EQ(Rms(drive(70, 1), 0.05, 1.0), 0);
}

// Without an audio device the played clips are captioned, as ever; with one, only when asked.
TEST_F(AudioMixTest, WithAnAudioDeviceTheCaptionsWaitForTheOption) {
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_AUDIO), 0) << SDL_GetError();
  auto captioned = [&](frontend::FrontEnd& f) {
    Speaker("").PlayOneShot(Clip("Pay100"));
    f.Frame(kStep);
    return f.drawList().Find("caption") != nullptr;
  };
  EXPECT_FALSE(front().soundDevice());
  EXPECT_TRUE(captioned(front()));
  for (bool captions : {false, true}) {
    SCOPED_TRACE(captions ? "captions asked for" : "no captions asked for");
    frontend::FrontEndOptions o;
    o.sound = true;
    o.captions = captions;
    std::string error;
    std::unique_ptr<frontend::FrontEnd> f = frontend::FrontEnd::Create(engine(), o, error);
    ASSERT_TRUE(f) << error;
    ASSERT_TRUE(f->soundDevice());
    EXPECT_EQ(captioned(*f), captions);
  }
}

}  // namespace
}  // namespace frontend_test
