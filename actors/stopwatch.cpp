/*
 * Adds each frame's time to sec while playfirst is set and rolls it over into min. SetRunning
 * switches the count on and off until stop sets stopped_, which blocks any restart. stop stores
 * the time before it calls ShowTime, so the level-end screen finds the new values.
 */
#include "actors/stopwatch.h"

#include <cmath>

#include "foundation/prefs_keys.h"
#include "host/log.h"
#include "host/prefs.h"
#include "host/time.h"
#include "menus/go_to_main_menu.h"

namespace actors {

namespace {
// The seconds count 0 to 58; at 59 a new minute begins.
constexpr int kMinuteLength = 59;
}  // namespace

void Timer::Bind(host::Binder<Timer>& b) {
  b.Instance("instance", &instance);
  b.Field("min", &Timer::min);
  b.Field("sec", &Timer::sec);
  b.Field("playfirst", &Timer::playfirst);
  b.Op("stop", &Timer::stop);
}

void Timer::Start() {
  instance = this;
}

void Timer::OnDestroy() {
  if (instance.get() == this) instance = nullptr;
}

void Timer::Update() {
  if (!playfirst) return;
  sec += host::Time::deltaTime();
  Seconds = static_cast<int>(std::trunc(sec));
  if (Seconds >= kMinuteLength) {
    // The rest beyond 59 is dropped: 59.02 restarts at 0, and one long frame adds a single minute
    // at most.
    sec = 0;
    Seconds = 0;
    min += 1;
  }
}

void Timer::SetRunning(bool running) {
  playfirst = running && !stopped_;
}

void Timer::stop() {
  stopped_ = true;
  playfirst = false;
  host::Prefs().SetInt(keys::Min, min);
  host::Prefs().SetInt(keys::Sec, Seconds);
  if (auto* screen = menus::GoToMainMenu::instance.get()) {
    screen->ShowTime();
  } else {
    host::Log("Timer.stop: no level-end screen to show the time");
  }
}

}  // namespace actors
