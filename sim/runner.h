// The scenario runner: reads a script, plays the game forward in fixed frames, acts as the
// player and the platform, and checks what the game shows, saves and sends.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "runtime/engine.h"
#include "sim/refs.h"
#include "sim/script.h"

namespace sim {

struct RunOptions {
  std::filesystem::path contentDir;
  std::optional<std::filesystem::path> prefsPath;
  bool trace = false;
  // The longest a single `run` or `frames` may play, in simulated seconds.
  double maxRunSeconds = 86400;
};

// What one script came to: 0 every expectation held, 1 one failed, 2 the script cannot be read.
struct ScriptResult {
  int exitCode = 0;
  int passed = 0;
  int failed = 0;
};

class Runner;

// What a check found.
struct CheckResult {
  bool held = false;
  std::string found;  // what was there, for the failure message
};

using Action = std::function<void(Runner&)>;
using Check = std::function<CheckResult(Runner&)>;

// The words of a line after the command's own, with the line for error messages.
class Args {
 public:
  Args(const Line& line, std::size_t first) : line_(line), pos_(first) {}
  bool empty() const { return pos_ >= line_.words.size(); }
  std::size_t left() const { return line_.words.size() - pos_; }
  const Token& Peek() const;
  const Token& Next(const char* what);
  std::string Word(const char* what);    // a bare word or a string
  std::string String(const char* what);  // a quoted string
  double Number(const char* what);
  long long Integer(const char* what);
  double Duration(const char* what);
  void End();  // no words may follow
  [[noreturn]] void Fail(const std::string& why) const;
  int lineNumber() const { return line_.number; }

 private:
  const Line& line_;
  std::size_t pos_;
};

class Runner {
 public:
  Runner(RunOptions options, std::ostream& out);
  ~Runner();

  ScriptResult RunFile(const std::filesystem::path& file);
  ScriptResult RunText(const std::string& text, const std::string& name);

  // The pieces the commands use.
  runtime::Engine& engine() { return *engine_; }
  runtime::World& world() { return engine_->world(); }
  runtime::Services& services() { return engine_->services(); }
  const host::ClassRegistry& classes() const;
  RefExpr Ref(Args& args);
  Resolved ResolveOrFail(const RefExpr& ref);  // a REF with more than one candidate ends the run
  void Advance(int frames);
  double frameStep() const { return 1.0 / framerate_; }
  int framerate_ = 60;
  // While a script is compiled: the frame rate its lines before set (for the length of a run).
  int compileFramerate_ = 60;
  // The longest one `run` or `frames` may play, in simulated seconds.
  double maxRunSeconds() const { return options_.maxRunSeconds; }

  // Clips played since the records were last cleared.
  std::vector<std::string> clips;
  // Forgets the analytics events, adverts, clips and notifications recorded so far.
  void ClearRecords();
  // Reports an action that could not be carried out (a call or set on something gone).
  void ActionFailed(const std::string& what);
  std::ostream& out() { return out_; }

  // Command tables: a command's first word (or "expect" and its check word) to its compiler.
  using ActionCompiler = std::function<Action(Runner&, Args&)>;
  using CheckCompiler = std::function<Check(Runner&, Args&)>;
  static std::map<std::string, ActionCompiler>& Actions();
  static std::map<std::string, CheckCompiler>& Checks();

 private:
  struct Step {
    int line;
    std::string raw;
    Action action;  // a command
    Check check;    // or an expectation
    bool negate = false;
  };
  class Trace;

  Step Compile(const Line& line);
  bool Prepare(std::string& error);

  RunOptions options_;
  std::ostream& out_;
  std::unique_ptr<runtime::Engine> engine_;
  std::unique_ptr<Trace> trace_;
  std::string fileName_;
  int currentLine_ = 0;
  int passed_ = 0;
  int failed_ = 0;
};

// Registers the world and object commands and checks, and the platform's.
void RegisterWorldCommands();
void RegisterPlatformCommands();

}  // namespace sim
