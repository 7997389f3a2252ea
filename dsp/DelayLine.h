#pragma once

#include "HalfBandOversampler.h"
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
    /** Lets the delay reach beyond two seconds, to the longest note value doubled by modulation;
        without it, delays are held at two seconds as they always were. */
    bool longReach = false;
};

/** Feedback delay of up to two seconds (or sixteen, for note values) with a soft clipper in its
    loop and a gliding time. The clipper can run oversampled, 2x or 4x.
    Both channels share the settings and the time modulation, so one read position serves the
    lines of both; they run in lockstep. */
class DelayLine
{
public:
    static constexpr int maxChannels = 2;

    /** The loop's gain at full feedback: below 1, so echoes always die away. */
    static constexpr double loopGainCeiling = 0.96;

    /** The time starts where the delay's setting starts, so the first block does not glide to it. */
    explicit DelayLine (float startTimeMs) noexcept;

    /** Allocates the longest reach of each line, then resets. Blocks of any length are processed,
        so the block size is not needed. */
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

    /** Runs the loop's clipper at 1, 2 or 4 times the rate. Oversampled, each sample is first
        stored clipped at the base rate, then, once the oversampling filters' delay has passed,
        overwritten with its oversampled clipping: echoes of at least that delay take the
        oversampled one, shorter ones the first. So the loop's timing never changes, and a change
        of factor takes effect without a gap: a new factor's filters first run unheard until they
        hold the signal. */
    void setOversampling (int factor) noexcept;

private:
    struct ReadPoint
    {
        int index = 0;
        float fraction = 0.0f;
    };

    ReadPoint classicReadPoint (int writeAt, int classicWriteAt, float delaySamples) const noexcept;
    ReadPoint longReadPoint (int writeAt, double delaySamples) const noexcept;

    template <int channelCount, bool longReach, bool oversampled>
    void processChannels (float* const* channels, const DelaySettings& settings,
                          const float* mix, const float* lfo, int numSamples) noexcept;

    double sampleRate = 44100.0;
    int capacity = 0;
    // The channels interleaved, so one position reads both.
    std::vector<float> buffer;
    int writeIndex = 0;
    // Two seconds, and a write position that wraps at it: delays within that reach are worked out
    // against it, in the arithmetic the delay's sound was made with, whatever the buffer's size.
    int classicCapacity = 0;
    int classicWriteIndex = 0;
    template <int channelCount, bool longReach>
    void dispatchOversampling (float* const* channels, const DelaySettings& settings,
                               const float* mix, const float* lfo, int numSamples) noexcept;
    template <int channelCount>
    void clipOversampled (const float* fedBack, int writeAt) noexcept;

    float coefficient = 0.999f;
    int oversampling = 1;
    int warmUpRemaining = 0;
    HalfBandOversampler clipperTwice;
    HalfBandOversampler clipperFourTimes;
    float currentTimeMs;
    float targetTimeMs;
};
} // namespace quaventa
