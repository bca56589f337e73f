/*
 * Runs a scenario script in two passes. RunText first compiles each line into a Step that holds
 * either an action or a check, found by its command word in the static tables, and only then has
 * Prepare build an engine and runs the steps in order. Args hands a line's words to the command's
 * compiler and turns bad input into a ScriptError carrying the line number. Trace observes the
 * world during the run, recording clips and, if asked, printing what happens. A ScriptError in
 * either pass gives exit code 2, while a failed check or action is counted and the run goes on.
 */
#include "sim/runner.h"

#include <cmath>
#include <fstream>
#include <iomanip>
#include <sstream>

#include "host/components.h"
#include "host/scene.h"
#include "host/time.h"
#include "runtime/world_access.h"

namespace sim {

// ------------------------------------------------------------------------------------ words

const Token& Args::Peek() const {
  // Returned past the last word, so a caller can look ahead without testing empty() first. It is
  // static because the function returns a reference.
  static const Token none;
  return empty() ? none : line_.words[pos_];
}

// Takes the next word and moves on; `what` names the missing word in the error. The reference
// points into the Line, so it must not outlive that line.
const Token& Args::Next(const char* what) {
  if (empty()) Fail(std::string("missing ") + what);
  return line_.words[pos_++];
}

std::string Args::Word(const char* what) {
  return Next(what).text;
}

std::string Args::String(const char* what) {
  const Token& t = Next(what);
  // NAME="x" is marked quoted as well as keyed, so the keyed form has to be turned away
  // separately.
  if (!t.quoted || t.keyed) Fail(std::string(what) + " must be a quoted string");
  return t.text;
}

double Args::Number(const char* what) {
  const Token& t = Next(what);
  // A quoted "5" is a string, not a number, so it fails here before its text is parsed.
  auto v = t.quoted ? std::nullopt : ParseNumber(t.text);
  if (!v) Fail(std::string(what) + " must be a number, not " + t.text);
  return *v;
}

long long Args::Integer(const char* what) {
  const Token& t = Next(what);
  auto v = t.quoted ? std::nullopt : ParseInteger(t.text);
  if (!v) {
    // Digits all the same: too many of them.
    const std::string_view digits = std::string_view(t.text).substr(t.text.starts_with('-'));
    // ParseInteger gives the same empty answer for an overflow and for a non-number, so the text
    // decides which message fits: 99999999999999999999 is out of range, while 1.5 or a lone minus
    // sign is not a whole number.
    if (!t.quoted && !digits.empty() &&
        digits.find_first_not_of("0123456789") == std::string_view::npos)
      Fail(std::string(what) + " is out of range: " + t.text);
    Fail(std::string(what) + " must be a whole number, not " + t.text);
  }
  return *v;
}

double Args::Duration(const char* what) {
  const Token& t = Next(what);
  auto v = t.quoted ? std::nullopt : ParseDuration(t.text);
  if (!v) Fail(std::string(what) + " must be a duration (0.5, 1.5s, 3m, 2h, 3d), not " + t.text);
  return *v;
}

void Args::End() {
  if (!empty()) Fail("unexpected \"" + Peek().text + "\" at the end of the line");
}

void Args::Fail(const std::string& why) const {
  throw ScriptError(line_.number, why);
}

// ------------------------------------------------------------------------------------ trace

// Watches the world for the trace and records the clips played.
class Runner::Trace final : public runtime::WorldObserver {
 public:
  // With print false the trace is still needed, because it is what fills the runner's clips.
  Trace(Runner& r, bool print) : runner_(r), print_(print) {}

  void OnActiveChanged(const host::GameObject& o, bool active) override {
    if (print_) Say(o.Path() + (active ? " shown" : " hidden"));
  }
  void OnTextChanged(const host::Text& t) override {
    if (print_) Say("text " + t.gameObject().Path() + " = " + Quote(t.text()));
  }
  void OnClipPlayed(const host::AudioSource&, const host::AudioClip& clip) override {
    // Recorded before the print test, so clips fills up whether or not tracing is on.
    runner_.clips.push_back(clip.name);
    if (print_) Say("clip " + clip.name);
  }
  void OnLog(std::string_view line) override {
    if (print_) Say("log " + std::string(line));
  }
  void OnSceneLoaded(int position, const std::string& name) override {
    if (print_) Say("scene " + std::to_string(position) + " " + Quote(name) + " loaded");
  }
  void OnPrefs(const host::PrefEntry& e) {
    if (!print_) return;
    std::string v;
    switch (e.type) {
      case host::PrefType::Int:
        v = "int " + std::to_string(e.intValue);
        break;
      case host::PrefType::Float: {
        std::ostringstream s;
        s << e.floatValue;
        v = "float " + s.str();
        break;
      }
      case host::PrefType::String:
        v = "string " + Quote(e.stringValue);
        break;
    }
    Say("prefs " + e.key + " = " + v);
  }
  // After each frame: the events and adverts that are new.
  void AfterFrame() {
    if (!print_) return;
    auto& events = runner_.services().analyticsEvents();
    // A list shorter than the count has been emptied since the last frame, so printing starts
    // again from its beginning: with 5 seen and 2 present, both are printed.
    if (seenEvents_ > events.size()) seenEvents_ = 0;
    for (; seenEvents_ < events.size(); ++seenEvents_)
      Say("event " + events[seenEvents_].Describe());
    auto& ads = runner_.services().ads().activity();
    if (seenAds_ > ads.size()) seenAds_ = 0;
    for (; seenAds_ < ads.size(); ++seenAds_) Say("ad " + ads[seenAds_].Describe());
  }
  // Must go along with emptying the lists. AfterFrame notices only a list that got shorter, so
  // with 3 seen, a clear followed by 3 new entries would otherwise print nothing.
  void Cleared() {
    seenEvents_ = 0;
    seenAds_ = 0;
  }

 private:
  void Say(const std::string& what) {
    // Formatted in a stream of its own so that fixed and the precision do not stick to the
    // runner's output. At game time 1.5 and frame 90 the line starts with [t=1.500 f=90].
    std::ostringstream s;
    s << "[t=" << std::fixed << std::setprecision(3) << runner_.world().gameTime()
      << " f=" << runner_.world().frame() << "] " << what << '\n';
    runner_.out() << s.str();
  }
  Runner& runner_;
  bool print_;
  std::size_t seenEvents_ = 0;
  std::size_t seenAds_ = 0;
};

// ------------------------------------------------------------------------------------ runner

Runner::Runner(RunOptions options, std::ostream& out) : options_(std::move(options)), out_(out) {
  // A local static runs its initializer once per process, so the shared command tables are filled
  // by the first Runner and left alone by later ones.
  static bool registered = [] {
    RegisterWorldCommands();
    RegisterPlatformCommands();
    return true;
  }();
  (void)registered;
}

// Defined here rather than in the header because destroying the unique_ptr to Trace needs the
// complete type.
Runner::~Runner() = default;

std::map<std::string, Runner::ActionCompiler>& Runner::Actions() {
  // Created on first use, so the table exists however early a command is registered.
  static std::map<std::string, ActionCompiler> table;
  return table;
}

std::map<std::string, Runner::CheckCompiler>& Runner::Checks() {
  static std::map<std::string, CheckCompiler> table;
  return table;
}

const host::ClassRegistry& Runner::classes() const {
  return host::Classes();
}

RefExpr Runner::Ref(Args& args) {
  const Token& t = args.Next("a reference");
  // ParseRef knows nothing of lines, so its error is thrown again through Args with the line
  // number added.
  try {
    return ParseRef(t.text, classes());
  } catch (const std::exception& e) {
    args.Fail(e.what());
  }
}

// Only an ambiguous reference throws. Other failures to resolve come back in Resolved::error for
// the caller to handle.
Resolved Runner::ResolveOrFail(const RefExpr& ref) {
  try {
    return Resolve(ref, world());
  } catch (const AmbiguousRef& e) {
    throw ScriptError(currentLine_, e.what());
  }
}

void Runner::ClearRecords() {
  clips.clear();
  services().ClearRecords();
  trace_->Cleared();
}

// Counts towards exit code 1 just as a failed expectation does, but the run carries on with the
// next step.
void Runner::ActionFailed(const std::string& what) {
  ++failed_;
  out_ << fileName_ << ":" << currentLine_ << ": " << what << '\n';
}

// Plays whole frames of 1/framerate_ seconds each: at 60 frames a second, Advance(120) plays two
// seconds. New events and adverts are printed after the frame that produced them.
void Runner::Advance(int frames) {
  for (int i = 0; i < frames; ++i) {
    engine_->Frame(frameStep());
    trace_->AfterFrame();
  }
}

bool Runner::Prepare(std::string& error) {
  runtime::EngineOptions o;
  o.contentDir = options_.contentDir;
  o.prefsPath = options_.prefsPath;
  o.logSink = nullptr;
  engine_ = runtime::Engine::Create(std::move(o), error);
  if (!engine_) return false;
  trace_ = std::make_unique<Trace>(*this, options_.trace);
  world().SetObserver(trace_.get());
  engine_->SetPrefsObserver([this](const host::PrefEntry& e) { trace_->OnPrefs(e); });
  // A Runner can run several scripts, so the rate and the clips left by the previous one are
  // reset.
  framerate_ = 60;
  clips.clear();
  return true;
}

Runner::Step Runner::Compile(const Line& line) {
  Step step;
  step.line = line.number;
  step.raw = line.raw;
  // Lex drops lines without words, so there is always a first word.
  const Token& first = line.words[0];
  if (first.quoted) throw ScriptError(line.number, "a line must start with a command");
  if (first.text == "expect") {
    std::size_t at = 1;
    if (at < line.words.size() && line.words[at].text == "not" && !line.words[at].quoted) {
      step.negate = true;
      ++at;
    }
    // "expect no sound CLIP" is "expect not sound CLIP" (events have "no" checks of their own).
    if (at + 1 < line.words.size() && line.words[at].text == "no" &&
        line.words[at + 1].text == "sound" && !line.words[at].quoted) {
      // Flips rather than sets the flag, so "expect not no sound X" cancels out to a plain "expect
      // sound X".
      step.negate = !step.negate;
      ++at;
    }
    if (at >= line.words.size()) throw ScriptError(line.number, "expect what?");
    const std::string& kind = line.words[at].text;
    auto it = Checks().find(kind);
    if (it == Checks().end() || line.words[at].quoted)
      throw ScriptError(line.number, "unknown expectation \"" + kind + "\"");
    // Arguments start after the check word. In "expect not sound X", `at` is 2 and the check's
    // compiler begins at word 3.
    Args args(line, at + 1);
    step.check = it->second(*this, args);
    return step;
  }
  auto it = Actions().find(first.text);
  if (it == Actions().end())
    throw ScriptError(line.number, "unknown command \"" + first.text + "\"");
  Args args(line, 1);
  step.action = it->second(*this, args);
  return step;
}

ScriptResult Runner::RunFile(const std::filesystem::path& file) {
  // Binary mode passes line endings through unchanged; Lex strips the carriage returns itself.
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    out_ << file.string() << ": cannot be read\n";
    return {2, 0, 0};
  }
  std::stringstream ss;
  ss << in.rdbuf();
  return RunText(ss.str(), file.string());
}

ScriptResult Runner::RunText(const std::string& text, const std::string& name) {
  fileName_ = name;
  passed_ = failed_ = 0;
  compileFramerate_ = 60;
  std::vector<Step> steps;
  try {
    // The lines live only as long as this loop, so a compiled action or check must copy what it
    // needs from its Args. No engine exists yet either, so compilers cannot ask for the world.
    for (const Line& line : Lex(text)) steps.push_back(Compile(line));
  } catch (const ScriptError& e) {
    out_ << name << ":" << e.line() << ": " << e.what() << '\n';
    return {2, 0, 0};
  }
  std::string error;
  if (!Prepare(error)) {
    out_ << name << ": " << error << '\n';
    return {2, 0, 0};
  }
  for (Step& s : steps) {
    // Set before the step runs because ResolveOrFail and ActionFailed report this line.
    currentLine_ = s.line;
    try {
      if (s.action) {
        s.action(*this);
        // An action never adds to passed_; only expectations do.
        continue;
      }
      CheckResult r = s.check(*this);
      bool held = s.negate ? !r.held : r.held;
      if (held) {
        ++passed_;
      } else {
        ++failed_;
        std::string trimmed = s.raw;
        trimmed.erase(0, trimmed.find_first_not_of(" \t"));
        out_ << name << ":" << s.line << ": failed: " << trimmed
             << "\n    found: " << (r.found.empty() ? std::string("(nothing)") : r.found) << '\n';
      }
    } catch (const ScriptError& e) {
      out_ << name << ":" << e.line() << ": " << e.what() << '\n';
      engine_.reset();
      return {2, passed_, failed_};
    }
  }
  // The world was given a plain pointer to the trace, so it is detached before the trace is freed.
  world().SetObserver(nullptr);
  ScriptResult result{failed_ ? 1 : 0, passed_, failed_};
  trace_.reset();
  engine_.reset();
  return result;
}

}  // namespace sim
