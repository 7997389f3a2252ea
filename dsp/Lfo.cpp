#include "Lfo.h"

#include <cmath>
#include <limits>

namespace quaventa
{
namespace
{
    constexpr size_t tablePoints = 4096;
    constexpr float pi = juce::MathConstants<float>::pi;

    float triangleAt (float x) noexcept
    {
        const auto t = (x + pi) / (2.0f * pi);
        return t < 0.5f ? 4.0f * t - 1.0f : 3.0f - 4.0f * t;
    }
} // namespace

Lfo::Lfo()
{
    oscillators[sineShape].initialise ([] (float x)
                                       { return std::sin (x); },
                                       tablePoints);
    oscillators[squareShape].initialise ([] (float x)
                                         { return x < 0.0f ? -1.0f : 1.0f; },
                                         tablePoints);
    oscillators[triangleShape].initialise (triangleAt, tablePoints);
    oscillators[sawUpShape].initialise ([] (float x)
                                        { return x / pi; },
                                        tablePoints);
    oscillators[sawDownShape].initialise ([] (float x)
                                          { return -x / pi; },
                                          tablePoints);
    random.setSeedRandomly();
}

void Lfo::prepare (float newSampleRate)
{
    for (auto& oscillator : oscillators)
        oscillator.prepare ({ newSampleRate, 512, 1 });

    sampleRate = newSampleRate;
    smoothValue = heldValue;

    for (auto& oscillator : oscillators)
        oscillator.reset();

    outputs.fill (0.0f);
    glideCounter = 0;
    previousSaw = 1.0f;
}

float Lfo::frequencyFor (const LfoSettings& settings, float bpm) const noexcept
{
    float frequency = settings.rate;

    if (settings.sync)
    {
        const auto index = juce::jlimit (0, static_cast<int> (syncedRateBeats.size()) - 1, settings.syncedRate);
        frequency = sampleRate / ((sampleRate * 60.0f / bpm) * syncedRateBeats[static_cast<size_t> (index)]);
    }

    // A tempo of zero, a negative or garbage tempo stops the LFO; an absurd one is held at
    // Nyquist so the phase wrap can never spin.
    if (! (frequency > 0.0f) || ! std::isfinite (frequency))
        return 0.0f;

    return std::min (frequency, sampleRate * 0.5f);
}

void Lfo::renderBlock (const LfoSettings& settings, float bpm, float* destination, int numSamples) noexcept
{
    const auto frequency = frequencyFor (settings, bpm);

    for (auto& oscillator : oscillators)
        oscillator.setFrequency (frequency, true);

    // The glide spans frequency x sampleRate samples (a product, not a quotient).
    const auto glideSamples = static_cast<double> (frequency) * static_cast<double> (sampleRate);
    glideLength = static_cast<int> (std::min (glideSamples, static_cast<double> (std::numeric_limits<int>::max())));

    const auto wave = juce::jlimit (0, 6, settings.wave);

    for (int k = 0; k < numSamples; ++k)
        destination[k] = nextSample (wave);
}

float Lfo::nextSample (int wave) noexcept
{
    for (size_t shape = 0; shape < numShapes; ++shape)
        outputs[shape] = oscillators[shape].processSample (0.0f);

    const auto sawUp = outputs[sawUpShape];
    float value = 0.0f;

    switch (static_cast<LfoWave> (wave))
    {
        case LfoWave::sine:
            value = outputs[sineShape];
            break;
        case LfoWave::square:
            value = outputs[squareShape];
            break;
        case LfoWave::sawUp:
            value = sawUp;
            break;
        case LfoWave::sawDown:
            value = outputs[sawDownShape];
            break;
        case LfoWave::triangle:
            value = outputs[triangleShape];
            break;
        case LfoWave::sampleAndHold:
        case LfoWave::smoothRandom:
            if (previousSaw > sawUp)
            {
                heldValue = 2.0f * random.nextFloat() - 1.0f;
                // A stopped LFO (no glide) must not store an infinite step for later.
                glideStep = glideLength > 0 ? (heldValue - smoothValue) / static_cast<float> (glideLength) : 0.0f;
                glideCounter = 0;
            }
            break;
    }

    if (glideCounter < glideLength)
        smoothValue = juce::jlimit (-1.0f, 1.0f, smoothValue + glideStep);

    if (wave == static_cast<int> (LfoWave::sampleAndHold))
        value = heldValue;
    else if (wave == static_cast<int> (LfoWave::smoothRandom))
        value = smoothValue;

    previousSaw = sawUp;

    if (glideCounter < std::numeric_limits<int>::max())
        ++glideCounter;

    return juce::jlimit (-1.0f, 1.0f, value);
}
} // namespace quaventa
