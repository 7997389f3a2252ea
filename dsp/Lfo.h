#pragma once

#include "LfoShapeTable.h"
#include "SongPosition.h"
#include <array>
#include <juce_core/juce_core.h>
#include <limits>

namespace quaventa
{
enum class LfoWave
{
    sine = 0,
    square,
    sawUp,
    sawDown,
    triangle,
    sampleAndHold,
    smoothRandom
};

inline constexpr int numLfoWaves = static_cast<int> (LfoWave::smoothRandom) + 1;

/** One LFO's settings for a block. */
struct LfoSettings
{
    int wave = 0;
    float rate = 1.0f;
    int syncedRate = 0;
    bool sync = false;
};

/** Note lengths of the synced rates in beats, longest first. */
inline constexpr std::array<float, 23> syncedRateBeats {
    32.0f, 16.0f, 12.0f, 8.0f, 4.0f, 3.0f, 2.0f, 1.5f, 4.0f / 3.0f, 1.0f, 0.75f, 2.0f / 3.0f,
    0.5f, 0.375f, 1.0f / 3.0f, 0.25f, 0.1875f, 1.0f / 6.0f, 0.125f, 0.09375f, 1.0f / 12.0f, 0.0625f, 0.03125f
};

/** Low-frequency oscillator with five table-driven periodic shapes and two random waves.
    All shapes share one running phase, so a wave change keeps the phase; only the shapes a
    sample needs are looked up. The shape tables are built once and shared by every instance. */
class Lfo
{
public:
    Lfo();

    /** Sets the rate, then resets. The LFO renders blocks of any length, so the block size is not
        needed. */
    void prepare (double sampleRate, int maximumBlockSize);

    /** Restarts the cycle; a smooth random wave starts from the value last held. */
    void reset() noexcept;

    /** Writes numSamples values in [-1, 1] into destination. */
    void renderBlock (const LfoSettings& settings, float bpm, float* destination, int numSamples) noexcept;

    /** Writes numSamples values in [-1, 1] with the phase taken from the song's position: a synced
        LFO from its place within the note length, a free one from the song's time in seconds. The
        random waves draw each cycle's value from the cycle's number and the song seed, so the same
        place in the song always gives the same value. */
    void renderFollowing (const LfoSettings& settings, const SongPosition& song, float* destination, int numSamples) noexcept;

    /** Makes the random waves repeatable; each instance is seeded randomly until this is called. */
    void setRandomSeed (juce::int64 seed) noexcept;

    /** The seed of the random values drawn while following the song. */
    void setSongSeed (juce::int64 seed) noexcept { songSeed = seed; }

    /** The frequency the settings give at this tempo, in Hz; never negative or non-finite. */
    float frequencyFor (const LfoSettings& settings, float bpm) const noexcept;

    enum Shape
    {
        sineShape = 0,
        squareShape,
        triangleShape,
        sawUpShape,
        sawDownShape,
        numShapes
    };

    using ShapeTables = std::array<LfoShapeTable, numShapes>;

private:
    /** The random waves' state: the value held for a cycle, and a smoothed one gliding towards it. */
    struct RandomWalk
    {
        float previousSaw = 1.0f;
        float heldValue = 0.0f;
        int glideLength = 1;
        int glideCounter = 0;
        float glideStep = 1.0f;
        float smoothValue = 0.0f;

        float glidedValue() const noexcept { return juce::jlimit (-1.0f, 1.0f, smoothValue + glideStep); }

        /** Draws a new value when the saw falls, which means a new cycle has begun. */
        void drawOnNewCycle (float sawUp, juce::Random& generator) noexcept
        {
            if (previousSaw <= sawUp)
                return;

            heldValue = 2.0f * generator.nextFloat() - 1.0f;
            // A stopped LFO (no glide) must not store an infinite step for later.
            glideStep = glideLength > 0 ? (heldValue - smoothValue) / static_cast<float> (glideLength) : 0.0f;
            glideCounter = 0;
        }

        /** The glide takes its first step on the sample of a new value. */
        void stepGlide() noexcept
        {
            if (glideCounter < glideLength)
                smoothValue = glidedValue();

            if (glideCounter < std::numeric_limits<int>::max())
                ++glideCounter;
        }
    };

    float applyRate (const LfoSettings& settings, float bpm) noexcept;
    SongCycles songCyclesFor (const LfoSettings& settings, const SongPosition& song, float frequency) const noexcept;
    void renderSongPhases (const SongCycles& cycles, float* destination, int numSamples) noexcept;
    void renderSongRandom (LfoWave wave, const SongCycles& cycles, float frequency, float* destination, int numSamples) noexcept;
    float songDraw (long long cycle) const noexcept;
    void renderPhases (float* destination, int numSamples) noexcept;
    void renderPeriodic (const LfoShapeTable& shape, float* destination, int numSamples) noexcept;
    void renderRandom (LfoWave wave, float* destination, int numSamples) noexcept;
    void advanceGlide (int numSamples) noexcept;

    const ShapeTables& shapes;
    float phase = 0.0f; // in [0, 2 pi)
    float phaseIncrement = 0.0f;
    juce::Random random;
    float sampleRate = 44100.0f;
    RandomWalk walk;
    juce::int64 songSeed = 0;
};
} // namespace quaventa
