/*
 * Checks the stutter effect sample by sample against its own input: a cycle passes one slice
 * through while capturing it, then replays it until the set number of repeats is reached, and then
 * captures anew. Known noise goes in, so each output sample can be traced to the input sample it
 * must equal. The tests cover speed, direction, empty slices, modulation, non-finite input and
 * cycles tied to the song's position.
 */
#include "../dsp/StutterBuffer.h"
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

struct StutterFixture : ::testing::Test
{
    static constexpr float sampleRate = 44100.0f;
    StutterBuffer stutter;

    // The LFO value stays the same for the whole run. The unit is not reset here, so a second call
    // would carry on in the middle of a cycle.
    std::vector<float> run (const std::vector<float>& input, float lfo = 0.0f)
    {
        std::vector<float> output;

        for (auto x : input)
            output.push_back (stutter.process (x, lfo));

        return output;
    }

    // Each test gets a new fixture and so a freshly prepared unit with a silent buffer.
    void SetUp() override { stutter.prepare (sampleRate, longestTestBlock); }
};

// With one repeat a cycle consists of its capture alone. The 20000 samples span seven restarts of
// 2646 samples, so the joins must be exact too.
TEST_F (StutterFixture, OneRepeatAtUnitSpeedPassesInputThrough)
{
    stutter.setParameters (60.0f, 1.0f, 1, 0.0f, 0.0f, 0.0f);
    const auto input = noise (20000);
    EXPECT_EQ (run (input), input);
}

TEST_F (StutterFixture, CapturesSliceThenRepeatsItAndStartsANewCycle)
{
    stutter.setParameters (60.0f, 1.0f, 4, 0.0f, 0.0f, 0.0f);
    constexpr int slice = 2646; // 60 ms at 44.1 kHz
    const auto input = noise (5 * slice);
    const auto output = run (input);

    // The modulo expresses the replay: output 2646 must equal input 0 again. After four passes, at
    // 10584, the output follows the input once more.
    for (int n = 0; n < 4 * slice; ++n)
        ASSERT_EQ (output[static_cast<size_t> (n)], input[static_cast<size_t> (n % slice)]) << "sample " << n;

    for (int n = 4 * slice; n < 5 * slice; ++n)
        ASSERT_EQ (output[static_cast<size_t> (n)], input[static_cast<size_t> (n)]) << "new capture passes through at " << n;
}

TEST_F (StutterFixture, NegativeSpeedPlaysTheSliceBackwards)
{
    stutter.setParameters (10.0f, -1.0f, 2, 0.0f, 0.0f, 0.0f);
    constexpr int slice = 441;
    const auto input = noise (3 * (slice + 1));
    const auto output = run (input);

    EXPECT_EQ (output[0], input[0]) << "the first sample of a cycle is the input itself";

    // Reading back from the end of the slice while the capture moves forward: the read meets
    // captured samples from the middle on, and older (silent) content before that.
    for (int j = 1; j <= slice; ++j)
    {
        // At j = 221 the read is at 220, which has been captured, while at j = 220 it is at 221,
        // which has not, so silence is expected there.
        const auto expected = slice - j <= j ? input[static_cast<size_t> (slice - j)] : 0.0f;
        ASSERT_EQ (output[static_cast<size_t> (j)], expected) << "sample " << j;
    }

    EXPECT_EQ (output[slice + 1], input[slice + 1]) << "a new cycle begins after two passes";
}

TEST_F (StutterFixture, ZeroSpeedFreezesOnOneValue)
{
    stutter.setParameters (5.0f, 0.0f, 4, 0.0f, 0.0f, 0.0f);
    const auto input = noise (5000);
    const auto output = run (input);

    // Four slices of 5 ms come to 882 samples, so holding the first value for all 5000 shows that
    // no new cycle begins at zero speed.
    for (auto value : output)
        ASSERT_EQ (value, input[0]);
}

TEST_F (StutterFixture, EmptySliceHoldsTheFirstSampleForEachCycleInEitherDirection)
{
    for (const auto speed : { 1.0f, -1.0f })
    {
        // Preparing again removes what the previous direction left behind.
        stutter.prepare (sampleRate, longestTestBlock);
        // Full size modulation at LFO -1 shrinks the slice to nothing.
        stutter.setParameters (60.0f, speed, 4, 1.0f, 0.0f, 0.0f);
        EXPECT_EQ (stutter.sliceLengthFor (-1.0f), 0);

        const auto input = noise (40, 3);
        const auto output = run (input, -1.0f);

        // An empty slice still counts its four repeats, one sample each: outputs 0 to 3 hold input
        // 0, and outputs 4 to 7 hold input 4.
        for (size_t n = 0; n < output.size(); ++n)
            ASSERT_EQ (output[n], input[n - n % 4]) << "speed " << speed << ", sample " << n;
    }
}

TEST_F (StutterFixture, RepeatsModulationScalesAroundTheKnob)
{
    stutter.setParameters (60.0f, 1.0f, 128, 0.0f, 1.0f, 0.0f);
    // At full depth the LFO scales the knob's 128 by one plus its value, which gives 256, 128 and
    // 0.
    EXPECT_EQ (stutter.effectiveRepeatsFor (1.0f), 256);
    EXPECT_EQ (stutter.effectiveRepeatsFor (0.0f), 128);
    EXPECT_EQ (stutter.effectiveRepeatsFor (-1.0f), 0);

    const auto input = noise (10000);
    EXPECT_EQ (run (input, -1.0f), input) << "zero repeats restarts every sample, passing the input";
}

TEST_F (StutterFixture, NonFiniteInputIsNotReplayed)
{
    StutterBuffer clean;
    clean.prepare (sampleRate, longestTestBlock);

    // Both units get the same settings, so a difference in output can only come from the input.
    for (auto* unit : { &stutter, &clean })
        unit->setParameters (1.0f, 1.0f, 8, 0.0f, 0.0f, 0.0f);

    // The LFO holds 64 values, so the blocks handed to processWith must not be longer than that.
    const std::vector<float> lfo (64, 0.0f);
    const auto processWith = [&lfo] (StutterBuffer& unit)
    { return [&unit, &lfo] (float* const* channels, int length, size_t)
      { unit.processBlock (channels, 2, lfo.data(), length); }; };

    PoisonedStereo signals (400);
    signals.run (processWith (stutter), processWith (clean));
    EXPECT_EQ (signals.largestDifference(), 0.0);
}

TEST_F (StutterFixture, OnTheSongsGridACycleStartsAtEveryMultipleOfItsLength)
{
    // 10 ms slices at 44.1 kHz (441 samples), 3 repeats: a cycle of 1323 samples. The grid puts
    // its starts at song samples 1323 k; the song starts at sample 1000, mid-cycle.
    stutter.setParameters (10.0f, 1.0f, 3, 0.0f, 0.0f, 0.0f);
    const auto input = noise (6000);
    // The block is processed in place, so the output starts as a copy and the input stays intact
    // for comparison.
    std::vector<float> output (input);
    float* channels[] = { output.data() };
    stutter.forgetGrid();
    // The last argument gives the position in cycles at the first sample and the advance per
    // sample. At index 323 it reaches 1323 / 1323 = 1, which starts a cycle.
    stutter.processBlockOnGrid (channels, 1, std::vector<float> (6000, 0.0f).data(), 6000, { 1000.0 / 1323.0, 1.0 / 1323.0 });

    // Song sample 1323 (index 323) starts a cycle: 441 samples pass through, then repeat twice.
    for (size_t n = 0; n < 1323; ++n)
        ASSERT_EQ (output[323 + n], input[323 + n % 441]) << "cycle from song sample 1323, sample " << n;

    for (size_t n = 0; n < 441; ++n)
        ASSERT_EQ (output[323 + 1323 + n], input[323 + 1323 + n]) << "the next cycle captures anew";

    // Where the song started, a cycle began at once.
    for (size_t n = 0; n < 323; ++n)
        ASSERT_EQ (output[n], input[n]);
}
