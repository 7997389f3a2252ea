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
    walk.smoothValue = walk.heldValue;
    phase.reset();
    walk.glideCounter = 0;
    walk.previousSaw = 1.0f;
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
    walk.glideLength = static_cast<int> (std::min (glideSamples, static_cast<double> (std::numeric_limits<int>::max())));

    const auto wave = static_cast<LfoWave> (juce::jlimit (0, 6, settings.wave));

    if (wave == LfoWave::sampleAndHold || wave == LfoWave::smoothRandom)
        renderRandom (wave, destination, numSamples);
    else
        renderPeriodic (shapes[shapeOf (wave)], destination, numSamples);
}

void Lfo::renderPhases (float* destination, int numSamples) noexcept
{
    // Kept in locals, so the compiler need not assume the output overwrites them: the phase is a
    // chain of additions that stays in a register.
    auto running = phase;
    const auto increment = phaseIncrement;

    // The shapes are read at x = phase - pi, so every cycle starts at x = -pi.
    for (int k = 0; k < numSamples; ++k)
        destination[k] = running.advance (increment) - pi;

    phase = running;
}

void Lfo::renderPeriodic (const juce::dsp::LookupTableTransform<float>& shape, float* destination, int numSamples) noexcept
{
    if (numSamples <= 0)
        return;

    renderPhases (destination, numSamples);
    // Only the last saw value matters, for a random wave in a later block.
    walk.previousSaw = shapes[sawUpShape](destination[numSamples - 1]);
    shape.process (destination, destination, static_cast<size_t> (numSamples));
    advanceGlide (numSamples);
}

void Lfo::renderRandom (LfoWave wave, float* destination, int numSamples) noexcept
{
    if (numSamples <= 0)
        return;

    renderPhases (destination, numSamples);
    shapes[sawUpShape].process (destination, destination, static_cast<size_t> (numSamples));

    // A local copy, which the output's stores cannot overwrite, keeps the walk in registers.
    auto running = walk;

    for (int k = 0; k < numSamples; ++k)
    {
        const auto sawUp = destination[k];
        running.drawOnNewCycle (sawUp, random);
        running.stepGlide();
        running.previousSaw = sawUp;
        destination[k] = wave == LfoWave::sampleAndHold ? running.heldValue : running.smoothValue;
    }

    walk = running;
}

void Lfo::advanceGlide (int numSamples) noexcept
{
    // The glide runs whatever the wave; once it has arrived only the counter moves.
    const auto start = static_cast<int64_t> (walk.glideCounter);
    const auto steps = juce::jlimit (static_cast<int64_t> (0), static_cast<int64_t> (numSamples), walk.glideLength - start);

    for (int64_t k = 0; k < steps; ++k)
        walk.smoothValue = walk.glidedValue();

    walk.glideCounter = static_cast<int> (std::min (start + numSamples, static_cast<int64_t> (std::numeric_limits<int>::max())));
}
} // namespace quaventa
