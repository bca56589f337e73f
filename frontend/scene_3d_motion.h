// What the 3D view remembers of the things that move between its frames: where each was when
// last drawn, how far it has gone since it was first seen (forwards less backwards, for wheels
// that roll) and whether it is under way (for figures that walk). Kept by object id, so that a
// thing that goes is forgotten, and updated once for each moment of game time whatever the
// number of walks over the scene at that moment.
#pragma once

#include <cstdint>
#include <unordered_map>

#include "host/object.h"

namespace frontend::view3d {

class Motion {
 public:
  // Slower than this (metres a second) a thing stands still; a jump farther than this in one
  // step is a move of the scene's own (a bus set at its start), not travel.
  static constexpr float kLeastSpeed = 0.15f;
  static constexpr float kLongestStep = 8;
  // A thing not seen for this long is forgotten.
  static constexpr double kForgetSeconds = 5;

  struct Track {
    host::Vec3 at;
    // Along its own forward (less what it backed), for wheels that roll.
    float rolled = 0;
    // Over the ground, any way.
    float walked = 0;
    bool moving = false;
    double seenAt = 0;
  };

  // The track of an object at this time, brought up to date on the first call at each time.
  const Track& Follow(const host::GameObject& o, double time);

 private:
  struct IdHash {
    std::size_t operator()(host::ObjectId id) const {
      return (static_cast<std::size_t>(id.index) << 20) ^ id.generation;
    }
  };
  std::unordered_map<host::ObjectId, Track, IdHash> tracks_;
  double lastSweep_ = 0;
};

}  // namespace frontend::view3d
