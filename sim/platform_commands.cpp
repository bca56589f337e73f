// The runner's commands on the platform: the wall clock, the device, the advert network, the
// analytics services and the local notifications (their checks: checks_*.cpp).
#include <cmath>
#include <sstream>
#include <variant>

#include "sim/commands.h"

namespace sim {

namespace {
// Far past any date the game looks at, and well inside the clock's range.
constexpr double kMaxClockAdvance = 36525.0 * 86400;
}  // namespace

// Each action checks its words while the script is compiled and returns a closure that changes the
// services when its turn comes. A misspelt command therefore stops the script before that command
// has any effect.
void RegisterPlatformActions() {
  auto& A = Runner::Actions();

  A["clock"] = [](Runner&, Args& a) -> Action {
    const Token& t = a.Next("a date and time or advance");
    // The bare word advance starts the relative form; anything else must be a quoted date, so the
    // two cannot be confused.
    if (!t.quoted && t.text == "advance") {
      double d = a.Duration("the time to move the clock on");
      // The limit is 36525 * 86400 = 3155760000 seconds, and exactly that much is still accepted.
      // It applies to one command, not to the sum of several.
      if (d > kMaxClockAdvance) a.Fail("clock advance takes at most 100 years (36525d)");
      a.End();
      return [d](Runner& r) {
        // There may be no simulated clock, and then the command does nothing.
        if (auto* c = r.services().simulatedClock()) c->Advance(d);
      };
    }
    if (!t.quoted) a.Fail("clock takes \"YYYY-MM-DD HH:MM:SS\" or advance DURATION");
    // Parsed here rather than in the closure, so an impossible date is reported as a script error.
    auto when = host::DateTime::Parse(t.text);
    if (!when) a.Fail("not a date and time: " + Quote(t.text));
    a.End();
    host::DateTime w = *when;
    return [w](Runner& r) {
      if (auto* c = r.services().simulatedClock()) c->Set(w);
    };
  };
  A["language"] = [](Runner&, Args& a) -> Action {
    std::string lang = a.Word("a language");
    a.End();
    return [lang](Runner& r) { r.services().device().SetSystemLanguage(lang); };
  };
  A["network"] = [](Runner&, Args& a) -> Action {
    std::string w = a.Word("on or off");
    if (w != "on" && w != "off") a.Fail("network takes on or off, not " + w);
    a.End();
    bool on = w == "on";
    return [on](Runner& r) {
      // "on" always reports a local area network; the script has no word for another kind of
      // connection.
      r.services().device().SetReachability(on ? host::NetworkReachability::ViaLocalAreaNetwork
                                               : host::NetworkReachability::NotReachable);
    };
  };
  A["analytics"] = [](Runner&, Args& a) -> Action {
    // The word deps is required although it is the one form there is, so "analytics ok" is
    // refused.
    if (a.Word("deps") != "deps") a.Fail("analytics takes deps ok or deps missing");
    std::string w = a.Word("ok or missing");
    if (w != "ok" && w != "missing") a.Fail("analytics deps takes ok or missing, not " + w);
    a.End();
    bool ok = w == "ok";
    return [ok](Runner& r) { r.services().appAnalytics().SetDependenciesOk(ok); };
  };
  A["notifications"] = [](Runner&, Args& a) -> Action {
    if (a.Word("clear") != "clear") a.Fail("notifications takes clear");
    a.End();
    return [](Runner& r) { r.services().notifications().CancelAllDisplayed(); };
  };
  // The forms differ in length, so each branch reads its own words and calls a.End() itself. A new
  // form must do the same and return its action before the final Fail.
  A["ads"] = [](Runner&, Args& a) -> Action {
    std::string what = a.Word("init, fill, latency, reward, close or paid");
    if (what == "init") {
      std::string w = a.Word("ok, never or after");
      if (w == "ok") {
        a.End();
        return [](Runner& r) { r.services().ads().SetInit(runtime::AdInitMode::AtOnce); };
      }
      if (w == "never") {
        // The three modes are separate branches because "after" alone takes a duration, which has
        // to be read before a.End().
        a.End();
        return [](Runner& r) { r.services().ads().SetInit(runtime::AdInitMode::Never); };
      }
      if (w == "after") {
        double t = a.Duration("a time");
        a.End();
        return [t](Runner& r) { r.services().ads().SetInit(runtime::AdInitMode::After, t); };
      }
      // Names the wrong mode here, so that the general message at the end is not given for a known
      // command.
      a.Fail("ads init takes ok, never or after T, not " + w);
    }
    if (what == "fill") {
      // The slot comes before the setting, and the setting applies to that slot alone: "ads fill
      // banner no" leaves the others as they were.
      runtime::AdSlot slot = ReadSlot(a);
      std::string w = a.Word("yes or no");
      if (w != "yes" && w != "no") a.Fail("ads fill takes yes or no, not " + w);
      a.End();
      bool fill = w == "yes";
      return [slot, fill](Runner& r) { r.services().ads().SetFill(slot, fill); };
    }
    if (what == "latency") {
      runtime::AdSlot slot = ReadSlot(a);
      double t = a.Duration("a latency");
      a.End();
      return [slot, t](Runner& r) { r.services().ads().SetLatency(slot, t); };
    }
    if (what == "reward" || what == "close") {
      a.End();
      bool reward = what == "reward";
      return [reward](Runner& r) {
        // Whether an advert is on screen is known only when the command runs, so a refusal is
        // reported through ActionFailed and not as a script error.
        bool ok = reward ? r.services().ads().Reward() : r.services().ads().Close();
        if (!ok)
          r.ActionFailed(std::string("ads ") + (reward ? "reward" : "close") +
                         ": no advert on screen to act on");
      };
    }
    if (what == "paid") {
      // Read as a whole number and handed on unchanged, with no conversion of units.
      long long v = a.Integer("a paid value");
      a.End();
      return [v](Runner& r) {
        if (!r.services().ads().Paid(v)) r.ActionFailed("ads paid: no advert on screen");
      };
    }
    a.Fail("ads takes init, fill, latency, reward, close or paid, not " + what);
  };
}

}  // namespace sim
