#include "Lfo.h"

#include <cmath>
#include <limits>

namespace quaventa
{
namespace
{
    constexpr float pi = juce::MathConstants<float>::pi;

    float triangleAt (float x) noexcept
    {
        const auto t = (x + pi) / (2.0f * pi);
        return t < 0.5f ? 4.0f * t - 1.0f : 3.0f - 4.0f * t;
    }

    float sineAt (float x) noexcept { return std::sin (x); }
    float squareAt (float x) noexcept { return x < 0.0f ? -1.0f : 1.0f; }
    float sawUpAt (float x) noexcept { return x / pi; }
    float sawDownAt (float x) noexcept { return -x / pi; }

    /** The five shapes' tables, in the order of Lfo::Shape, built on first use, which is an
        instance's construction, never the audio thread. */
    const Lfo::ShapeTables& sharedShapeTables()
    {
        static const Lfo::ShapeTables tables { LfoShapeTable (sineAt), LfoShapeTable (squareAt), LfoShapeTable (triangleAt),
                                               LfoShapeTable (sawUpAt), LfoShapeTable (sawDownAt) };
        return tables;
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

void Lfo::prepare (double newSampleRate, int)
{
    // The LFO's phase and glide run in float at the rate as a float.
    sampleRate = static_cast<float> (newSampleRate);
    reset();
}

void Lfo::reset() noexcept
{
    walk.smoothValue = walk.heldValue;
    phase = 0.0f;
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

    const auto wave = static_cast<LfoWave> (juce::jlimit (0, numLfoWaves - 1, settings.wave));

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
    {
        destination[k] = running - pi;
        running += increment;

        while (running >= juce::MathConstants<float>::twoPi)
            running -= juce::MathConstants<float>::twoPi;
    }

    phase = running;
}

void Lfo::renderPeriodic (const LfoShapeTable& shape, float* destination, int numSamples) noexcept
{
    if (numSamples <= 0)
        return;

    renderPhases (destination, numSamples);
    // Only the last saw value matters, for a random wave in a later block.
    walk.previousSaw = shapes[sawUpShape](destination[numSamples - 1]);
    shape.process (destination, destination, numSamples);
    advanceGlide (numSamples);
}

void Lfo::renderRandom (LfoWave wave, float* destination, int numSamples) noexcept
{
    if (numSamples <= 0)
        return;

    renderPhases (destination, numSamples);
    shapes[sawUpShape].process (destination, destination, numSamples);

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
