// The stopwatch: counts up the time the player takes for a level. Stopping it stores the minutes
// and seconds for the level-end screen, which shows them and pays the time reward. A stopwatch
// minute is 59 s long: the seconds read 0 to 58.
#pragma once

#include <string_view>

#include "host/behaviour.h"
#include "host/ref.h"

namespace actors {

class Timer : public host::BehaviourOf<Timer> {
 public:
  static constexpr std::string_view kClassName = "Timer";
  static void Bind(host::Binder<Timer>& b);

  // Set when the object starts.
  static inline host::Ref<Timer> instance;

  int min = 0;             // whole minutes taken
  float sec = 0;           // seconds taken in the current minute
  bool playfirst = false;  // run flag

  void Start() override;
  void Update() override;
  void OnDestroy() override;

  // Halts for good, stores "Min" and "Sec", and hands over to the level-end screen.
  void stop();
  // Runs or halts the stopwatch (driving starts, pause, resume); once stopped it stays halted.
  void SetRunning(bool running);

  int seconds() const { return Seconds; }

 private:
  int Seconds = 0;
  bool stopped_ = false;
};

}  // namespace actors
