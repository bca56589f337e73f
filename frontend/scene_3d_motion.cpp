/*
 * Turns an object's successive positions into distance rolled and walked: each call to Follow adds
 * the displacement since the last one, and an occasional sweep drops tracks unseen for over
 * kForgetSeconds.
 */
#include "frontend/scene_3d_motion.h"

#include <cmath>

namespace frontend::view3d {

const Motion::Track& Motion::Follow(const host::GameObject& o, double time) {
  if (time < lastSweep_ || time - lastSweep_ > kForgetSeconds) {
    // Time went back (a new run) or on a while: drop what was not seen lately.
    for (auto it = tracks_.begin(); it != tracks_.end();)
      it = (time < it->second.seenAt || time - it->second.seenAt > kForgetSeconds)
               ? tracks_.erase(it)
               : std::next(it);
    lastSweep_ = time;
  }
  const host::Vec3 now = o.transform().position();
  auto [it, fresh] = tracks_.try_emplace(o.id());
  Track& t = it->second;
  if (fresh) {
    t.at = now;
    t.seenAt = time;
    return t;
  }
  const double step = time - t.seenAt;
  // A second call at the same moment changes nothing, which also keeps the speed below from
  // dividing by zero.
  if (step <= 0) return t;
  const host::Vec3 moved = now - t.at;
  const float over = std::sqrt(moved.x * moved.x + moved.z * moved.z);
  t.at = now;
  t.seenAt = time;
  // The new position is already stored, so a jump adds nothing to later steps.
  if (over > kLongestStep) {
    t.moving = false;
    return t;
  }
  const host::Vec3 ahead = o.transform().forward();
  t.rolled += moved.x * ahead.x + moved.y * ahead.y + moved.z * ahead.z;
  t.walked += over;
  t.moving = over / static_cast<float>(step) > kLeastSpeed;
  return t;
}

}  // namespace frontend::view3d
