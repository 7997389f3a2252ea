#include "DelayLine.h"

#include "FastTanh.h"
#include "NoteLengths.h"
#include <algorithm>
#include <cmath>

namespace quaventa
{
DelayLine::DelayLine (float startTimeMs) noexcept
    : currentTimeMs (startTimeMs)
    , targetTimeMs (startTimeMs)
{
}

void DelayLine::prepare (double newSampleRate, int)
{
    // The rate as a float, as the delay's sound was made with it.
    sampleRate = static_cast<float> (newSampleRate);
    classicCapacity = static_cast<int> (2.0 * sampleRate);
    // Room for the longest reach and the neighbour its interpolation reads.
    capacity = static_cast<int> (2.0 * longestNoteMs * 0.001 * sampleRate) + 2;
    buffer.assign (static_cast<size_t> (capacity) * maxChannels, 0.0f);
    // The clipper's oversampling filters take a sample at a time.
    clipperTwice.prepare (2, 1);
    clipperFourTimes.prepare (4, 1);
    reset();
}

void DelayLine::setOversampling (int factor) noexcept
{
    if (factor == oversampling)
        return;

    oversampling = factor;

    if (factor > 1)
    {
        auto& clipper = factor == 4 ? clipperFourTimes : clipperTwice;
        clipper.reset();
        // Until both of its filters hold the signal, its output is not yet the clipped signal.
        warmUpRemaining = 2 * HalfBandOversampler::latencySamples;
    }
}

void DelayLine::reset() noexcept
{
    currentTimeMs = targetTimeMs;
    std::fill (buffer.begin(), buffer.end(), 0.0f);
    writeIndex = 0;
    classicWriteIndex = 0;
    clipperTwice.reset();
    clipperFourTimes.reset();
    warmUpRemaining = oversampling > 1 ? 2 * HalfBandOversampler::latencySamples : 0;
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

    if (settings.longReach)
    {
        if (numChannels == 1)
            dispatchOversampling<1, true> (channels, settings, mix, lfo, numSamples);
        else
            dispatchOversampling<2, true> (channels, settings, mix, lfo, numSamples);
    }
    else
    {
        if (numChannels == 1)
            dispatchOversampling<1, false> (channels, settings, mix, lfo, numSamples);
        else
            dispatchOversampling<2, false> (channels, settings, mix, lfo, numSamples);
    }
}

template <int channelCount, bool longReach>
void DelayLine::dispatchOversampling (float* const* channels, const DelaySettings& settings,
                                      const float* mix, const float* lfo, int numSamples) noexcept
{
    if (oversampling > 1)
        processChannels<channelCount, longReach, true> (channels, settings, mix, lfo, numSamples);
    else
        processChannels<channelCount, longReach, false> (channels, settings, mix, lfo, numSamples);
}

template <int channelCount>
void DelayLine::clipOversampled (const float* fedBack, int writeAt) noexcept
{
    auto& clipper = oversampling == 4 ? clipperFourTimes : clipperTwice;
    const float* input[] = { fedBack, fedBack + (channelCount - 1) };
    auto* const* raised = clipper.upsample (input, channelCount, 1);

    for (int k = 0; k < oversampling; ++k)
        storeLanes (fastTanh (lanesOf (raised[0][k], raised[channelCount - 1][k])), raised[0][k], raised[channelCount - 1][k]);

    float clipped[maxChannels] {};
    float* output[] = { clipped, clipped + 1 };
    clipper.downsample (output, channelCount, 1);

    if (warmUpRemaining > 0)
    {
        --warmUpRemaining;
        return;
    }

    // The sample the filters' delay ago takes its oversampled clipping.
    auto slot = writeAt - HalfBandOversampler::latencySamples;
    auto* written = buffer.data() + (slot < 0 ? slot + capacity : slot) * maxChannels;

    for (int c = 0; c < channelCount; ++c)
        written[c] = clipped[c];
}

DelayLine::ReadPoint DelayLine::classicReadPoint (int writeAt, int classicWriteAt, float delaySamples) const noexcept
{
    auto readPosition = static_cast<float> (classicWriteAt) - delaySamples;

    while (readPosition < 0.0f)
        readPosition += static_cast<float> (classicCapacity);

    // The position is never negative here, so truncation is the floor; rounding can land it on
    // the capacity itself, which is the buffer's start.
    const auto whole = static_cast<int> (readPosition);
    const auto fraction = readPosition - static_cast<float> (whole);
    const auto classicIndex = whole >= classicCapacity ? whole - classicCapacity : whole;

    // The same age in the whole buffer: 1 to two seconds, where 0 is the slot about to be written.
    auto age = classicWriteAt - classicIndex;

    if (age <= 0)
        age += classicCapacity;

    const auto index = writeAt - age;
    return { index < 0 ? index + capacity : index, fraction };
}

DelayLine::ReadPoint DelayLine::longReadPoint (int writeAt, double delaySamples) const noexcept
{
    auto readPosition = static_cast<double> (writeAt) - delaySamples;

    if (readPosition < 0.0)
        readPosition += static_cast<double> (capacity);

    const auto whole = static_cast<int> (readPosition);
    return { whole >= capacity ? whole - capacity : whole, static_cast<float> (readPosition - static_cast<double> (whole)) };
}

template <int channelCount, bool longReach, bool oversampled>
void DelayLine::processChannels (float* const* channels, const DelaySettings& settings,
                                 const float* mix, const float* lfo, int numSamples) noexcept
{
    targetTimeMs = settings.timeMs;
    const auto longest = longReach ? static_cast<double> (capacity - 2) : 2.0 * sampleRate;
    const auto loopGain = settings.feedback * static_cast<float> (loopGainCeiling);
    auto* frames = buffer.data();
    // The glide and the write positions in locals: the channels' stores cannot overwrite them, so
    // they stay in registers.
    auto glidingTimeMs = currentTimeMs;
    auto writeAt = writeIndex;
    auto classicWriteAt = classicWriteIndex;
    const auto target = targetTimeMs;

    for (int k = 0; k < numSamples; ++k)
    {
        const auto timeMs = glidingTimeMs;
        glidingTimeMs = target + coefficient * (glidingTimeMs - target);
        ReadPoint read;

        if constexpr (longReach)
        {
            // In double: a float position so far back would step in sixteenths of a sample.
            auto delaySamples = timeMs * 0.001 * sampleRate;
            delaySamples = settings.timeModDepth * std::clamp (lfo[k], -1.0f, 1.0f) * delaySamples + delaySamples;
            read = longReadPoint (writeAt, std::clamp (delaySamples, 1.0, longest));
        }
        else
        {
            auto delaySamples = static_cast<float> (timeMs * 0.001 * sampleRate);
            delaySamples = settings.timeModDepth * std::clamp (lfo[k], -1.0f, 1.0f) * delaySamples + delaySamples;
            read = classicReadPoint (writeAt, classicWriteAt, std::clamp (delaySamples, 1.0f, static_cast<float> (longest)));
        }

        const auto fraction = read.fraction;
        const auto* current = frames + read.index * maxChannels;
        const auto* next = frames + (read.index + 1 < capacity ? read.index + 1 : 0) * maxChannels;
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

        if constexpr (oversampled)
            clipOversampled<channelCount> (fedBack, writeAt);

        for (int c = 0; c < channelCount; ++c)
        {
            const auto sample = channels[c][k];
            channels[c][k] = sample + mix[k] * (delayed[c] - sample);
        }

        if (++writeAt >= capacity)
            writeAt = 0;

        if (++classicWriteAt >= classicCapacity)
            classicWriteAt = 0;
    }

    currentTimeMs = glidingTimeMs;
    writeIndex = writeAt;
    classicWriteIndex = classicWriteAt;
}
} // namespace quaventa
