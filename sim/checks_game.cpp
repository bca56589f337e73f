// Checks on the game as a whole: its scene, time scale and log, and what it asked of the
// device (quitting, opening an address).
#include <cmath>

#include "sim/commands.h"

namespace sim {

// Each entry works in two phases: the outer lambda reads the arguments while the script is
// compiled, and the closure it returns looks at the world when the check runs. a.End() comes
// before the closure is built, so a leftover word fails the script early.
void RegisterGameChecks() {
  auto& C = Runner::Checks();

  C["scene"] = [](Runner&, Args& a) -> Check {
    std::string want = a.String("a scene name");
    a.End();
    return [want](Runner& r) -> CheckResult {
      std::string have = r.world().activeSceneName();
      return Held(have == want, Quote(have));
    };
  };

  C["timescale"] = [](Runner&, Args& a) -> Check {
    double want = a.Number("a time scale");
    a.End();
    return [want](Runner& r) -> CheckResult {
      // The tolerance is absolute: with 0.5 wanted, 0.5005 holds and 0.502 does not.
      return Held(Near(r.world().timeScale(), want, 0.001), Num(r.world().timeScale()));
    };
  };

  C["log"] = [](Runner&, Args& a) -> Check {
    std::string want = a.String("a log line");
    a.End();
    return [want](Runner& r) -> CheckResult {
      // A line must match whole, not in part, and any line in the log will do, not just the
      // newest.
      for (auto& l : r.world().logLines())
        if (l == want) return Held(true, Quote(l));
      auto& lines = r.world().logLines();
      return Held(false, lines.empty() ? "an empty log" : "last line " + Quote(lines.back()));
    };
  };

  C["url"] = [](Runner&, Args& a) -> Check {
    std::string want = a.String("an address");
    a.End();
    return [want](Runner& r) -> CheckResult {
      // Gathers the addresses that did not match, for the failure message; a match returns before
      // the list is used.
      std::string all;
      for (auto& u : r.services().device().openedAddresses()) {
        if (u == want) return Held(true, u);
        all += (all.empty() ? "" : ", ") + u;
      }
      return Held(false, all.empty() ? "no address opened" : all);
    };
  };
  C["quit"] = [](Runner&, Args& a) -> Check {
    a.End();
    return [](Runner& r) -> CheckResult {
      // Either the device's or the world's quit request is enough.
      bool q = r.services().device().quitRequested() || r.world().quitRequested;
      return Held(q, q ? "quit" : "still running");
    };
  };
}

}  // namespace sim
