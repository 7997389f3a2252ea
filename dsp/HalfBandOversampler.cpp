#include "HalfBandOversampler.h"

#include <algorithm>
#include <cmath>

namespace quaventa
{
namespace
{
    constexpr double pi = 3.141592653589793;

    // A Kaiser window of this shape holds the stop band about 100 dB down.
    constexpr double kaiserBeta = 10.0;

    double besselI0 (double x)
    {
        double sum = 1.0, term = 1.0;

        for (int k = 1; k < 50; ++k)
        {
            term *= (x / (2.0 * k)) * (x / (2.0 * k));
            sum += term;
        }

        return sum;
    }

    /** The odd branch, from the centre outwards: the windowed sinc at offsets 1, 3, 5 ... scaled
        so that the whole filter passes DC at unit gain. */
    std::vector<double> oddBranch (int halfTaps)
    {
        std::vector<double> taps (static_cast<size_t> (halfTaps));
        const auto halfWidth = 2.0 * halfTaps;
        double sum = 0.0;

        for (int q = 0; q < halfTaps; ++q)
        {
            const auto offset = 2.0 * q + 1.0;
            const auto ratio = offset / halfWidth;
            const auto window = besselI0 (kaiserBeta * std::sqrt (1.0 - ratio * ratio)) / besselI0 (kaiserBeta);
            taps[static_cast<size_t> (q)] = std::sin (pi * offset / 2.0) / (pi * offset) * window;
            sum += taps[static_cast<size_t> (q)];
        }

        for (auto& tap : taps)
            tap *= 0.25 / sum;

        return taps;
    }
} // namespace

std::vector<double> HalfBandOversampler::stageTaps (int halfTaps)
{
    const auto branch = oddBranch (halfTaps);
    const auto centre = 2 * halfTaps - 1;
    std::vector<double> taps (static_cast<size_t> (2 * centre + 1), 0.0);
    taps[static_cast<size_t> (centre)] = 0.5;

    for (int q = 0; q < halfTaps; ++q)
    {
        taps[static_cast<size_t> (centre - 2 * q - 1)] = branch[static_cast<size_t> (q)];
        taps[static_cast<size_t> (centre + 2 * q + 1)] = branch[static_cast<size_t> (q)];
    }

    return taps;
}

void HalfBandOversampler::Stage::prepare (int newHalfTaps, int delayAtHighRate, int maximumInputSamples)
{
    halfTaps = newHalfTaps;
    const auto taps = oddBranch (halfTaps);
    branch.assign (taps.begin(), taps.end());
    upHistory = 2 * halfTaps - 1;
    // A delay at the high rate is more history kept: the indices stay those of no delay.
    downHistory = 4 * halfTaps - 2 + delayAtHighRate;

    for (auto& buffer : upBuffers)
        buffer.assign (static_cast<size_t> (upHistory + maximumInputSamples), 0.0f);

    for (auto& buffer : downBuffers)
        buffer.assign (static_cast<size_t> (downHistory + 2 * maximumInputSamples), 0.0f);
}

void HalfBandOversampler::Stage::reset() noexcept
{
    for (auto* buffers : { &upBuffers, &downBuffers })
        for (auto& buffer : *buffers)
            std::fill (buffer.begin(), buffer.end(), 0.0f);
}

void HalfBandOversampler::Stage::up (int channel, const float* input, float* output, int numSamples) noexcept
{
    auto* x = upBuffers[static_cast<size_t> (channel)].data();
    std::copy (input, input + numSamples, x + upHistory);
    const auto* a = branch.data();

    // x[m + halfTaps] is the input halfTaps - 1 samples back from m, the centre of the odd outputs;
    // the even outputs lie half a sample before it.
    for (int m = 0; m < numSamples; ++m)
    {
        const auto* centre = x + m + halfTaps;
        float sum = 0.0f;

        for (int q = 0; q < halfTaps; ++q)
            sum += a[q] * (centre[q] + centre[-1 - q]);

        output[2 * m] = 2.0f * sum;
        output[2 * m + 1] = centre[0];
    }

    std::copy (x + numSamples, x + numSamples + upHistory, x);
}

void HalfBandOversampler::Stage::down (int channel, const float* input, float* output, int numSamples) noexcept
{
    auto* z = downBuffers[static_cast<size_t> (channel)].data();
    std::copy (input, input + 2 * numSamples, z + downHistory);
    const auto* a = branch.data();
    for (int m = 0; m < numSamples; ++m)
    {
        // Indexed from the history's start, as if it held no delay: its extra length is the delay.
        const auto* centre = z + 2 * m + 2 * halfTaps - 1;
        float sum = 0.0f;

        for (int q = 0; q < halfTaps; ++q)
            sum += a[q] * (centre[2 * q + 1] + centre[-2 * q - 1]);

        output[m] = sum + 0.5f * centre[0];
    }

    std::copy (z + 2 * numSamples, z + 2 * numSamples + downHistory, z);
}

void HalfBandOversampler::prepare (int newFactor, int maximumBlockSize)
{
    factor = newFactor == 4 ? 4 : 2;
    const auto blockSize = std::max (maximumBlockSize, 1);
    // Both factors arrive after the same time: 4x waits half a base sample at 2x to land on a
    // whole one, 2x waits as long as the second stage takes.
    const auto firstStageDelay = factor == 4 ? 1 : 2 * secondStageHalfTaps;
    first.prepare (firstStageHalfTaps, firstStageDelay, blockSize);
    second.prepare (secondStageHalfTaps, 0, 2 * blockSize);

    for (auto& buffer : twice)
        buffer.assign (static_cast<size_t> (2 * blockSize), 0.0f);

    for (auto& buffer : fourTimes)
        buffer.assign (factor == 4 ? static_cast<size_t> (4 * blockSize) : 0, 0.0f);

    for (size_t c = 0; c < maxChannels; ++c)
        oversampled[c] = factor == 4 ? fourTimes[c].data() : twice[c].data();
}

void HalfBandOversampler::reset() noexcept
{
    first.reset();
    second.reset();
}

float* const* HalfBandOversampler::upsample (const float* const* input, int numChannels, int numSamples) noexcept
{
    for (int c = 0; c < std::min (numChannels, maxChannels); ++c)
    {
        auto* doubled = twice[static_cast<size_t> (c)].data();
        first.up (c, input[c], doubled, numSamples);

        if (factor == 4)
            second.up (c, doubled, fourTimes[static_cast<size_t> (c)].data(), 2 * numSamples);
    }

    return oversampled.data();
}

void HalfBandOversampler::downsample (float* const* output, int numChannels, int numSamples) noexcept
{
    for (int c = 0; c < std::min (numChannels, maxChannels); ++c)
    {
        auto* doubled = twice[static_cast<size_t> (c)].data();

        if (factor == 4)
            second.down (c, fourTimes[static_cast<size_t> (c)].data(), doubled, 2 * numSamples);

        first.down (c, doubled, output[c], numSamples);
    }
}
} // namespace quaventa
