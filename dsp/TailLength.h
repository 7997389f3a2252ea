#pragma once

#include "SoundEngine.h"

namespace quaventa
{
/** How long the engine can still sound, in seconds, once its input has gone silent: the stutter's
    replays of its last slices, the filter's ring and the delay's echoes until they are 120 dB below
    full scale, added up since the stages run in series. Infinite when the stutter can hold a slice
    for ever (a speed that reaches 0) or when the sum exceeds half an hour. Note values are measured
    at the tempo given. */
double tailLengthSeconds (const EngineSettings&, float bpm = 120.0f) noexcept;
} // namespace quaventa
