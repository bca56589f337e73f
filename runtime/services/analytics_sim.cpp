/*
 * Turns the calls made on two analytics interfaces into AnalyticsEvent records and readable text
 * lines, both passing through one shared AnalyticsRecorder. An event call fills the fields of its
 * kind and goes to Record, which stamps, writes and stores it; a settings call goes to Note, which
 * writes to the file and leaves no record. Dependency checks are the one asynchronous path: they
 * wait in a queue until Update runs with a later frame number. Both SDK classes hold the recorder
 * by reference, and the recorder holds the clock the same way, so the clock must outlive the
 * recorder and the recorder must outlive the SDKs.
 */
#include "runtime/services/analytics_sim.h"

#include <charconv>
#include <utility>

#include "host/log.h"
#include "runtime/guard.h"

namespace runtime {

// Escaping the newline keeps an event on one line of the log, and escaping quotes and backslashes
// keeps the end of the text unambiguous. Other characters pass through unchanged.
std::string QuoteText(std::string_view text) {
  std::string out = "\"";
  for (char c : text) {
    switch (c) {
      case '\n':
        out += "\\n";
        break;
      case '\t':
        out += "\\t";
        break;
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      default:
        out += c;
    }
  }
  return out + "\"";
}

// to_chars gives the shortest text that reads back as the same number, whatever the locale. 1500
// comes out as "1500" and gains ".0", while 0.25 already has its point and stays as it is.
std::string FormatDouble(double v) {
  char buffer[64];
  auto result = std::to_chars(buffer, buffer + sizeof buffer, v);
  std::string s(buffer, result.ptr);
  if (s.find_first_of(".eni") == std::string::npos) s += ".0";  // not for 1e+20, inf, nan
  return s;
}

namespace {

// The form of the value shows its type: 1500 is an integer, 1500.0 a double and "1500" a string.
// The last branch takes whatever is neither of the first two to be a string.
std::string DescribeParameter(const host::AnalyticsParameter& p) {
  std::string value;
  if (auto* i = std::get_if<std::int64_t>(&p.value)) {
    value = std::to_string(*i);
  } else if (auto* d = std::get_if<double>(&p.value)) {
    value = FormatDouble(*d);
  } else {
    value = QuoteText(std::get<std::string>(p.value));
  }
  return p.name + "=" + value;
}

}  // namespace

std::string AnalyticsEvent::Describe() const {
  std::string line;
  switch (kind) {
    case AnalyticsKind::App:
      line = "app ";
      line += name;
      for (const auto& p : parameters) line += " " + DescribeParameter(p);
      break;
    case AnalyticsKind::Progression:
      line = "game progression ";
      line += host::ProgressionStatusName(status);
      for (const auto& l : labels) line += " " + QuoteText(l);
      break;
    case AnalyticsKind::Design:
      line = "game design " + name + " " + FormatDouble(value);
      break;
    case AnalyticsKind::Ad:
      line = "game ad " + std::string(host::GameAdTypeName(adType)) + " " + placement +
             " action=" + std::string(host::GameAdActionName(action)) +
             " network=" + QuoteText(network);
      break;
  }
  return line;
}

AnalyticsRecorder::AnalyticsRecorder(std::string logPath, const host::WallClock& clock)
    : clock_(clock) {
  // Without a path the stream stays closed, and Append tests for that.
  if (logPath.empty()) return;
  file_.open(logPath, std::ios::app);
  if (!file_) host::Log("analytics: cannot open the log file " + logPath);
}

// Any time the caller set is overwritten. The line is built before the event is moved into
// events_, since the move may empty its strings.
void AnalyticsRecorder::Record(AnalyticsEvent event) {
  event.time = clock_.Now();
  Append(event.Describe());
  events_.push_back(std::move(event));
}

void AnalyticsRecorder::Note(std::string_view line) {
  Append(line);
}

void AnalyticsRecorder::Append(std::string_view line) {
  if (!file_.is_open()) return;
  file_ << clock_.Now().ToString() << ' ' << line << '\n';
  // Flushing each line hands it to the system at once, so a crash later in the run does not lose
  // it.
  file_.flush();
}

AppAnalyticsSim::AppAnalyticsSim(AnalyticsRecorder& recorder, bool dependenciesOk)
    : recorder_(recorder), dependenciesOk_(dependenciesOk) {}

void AppAnalyticsSim::CheckAndFixDependencies(
    std::function<void(host::DependencyStatus)> onAnswer) {
  // frame_ is the number last passed to Update, or 0 before the first one, so the check is stamped
  // with the frame in which it was asked.
  checks_.push_back({frame_, std::move(onAnswer)});
}

// A check asked during frame 7 carries 7, is held back while frame is 7 and is answered by
// Update(8). The status is read at that moment, so a SetDependenciesOk call made in between still
// counts.
void AppAnalyticsSim::Update(std::uint64_t frame) {
  frame_ = frame;
  std::vector<Check> due;
  std::vector<Check> waiting;
  // The queue is split before any answer runs. An answer may ask for another check, which appends
  // to checks_ with the current frame number; it then waits for the next frame and does not
  // disturb the loop over due.
  for (auto& c : checks_) (c.frame < frame ? due : waiting).push_back(std::move(c));
  checks_ = std::move(waiting);
  for (auto& check : due) {
    auto status = dependenciesOk_ ? host::DependencyStatus::Available
                                  : host::DependencyStatus::UnavailableMissing;
    // Set before the answer is called, so that the callback already finds the app through
    // DefaultApp. A later failed check does not clear it.
    if (status == host::DependencyStatus::Available) app_ = host::AnalyticsApp{"[DEFAULT]"};
    recorder_.Note("app dependencies " + std::string(host::DependencyStatusName(status)));
    if (check.onAnswer) {
      Guarded("app analytics: dependency check answer", [&] { check.onAnswer(status); });
    }
  }
}

void AppAnalyticsSim::SetAnalyticsCollectionEnabled(bool enabled) {
  // The flag is kept for callers to read; LogEvent does not consult it, so events are recorded
  // either way.
  collectionEnabled_ = enabled;
  recorder_.Note(enabled ? "app collection on" : "app collection off");
}

void AppAnalyticsSim::SetUserProperty(std::string_view name, std::string_view value) {
  userProperties_.insert_or_assign(std::string(name), std::string(value));
  recorder_.Note("app user property " + std::string(name) + "=" + QuoteText(value));
}

void AppAnalyticsSim::SetSessionTimeout(double seconds) {
  sessionTimeout_ = seconds;
  recorder_.Note("app session timeout " + FormatDouble(seconds));
}

void AppAnalyticsSim::LogEvent(std::string_view name,
                               std::span<const host::AnalyticsParameter> parameters) {
  AnalyticsEvent e;
  e.kind = AnalyticsKind::App;
  e.name = name;
  // The span only borrows the caller's array, so the parameters are copied into the event.
  e.parameters.assign(parameters.begin(), parameters.end());
  recorder_.Record(std::move(e));
}

void GameAnalyticsSim::Initialize() {
  initialized_ = true;
  recorder_.Note("game initialised");
}

// Empty labels are dropped from the end only: "Rookie", "", "" leaves one label, while "Rookie",
// "", "Career" keeps all three so that positions do not shift. The first label stays even when it
// is empty.
void GameAnalyticsSim::AddProgressionEvent(host::ProgressionStatus status,
                                           std::string_view progression1,
                                           std::string_view progression2,
                                           std::string_view progression3) {
  AnalyticsEvent e;
  e.kind = AnalyticsKind::Progression;
  e.status = status;
  e.labels = {std::string(progression1), std::string(progression2), std::string(progression3)};
  while (e.labels.size() > 1 && e.labels.back().empty()) e.labels.pop_back();
  recorder_.Record(std::move(e));
}

void GameAnalyticsSim::AddDesignEvent(std::string_view eventId, double value) {
  AnalyticsEvent e;
  e.kind = AnalyticsKind::Design;
  e.name = eventId;
  e.value = value;
  recorder_.Record(std::move(e));
}

void GameAnalyticsSim::AddAdEvent(host::GameAdAction action, host::GameAdType type,
                                  std::string_view network, std::string_view placement) {
  AnalyticsEvent e;
  e.kind = AnalyticsKind::Ad;
  e.action = action;
  e.adType = type;
  e.network = network;
  e.placement = placement;
  recorder_.Record(std::move(e));
}

}  // namespace runtime
