/*
 * Changes the oversampling factor by fading instead of switching. fadeTo() records the old factor,
 * after which process() runs both factors on each block and crossfade() mixes them until the old
 * one is dropped. prepare() must come first, and no block may be longer than the size given to it.
 */
#include "OversampledSection.h"

#include <cmath>

namespace quaventa
{
namespace
{
    constexpr double rampSeconds = 0.005;
} // namespace

void OversampledSection::prepare (double sampleRate, int maximumBlockSize)
{
    const auto blockSize = std::max (maximumBlockSize, 1);
    twice.prepare (2, blockSize);
    fourTimes.prepare (4, blockSize);

    for (size_t c = 0; c < maxChannels; ++c)
    {
        alignment[c].assign (static_cast<size_t> (latencySamples + blockSize), 0.0f);
        fading[c].assign (static_cast<size_t> (blockSize), 0.0f);
        fadingChannels[c] = fading[c].data();
    }

    // A new factor's filters are ready once a signal has passed through both of them.
    warmUpSamples = 2 * latencySamples;
    // At least 1, since crossfade() divides by it; 48 kHz gives 240 samples.
    rampSamples = std::max (1, static_cast<int> (std::lround (rampSeconds * sampleRate)));
    factor = 1;
    aligned = false;
    reset();
}

void OversampledSection::reset() noexcept
{
    twice.reset();
    fourTimes.reset();

    for (auto& buffer : alignment)
        std::fill (buffer.begin(), buffer.end(), 0.0f);

    fadeFrom = 0;
    fadePosition = 0;
}

void OversampledSection::jumpTo (int newFactor) noexcept
{
    factor = newFactor;
    reset();
}

bool OversampledSection::fadeTo (int newFactor) noexcept
{
    if (newFactor == factor || isFading())
        return false;

    // Factor 1 has no filters, and oversamplerFor (1) would return twice, which may still be
    // rendering the old output.
    if (newFactor > 1)
        oversamplerFor (newFactor).reset();

    fadeFrom = factor;
    factor = newFactor;
    fadePosition = 0;
    return true;
}

void OversampledSection::delayForAlignment (float* const* signal, int numChannels, int numSamples) noexcept
{
    // Always fed, so that an alignment that starts has the signal that came before.
    for (int c = 0; c < numChannels; ++c)
    {
        auto& delayed = alignment[static_cast<size_t> (c)];
        // The first latencySamples entries hold the end of the previous block, so the new one goes
        // in behind them.
        std::copy (signal[c], signal[c] + numSamples, delayed.begin() + latencySamples);

        if (aligned)
            std::copy (delayed.begin(), delayed.begin() + numSamples, signal[c]);

        std::copy (delayed.begin() + numSamples, delayed.begin() + numSamples + latencySamples, delayed.begin());
    }
}

void OversampledSection::crossfade (float* const* channels, int numChannels, int numSamples) noexcept
{
    for (int k = 0; k < numSamples; ++k)
    {
        // With a 240-sample ramp, the weight stays 0 through the warm-up, then goes from 1/240 to
        // 1.
        const auto ramped = fadePosition + k - warmUpSamples + 1;
        const auto weight = static_cast<float> (std::clamp (ramped, 0, rampSamples)) / static_cast<float> (rampSamples);

        for (int c = 0; c < numChannels; ++c)
        {
            const auto old = fading[static_cast<size_t> (c)][static_cast<size_t> (k)];
            channels[c][k] = old + weight * (channels[c][k] - old);
        }
    }

    fadePosition += numSamples;

    // The last sample mixed had weight 1, so dropping the old factor here causes no step.
    if (fadePosition >= warmUpSamples + rampSamples)
        fadeFrom = 0;
}
} // namespace quaventa
