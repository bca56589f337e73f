// Game time. The frame's step and game time are scaled by the global time scale; the real step
// is not. A time-scale change made during a frame applies from the next frame.
#pragma once

#include <cstdint>

namespace host::Time {

double time();           // scaled game time since launch, seconds
float deltaTime();       // this frame's scaled step
double realDeltaTime();  // this frame's real step
float timeScale();
void SetTimeScale(float scale);
std::int64_t frameCount();
// Seconds of real time since launch (the sum of real steps).
double realtimeSinceStartup();

}  // namespace host::Time
