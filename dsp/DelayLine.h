#pragma once

#include <vector>

namespace quaventa
{
/** Settings shared by both channels' delay lines. */
struct DelaySettings
{
    float timeMs = 70.0f;
    float feedback = 0.4f;
    float mix = 0.5f;
    float timeModDepth = 0.0f;
};

/** Feedback delay of up to two seconds with a soft clipper in its loop and a gliding time.
    Both channels share the settings and the time modulation, so one read position serves the
    lines of both; they run in lockstep. */
class DelayLine
{
public:
    static constexpr int maxChannels = 2;

    /** The loop's gain at full feedback: below 1, so echoes always die away. */
    static constexpr double loopGainCeiling = 0.96;

    /** Allocates two seconds of each line, then resets. Blocks of any length are processed, so
        the block size is not needed. */
    void prepare (double sampleRate, int maximumBlockSize);

    /** Silences the lines and lets the time jump to its target; allocates nothing. */
    void reset() noexcept;

    /** One sample of the first channel; lfo is the time modulation value in [-1, 1]. */
    float process (float sample, const DelaySettings& settings, float lfo) noexcept;

    /** One or two channels in place, with a mix and a time modulation value in [-1, 1] for each
        sample; the mix of the settings is not used. */
    void processBlock (float* const* channels, int numChannels, const DelaySettings& settings,
                       const float* mix, const float* lfo, int numSamples) noexcept;

    float getCurrentTimeMs() const noexcept { return currentTimeMs; }

private:
    template <int channelCount>
    void processChannels (float* const* channels, const DelaySettings& settings,
                          const float* mix, const float* lfo, int numSamples) noexcept;

    double sampleRate = 44100.0;
    int capacity = 0;
    // The channels interleaved, so one position reads both.
    std::vector<float> buffer;
    int writeIndex = 0;
    float coefficient = 0.999f;
    float currentTimeMs = 70.0f;
    float targetTimeMs = 70.0f;
};
} // namespace quaventa
