#include "../dsp/DelayLine.h"
#include "../dsp/FastTanh.h"
#include "../dsp/NoteLengths.h"
#include "PoisonedStereo.h"
#include "TestSignals.h"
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
using TestSignals::noise;

struct DelayFixture : ::testing::Test
{
    DelaySettings settings;
    DelayLine delay { settings.timeMs };

    void SetUp() override { delay.prepare (44100.0, longestTestBlock); }

    std::vector<float> run (const std::vector<float>& input, float lfo = 0.0f)
    {
        std::vector<float> output;

        for (auto x : input)
            output.push_back (delay.process (x, settings, lfo));

        return output;
    }
};

TEST_F (DelayFixture, ImpulseReturnsEveryDelayScaledByTheFeedback)
{
    settings = { 70.0f, 0.5f, 0.8f, 0.0f };
    constexpr int delaySamples = 3087; // 70 ms at 44.1 kHz
    std::vector<float> input (5 * delaySamples, 0.0f);
    input[0] = 0.01f;
    const auto output = run (input);

    auto echo = fastTanh (0.01f);

    for (int repeat = 1; repeat < 5; ++repeat)
    {
        const auto at = static_cast<size_t> (repeat * delaySamples);
        EXPECT_FLOAT_EQ (output[at], 0.8f * echo) << "repeat " << repeat;
        EXPECT_EQ (output[at - 1], 0.0f);
        EXPECT_EQ (output[at + 1], 0.0f);
        echo = fastTanh (0.5f * 0.96f * echo);
    }
}

TEST_F (DelayFixture, FractionalDelaysSplitAnImpulseOverTheTwoNearestSamplesInBothChannels)
{
    // At 2 kHz, 10.125 ms is 20.25 samples and 10.25 ms is 20.5: linear interpolation puts
    // 1 - fraction of an impulse 20 samples later and the fraction 21 samples later. The impulses
    // are small, so the loop's clipper leaves them within 1e-8.
    const struct
    {
        float timeMs, atTwenty, atTwentyOne;
    } cases[] = { { 10.125f, 0.75f, 0.25f }, { 10.25f, 0.5f, 0.5f } };

    for (const auto& expected : cases)
    {
        settings = { expected.timeMs, 0.0f, 1.0f, 0.0f };
        delay.prepare (2000.0, longestTestBlock);
        run ({ 0.0f }); // takes the time as its target,
        delay.prepare (2000.0, longestTestBlock); // and starts there without a glide

        constexpr int length = 200;
        std::vector<float> left (length, 0.0f), right (length, 0.0f), mix (length, 1.0f), lfo (length, 0.0f);
        left[100] = 0.001f;
        right[100] = -0.002f;
        float* channels[] = { left.data(), right.data() };
        delay.processBlock (channels, 2, settings, mix.data(), lfo.data(), length);

        for (const auto& [output, impulse] : { std::pair { &left, 0.001f }, std::pair { &right, -0.002f } })
        {
            SCOPED_TRACE (testing::Message() << expected.timeMs << " ms, impulse " << impulse);
            EXPECT_EQ ((*output)[119], 0.0f);
            EXPECT_NEAR ((*output)[120], expected.atTwenty * impulse, 1.0e-8);
            EXPECT_NEAR ((*output)[121], expected.atTwentyOne * impulse, 1.0e-8);
            EXPECT_EQ ((*output)[122], 0.0f);
        }
    }
}

TEST_F (DelayFixture, MixSelectsBetweenInputAndDelayedSignal)
{
    const auto input = noise (10000);

    settings = { 20.0f, 0.7f, 0.0f, 0.0f };
    EXPECT_EQ (run (input), input) << "mix 0 is the input";

    delay.prepare (44100.0, longestTestBlock);
    settings = { 20.0f, 0.0f, 1.0f, 0.0f };
    const auto output = run (input);
    constexpr size_t delaySamples = 882;

    for (auto n = delaySamples; n < input.size(); ++n)
        ASSERT_NEAR (output[n], fastTanh (input[n - delaySamples]), 1.0e-6) << "mix 1 is the delayed signal only";
}

TEST_F (DelayFixture, TimeChangesGlideExponentially)
{
    settings = { 500.0f, 0.0f, 0.5f, 0.0f };
    run (std::vector<float> (1000, 0.0f));
    EXPECT_NEAR (delay.getCurrentTimeMs() - 500.0f, (70.0f - 500.0f) * std::pow (0.999, 1000), 0.05);
}

TEST_F (DelayFixture, FullModulationReachesOneSampleAndTheWholeBuffer)
{
    const auto input = noise (100000);

    settings = { 100.0f, 0.0f, 1.0f, 1.0f };
    auto output = run (input, -1.0f);

    for (size_t n = 1; n < 1000; ++n)
        ASSERT_NEAR (output[n], fastTanh (input[n - 1]), 1.0e-6) << "one sample of delay at " << n;

    // The float glide settles a few hundredths of a millisecond short of 1000 ms, so the longest
    // delay lands within a few samples of the whole two-second buffer.
    delay.prepare (44100.0, longestTestBlock);
    settings = { 1000.0f, 0.0f, 1.0f, 1.0f };
    std::vector<float> impulse (150000, 0.0f);
    impulse[50000] = 0.5f;
    output = run (impulse, 1.0f);
    const auto peak = std::max_element (output.begin() + 50001, output.end(),
                                        [] (float a, float b)
                                        { return std::abs (a) < std::abs (b); });
    EXPECT_NEAR (static_cast<double> (peak - output.begin() - 50000), 88200.0, 4.0);
    EXPECT_GT (std::abs (*peak), 0.2f);
}

TEST_F (DelayFixture, LoudInputIsStoredClippedAndNonFiniteInputNotAtAll)
{
    settings = { 1.0f, 0.0f, 1.0f, 0.0f };
    auto output = run (std::vector<float> (20000, 2.0f)); // long enough for the time to glide down from 70 ms
    EXPECT_FLOAT_EQ (output.back(), fastTanh (2.0f));

    // Non-finite input is heard dry at its own sample, and the lines go on as if it were silence.
    DelayLine poisoned { settings.timeMs }, clean { settings.timeMs };

    for (auto* unit : { &poisoned, &clean })
        unit->prepare (44100.0, longestTestBlock);

    settings = { 5.0f, 0.9f, 0.5f, 0.0f };
    const std::vector<float> mix (64, 0.5f), lfo (64, 0.0f);
    const auto processWith = [this, &mix, &lfo] (DelayLine& unit)
    { return [&unit, &mix, &lfo, this] (float* const* channels, int length, size_t)
      { unit.processBlock (channels, 2, settings, mix.data(), lfo.data(), length); }; };

    PoisonedStereo signals (20000);
    signals.run (processWith (poisoned), processWith (clean));
    EXPECT_EQ (signals.largestDifference(), 0.0);
}

TEST_F (DelayFixture, DelayHeldAtTwoSecondsReadsTheSampleWrittenTwoSecondsBefore)
{
    // A time beyond the reach is held at two seconds exactly, 88200 samples at 44.1 kHz: the
    // impulse comes back whole, from the oldest sample the two-second reach holds.
    settings = { 2500.0f, 0.0f, 1.0f, 0.0f };
    run (std::vector<float> (40000, 0.0f));
    std::vector<float> impulse (88210, 0.0f);
    impulse[0] = 0.25f;
    const auto output = run (impulse);
    EXPECT_FLOAT_EQ (output[88200], fastTanh (0.25f));
    EXPECT_EQ (output[88199], 0.0f);
    EXPECT_EQ (output[88201], 0.0f);
}

TEST_F (DelayFixture, LongReachReturnsAnImpulseFromBeyondTwoSecondsUpToSixteen)
{
    // The float glide stops where a step no longer changes the time: up to half an ulp of the time
    // over 0.001 short of it, 21 samples at 8 s. The impulse comes back there, split between two
    // neighbours by the interpolation.
    const auto echoOf = [this] (float timeMs, float lfo)
    {
        delay.prepare (44100.0, longestTestBlock);
        settings = { timeMs, 0.0f, 1.0f, 1.0f, true };
        run (std::vector<float> (40000, 0.0f), lfo);
        std::vector<float> impulse (static_cast<size_t> (2.0f * timeMs * 44.1f) + 10, 0.0f);
        impulse[0] = 0.25f;
        const auto output = run (impulse, lfo);
        const auto peak = std::max_element (output.begin() + 1, output.end() - 1);
        return std::pair { static_cast<double> (peak - output.begin()), static_cast<double> (peak[-1] + peak[0] + peak[1]) };
    };

    for (const auto& [timeMs, lfo, samples] : { std::tuple { 375.0f, 0.0f, 16537.5 }, std::tuple { 2500.0f, 0.0f, 110250.0 },
                                                std::tuple { 8000.0f, 0.0f, 352800.0 }, std::tuple { 8000.0f, 1.0f, 705600.0 } })
    {
        const auto [at, energy] = echoOf (timeMs, lfo);
        EXPECT_NEAR (at, samples, 1.0 + samples * 6.0e-5) << timeMs << " ms, LFO at " << lfo;
        EXPECT_NEAR (energy, fastTanh (0.25f), 1.0e-5) << timeMs << " ms, LFO at " << lfo;
    }
}
