// The runner's commands and checks on the platform: the wall clock, the device, the advert
// network, the analytics services and the local notifications.
#include <cmath>
#include <sstream>
#include <variant>

#include "sim/runner.h"

namespace sim {

namespace {

CheckResult Held(bool held, std::string found) {
  return {held, std::move(found)};
}

runtime::AdSlot ReadSlot(Args& a) {
  std::string w = a.Word("an advert slot");
  auto slot = runtime::ParseAdSlot(w);
  if (!slot)
    a.Fail("unknown advert slot " + w +
           " (banner, rect, interstitial, interstitial2, rewarded, rewardedinterstitial)");
  return *slot;
}

// ----------------------------------------------------------------------------- event patterns

struct ParamPattern {
  std::string name;
  std::variant<std::int64_t, double, std::string> value;
};

struct EventPattern {
  runtime::AnalyticsKind kind = runtime::AnalyticsKind::App;
  std::string name;                  // app name, design id
  std::vector<ParamPattern> params;  // app
  std::optional<host::ProgressionStatus> status;
  std::vector<std::string> labels;
  std::optional<double> value;  // design
  std::optional<host::GameAdType> adType;
  std::optional<std::string> placement;
  std::string text;  // as written, for messages
};

// Reads `app NAME [P=V...]` or `game progression|design|ad ...`. Parameters left off at the
// end match anything.
EventPattern ReadEvent(Args& a) {
  EventPattern p;
  std::string service = a.Word("app or game");
  p.text = service;
  if (service == "app") {
    p.kind = runtime::AnalyticsKind::App;
    p.name = a.Word("an event name");
    p.text += " " + p.name;
    while (!a.empty()) {
      const Token& t = a.Next("a parameter");
      ParamPattern pp;
      if (t.keyed) {
        pp.name = t.key;
        pp.value = t.text;
        p.text += " " + t.key + "=" + Quote(t.text);
      } else {
        auto eq = t.text.find('=');
        if (eq == std::string::npos || eq == 0) a.Fail("a parameter is NAME=VALUE, not " + t.text);
        pp.name = t.text.substr(0, eq);
        std::string v = t.text.substr(eq + 1);
        bool isFloat = v.find_first_of(".eE") != std::string::npos;
        if (isFloat) {
          auto d = ParseNumber(v);
          if (!d) a.Fail("bad number in " + t.text + " (texts are quoted: NAME=\"text\")");
          pp.value = *d;
        } else {
          auto i = ParseInteger(v);
          if (!i) a.Fail("bad number in " + t.text + " (texts are quoted: NAME=\"text\")");
          pp.value = static_cast<std::int64_t>(*i);
        }
        p.text += " " + t.text;
      }
      p.params.push_back(std::move(pp));
    }
    return p;
  }
  if (service != "game") a.Fail("events are app or game, not " + service);
  std::string kind = a.Word("progression, design or ad");
  p.text += " " + kind;
  if (kind == "progression") {
    p.kind = runtime::AnalyticsKind::Progression;
    if (!a.empty()) {
      std::string s = a.Word("a status");
      if (s == "start")
        p.status = host::ProgressionStatus::Start;
      else if (s == "complete")
        p.status = host::ProgressionStatus::Complete;
      else if (s == "fail")
        p.status = host::ProgressionStatus::Fail;
      else
        a.Fail("a progression status is start, complete or fail, not " + s);
      p.text += " " + s;
    }
    while (!a.empty()) {
      p.labels.push_back(a.Word("a label"));
      p.text += ' ';
      p.text += Quote(p.labels.back());
    }
  } else if (kind == "design") {
    p.kind = runtime::AnalyticsKind::Design;
    if (!a.empty()) {
      p.name = a.Word("an event name");
      p.text += " " + p.name;
    }
    if (!a.empty()) {
      p.value = a.Number("a value");
      std::ostringstream s;
      s << *p.value;
      p.text += " " + s.str();
    }
  } else if (kind == "ad") {
    p.kind = runtime::AnalyticsKind::Ad;
    if (!a.empty()) {
      std::string t = a.Word("an advert type");
      static const std::pair<const char*, host::GameAdType> types[] = {
          {"interstitial", host::GameAdType::Interstitial},
          {"rewardedvideo", host::GameAdType::RewardedVideo},
          {"video", host::GameAdType::Video},
          {"playable", host::GameAdType::Playable},
          {"offerwall", host::GameAdType::OfferWall},
          {"banner", host::GameAdType::Banner}};
      for (auto& [n, v] : types)
        if (t == n) p.adType = v;
      if (!p.adType) a.Fail("an advert type is interstitial or rewardedvideo, not " + t);
      p.text += " " + t;
    }
    if (!a.empty()) {
      p.placement = a.Word("a placement");
      p.text += " " + *p.placement;
    }
  } else {
    a.Fail("game events are progression, design or ad, not " + kind);
  }
  a.End();
  return p;
}

bool Matches(const EventPattern& p, const runtime::AnalyticsEvent& e) {
  if (e.kind != p.kind) return false;
  switch (p.kind) {
    case runtime::AnalyticsKind::App: {
      if (e.name != p.name || e.parameters.size() < p.params.size()) return false;
      for (std::size_t i = 0; i < p.params.size(); ++i) {
        const auto& have = e.parameters[i];
        const auto& want = p.params[i];
        if (have.name != want.name || have.value.index() != want.value.index()) return false;
        if (auto* d = std::get_if<double>(&have.value)) {
          if (std::fabs(*d - std::get<double>(want.value)) > 1e-6) return false;
        } else if (have.value != want.value) {
          return false;
        }
      }
      return true;
    }
    case runtime::AnalyticsKind::Progression:
      if (p.status && e.status != *p.status) return false;
      if (e.labels.size() < p.labels.size()) return false;
      for (std::size_t i = 0; i < p.labels.size(); ++i)
        if (e.labels[i] != p.labels[i]) return false;
      return true;
    case runtime::AnalyticsKind::Design:
      if (!p.name.empty() && e.name != p.name) return false;
      return !p.value || std::fabs(e.value - *p.value) <= 0.001;
    case runtime::AnalyticsKind::Ad:
      if (p.adType && e.adType != *p.adType) return false;
      return !p.placement || e.placement == *p.placement;
  }
  return false;
}

int CountMatches(Runner& r, const EventPattern& p) {
  int n = 0;
  for (auto& e : r.services().analyticsEvents())
    if (Matches(p, e)) ++n;
  return n;
}

std::string SentSummary(Runner& r, const EventPattern& p) {
  std::string s;
  int shown = 0;
  for (auto& e : r.services().analyticsEvents()) {
    if (e.kind != p.kind) continue;
    if (p.kind == runtime::AnalyticsKind::App && e.name != p.name) continue;
    if (shown++ == 6) {
      s += "; ...";
      break;
    }
    s += (s.empty() ? "" : "; ") + e.Describe();
  }
  return s.empty() ? "no such event sent" : s;
}

std::vector<runtime::NotificationEntry> Scheduled(Runner& r) {
  return r.services().notifications().Scheduled();
}

void RegisterActions() {
  auto& A = Runner::Actions();

  A["clock"] = [](Runner&, Args& a) -> Action {
    const Token& t = a.Next("a date and time or advance");
    if (!t.quoted && t.text == "advance") {
      double d = a.Duration("the time to move the clock on");
      a.End();
      return [d](Runner& r) {
        if (auto* c = r.services().simulatedClock()) c->Advance(d);
      };
    }
    if (!t.quoted) a.Fail("clock takes \"YYYY-MM-DD HH:MM:SS\" or advance DURATION");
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
      r.services().device().SetReachability(on ? host::NetworkReachability::ViaLocalAreaNetwork
                                               : host::NetworkReachability::NotReachable);
    };
  };
  A["analytics"] = [](Runner&, Args& a) -> Action {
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
  A["ads"] = [](Runner&, Args& a) -> Action {
    std::string what = a.Word("init, fill, latency, reward, close or paid");
    if (what == "init") {
      std::string w = a.Word("ok, never or after");
      if (w == "ok") {
        a.End();
        return [](Runner& r) { r.services().ads().SetInit(runtime::AdInitMode::AtOnce); };
      }
      if (w == "never") {
        a.End();
        return [](Runner& r) { r.services().ads().SetInit(runtime::AdInitMode::Never); };
      }
      if (w == "after") {
        double t = a.Duration("a time");
        a.End();
        return [t](Runner& r) { r.services().ads().SetInit(runtime::AdInitMode::After, t); };
      }
      a.Fail("ads init takes ok, never or after T, not " + w);
    }
    if (what == "fill") {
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
        bool ok = reward ? r.services().ads().Reward() : r.services().ads().Close();
        if (!ok)
          r.ActionFailed(std::string("ads ") + (reward ? "reward" : "close") +
                         ": no advert on screen to act on");
      };
    }
    if (what == "paid") {
      long long v = a.Integer("a paid value");
      a.End();
      return [v](Runner& r) {
        if (!r.services().ads().Paid(v)) r.ActionFailed("ads paid: no advert on screen");
      };
    }
    a.Fail("ads takes init, fill, latency, reward, close or paid, not " + what);
  };
}

void RegisterChecks() {
  auto& C = Runner::Checks();

  C["event"] = [](Runner&, Args& a) -> Check {
    EventPattern p = ReadEvent(a);
    return [p](Runner& r) -> CheckResult {
      int n = CountMatches(r, p);
      return Held(n > 0, n > 0 ? std::to_string(n) + " sent" : SentSummary(r, p));
    };
  };
  C["no"] = [](Runner&, Args& a) -> Check {
    if (a.Word("event") != "event") a.Fail("expect no takes event or sound");
    EventPattern p = ReadEvent(a);
    return [p](Runner& r) -> CheckResult {
      int n = CountMatches(r, p);
      return Held(n == 0, std::to_string(n) + " sent: " + SentSummary(r, p));
    };
  };
  C["count"] = [](Runner&, Args& a) -> Check {
    long long want = a.Integer("a count");
    std::string what = a.Word("event or notification");
    if (what == "notification") {
      a.End();
      return [want](Runner& r) -> CheckResult {
        auto s = Scheduled(r);
        return Held(static_cast<long long>(s.size()) == want, std::to_string(s.size()));
      };
    }
    if (what != "event") a.Fail("expect count N takes event or notification, not " + what);
    EventPattern p = ReadEvent(a);
    return [want, p](Runner& r) -> CheckResult {
      int n = CountMatches(r, p);
      return Held(n == want, std::to_string(n) + " sent: " + SentSummary(r, p));
    };
  };

  C["ad"] = [](Runner&, Args& a) -> Check {
    std::string what = a.Word("shown, visible, hidden or requested");
    runtime::AdSlot slot = ReadSlot(a);
    long long n = 0;
    if (what == "requested")
      n = a.Integer("a number of requests");
    else if (what != "shown" && what != "visible" && what != "hidden")
      a.Fail("expect ad takes shown, visible, hidden or requested, not " + what);
    a.End();
    return [what, slot, n](Runner& r) -> CheckResult {
      runtime::AdSlotRecord rec = r.services().ads().record(slot);
      std::string found = "requested " + std::to_string(rec.requests) + ", shown " +
                          std::to_string(rec.shown) + (rec.visible ? ", visible" : ", hidden");
      if (what == "shown") return Held(rec.shown > 0, found);
      if (what == "visible") return Held(rec.visible, found);
      if (what == "hidden") return Held(!rec.visible, found);
      return Held(rec.requests == n, found);
    };
  };

  C["notification"] = [](Runner&, Args& a) -> Check {
    std::string channel = a.Word("a channel");
    std::string title = a.String("a title");
    std::string text = a.String("a text");
    double after = a.Duration("a time from now");
    std::optional<std::string> icon;
    if (!a.empty()) icon = a.Word("an icon");
    a.End();
    return [channel, title, text, after, icon](Runner& r) -> CheckResult {
      auto now = r.services().clock().Now().ToSeconds();
      std::string found;
      for (auto& e : Scheduled(r)) {
        double in = static_cast<double>(e.notification.fireTime.ToSeconds() - now);
        bool iconOk =
            !icon || e.notification.smallIcon == *icon || e.notification.largeIcon == *icon;
        if (e.channel == channel && e.notification.title == title && e.notification.text == text &&
            std::fabs(in - after) <= 5 && iconOk)
          return Held(true, "");
        found += (found.empty() ? "" : "; ") + e.channel + " " + Quote(e.notification.title) + " " +
                 Quote(e.notification.text) + " in " + std::to_string(static_cast<long long>(in)) +
                 "s";
      }
      return Held(false, found.empty() ? "none scheduled" : found);
    };
  };

  C["url"] = [](Runner&, Args& a) -> Check {
    std::string want = a.String("an address");
    a.End();
    return [want](Runner& r) -> CheckResult {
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
      bool q = r.services().device().quitRequested() || r.world().quitRequested;
      return Held(q, q ? "quit" : "still running");
    };
  };
}

}  // namespace

void RegisterPlatformCommands() {
  RegisterActions();
  RegisterChecks();
}

}  // namespace sim
