#include "DelayLine.h"

#include "FastTanh.h"
#include <algorithm>
#include <cmath>

namespace quaventa
{
void DelayLine::prepare (double newSampleRate, int)
{
    // The rate as a float, as the delay's sound was made with it.
    sampleRate = static_cast<float> (newSampleRate);
    capacity = static_cast<int> (2.0 * sampleRate);
    buffer.assign (static_cast<size_t> (capacity) * maxChannels, 0.0f);
    reset();
}

void DelayLine::reset() noexcept
{
    currentTimeMs = targetTimeMs;
    std::fill (buffer.begin(), buffer.end(), 0.0f);
    writeIndex = 0;
}

float DelayLine::process (float sample, const DelaySettings& settings, float lfo) noexcept
{
    float* channels[] = { &sample };
    processBlock (channels, 1, settings, &settings.mix, &lfo, 1);
    return sample;
}

void DelayLine::processBlock (float* const* channels, int numChannels, const DelaySettings& settings,
                              const float* mix, const float* lfo, int numSamples) noexcept
{
    if (capacity == 0 || numChannels <= 0)
        return;

    if (numChannels == 1)
        processChannels<1> (channels, settings, mix, lfo, numSamples);
    else
        processChannels<2> (channels, settings, mix, lfo, numSamples);
}

template <int channelCount>
void DelayLine::processChannels (float* const* channels, const DelaySettings& settings,
                                 const float* mix, const float* lfo, int numSamples) noexcept
{
    targetTimeMs = settings.timeMs;
    const auto longest = static_cast<float> (2.0 * sampleRate);
    const auto loopGain = settings.feedback * static_cast<float> (loopGainCeiling);
    auto* frames = buffer.data();
    // The glide and the write position in locals: the channels' stores cannot overwrite them, so
    // they stay in registers.
    auto glidingTimeMs = currentTimeMs;
    auto writeAt = writeIndex;
    const auto target = targetTimeMs;

    for (int k = 0; k < numSamples; ++k)
    {
        const auto timeMs = glidingTimeMs;
        glidingTimeMs = target + coefficient * (glidingTimeMs - target);

        auto delaySamples = static_cast<float> (timeMs * 0.001 * sampleRate);
        delaySamples = settings.timeModDepth * std::clamp (lfo[k], -1.0f, 1.0f) * delaySamples + delaySamples;
        delaySamples = std::clamp (delaySamples, 1.0f, longest);

        auto readPosition = static_cast<float> (writeAt) - delaySamples;

        while (readPosition < 0.0f)
            readPosition += static_cast<float> (capacity);

        // The position is never negative here, so truncation is the floor; rounding can land it on
        // the capacity itself, which is the buffer's start.
        const auto whole = static_cast<int> (readPosition);
        const auto fraction = readPosition - static_cast<float> (whole);
        const auto index = whole >= capacity ? whole - capacity : whole;
        const auto* current = frames + index * maxChannels;
        const auto* next = frames + (index + 1 < capacity ? index + 1 : 0) * maxChannels;
        auto* written = frames + writeAt * maxChannels;
        float delayed[maxChannels] {}, fedBack[maxChannels] {};

        for (int c = 0; c < channelCount; ++c)
        {
            delayed[c] = current[c] + (next[c] - current[c]) * fraction;
            // A non-finite input must not poison the loop; it is heard dry but never stored.
            const auto sample = channels[c][k];
            fedBack[c] = (std::isfinite (sample) ? sample : 0.0f) + loopGain * delayed[c];
        }

        if constexpr (channelCount == 2)
            storeLanes (fastTanh (lanesOf (fedBack[0], fedBack[1])), written[0], written[1]);
        else
            written[0] = fastTanh (fedBack[0]);

        for (int c = 0; c < channelCount; ++c)
        {
            const auto sample = channels[c][k];
            channels[c][k] = sample + mix[k] * (delayed[c] - sample);
        }

        if (++writeAt >= capacity)
            writeAt = 0;
    }

    currentTimeMs = glidingTimeMs;
    writeIndex = writeAt;
}
} // namespace quaventa
