#include "SoundEngine.h"

#include "FastTanh.h"
#include <algorithm>

namespace quaventa
{
SoundEngine::SoundEngine (juce::NormalisableRange<float> range)
    : cutoffRange (std::move (range))
{
}

void SoundEngine::prepare (double newSampleRate, int newMaximumBlockSize)
{
    sampleRate = newSampleRate;
    maximumBlockSize = std::max (newMaximumBlockSize, 1);

    for (auto& stutter : stutters)
        stutter.prepare (static_cast<float> (sampleRate));

    for (auto& filter : filters)
        filter.prepare (sampleRate);

    for (auto& delay : delays)
        delay.prepare (static_cast<float> (sampleRate));

    for (auto& lfo : lfos)
        lfo.prepare (static_cast<float> (sampleRate));

    lfoBuffer.setSize (3, maximumBlockSize);
    lfoBuffer.clear();

    for (auto* smoother : { &delayMixSmoother, &ampSmoother, &dryWetSmoother })
        smoother->prepare (maximumBlockSize);
}

void SoundEngine::setRandomSeed (juce::int64 seed) noexcept
{
    for (size_t n = 0; n < lfos.size(); ++n)
        lfos[n].setRandomSeed (seed + static_cast<juce::int64> (n) + 1);
}

void SoundEngine::process (float* const* channels, int numChannels, int numSamples,
                           const EngineSettings& settings, float bpm) noexcept
{
    applySettings (settings);

    if (maximumBlockSize == 0)
        return;

    for (int offset = 0; offset < numSamples; offset += maximumBlockSize)
        processChunk (channels, numChannels, offset, std::min (maximumBlockSize, numSamples - offset), settings, bpm);
}

void SoundEngine::applySettings (const EngineSettings& settings) noexcept
{
    for (auto& stutter : stutters)
        stutter.setParameters (settings.bufferSizeMs, settings.bufferSpeedRatio, settings.bufferRepeats,
                               settings.bufferSizeModDepth, settings.bufferRepeatsModDepth, settings.bufferSpeedModDepth);

    delaySettings.timeMs = settings.delayTimeMs;
    delaySettings.feedback = settings.delayFeedback;
    delaySettings.timeModDepth = settings.delayTimeModDepth;

    delayMixSmoother.setTarget (settings.delayMix);
    ampSmoother.setTarget (settings.ampDb);
    dryWetSmoother.setTarget (settings.dryWet);
}

float SoundEngine::modulatedCutoff (float knobPosition, float lfo, float depth) const noexcept
{
    // Modulation is proportional in the knob's skewed domain, so it never leaves the range.
    const auto offset = juce::jlimit (-1.0f, 1.0f, lfo) * depth * knobPosition;
    return cutoffRange.convertFrom0to1 (juce::jlimit (0.0f, 1.0f, offset + knobPosition));
}

void SoundEngine::processChunk (float* const* channels, int numChannels, int offset, int numSamples,
                                const EngineSettings& settings, float bpm) noexcept
{
    delayMixSmoother.fill (numSamples);
    ampSmoother.fill (numSamples);
    dryWetSmoother.fill (numSamples);

    for (int n = 0; n < 3; ++n)
        lfos[static_cast<size_t> (n)].renderBlock (settings.lfos[static_cast<size_t> (n)], bpm,
                                                   lfoBuffer.getWritePointer (n), numSamples);

    const auto* bufferLfo = lfoBuffer.getReadPointer (0);
    const auto* filterLfo = lfoBuffer.getReadPointer (1);
    const auto* delayLfo = lfoBuffer.getReadPointer (2);
    const auto* delayMix = delayMixSmoother.getValues();
    const auto* ampDb = ampSmoother.getValues();
    const auto* dryWet = dryWetSmoother.getValues();

    const auto filterType = static_cast<FilterType> (settings.filterType);
    const auto cutoffIsModulated = ! juce::approximatelyEqual (settings.filterCutoffModDepth, 0.0f);
    const auto knobPosition = cutoffRange.convertTo0to1 (settings.filterCutoffHz);
    const auto* stages = settings.chainOrder >= 0 && settings.chainOrder < numChainOrders
                             ? chainOrderStages[static_cast<size_t> (settings.chainOrder)].data()
                             : nullptr;
    const auto channelCount = std::min (numChannels, maxChannels);
    // Both channels share the filter coefficient, recomputed only when the cutoff moves.
    auto coefficientCutoff = -1.0f;
    auto coefficient = 0.0;
    // The gain is only recomputed while the amp glides.
    auto gainDb = ampDb[0];
    auto gain = juce::Decibels::decibelsToGain (gainDb);

    for (int k = 0; k < numSamples; ++k)
    {
        delaySettings.mix = juce::jlimit (0.0f, 1.0f, delayMix[k]);
        if (ampDb[k] != gainDb)
        {
            gainDb = ampDb[k];
            gain = juce::Decibels::decibelsToGain (gainDb);
        }

        const auto wet = juce::jlimit (0.0f, 1.0f, dryWet[k]);
        const auto cutoff = cutoffIsModulated ? modulatedCutoff (knobPosition, filterLfo[k], settings.filterCutoffModDepth)
                                              : settings.filterCutoffHz;
        if (cutoff != coefficientCutoff)
        {
            coefficientCutoff = cutoff;
            coefficient = MultimodeFilter::coefficientFor (cutoff, sampleRate);
        }

        for (int c = 0; c < channelCount; ++c)
        {
            auto& sample = channels[c][offset + k];
            const auto dry = sample;
            auto processed = dry;

            for (int s = 0; stages != nullptr && s < 3; ++s)
            {
                switch (stages[s])
                {
                    case Stage::buffer:
                        processed = stutters[static_cast<size_t> (c)].process (processed, bufferLfo[k]);
                        break;
                    case Stage::filter:
                        processed = filters[static_cast<size_t> (c)].processSampleWithCoefficient (processed, coefficient, settings.filterResonance, filterType);
                        break;
                    case Stage::delay:
                        processed = delays[static_cast<size_t> (c)].process (processed, delaySettings, delayLfo[k]);
                        break;
                }
            }

            const auto clipped = fastTanh (gain * processed);
            sample = dry + wet * (clipped - dry);
        }
    }
}
} // namespace quaventa
