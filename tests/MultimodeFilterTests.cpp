/*
 * Checks the multimode filter against ReferenceFilterState, a plain double-precision form of its
 * state step, and by behaviour that needs no model: settled values, sine levels, recovery from
 * overload and resistance to non-finite input. The filter is driven in three ways: process() takes
 * q and gives low, high and band, processSample() takes a resonance and a type and gives one
 * sample, and processBlock() works in place on two channels and asks a callback for the
 * coefficient. prepare() comes first and setArithmetic() after it, because preparation chooses an
 * arithmetic itself.
 */
#include "../dsp/FastTanh.h"
#include "../dsp/MultimodeFilter.h"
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
using TestSignals::rms;
using TestSignals::sine;

namespace
{
// The filter's state step written out plainly: four sub-steps on a held input, the band folded above
// 1, tanh applied one sub-step late, and an algebraic saturation in the damping.
struct ReferenceFilterState
{
    // band, bandSat and lowState carry over from one sub-step to the next, while high is worked
    // out afresh each time. low is kept apart from lowState only for reading; after a sub-step the
    // two are equal.
    double low = 0.0, high = 0.0, band = 0.0, bandSat = 0.0, lowState = 0.0;

    void step (double x, double cutoff, double q, double sampleRate)
    {
        // The 4 in the divisor comes from the four sub-steps per sample: 1500 Hz at 48000 Hz gives
        // 2 sin(pi / 128), about 0.0491. The clamp is in hertz and takes no account of the rate.
        const auto g = 2.0 * std::sin (M_PI * std::clamp (cutoff, 20.0, 20000.0) / (4.0 * sampleRate));
        // k is the damping, from 2 at q = 0 down to none at q = 2. Without the clamp a larger q
        // would make it negative, and the loop would feed itself.
        const auto k = 2.0 - std::clamp (q, 0.0, 2.0);

        for (int i = 0; i < 4; ++i)
        {
            // The fold acts on the band left by the previous sub-step, so the band read after
            // step() can still exceed 1. The curve b - b^3/6 turns at sqrt(2); clamping there
            // first holds a larger band at the peak of about 0.943, where the bare cubic would
            // send it through zero and far out on the other side.
            if (std::abs (band) > 1.0)
            {
                band = std::clamp (band, -std::sqrt (2.0), std::sqrt (2.0));
                band -= band * band * band / 6.0;
            }

            low = lowState + g * bandSat;
            high = x - low - k * bandSat / std::sqrt (bandSat * bandSat + 1.0);
            // tanh is taken from the band before the next line overwrites it, but stored only
            // after that line has used the old bandSat. This gives the one sub-step delay; storing
            // it at once would change the response.
            const auto newBandSat = std::tanh (band);
            band = g * high + bandSat;
            bandSat = newBandSat;
            lowState = low;
        }
    }
};
} // namespace

TEST (MultimodeFilter, OffPassesInputExactly)
{
    MultimodeFilter filter;
    filter.prepare (48000.0, longestTestBlock);
    const auto input = noise (4096);

    for (auto x : input)
        ASSERT_EQ (filter.processSample (x, 500.0f, 1.0f, FilterType::off), x);
}

TEST (MultimodeFilter, StepResponsesSettleAsTheirTypesDemand)
{
    struct Case
    {
        FilterType type;
        double settled;
    };

    for (const auto& c : { Case { FilterType::lowPass, 0.5 }, Case { FilterType::highPass, 0.0 },
                           Case { FilterType::bandPass, 0.0 }, Case { FilterType::notch, 0.5 } })
    {
        MultimodeFilter filter;
        filter.prepare (44100.0, longestTestBlock);
        float last = 0.0f;

        // One second is ample time to settle. At rest the band must be 0, which needs high to be 0
        // and so low to equal the input: low-pass and notch end at the 0.5 fed in, high-pass and
        // band-pass at 0.
        for (int n = 0; n < 44100; ++n)
            last = filter.processSample (0.5f, 1000.0f, 0.5f, c.type);

        EXPECT_NEAR (last, c.settled, 1.0e-4) << "type " << static_cast<int> (c.type);
    }
}

TEST (MultimodeFilter, ResonanceSpansTheDampingFromTwoDownToZeroPointFour)
{
    struct Case
    {
        float resonance;
        double damping;
    };

    for (const auto arithmetic : { MultimodeFilter::Arithmetic::portable, MultimodeFilter::Arithmetic::fusedMultiplyAdd })
    {
        for (const auto& c : { Case { 0.0f, 2.0 }, Case { 0.5f, 1.2 }, Case { 1.0f, 0.4 } })
        {
            MultimodeFilter filter;
            filter.prepare (48000.0, longestTestBlock);
            filter.setArithmetic (arithmetic);
            ReferenceFilterState reference;

            for (const auto x : noise (4000, 9, 0.8f))
            {
                const auto band = filter.processSample (x, 1500.0f, c.resonance, FilterType::bandPass);
                reference.step (x, 1500.0, 2.0 - c.damping, 48000.0);
                ASSERT_NEAR (band, reference.band, 1.0e-6) << "resonance " << c.resonance << ", arithmetic " << static_cast<int> (arithmetic);
            }
        }
    }
}

TEST (MultimodeFilter, PreparationLeavesBothChannelsAtRest)
{
    const auto loud = noise (2000, 31, 4.0f);

    for (const auto arithmetic : { MultimodeFilter::Arithmetic::portable, MultimodeFilter::Arithmetic::fusedMultiplyAdd })
    {
        for (const auto type : { FilterType::lowPass, FilterType::highPass, FilterType::bandPass, FilterType::notch })
        {
            // The filter lives outside the inner loop on purpose: the loud noise at the end of the
            // first round leaves it ringing, and only the prepare() of the second round can
            // silence it.
            MultimodeFilter filter;

            // A fresh filter, then one that has rung: after prepare, silence must stay silent in both.
            for (const auto used : { false, true })
            {
                filter.prepare (44100.0, longestTestBlock);
                filter.setArithmetic (arithmetic);
                // The buffers are all zeros, and a state at rest turns zeros into exact zeros, so
                // the checks below can ask for equality; the smallest remainder in either channel
                // would show.
                std::vector<float> left (512, 0.0f), right (512, 0.0f);
                float* channels[] = { left.data(), right.data() };
                filter.processBlock (
                    channels, 2, [&filter] (int)
                    { return filter.coefficientFor (1000.0f); },
                    512, 0.8f, type);

                for (size_t n = 0; n < left.size(); ++n)
                {
                    ASSERT_EQ (left[n], 0.0f) << "left, sample " << n << ", used " << used;
                    ASSERT_EQ (right[n], 0.0f) << "right, sample " << n << ", used " << used;
                }

                auto ringingLeft = loud, ringingRight = loud;
                float* ringing[] = { ringingLeft.data(), ringingRight.data() };
                filter.processBlock (
                    ringing, 2, [&filter] (int)
                    { return filter.coefficientFor (1000.0f); },
                    static_cast<int> (loud.size()), 0.8f, type);
            }
        }
    }
}

TEST (MultimodeFilter, FollowsTheSaturatedStateStepWithCutoffAndResonanceChangingEverySample)
{
    constexpr double sampleRate = 44100.0;
    MultimodeFilter filter;
    filter.prepare (sampleRate, longestTestBlock);
    ReferenceFilterState reference;
    std::mt19937 generator (3);
    // Both ranges reach past the clamps, 20 to 20000 Hz for the cutoff and 0 to 2 for q, so the
    // filter must clamp as the reference does. A q of 2.2, for instance, has to act as 2.
    std::uniform_real_distribution<float> cutoffs (5.0f, 22000.0f), qs (-0.2f, 2.2f);
    // Loud enough to drive the band beyond 1, so the fold and both saturations take part.
    const auto input = noise (20000, 5, 4.0f);
    double largestBand = 0.0;

    for (const auto x : input)
    {
        const auto cutoff = cutoffs (generator);
        const auto q = qs (generator);
        // process() is given q itself, not a resonance, and its results are compared to 1.0e-9,
        // far closer than the 1.0e-6 allowed where the filter hands back float samples.
        const auto outputs = filter.process (x, cutoff, q);
        reference.step (x, cutoff, q, sampleRate);
        largestBand = std::max (largestBand, std::abs (reference.band));

        ASSERT_NEAR (outputs.low, reference.low, 1.0e-9);
        ASSERT_NEAR (outputs.high, reference.high, 1.0e-9);
        ASSERT_NEAR (outputs.band, reference.band, 1.0e-9);
    }

    EXPECT_GT (largestBand, 1.0) << "the fold was never reached";
}

TEST (MultimodeFilter, EachArithmeticFollowsTheStateStepOnBothChannels)
{
    constexpr double sampleRate = 48000.0;
    constexpr int length = 20000;
    std::mt19937 generator (7);
    std::uniform_real_distribution<float> cutoffs (30.0f, 16000.0f);
    // The cutoffs are drawn beforehand so that the block's callback can look them up by sample
    // index and both references can use the very same values.
    std::vector<float> cutoffAt (static_cast<size_t> (length));

    for (auto& cutoff : cutoffAt)
        cutoff = cutoffs (generator);

    // Different material on each channel, loud enough for the fold.
    const auto left = noise (length, 21, 4.0f), right = noise (length, 22, 0.3f);

    for (const auto arithmetic : { MultimodeFilter::Arithmetic::portable, MultimodeFilter::Arithmetic::fusedMultiplyAdd })
    {
        MultimodeFilter filter;
        filter.prepare (sampleRate, longestTestBlock);
        filter.setArithmetic (arithmetic);

        // The filter may decline an arithmetic that the processor cannot run. That is accepted
        // only where fused multiply-add is missing, and the round is then skipped, since it would
        // only repeat the portable one.
        if (filter.getArithmetic() != arithmetic)
        {
            EXPECT_FALSE (processorHasFusedMultiplyAdd()) << "the fused build is refused on a processor that has it";
            continue;
        }

        auto outputLeft = left, outputRight = right;
        float* channels[] = { outputLeft.data(), outputRight.data() };
        filter.processBlock (
            channels, 2, [&] (int k)
            { return filter.coefficientFor (cutoffAt[static_cast<size_t> (k)]); },
            length, 0.9f, FilterType::bandPass);

        // Each channel has a reference of its own, because the two share coefficients but no
        // state. With one channel much louder than the other, anything leaking between them would
        // show in the quiet one.
        ReferenceFilterState referenceLeft, referenceRight;

        for (size_t n = 0; n < static_cast<size_t> (length); ++n)
        {
            // Resonance 0.9 corresponds to q = 0.9 * 1.6 = 1.44, which leaves a damping of 0.56.
            referenceLeft.step (left[n], cutoffAt[n], 0.9 * 1.6, sampleRate);
            referenceRight.step (right[n], cutoffAt[n], 0.9 * 1.6, sampleRate);
            ASSERT_NEAR (outputLeft[n], referenceLeft.band, 1.0e-6) << "left, sample " << n << ", arithmetic " << static_cast<int> (arithmetic);
            ASSERT_NEAR (outputRight[n], referenceRight.band, 1.0e-6) << "right, sample " << n << ", arithmetic " << static_cast<int> (arithmetic);
        }
    }
}

TEST (MultimodeFilter, TheFusedBuildRunsWhereChosenAndDiffersFromThePortableOneOnlyInTheLastBits)
{
    if (! processorHasFusedMultiplyAdd())
        GTEST_SKIP() << "this processor has no fused multiply-add";

#if defined(__clang__)
    // Clang contracts a multiply and an add only within one expression, and xsimd's operators are
    // separate calls: its fused build computes exactly as the portable one. GCC, which builds the
    // plug-in, contracts across them.
    GTEST_SKIP() << "clang's fused build computes as the portable one";
#endif

    // Both builds follow the reference step within the tests' float tolerances, so only their
    // double states tell them apart: a fused multiply-add rounds once where the portable build
    // rounds twice. Were the portable loop to run in the fused build's place, nothing would differ.
    // The fused filter is left as preparation leaves it, which must choose the fused build here.
    MultimodeFilter fused, portable;
    fused.prepare (48000.0, longestTestBlock);
    portable.prepare (48000.0, longestTestBlock);
    portable.setArithmetic (MultimodeFilter::Arithmetic::portable);
    const auto input = noise (20000, 23, 2.0f);
    int differing = 0;
    double largest = 0.0;

    for (size_t n = 0; n < input.size(); ++n)
    {
        // The cutoff climbs from 200 Hz to just under 7200 Hz every 4000 samples, five times in
        // all; at n = 2000 it is 3700 Hz.
        const auto cutoff = 200.0f + 7000.0f * static_cast<float> (n % 4000) / 4000.0f;
        const auto a = fused.process (input[n], cutoff, 1.2f);
        const auto b = portable.process (input[n], cutoff, 1.2f);

        for (const auto [x, y] : { std::pair { a.low, b.low }, std::pair { a.band, b.band }, std::pair { a.high, b.high } })
        {
            // Three values are compared per sample, 60000 in all. More than 1000 must differ to
            // show that two builds really ran, while the bound of 1.0e-12 on the largest gap shows
            // that they differ by rounding alone.
            differing += x != y ? 1 : 0;
            largest = std::max (largest, std::abs (x - y));
        }
    }

    EXPECT_GT (differing, 1000) << "the fused build gives the portable build's results to the bit";
    EXPECT_LT (largest, 1.0e-12);
}

TEST (MultimodeFilter, CoefficientIsTwiceTheSineOfTheCutoffsAngleAtEveryRate)
{
    // In the 8000 Hz case the cutoff of 11000 Hz lies above half the rate, yet it is expected
    // unreduced: only the fixed limits of 20 Hz and 20 kHz apply. The 5 Hz case is therefore 2
    // sin(pi * 20 / 176400), about 7.12e-4.
    struct Case
    {
        float cutoff;
        double sampleRate, coefficient;
    };

    // 2 sin (pi fc / (4 sr)) worked out to 30 digits: angles pi/16, pi/38.4, 11 pi/32 (beyond an
    // eighth turn), and the clamps to 20 Hz and 20 kHz.
    for (const auto& c : { Case { 12000.0f, 48000.0, 0.39018064403225655 }, Case { 5000.0f, 48000.0, 0.16344214826733645 },
                           Case { 11000.0f, 8000.0, 1.7638425286967099 }, Case { 5.0f, 44100.0, 7.123792714649118e-4 },
                           Case { 30000.0f, 44100.0, 0.6974111676769139 } })
    {
        MultimodeFilter filter;
        filter.prepare (c.sampleRate, longestTestBlock);
        EXPECT_NEAR (filter.coefficientFor (c.cutoff), c.coefficient, 1.0e-15) << c.cutoff << " Hz at " << c.sampleRate;
    }
}

TEST (MultimodeFilter, FoldBendsTheBandBackAndStaysBoundedBeyondItsTurningPoint)
{
    struct Case
    {
        double band, folded;
    };

    // b - b^3/6 by hand; beyond sqrt(2) the fold holds its peak, sqrt(2) * 2/3.
    const double peak = 0.9428090415820634;

    // 1.2 becomes 1.2 - 1.728 / 6 = 0.912, while 0.5 and -1.0 are not beyond 1 and come back
    // unchanged. For 1.0e300 the cube would overflow to infinity, so the clamp has to come before
    // it.
    for (const auto& c : { Case { 0.5, 0.5 }, Case { -1.0, -1.0 }, Case { 1.2, 0.912 }, Case { -1.4, -0.9426666666666667 },
                           Case { 2.0, peak }, Case { -2.5, -peak }, Case { 1.0e6, peak }, Case { -1.0e300, -peak } })
    {
        // Each lane folds on its own: the second holds the mirrored value.
        const auto folded = MultimodeFilter::foldBand (ChannelLanes { c.band, -c.band });
        EXPECT_NEAR (folded.get (0), c.folded, 1.0e-12) << "band " << c.band;
        EXPECT_NEAR (folded.get (1), -c.folded, 1.0e-12) << "band " << -c.band;
    }
}

TEST (MultimodeFilter, RecoversFromAHotBurstAtEveryTypeAndRate)
{
    // A 100 ms square at +12 dBFS used to push the band past the fold's reversal, after which the
    // state grew without bound and the output sat at full-scale DC.
    struct Case
    {
        double sampleRate;
        float cutoff;
    };

    for (const auto& c : { Case { 22050.0, 11000.0f }, Case { 44100.0, 11000.0f }, Case { 48000.0, 11000.0f } })
    {
        for (auto type : { FilterType::lowPass, FilterType::highPass, FilterType::bandPass, FilterType::notch })
        {
            // A tenth of a second of burst is followed by a whole second of quiet noise, which
            // both filters receive alike.
            const auto burstLength = static_cast<int> (c.sampleRate / 10.0);
            const auto quiet = noise (static_cast<int> (c.sampleRate), 11, 0.05f);
            MultimodeFilter burnt, clean;
            burnt.prepare (c.sampleRate, longestTestBlock);
            clean.prepare (c.sampleRate, longestTestBlock);

            // The sign flips every 20 samples, a square wave of 1200 Hz at the 48000 Hz rate. The
            // 3.98 is +12 dB as a factor, 10^(12/20).
            for (int n = 0; n < burstLength; ++n)
                burnt.processSample ((n / 20) % 2 == 0 ? 3.98f : -3.98f, c.cutoff, 0.95f, type);

            double largestDifference = 0.0;

            for (size_t n = 0; n < quiet.size(); ++n)
            {
                const auto fromBurnt = burnt.processSample (quiet[n], c.cutoff, 0.95f, type);
                const auto fromClean = clean.processSample (quiet[n], c.cutoff, 0.95f, type);

                // The burnt filter gets half a second to shed what the burst left behind. After
                // that it must agree with the one that never heard it, for the state should depend
                // on recent input only.
                if (n >= quiet.size() / 2)
                    largestDifference = std::max (largestDifference, static_cast<double> (std::abs (fromBurnt - fromClean)));
            }

            EXPECT_LT (largestDifference, 1.0e-4) << "rate " << c.sampleRate << ", type " << static_cast<int> (type);
        }
    }
}

TEST (MultimodeFilter, SineLevelsFollowTheResponseShape)
{
    constexpr double sampleRate = 48000.0;

    // The result is the output's level relative to the input sine, so 1 means passed unchanged.
    // The sine is kept at 0.05 because tanh and the damping's saturation are almost straight lines
    // there, and the level then shows the plain frequency response.
    const auto levelOf = [] (FilterType type, float frequency, float cutoff, float resonance)
    {
        MultimodeFilter filter;
        filter.prepare (sampleRate, longestTestBlock);
        std::vector<float> output;

        for (auto x : sine (frequency, sampleRate, 48000, 0.05f))
            output.push_back (filter.processSample (x, cutoff, resonance, type));

        return rms (output, 24000) / (0.05 / std::sqrt (2.0));
    };

    // The stopband checks put the sine a factor of 50 away from the cutoff. A slope of 12 dB per
    // octave leaves about 1/2500 there, well under the limit of 0.01.
    EXPECT_NEAR (levelOf (FilterType::lowPass, 100.0f, 5000.0f, 0.0f), 1.0, 0.02);
    EXPECT_LT (levelOf (FilterType::lowPass, 10000.0f, 200.0f, 0.0f), 0.01);
    EXPECT_NEAR (levelOf (FilterType::highPass, 10000.0f, 200.0f, 0.0f), 1.0, 0.05);
    EXPECT_LT (levelOf (FilterType::highPass, 100.0f, 5000.0f, 0.0f), 0.01);

    // 125 Hz and 8000 Hz lie three octaves below and above the cutoff, so the peak is tested on
    // both sides.
    const auto bandAtCutoff = levelOf (FilterType::bandPass, 1000.0f, 1000.0f, 0.5f);
    EXPECT_GT (bandAtCutoff, 3.0 * levelOf (FilterType::bandPass, 125.0f, 1000.0f, 0.5f));
    EXPECT_GT (bandAtCutoff, 3.0 * levelOf (FilterType::bandPass, 8000.0f, 1000.0f, 0.5f));
    EXPECT_LT (levelOf (FilterType::notch, 1000.0f, 1000.0f, 0.0f), 0.5 * levelOf (FilterType::notch, 100.0f, 1000.0f, 0.0f));

    EXPECT_GT (levelOf (FilterType::lowPass, 1000.0f, 1000.0f, 1.0f), levelOf (FilterType::lowPass, 1000.0f, 1000.0f, 0.0f))
        << "resonance lifts the level at the cutoff";
}

TEST (MultimodeFilter, NonFiniteInputNeverEntersTheState)
{
    MultimodeFilter poisoned, clean;

    for (auto* unit : { &poisoned, &clean })
        unit->prepare (44100.0, longestTestBlock);

    // Wraps a filter in the callable that PoisonedStereo::run() expects. The filter is captured by
    // reference, so its state carries on from call to call, and both filters outlive the run.
    const auto processWith = [] (MultimodeFilter& unit)
    { return [&unit] (float* const* channels, int length, size_t)
      { unit.processBlock (
            channels, 2, [&unit] (int)
            { return unit.coefficientFor (1000.0f); },
            length, 0.5f, FilterType::lowPass); }; };

    PoisonedStereo signals (2000);
    // The two filters are set up alike, and the difference must be exactly zero: one non-finite
    // value in the feedback would stay there and spoil every later sample.
    signals.run (processWith (poisoned), processWith (clean));
    EXPECT_EQ (signals.largestDifference(), 0.0);

    // NaN is unequal even to itself, so this needs isnan where the other test of the off type can
    // compare for equality.
    EXPECT_TRUE (std::isnan (poisoned.processSample (std::numeric_limits<float>::quiet_NaN(), 1000.0f, 0.5f, FilterType::off)))
        << "with the filter off the sample passes as it came";
}
