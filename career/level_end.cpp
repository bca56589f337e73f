// The career level's end: completion pays and unlocks, a hit on the "transport" volume fails.
#include "career/level_end.h"

#include <string>

#include "actors/clock.h"
#include "actors/stopwatch.h"
#include "career/game_play_manager.h"
#include "career/rank.h"
#include "career/stop_scenes_internal.h"
#include "career/trigger_enter.h"
#include "foundation/prefs_keys.h"
#include "foundation/progress.h"
#include "host/log.h"
#include "host/prefs.h"

namespace career {

// Completion has no guard against a second call in the same level: each call pays again and
// shows the panel again, while the unlock happens once, since the second call finds the unlock
// key already moved on. The panel steps only log a missing object, so that a scene without one
// still pays and unlocks.
void TriggerEnter::CompLevel() {
  // The stopwatch stores the time and the level-end screen pays the time reward.
  if (actors::Timer* watch = actors::Timer::instance.get())
    watch->stop();
  else
    host::Log("CompLevel: no stopwatch in the level");
  if (actors::clock* countdown = actors::clock::_instance.get()) countdown->LevelOver();

  GamePlayManager* m = GamePlayManager::Instance.get();
  if (m && m->comp)
    m->comp->SetActive(true);
  else
    host::Log("CompLevel: no level-complete object to show");
  Drag(level_end::kCompletionDrag);
  if (m && m->coinText)
    m->coinText->SetText(level_end::kCompletionCoinsText);
  else
    host::Log("CompLevel: no reward text");

  host::PrefsStore& prefs = host::Prefs();
  coinAmount = progress::AddCoins(prefs, level_end::kCompletionCoins);
  progress::UnlockAfterCompletion(prefs, progress::CareerKeys());

  std::string time =
      std::to_string(prefs.GetInt(keys::Min, 0)) + ":" + std::to_string(prefs.GetInt(keys::Sec, 0));
  host::Log("CompLevel: level time " + time);
  if (Rank* rank = Rank::instance.get()) rank->CompAnalytics(time);
}

void TriggerEnter::TrafficFailure() {
  internal::SetShown(internal::Career().Fail, true);
  Hold(host::Constraints::FreezePosition);
  if (Rank* rank = Rank::instance.get()) rank->FailAnalytics();
}

}  // namespace career
