// Fuzzes the scenario runner's reading of a script: one script per input, lexed and compiled
// into steps. The runner compiles the whole script before it makes a world, and the content
// folder given here does not exist, so no world is ever made: every script ends as refused
// (exit code 2) with a message. Anything else (a crash, a sanitizer report, an exception leaving
// the runner) is a finding. With BUSGAME_FUZZ_SHOW set, the runner's message is printed.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>

#include "game/register_game.h"
#include "sim/runner.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // The classes decide which words read as references (Class.field), as in the game's runs.
  game::RegisterGameClasses();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::ostringstream out;
  sim::RunOptions options;
  options.contentDir = "/nonexistent/busgame-fuzz-content";
  sim::Runner runner(options, out);
  const sim::ScriptResult r = runner.RunText(text, "fuzz.scn");
  if (std::getenv("BUSGAME_FUZZ_SHOW")) std::fprintf(stderr, "%s", out.str().c_str());
  if (r.exitCode != 2 || out.str().empty()) std::abort();
  return 0;
}
