#pragma once

#include <vector>

namespace quaventa
{
/** Settings shared by both channels' delay lines for one sample. */
struct DelaySettings
{
    float timeMs = 70.0f;
    float feedback = 0.4f;
    float mix = 0.5f;
    float timeModDepth = 0.0f;
};

/** Feedback delay of up to two seconds with a soft clipper in its loop and a gliding time. */
class DelayLine
{
public:
    void prepare (float sampleRate);

    /** One sample; lfo is the time modulation value in [-1, 1]. */
    float process (float sample, const DelaySettings& settings, float lfo) noexcept;

    float getCurrentTimeMs() const noexcept { return currentTimeMs; }

private:
    double sampleRate = 44100.0;
    std::vector<float> buffer;
    int writeIndex = 0;
    float coefficient = 0.999f;
    float currentTimeMs = 70.0f;
    float targetTimeMs = 70.0f;
};
} // namespace quaventa
