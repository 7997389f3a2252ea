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

    /** The five shapes' tables, built once. */
    struct SharedShapeTables
    {
        SharedShapeTables()
        {
            const auto initialise = [this] (Lfo::Shape shape, std::function<float (float)> function)
            {
                tables[shape].initialise (std::move (function), -pi, pi, tablePoints);
            };

            initialise (Lfo::sineShape, [] (float x)
                        { return std::sin (x); });
            initialise (Lfo::squareShape, [] (float x)
                        { return x < 0.0f ? -1.0f : 1.0f; });
            initialise (Lfo::triangleShape, triangleAt);
            initialise (Lfo::sawUpShape, [] (float x)
                        { return x / pi; });
            initialise (Lfo::sawDownShape, [] (float x)
                        { return -x / pi; });
        }

        Lfo::ShapeTables tables;
    };

    /** Built on first use, which is an instance's construction, never the audio thread. */
    const Lfo::ShapeTables& sharedShapeTables()
    {
        static const SharedShapeTables shared;
        return shared.tables;
    }

    Lfo::Shape shapeOf (LfoWave wave) noexcept
    {
        switch (wave)
        {
            case LfoWave::square:
                return Lfo::squareShape;
            case LfoWave::sawUp:
                return Lfo::sawUpShape;
            case LfoWave::sawDown:
                return Lfo::sawDownShape;
            case LfoWave::triangle:
                return Lfo::triangleShape;
            case LfoWave::sine:
            case LfoWave::sampleAndHold:
            case LfoWave::smoothRandom:
                break;
        }

        return Lfo::sineShape;
    }
} // namespace

Lfo::Lfo()
    : shapes (sharedShapeTables())
{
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

    const auto wave = static_cast<LfoWave> (juce::jlimit (0, 6, settings.wave));

    if (wave == LfoWave::sampleAndHold || wave == LfoWave::smoothRandom)
        renderRandom (wave, destination, numSamples);
    else
        renderPeriodic (shapes[shapeOf (wave)], destination, numSamples);
}

void Lfo::renderPeriodic (const juce::dsp::LookupTableTransform<float>& shape, float* destination, int numSamples) noexcept
{
    if (numSamples <= 0)
        return;

    // The shapes are read at x = phase - pi, so every cycle starts at x = -pi.
    auto x = 0.0f;

    for (int k = 0; k < numSamples; ++k)
    {
        x = phase.advance (phaseIncrement) - pi;
        destination[k] = shape (x);
    }

    // Only the last saw value matters, for a random wave in a later block.
    previousSaw = shapes[sawUpShape](x);
    advanceGlide (numSamples);
}

void Lfo::renderRandom (LfoWave wave, float* destination, int numSamples) noexcept
{
    for (int k = 0; k < numSamples; ++k)
    {
        const auto sawUp = shapes[sawUpShape](phase.advance (phaseIncrement) - pi);
        drawOnNewCycle (sawUp);
        stepGlide();
        previousSaw = sawUp;
        destination[k] = wave == LfoWave::sampleAndHold ? heldValue : smoothValue;
    }
}

void Lfo::advanceGlide (int numSamples) noexcept
{
    // The glide runs whatever the wave; once it has arrived only the counter moves.
    const auto start = static_cast<int64_t> (glideCounter);
    const auto steps = juce::jlimit (static_cast<int64_t> (0), static_cast<int64_t> (numSamples), glideLength - start);

    for (int64_t k = 0; k < steps; ++k)
        smoothValue = glidedValue();

    glideCounter = static_cast<int> (std::min (start + numSamples, static_cast<int64_t> (std::numeric_limits<int>::max())));
}

void Lfo::stepGlide() noexcept
{
    // The glide takes its first step on the sample of a new value.
    if (glideCounter < glideLength)
        smoothValue = glidedValue();

    if (glideCounter < std::numeric_limits<int>::max())
        ++glideCounter;
}

float Lfo::glidedValue() const noexcept
{
    return juce::jlimit (-1.0f, 1.0f, smoothValue + glideStep);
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
