// Checks on sound: clips played, audio sources and the listener volume.
#include <cmath>

#include "sim/commands.h"

namespace sim {

void RegisterAudioChecks() {
  auto& C = Runner::Checks();

  // The clip may be given as a name or a reference, so its name is obtained when the check runs,
  // not when it is read.
  C["sound"] = [](Runner& runner, Args& a) -> Check {
    NameOrRef clip = ReadNameOrRef(runner, a, "a clip");
    a.End();
    return [clip](Runner& r) -> CheckResult {
      std::string name = clip.Get(r);
      for (auto& c : r.clips)
        if (c == name) return Held(true, name);
      // On failure the message lists the clips that were played, joined as "a, b".
      std::string all;
      for (auto& c : r.clips) all += (all.empty() ? "" : ", ") + c;
      return Held(false, all.empty() ? "no clip played" : all);
    };
  };

  C["audio"] = [](Runner& runner, Args& a) -> Check {
    RefExpr ref = runner.Ref(a);
    std::string what = a.Word("volume, playing, stopped or clip");
    double number = 0;
    NameOrRef clip;
    // At most one of number and clip is filled, by the word given; the returned lambda does not
    // read one that kept its default.
    if (what == "volume")
      number = a.Number("a volume");
    else if (what == "clip")
      clip = ReadNameOrRef(runner, a, "a clip");
    else if (what != "playing" && what != "stopped")
      a.Fail("expect audio takes volume, playing, stopped or clip, not " + what);
    a.End();
    return [ref, what, number, clip](Runner& r) -> CheckResult {
      RESOLVE_OBJECT(r, ref, o);
      auto* s = o->GetComponent<host::AudioSource>();
      if (!s) return Held(false, o->Path() + " has no audio source");
      if (what == "volume") {
        double volume = Declared(*s, "volume").number;
        // Compared with a 0.001 tolerance, since a stored volume need not equal the typed decimal
        // exactly.
        return Held(Near(volume, number, 0.001), Num(volume));
      }
      if (what == "clip") {
        std::string w = clip.Get(r);
        std::string name = Declared(*s, "clip").text;
        return Held(name == w, name.empty() ? "no clip" : name);
      }
      bool playing = s->isPlaying();
      // Comparing the two booleans covers both words: for stopped the right side is false, so a
      // silent source gives false == false and holds.
      return Held(playing == (what == "playing"), playing ? "playing" : "stopped");
    };
  };

  C["volume"] = [](Runner&, Args& a) -> Check {
    double want = a.Number("a volume");
    a.End();
    return [want](Runner& r) -> CheckResult {
      return Held(Near(r.world().listenerVolume, want, 0.001), Num(r.world().listenerVolume));
    };
  };
}

}  // namespace sim
