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

    /** The phase in [0, 2 pi] of a place along the song counted in cycles. */
    float phaseOf (double cycles) noexcept
    {
        return static_cast<float> ((cycles - std::floor (cycles)) * juce::MathConstants<double>::twoPi);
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

float Lfo::applyRate (const LfoSettings& settings, float bpm) noexcept
{
    const auto frequency = frequencyFor (settings, bpm);
    phaseIncrement = juce::MathConstants<float>::twoPi * frequency / sampleRate;

    // The glide spans frequency x sampleRate samples (a product, not a quotient).
    const auto glideSamples = static_cast<double> (frequency) * static_cast<double> (sampleRate);
    walk.glideLength = static_cast<int> (std::min (glideSamples, static_cast<double> (std::numeric_limits<int>::max())));
    return frequency;
}

void Lfo::renderBlock (const LfoSettings& settings, float bpm, float* destination, int numSamples) noexcept
{
    applyRate (settings, bpm);
    const auto wave = static_cast<LfoWave> (juce::jlimit (0, numLfoWaves - 1, settings.wave));

    if (wave == LfoWave::sampleAndHold || wave == LfoWave::smoothRandom)
        renderRandom (wave, destination, numSamples);
    else
        renderPeriodic (shapes[shapeOf (wave)], destination, numSamples);
}

SongCycles Lfo::songCyclesFor (const LfoSettings& settings, const SongPosition& song, float frequency) const noexcept
{
    if (! settings.sync)
        return { song.seconds * frequency, frequency / static_cast<double> (sampleRate) };

    // From the position in double, not from the float frequency, so that no length of song drifts.
    const auto beats = static_cast<double> (syncedRateBeats[static_cast<size_t> (
        juce::jlimit (0, static_cast<int> (syncedRateBeats.size()) - 1, settings.syncedRate))]);
    const auto perSample = frequency > 0.0f ? song.quarterNotesPerSample (sampleRate) / beats : 0.0;
    return { song.quarterNotes / beats, perSample };
}

void Lfo::renderFollowing (const LfoSettings& settings, const SongPosition& song, float* destination, int numSamples) noexcept
{
    const auto frequency = applyRate (settings, static_cast<float> (song.bpm));
    const auto cycles = songCyclesFor (settings, song, frequency);
    const auto wave = static_cast<LfoWave> (juce::jlimit (0, numLfoWaves - 1, settings.wave));

    if (numSamples <= 0)
        return;

    if (wave == LfoWave::sampleAndHold || wave == LfoWave::smoothRandom)
    {
        renderSongRandom (wave, cycles, frequency, destination, numSamples);
        return;
    }

    renderSongPhases (cycles, destination, numSamples);
    walk.previousSaw = shapes[sawUpShape](destination[numSamples - 1]);
    shapes[shapeOf (wave)].process (destination, destination, numSamples);
    advanceGlide (numSamples);
}

void Lfo::renderSongPhases (const SongCycles& cycles, float* destination, int numSamples) noexcept
{
    for (int k = 0; k < numSamples; ++k)
        destination[k] = phaseOf (cycles.at (k)) - pi;

    // Where a free-running block would go on from, should the song stop.
    phase = phaseOf (cycles.at (numSamples));
}

float Lfo::songDraw (long long cycle) const noexcept
{
    // SplitMix64's mixing of the seed and the cycle's number: every cycle an independent value.
    auto z = static_cast<juce::uint64> (songSeed) + static_cast<juce::uint64> (cycle) * 0x9e3779b97f4a7c15ull;
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    z ^= z >> 31;
    return 2.0f * static_cast<float> (z >> 40) / static_cast<float> (1 << 24) - 1.0f;
}

void Lfo::renderSongRandom (LfoWave wave, const SongCycles& cycles, float frequency, float* destination, int numSamples) noexcept
{
    // A free glide covers f squared of a cycle (f in Hz) from where the last one stopped. Here each
    // glide starts from the previous cycle's value, so the value is a function of the position:
    // as free below 1 Hz, where every glide arrives, and spread over the whole cycle above.
    const auto glideShare = std::min (1.0f, frequency * frequency);
    auto cycle = SongCycles::cycleOf (cycles.at (0));
    auto previous = songDraw (cycle - 1), current = songDraw (cycle);
    float value = 0.0f, progress = 0.0f;

    for (int k = 0; k < numSamples; ++k)
    {
        const auto position = cycles.at (k);
        const auto thisCycle = SongCycles::cycleOf (position);

        if (thisCycle != cycle)
        {
            previous = thisCycle == cycle + 1 ? current : songDraw (thisCycle - 1);
            current = songDraw (thisCycle);
            cycle = thisCycle;
        }

        progress = static_cast<float> (position - static_cast<double> (thisCycle));

        if (wave == LfoWave::sampleAndHold)
            value = current;
        else
            value = progress >= glideShare ? current : previous + (current - previous) * (progress / glideShare);

        destination[k] = value;
    }

    // Should the song stop, the free walk goes on from here: the value held, the glide arrived.
    walk.heldValue = current;
    walk.smoothValue = wave == LfoWave::smoothRandom ? value : current;
    walk.previousSaw = 2.0f * progress - 1.0f;
    walk.glideCounter = walk.glideLength;
    phase = phaseOf (cycles.at (numSamples));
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
