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
    const auto initialise = [this] (Shape shape, std::function<float (float)> function)
    {
        shapes[shape].initialise (std::move (function), -pi, pi, tablePoints);
    };

    initialise (sineShape, [] (float x)
                { return std::sin (x); });
    initialise (squareShape, [] (float x)
                { return x < 0.0f ? -1.0f : 1.0f; });
    initialise (triangleShape, triangleAt);
    initialise (sawUpShape, [] (float x)
                { return x / pi; });
    initialise (sawDownShape, [] (float x)
                { return -x / pi; });
    random.setSeedRandomly();
}

void Lfo::setRandomSeed (juce::int64 seed) noexcept { random.setSeed (seed); }

void Lfo::prepare (float newSampleRate)
{
    sampleRate = newSampleRate;
    smoothValue = heldValue;
    phase.reset();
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
    phaseIncrement = juce::MathConstants<float>::twoPi * frequency / sampleRate;

    // The glide spans frequency x sampleRate samples (a product, not a quotient).
    const auto glideSamples = static_cast<double> (frequency) * static_cast<double> (sampleRate);
    glideLength = static_cast<int> (std::min (glideSamples, static_cast<double> (std::numeric_limits<int>::max())));

    const auto wave = juce::jlimit (0, 6, settings.wave);

    for (int k = 0; k < numSamples; ++k)
        destination[k] = nextSample (wave);
}

float Lfo::nextSample (int wave) noexcept
{
    // The shapes are read at x = phase - pi, so every cycle starts at x = -pi.
    const auto x = phase.advance (phaseIncrement) - pi;
    const auto sawUp = shapes[sawUpShape](x);

    if (wave >= static_cast<int> (LfoWave::sampleAndHold))
        drawOnNewCycle (sawUp);

    // The glide runs whatever the wave, and takes its first step on the sample of a new value.
    if (glideCounter < glideLength)
        smoothValue = juce::jlimit (-1.0f, 1.0f, smoothValue + glideStep);

    previousSaw = sawUp;

    if (glideCounter < std::numeric_limits<int>::max())
        ++glideCounter;

    switch (static_cast<LfoWave> (wave))
    {
        case LfoWave::sine:
            return shapes[sineShape](x);
        case LfoWave::square:
            return shapes[squareShape](x);
        case LfoWave::sawUp:
            return sawUp;
        case LfoWave::sawDown:
            return shapes[sawDownShape](x);
        case LfoWave::triangle:
            return shapes[triangleShape](x);
        case LfoWave::sampleAndHold:
            return heldValue;
        case LfoWave::smoothRandom:
            break;
    }

    return smoothValue;
}

void Lfo::drawOnNewCycle (float sawUp) noexcept
{
    // A falling saw means a new cycle has begun.
    if (previousSaw <= sawUp)
        return;

    heldValue = 2.0f * random.nextFloat() - 1.0f;
    // A stopped LFO (no glide) must not store an infinite step for later.
    glideStep = glideLength > 0 ? (heldValue - smoothValue) / static_cast<float> (glideLength) : 0.0f;
    glideCounter = 0;
}
} // namespace quaventa
