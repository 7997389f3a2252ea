#include "../dsp/Lfo.h"
#include "UnitPreparation.h"
#include <algorithm>
#include <array>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <random>
#include <tuple>
#include <vector>

using namespace quaventa;

namespace
{
std::vector<float> render (Lfo& lfo, const LfoSettings& settings, int length, float bpm = 120.0f)
{
    std::vector<float> values (static_cast<size_t> (length));
    lfo.renderBlock (settings, bpm, values.data(), length);
    return values;
}

} // namespace

TEST (Lfo, SyncedRatesFollowTheTempo)
{
    struct Case
    {
        int syncedRate;
        float bpm;
        float hertz;
    };

    Lfo lfo;
    lfo.prepare (48000.0, longestTestBlock);

    for (const auto& c : { Case { 9, 120.0f, 2.0f }, Case { 4, 120.0f, 0.5f }, Case { 0, 120.0f, 0.0625f },
                           Case { 14, 90.0f, 4.5f }, Case { 22, 60.0f, 32.0f }, Case { 9, 0.0f, 0.0f } })
    {
        EXPECT_NEAR (lfo.frequencyFor ({ 0, 7.0f, c.syncedRate, true }, c.bpm), c.hertz, c.hertz * 1.0e-5)
            << "synced rate " << c.syncedRate << " at " << c.bpm << " bpm";
    }

    EXPECT_EQ (lfo.frequencyFor ({ 0, 7.0f, 9, false }, 120.0f), 7.0f) << "free rate ignores the tempo";
    EXPECT_EQ (lfo.frequencyFor ({ 0, 7.0f, 9, true }, std::numeric_limits<float>::quiet_NaN()), 0.0f);
    EXPECT_EQ (lfo.frequencyFor ({ 0, 7.0f, 9, true }, -120.0f), 0.0f);
}

TEST (Lfo, PeriodicWavesFollowTheirShapesFromTheCycleStart)
{
    // One cycle per second at 1 kHz: sample n sits n/1000 of the way through the cycle. Each row
    // holds a wave's values at the eighths of the cycle, worked out by hand; NAN marks the
    // square's jump, where the table interpolates.
    struct Case
    {
        LfoWave wave;
        std::array<double, 8> atEighths;
    };

    constexpr double r = 0.7071067811865476;
    const Case cases[] = {
        { LfoWave::sine, { 0.0, -r, -1.0, -r, 0.0, r, 1.0, r } },
        { LfoWave::square, { -1.0, -1.0, -1.0, -1.0, NAN, 1.0, 1.0, 1.0 } },
        { LfoWave::sawUp, { -1.0, -0.75, -0.5, -0.25, 0.0, 0.25, 0.5, 0.75 } },
        { LfoWave::sawDown, { 1.0, 0.75, 0.5, 0.25, 0.0, -0.25, -0.5, -0.75 } },
        { LfoWave::triangle, { -1.0, -0.5, 0.0, 0.5, 1.0, 0.5, 0.0, -0.5 } },
    };

    for (const auto& c : cases)
    {
        Lfo lfo;
        lfo.prepare (1000.0, longestTestBlock);
        const auto values = render (lfo, { static_cast<int> (c.wave), 1.0f, 0, false }, 2000);

        for (size_t cycle = 0; cycle < 2; ++cycle)
            for (size_t eighth = 0; eighth < 8; ++eighth)
                if (! std::isnan (c.atEighths[eighth]))
                    EXPECT_NEAR (values[cycle * 1000 + eighth * 125], c.atEighths[eighth], 0.005)
                        << "wave " << static_cast<int> (c.wave) << ", cycle " << cycle << ", eighth " << eighth;
    }
}

TEST (Lfo, RateChangeAtABlockBoundaryKeepsThePhase)
{
    Lfo lfo;
    lfo.prepare (1000.0, longestTestBlock);
    const auto first = render (lfo, { 2, 1.0f, 0, false }, 100);
    const auto second = render (lfo, { 2, 2.0f, 0, false }, 100);

    EXPECT_NEAR (second[0] - first[99], 2.0f * 1.0f / 1000.0f, 1.0e-4) << "the old rate's last step";
    EXPECT_NEAR (second[1] - second[0], 2.0f * 2.0f / 1000.0f, 1.0e-4) << "the new rate from the boundary on";
}

TEST (Lfo, SampleAndHoldDrawsOncePerCycleOnTheWrap)
{
    Lfo lfo;
    lfo.prepare (1000.0, longestTestBlock);
    lfo.setRandomSeed (42);
    const auto values = render (lfo, { 5, 10.0f, 0, false }, 1000);

    juce::Random draws (42);
    EXPECT_EQ (values[0], 2.0f * draws.nextFloat() - 1.0f) << "a new value on the first sample after preparation";

    std::vector<size_t> changes;

    for (size_t n = 1; n < values.size(); ++n)
        if (values[n] != values[n - 1])
            changes.push_back (n);

    ASSERT_EQ (changes.size(), 9u) << "one draw per 100-sample cycle, held in between";

    for (size_t i = 0; i < changes.size(); ++i)
        EXPECT_NEAR (static_cast<double> (changes[i]), 100.0 * static_cast<double> (i + 1), 1.0);
}

TEST (Lfo, SmoothRandomArrivesAtEachValueItDraws)
{
    // At 1 Hz a glide lasts exactly one cycle: it starts on the draw's sample and lands on the
    // drawn value on the cycle's last sample, where the next glide begins.
    Lfo lfo;
    lfo.setRandomSeed (7);
    lfo.prepare (1000.0, longestTestBlock);
    const auto values = render (lfo, { 6, 1.0f, 0, false }, 3000);

    juce::Random draws (7);
    const auto first = 2.0f * draws.nextFloat() - 1.0f;
    const auto second = 2.0f * draws.nextFloat() - 1.0f;
    const auto third = 2.0f * draws.nextFloat() - 1.0f;

    EXPECT_NEAR (values[0], first / 1000.0f, 1.0e-6) << "the first step on the first sample";
    EXPECT_NEAR (values[999], first, 1.0e-4);
    EXPECT_NEAR (values[1999], second, 3.0e-3) << "one step of slack for where the float phase wraps";
    EXPECT_NEAR (values[2999], third, 3.0e-3);
    EXPECT_GT (std::abs (first - second), 0.01f) << "the seed should draw distinct values";
}

TEST (Lfo, SmoothRandomGlideLengthGrowsWithTheRate)
{
    constexpr float sampleRate = 1000.0f;

    // At 0.5 Hz the glide lasts 500 samples of a 2000-sample cycle, then the value rests.
    {
        Lfo lfo;
        lfo.prepare (sampleRate, longestTestBlock);
        const auto values = render (lfo, { 6, 0.5f, 0, false }, 2000);
        const auto step = values[1] - values[0];

        for (size_t n = 1; n < 500; ++n)
            ASSERT_NEAR (values[n] - values[n - 1], step, 1.0e-5) << "equal steps, sample " << n;

        for (size_t n = 500; n < 2000; ++n)
            ASSERT_EQ (values[n], values[499]) << "resting, sample " << n;
    }

    // At 2 Hz the glide would last 2000 samples, so it is still moving when the cycle ends.
    {
        Lfo lfo;
        lfo.prepare (sampleRate, longestTestBlock);
        const auto values = render (lfo, { 6, 2.0f, 0, false }, 500);
        const auto step = values[1] - values[0];

        for (size_t n = 1; n < 500; ++n)
            ASSERT_NEAR (values[n] - values[n - 1], step, 1.0e-5) << "sample " << n;
    }
}

TEST (Lfo, SmoothRandomGlidesAsManySecondsAsItsRateInHertzAtEveryRate)
{
    // At 0.5 Hz a glide lasts half a second of a two-second cycle: in equal steps from 0 to the
    // drawn value, then the value rests until the cycle ends.
    for (const auto sampleRate : { 22050.0, 48000.0, 192000.0 })
    {
        SCOPED_TRACE (testing::Message() << sampleRate << " Hz");
        Lfo lfo;
        lfo.setRandomSeed (7);
        lfo.prepare (sampleRate, longestTestBlock);
        const auto cycle = static_cast<int> (2.0 * sampleRate);
        std::vector<float> values;

        for (int rendered = 0; rendered < cycle; rendered += longestTestBlock)
        {
            const auto block = render (lfo, { 6, 0.5f, 0, false }, std::min (longestTestBlock, cycle - rendered));
            values.insert (values.end(), block.begin(), block.end());
        }

        juce::Random draws (7);
        const auto drawn = 2.0f * draws.nextFloat() - 1.0f;
        const auto glide = static_cast<int> (sampleRate / 2.0);

        // The float sum of up to 96000 steps strays by a few thousandths; the float phase may wrap
        // a sample or two early, so the rest is checked short of the cycle's end.
        EXPECT_NEAR (values[0], drawn / static_cast<float> (glide), 1.0e-7);
        EXPECT_NEAR (values[static_cast<size_t> (glide / 2 - 1)], 0.5f * drawn, 3.0e-3);
        EXPECT_NEAR (values[static_cast<size_t> (glide - 1)], drawn, 3.0e-3);
        EXPECT_EQ (values[static_cast<size_t> (glide + 10)], values[static_cast<size_t> (cycle - 100)]) << "resting";
    }
}

TEST (Lfo, StoppedTempoFreezesEveryWaveWithoutPoisoningLaterGlides)
{
    Lfo lfo;
    lfo.setRandomSeed (3);
    lfo.prepare (1000.0, longestTestBlock);
    const auto frozen = render (lfo, { 6, 1.0f, 9, true }, 200, 0.0f);

    for (auto value : frozen)
        ASSERT_EQ (value, frozen[0]);

    // The stopped LFO drew its first value with no glide to make; running again at 5 Hz it holds
    // until its next cycle, 200 samples on, then glides from there to its second draw over 5 s
    // (5 x 1000 samples) in equal steps: a poisoned step would show at once.
    juce::Random draws (3);
    draws.nextFloat();
    const auto second = 2.0f * draws.nextFloat() - 1.0f;
    const auto running = render (lfo, { 6, 5.0f, 9, false }, 400);
    EXPECT_EQ (frozen[0], 0.0f);

    for (size_t n = 0; n < 199; ++n)
        ASSERT_EQ (running[n], 0.0f) << "sample " << n;

    for (size_t n = 201; n < 400; ++n)
        ASSERT_NEAR (running[n], second * static_cast<float> (n - 199) / 5000.0f, 1.0e-5) << "sample " << n;
}

// ---- Following the song -------------------------------------------------------------------------

TEST (Lfo, FollowingTheSongTakesThePhaseFromThePosition)
{
    // 120 bpm at 1 kHz: a beat is 500 samples. Each row: a wave and setting, the beat the block
    // starts at, and the values at its first sample and 125 samples (a quarter of a beat) later.
    struct Case
    {
        LfoSettings settings;
        double beat;
        double seconds;
        double first;
        double later;
    };

    const Case cases[] = {
        { { 2, 1.0f, 4, true }, 0.0, 0.0, -1.0, -0.875 }, // saw up over a bar, at its start
        { { 2, 1.0f, 4, true }, 2.0, 1.0, 0.0, 0.125 }, // half a bar in
        { { 4, 1.0f, 9, true }, 16.5, 8.25, 1.0, 0.0 }, // a triangle on the beat, at mid-beat
        { { 0, 0.25f, 9, false }, 3.0, 2.0, 0.0, 0.1951 }, // a free 0.25 Hz sine, two seconds in
        { { 1, 1.0f, 9, true }, -0.25, -0.125, 1.0, -1.0 }, // a count-in before the song's start
    };

    for (const auto& c : cases)
    {
        Lfo lfo;
        lfo.prepare (1000.0, longestTestBlock);
        std::vector<float> values (126);
        lfo.renderFollowing (c.settings, { true, c.beat, c.seconds, 120.0 }, values.data(), 126);
        EXPECT_NEAR (values[0], c.first, 0.005) << "wave " << c.settings.wave << " at beat " << c.beat;
        EXPECT_NEAR (values[125], c.later, 0.005) << "wave " << c.settings.wave << " at beat " << c.beat;
    }
}

TEST (Lfo, RandomWavesAlongTheSongDependOnlyOnThePlaceAndTheSeed)
{
    // Sample and hold over quarters at 120 bpm and 1 kHz: a new value every 500 samples, the same
    // wherever playback starts and however the blocks fall.
    const auto valuesFrom = [] (int wave, double beat, int numSamples, int blockSize, juce::int64 seed)
    {
        Lfo lfo;
        lfo.prepare (1000.0, longestTestBlock);
        lfo.setSongSeed (seed);
        std::vector<float> values (static_cast<size_t> (numSamples));

        for (int offset = 0; offset < numSamples; offset += blockSize)
        {
            const auto length = std::min (blockSize, numSamples - offset);
            const auto at = beat + offset / 500.0;
            lfo.renderFollowing ({ wave, 1.0f, 9, true }, { true, at, at * 0.5, 120.0 }, values.data() + offset, length);
        }

        return values;
    };

    const auto held = valuesFrom (5, 0.0, 4000, 512, 3);

    for (int cycle = 0; cycle < 8; ++cycle)
        for (int n = 1; n < 500; ++n)
            ASSERT_EQ (held[static_cast<size_t> (cycle * 500 + n)], held[static_cast<size_t> (cycle * 500)]) << "held through cycle " << cycle;

    EXPECT_NE (held[0], held[500]);
    const auto later = valuesFrom (5, 3.0, 1000, 37, 3);
    EXPECT_TRUE (std::equal (later.begin(), later.end(), held.begin() + 1500)) << "from beat 3 in blocks of 37";
    EXPECT_NE (valuesFrom (5, 0.0, 1, 1, 4)[0], held[0]) << "another seed, other values";

    // The smooth random leaves each cycle's start at the previous cycle's value and, at 2 Hz, arrives
    // at the cycle's own value as the cycle ends.
    const auto smooth = valuesFrom (6, 0.0, 4000, 512, 3);

    for (int cycle = 1; cycle < 8; ++cycle)
    {
        EXPECT_NEAR (smooth[static_cast<size_t> (cycle * 500)], held[static_cast<size_t> (cycle * 500 - 500)], 0.01);
        EXPECT_NEAR (smooth[static_cast<size_t> (cycle * 500 + 250)],
                     0.5 * (held[static_cast<size_t> (cycle * 500 - 500)] + held[static_cast<size_t> (cycle * 500)]), 0.01);
    }
}
