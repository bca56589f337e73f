// Checks on the analytics events the game sent: `expect event`, `expect no event` and
// `expect count N event` (and, for its word, `expect count N notification`).
#include <cmath>
#include <variant>

#include "sim/commands.h"

namespace sim {

namespace {

// ----------------------------------------------------------------------------- event patterns

struct ParamPattern {
  std::string name;
  // The alternative in use is part of the pattern: Matches compares the index, so LEVEL=3 (int64),
  // LEVEL=3.0 (double) and LEVEL="3" (text) are three different patterns.
  std::variant<std::int64_t, double, std::string> value;
};

// One parsed pattern for the different event kinds. kind decides which fields Matches reads; an
// unset optional, an empty design name or a short list leaves that part open.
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
  // Parts are read by position, so a later one needs those before it: a design value cannot be
  // given without a name, nor an advert placement without a type.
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
      // A keyed token comes with name and value already split, and its value is stored as text
      // even when it looks like a number.
      if (t.keyed) {
        pp.name = t.key;
        pp.value = t.text;
        p.text += " " + t.key + "=" + Quote(t.text);
      } else {
        // An eq of 0 means an empty name, which is refused along with a token that has no '='.
        auto eq = t.text.find('=');
        if (eq == std::string::npos || eq == 0) a.Fail("a parameter is NAME=VALUE, not " + t.text);
        pp.name = t.text.substr(0, eq);
        std::string v = t.text.substr(eq + 1);
        // A point or an exponent letter selects double: 5 becomes an int64, 5.0 and 1e3 become
        // doubles. An unquoted abc goes to the integer parser and fails with the hint about
        // quotes.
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
    // No End call is needed here, since the loop runs until the arguments are used up.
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

// Tests one event against the pattern. Kind must agree first; after that the parts given are
// compared and parts left out are passed over.
bool Matches(const EventPattern& p, const runtime::AnalyticsEvent& e) {
  if (e.kind != p.kind) return false;
  switch (p.kind) {
    case runtime::AnalyticsKind::App: {
      // The given parameters are a prefix: a pattern with A=1 matches an event carrying A=1, B=2,
      // but not one carrying B=2, A=1. The size test also keeps the indexing below in range.
      if (e.name != p.name || e.parameters.size() < p.params.size()) return false;
      for (std::size_t i = 0; i < p.params.size(); ++i) {
        const auto& have = e.parameters[i];
        const auto& want = p.params[i];
        if (have.name != want.name || have.value.index() != want.value.index()) return false;
        // Doubles get a tolerance of 1e-6, while integers and texts must be equal. The index test
        // above guarantees that want holds a double too, so std::get cannot throw.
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
      // Fewer labels than asked for is a mismatch; extra ones at the end are ignored.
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

// Builds the text for a check's message. For app events just those with the pattern's name are
// listed, which brings out differing parameters; for the other kinds each event of the kind
// counts.
std::string SentSummary(Runner& r, const EventPattern& p) {
  std::string s;
  int shown = 0;
  for (auto& e : r.services().analyticsEvents()) {
    if (e.kind != p.kind) continue;
    if (p.kind == runtime::AnalyticsKind::App && e.name != p.name) continue;
    // Six events are described; a seventh is replaced by "..." and ends the loop. Exactly six give
    // no dots.
    if (shown++ == 6) {
      s += "; ...";
      break;
    }
    s += (s.empty() ? "" : "; ") + e.Describe();
  }
  return s.empty() ? "no such event sent" : s;
}

}  // namespace

void RegisterEventChecks() {
  auto& C = Runner::Checks();

  // ReadEvent runs while the check is being read, so a malformed pattern fails there; the returned
  // lambda holds its own copy of the pattern.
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
    if (what == "notification") return CompileNotificationCount(want, a);
    if (what != "event") a.Fail("expect count N takes event or notification, not " + what);
    EventPattern p = ReadEvent(a);
    return [want, p](Runner& r) -> CheckResult {
      int n = CountMatches(r, p);
      // The count must be exact, so a wanted 0 behaves like expect no event.
      return Held(n == want, std::to_string(n) + " sent: " + SentSummary(r, p));
    };
  };
}

}  // namespace sim
