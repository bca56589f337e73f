// The boundary of every call from the runtime into game code: a missing reference (or any
// other exception) ends that callback with a log line and the frame goes on.
#pragma once

#include <exception>
#include <string>
#include <string_view>
#include <utility>

#include "host/log.h"
#include "host/missing_reference.h"

namespace runtime {

// Logs an error that ended a callback. Always written, even with the host log switched off
// for the game's own lines, so that no error goes unseen.
void LogCallbackError(std::string_view where, std::string_view what);

// Runs f; returns false (after logging) when it raised. `where` is called only then, to name
// the place, so that a call that goes well puts no label together.
template <class Where, class F>
bool GuardedAt(Where&& where, F&& f) {
  try {
    f();
    return true;
  } catch (const host::MissingReference& e) {
    LogCallbackError(where(), std::string("missing reference: ") + e.what());
  } catch (const std::exception& e) {
    LogCallbackError(where(), e.what());
  } catch (...) {
    LogCallbackError(where(), "an unknown error");
  }
  return false;
}

// Runs f; returns false (after logging) when it raised.
template <class F>
bool Guarded(std::string_view where, F&& f) {
  return GuardedAt([where] { return where; }, std::forward<F>(f));
}

}  // namespace runtime
