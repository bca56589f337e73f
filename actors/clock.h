// The level clock: counts down the time a level allows and, when it runs out, shows the
// time-over panel and reports the failed level. A countdown minute runs from 59 down to 1 and
// rolls over as soon as less than a second is left, so it lasts 58 s of play.
#pragma once

#include <string_view>

#include "host/behaviour.h"
#include "host/components.h"
#include "host/object.h"
#include "host/ref.h"

namespace actors {

class clock : public host::BehaviourOf<clock> {
 public:
  static constexpr std::string_view kClassName = "clock";
  static void Bind(host::Binder<clock>& b);

  // Set when the object starts.
  static inline host::Ref<clock> _instance;

  // The only career level whose countdown ends it.
  static constexpr int kTimedCareerLevel = 15;

  host::Ref<host::Text> timersec;  // seconds of the countdown (optional)
  host::Ref<host::Text> timermin;  // minutes of the countdown (optional)
  int Totalmin = 4;                // minutes left
  float totalsec = 59;             // seconds left in the current minute
  host::Ref<host::GameObject> TimeOver;
  int Level_No = 0;        // the career level, from "Level_Number"
  bool playfirst = false;  // run flag

  void Start() override;
  void Update() override;
  void OnDestroy() override;

  // Career time-over: the panel, the halt and the failure report.
  void gameover();

  // The level is over (completed or failed): the countdown halts for good.
  void LevelOver();
  // Runs or halts the countdown (driving starts, pause, resume); a level that is over stays
  // halted, so a completed level can no longer time out.
  void SetRunning(bool running);

  int seconds() const { return Seconds; }

 private:
  void ShowSeconds();
  void ShowMinutes();
  void ShowMinutesZero();

  int Seconds = 0;
  bool over_ = false;
};

// Runs or halts the level's countdown and its stopwatch (those the scene has); the clocks of a
// level that is over stay halted. The parking manager's startTimer starts driving through here.
void SetLevelClocksRunning(bool running);

}  // namespace actors
