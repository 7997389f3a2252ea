#pragma once

#include "HalfBandOversampler.h"
#include <algorithm>
#include <array>
#include <vector>

namespace quaventa
{
/** A nonlinear part of the chain run at an oversampling factor of 1, 2 or 4. Oversampled, the
    part is delayed by latencySamples; at 1 it runs in place, undelayed unless aligned, when it is
    delayed as much, so that the chain's latency stays put while a factor fades in or out.
    A change of factor fades from the old factor's output to the new one's: the new one starts
    from cleared filters and runs unheard until they hold the signal, then takes over along a
    ramp. */
class OversampledSection
{
public:
    static constexpr int maxChannels = 2;
    static constexpr int latencySamples = HalfBandOversampler::latencySamples;

    /** Allocates every factor's filters and buffers, then resets at factor 1, not aligned. */
    void prepare (double sampleRate, int maximumBlockSize);

    /** Clears every history and ends any fade; the factor and the alignment stay. */
    void reset() noexcept;

    /** Takes a factor at once, with no fade: for a fresh start. */
    void jumpTo (int factor) noexcept;

    /** Starts a fade to the factor if it is not the current one and no fade is under way; true if
        one started. A factor asked for during a fade is taken once it ends. */
    bool fadeTo (int factor) noexcept;

    int getFactor() const noexcept { return factor; }
    bool isFading() const noexcept { return fadeFrom != 0; }

    /** While aligned, factor 1 is delayed by latencySamples, like the oversampled factors. */
    void setAligned (bool shouldAlign) noexcept { aligned = shouldAlign; }

    /** Processes the channels in place through processAt (signal, numChannels, numSamples, factor),
        which is handed the signal at the rate of the factor. */
    template <typename ProcessAt>
    void process (float* const* channels, int numChannels, int numSamples, ProcessAt&& processAt) noexcept
    {
        const auto channelCount = std::min (numChannels, maxChannels);

        if (fadeFrom == 0)
        {
            runFactor (factor, channels, channelCount, numSamples, processAt);
        }
        else
        {
            for (int c = 0; c < channelCount; ++c)
                std::copy (channels[c], channels[c] + numSamples, fading[static_cast<size_t> (c)].data());

            runFactor (fadeFrom, fadingChannels.data(), channelCount, numSamples, processAt);
            runFactor (factor, channels, channelCount, numSamples, processAt);
            crossfade (channels, channelCount, numSamples);
        }
    }

private:
    template <typename ProcessAt>
    void runFactor (int runFactor, float* const* signal, int numChannels, int numSamples, ProcessAt& processAt) noexcept
    {
        if (runFactor == 1)
        {
            processAt (signal, numChannels, numSamples, 1);
            delayForAlignment (signal, numChannels, numSamples);
            return;
        }

        auto& oversampler = oversamplerFor (runFactor);
        auto* const* oversampled = oversampler.upsample (signal, numChannels, numSamples);
        processAt (oversampled, numChannels, numSamples * runFactor, runFactor);
        oversampler.downsample (signal, numChannels, numSamples);
    }

    HalfBandOversampler& oversamplerFor (int runFactor) noexcept { return runFactor == 4 ? fourTimes : twice; }
    void delayForAlignment (float* const* signal, int numChannels, int numSamples) noexcept;
    void crossfade (float* const* channels, int numChannels, int numSamples) noexcept;

    int factor = 1;
    int fadeFrom = 0;
    bool aligned = false;
    int warmUpSamples = 0;
    int rampSamples = 1;
    int fadePosition = 0;

    HalfBandOversampler twice;
    HalfBandOversampler fourTimes;
    std::array<std::vector<float>, maxChannels> alignment;
    std::array<std::vector<float>, maxChannels> fading;
    std::array<float*, maxChannels> fadingChannels {};
};
} // namespace quaventa
