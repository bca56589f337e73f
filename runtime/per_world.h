// What a host service keeps for the world being played (the publications of a mode's driving, the
// scroll lists on screen): a world that becomes current starts from nothing, so nothing of an
// earlier world outlives it.
#pragma once

#include "runtime/world.h"

namespace runtime {

// `state` as the current world's (`State` has a `world` member and starts empty), or nullptr when
// no world is current.
template <class State>
State* ForCurrentWorld(State& state) {
  if (!World::current) return nullptr;
  if (state.world != World::current) {
    state = State{};
    state.world = World::current;
  }
  return &state;
}

}  // namespace runtime
