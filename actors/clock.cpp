#include "actors/clock.h"

#include <cmath>

#include "actors/career_link.h"
#include "actors/peers.h"
#include "actors/stopwatch.h"
#include "foundation/prefs_keys.h"
#include "host/log.h"
#include "host/prefs.h"
#include "host/time.h"

namespace actors {

namespace {
// The parking mode's manager and rank tracker, met only by name.
constexpr std::string_view kParkingManager = "ParkingGamePlay";
constexpr std::string_view kParkingRank = "parkingRanks";
constexpr std::string_view kParkingFail = "FailAnalyticsP";
// The modes in which nothing fails a level, met only by name.
constexpr std::string_view kHalloweenManager = "GamePlayManager_H";
constexpr std::string_view kFreeDriveManager = "FreeGamePlayManager";
}  // namespace

void clock::Bind(host::Binder<clock>& b) {
  b.Instance("_instance", &_instance);
  b.Field("timersec", &clock::timersec);
  b.Field("timermin", &clock::timermin);
  b.Field("Totalmin", &clock::Totalmin);
  b.Field("totalsec", &clock::totalsec);
  b.Field("TimeOver", &clock::TimeOver);
  b.Field("Level_No", &clock::Level_No);
  b.Field("playfirst", &clock::playfirst);
  b.Op("gameover", &clock::gameover);
}

void clock::Start() {
  _instance = this;
  if (timersec) peers::ShowNumber(*timersec, static_cast<double>(totalsec));
  ShowMinutes();
  Level_No = host::Prefs().GetInt(keys::Level_Number, 0);
}

void clock::OnDestroy() {
  if (_instance.get() == this) _instance = nullptr;
}

void clock::ShowSeconds() {
  if (timersec) peers::ShowNumber(*timersec, static_cast<long long>(Seconds));
}

void clock::ShowMinutes() {
  if (timermin) peers::ShowNumber(*timermin, static_cast<long long>(Totalmin));
}

void clock::ShowMinutesZero() {
  if (timermin) timermin->SetText("0");
}

void clock::Update() {
  if (!playfirst) return;
  totalsec -= host::Time::deltaTime();
  Seconds = static_cast<int>(std::trunc(totalsec));
  ShowSeconds();
  if (Seconds != 0) return;

  // Less than a second left: the next minute starts again at 59.
  totalsec = 59;
  Seconds = 59;
  Totalmin -= 1;
  ShowMinutes();
  if (Totalmin >= 0) return;

  // Time is up. A parking level fails on its own panel; of the career levels only one has a
  // time limit, and the others simply count on below zero. The career time-out is not taken in
  // a parking scene: "Level_Number" there is the career's level, not the one being played.
  if (peers::Instance(kParkingManager)) {
    ShowMinutesZero();
    LevelOver();
    TimeOver.checked()->SetActive(true);
    peers::CallInstance(kParkingRank, kParkingFail);
    return;
  }
  // The seasonal mode and free drive fail nothing: a countdown there stops at zero. Nor is the
  // career time-out theirs to take.
  if (peers::Instance(kHalloweenManager) || peers::Instance(kFreeDriveManager)) {
    ShowMinutesZero();
    LevelOver();
    return;
  }
  if (Level_No == kTimedCareerLevel) {
    ShowMinutesZero();
    gameover();
  }
}

void clock::LevelOver() {
  over_ = true;
  playfirst = false;
}

void clock::SetRunning(bool running) {
  playfirst = running && !over_;
}

void clock::gameover() {
  TimeOver.checked()->SetActive(true);
  LevelOver();
  host::Log("TIMEOVER");
  career_link::ReportCareerFailure();
}

void SetLevelClocksRunning(bool running) {
  if (clock* countdown = clock::_instance.get()) countdown->SetRunning(running);
  if (Timer* stopwatch = Timer::instance.get()) stopwatch->SetRunning(running);
}

}  // namespace actors
