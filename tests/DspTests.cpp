#include "../dsp/BandSaturation.h"
#include "../dsp/DelayLine.h"
#include "../dsp/EighthTurnSine.h"
#include "../dsp/FastTanh.h"
#include "../dsp/Lfo.h"
#include "../dsp/MultimodeFilter.h"
#include "../dsp/NoteLengths.h"
#include "../dsp/OnePoleSmoother.h"
#include "../dsp/StutterBuffer.h"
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
std::vector<float> noise (int length, unsigned seed = 1, float amplitude = 0.5f)
{
    std::mt19937 generator (seed);
    std::uniform_real_distribution<float> distribution (-amplitude, amplitude);
    std::vector<float> samples (static_cast<size_t> (length));

    for (auto& sample : samples)
        sample = distribution (generator);

    return samples;
}

double rms (const std::vector<float>& samples, size_t from)
{
    double sum = 0.0;

    for (auto i = from; i < samples.size(); ++i)
        sum += static_cast<double> (samples[i]) * samples[i];

    return std::sqrt (sum / static_cast<double> (samples.size() - from));
}

std::vector<float> sine (float frequency, double sampleRate, int length, float amplitude)
{
    std::vector<float> samples (static_cast<size_t> (length));

    for (int n = 0; n < length; ++n)
        samples[static_cast<size_t> (n)] = amplitude * static_cast<float> (std::sin (2.0 * M_PI * frequency * n / sampleRate));

    return samples;
}

/** Stereo noise with NaN and infinities at a few places of each channel, beside the same noise
    with silence in those places. A unit that keeps non-finite input out of its state must sound
    the same on both, on each channel, except at the places themselves. */
struct PoisonedStereo
{
    explicit PoisonedStereo (int length)
        : clean { noise (length, 11, 0.25f), noise (length, 12, 0.25f) }, poisoned (clean)
    {
        const auto nan = std::numeric_limits<float>::quiet_NaN();
        const auto infinity = std::numeric_limits<float>::infinity();
        const std::tuple<int, int, float> places[] = { { 0, 10, nan }, { 0, 11, infinity }, { 1, 13, -infinity }, { 1, 200, nan } };

        for (const auto& [channel, sample, value] : places)
        {
            clean[static_cast<size_t> (channel)][static_cast<size_t> (sample)] = 0.0f;
            poisoned[static_cast<size_t> (channel)][static_cast<size_t> (sample)] = value;
        }

        input = poisoned;
    }

    /** Runs a unit's stereo block process on each signal, in blocks of 64 samples. */
    template <typename Process>
    void run (Process&& poisonedUnit, Process&& cleanUnit)
    {
        for (auto& [unitProcess, channels] : { std::pair { &poisonedUnit, &poisoned }, std::pair { &cleanUnit, &clean } })
            for (size_t offset = 0; offset < (*channels)[0].size(); offset += 64)
            {
                const auto length = static_cast<int> (std::min<size_t> (64, (*channels)[0].size() - offset));
                float* pointers[] = { (*channels)[0].data() + offset, (*channels)[1].data() + offset };
                (*unitProcess) (pointers, length, offset);
            }
    }

    /** The largest difference between the two outputs away from the poisoned places. */
    double largestDifference() const
    {
        double largest = 0.0;

        for (size_t c = 0; c < 2; ++c)
            for (size_t n = 0; n < clean[c].size(); ++n)
                if (std::isfinite (input[c][n]))
                {
                    const auto difference = std::abs (static_cast<double> (poisoned[c][n]) - clean[c][n]);
                    largest = std::isfinite (difference) ? std::max (largest, difference) : std::numeric_limits<double>::infinity();
                }

        return largest;
    }

    std::array<std::vector<float>, 2> clean, poisoned, input;
};
} // namespace

// ---- Soft clipper -------------------------------------------------------------------------------

TEST (FastTanh, SoftClipsToHandValuesAndMeetsFullScaleAtThree)
{
    struct Case
    {
        float x;
        double expected;
    };

    // x(x^2 + 27) / (9x^2 + 27) worked out by hand: 28/36 at 1, 62/63 at 2, 108/108 at 3.
    for (const auto& c : { Case { 0.0f, 0.0 }, Case { 0.5f, 13.625 / 29.25 }, Case { 1.0f, 7.0 / 9.0 }, Case { 2.0f, 62.0 / 63.0 },
                           Case { 3.0f, 1.0 }, Case { 3.0001f, 1.0 }, Case { 10.0f, 1.0 }, Case { 1.0e9f, 1.0 },
                           Case { std::numeric_limits<float>::infinity(), 1.0 } })
    {
        EXPECT_NEAR (fastTanh (c.x), c.expected, 1.0e-7) << "x = " << c.x;
        EXPECT_NEAR (fastTanh (-c.x), -c.expected, 1.0e-7) << "x = " << -c.x;
    }

    EXPECT_NEAR (fastTanh (2.9999f), 1.0f, 1.0e-7) << "continuous where the curve meets full scale";
    EXPECT_NEAR (fastTanh (-2.9999f), -1.0f, 1.0e-7);
}

namespace
{
/** |value - exact| in units in the last place of the exact value, as a double holds it. */
double ulpsFrom (double value, long double exact)
{
    const auto nearest = std::abs (static_cast<double> (exact));
    const auto ulp = std::nextafter (nearest, std::numeric_limits<double>::infinity()) - nearest;
    return static_cast<double> (std::abs (static_cast<long double> (value) - exact) / ulp);
}

/** Dense across [0, to], and geometric from the smallest doubles up to 1e-3. */
template <typename Check>
void forDenseGrid (double to, Check&& check)
{
    for (double x = 1.0e-300; x < 1.0e-3; x *= 1.01)
        check (x);

    for (double x = 1.0e-3; x <= to; x += 1.0 / 65536.0)
        check (x);

    check (to);
}
} // namespace

TEST (BandSaturation, TanhAndItsAlgebraicSaturationStayWithinAFewUlpsOnTheFoldedRange)
{
    double worstTanh = 0.0, worstAlgebraic = 0.0;

    forDenseGrid (1.0, [&] (double x)
                  {
        const auto exactTanh = std::tanh (static_cast<long double> (x));
        const auto exactAlgebraic = exactTanh / std::sqrt (exactTanh * exactTanh + 1.0L);
        const auto saturated = saturateBand (x);
        worstTanh = std::max (worstTanh, ulpsFrom (saturated.tanh, exactTanh));
        worstAlgebraic = std::max (worstAlgebraic, ulpsFrom (saturated.algebraic, exactAlgebraic));

        const auto mirrored = saturateBand (-x);
        ASSERT_EQ (mirrored.tanh, -saturated.tanh) << "odd at x = " << x;
        ASSERT_EQ (mirrored.algebraic, -saturated.algebraic) << "odd at x = " << x; });

    // The library's own tanh strays by up to about 2 ulp here; the square and root of the second
    // saturation add about one more.
    EXPECT_LE (worstTanh, 4.0);
    EXPECT_LE (worstAlgebraic, 5.0);
    EXPECT_EQ (saturateBand (0.0).tanh, 0.0);
    EXPECT_EQ (saturateBand (0.0).algebraic, 0.0);
}

TEST (BandSaturation, BothLanesMatchTheScalarForm)
{
    for (const auto x : { -1.0, -0.7, -1.0e-9, 0.25, 0.999 })
    {
        const auto lanes = saturateBand (ChannelLanes { x, -x / 3.0 });
        EXPECT_EQ (lanes.tanh.get (0), saturateBand (x).tanh) << x;
        EXPECT_EQ (lanes.tanh.get (1), saturateBand (-x / 3.0).tanh) << x;
        EXPECT_EQ (lanes.algebraic.get (0), saturateBand (x).algebraic) << x;
        EXPECT_EQ (lanes.algebraic.get (1), saturateBand (-x / 3.0).algebraic) << x;
    }
}

TEST (EighthTurnSine, StaysWithinAnUlpOfTheSineUpToAnEighthTurn)
{
    double worst = 0.0;
    forDenseGrid (M_PI / 4.0, [&] (double x)
                  { worst = std::max (worst, ulpsFrom (eighthTurnSine (x), std::sin (static_cast<long double> (x)))); });

    EXPECT_LE (worst, 1.0);
    EXPECT_EQ (eighthTurnSine (0.0), 0.0);
}

// ---- Smoother ---------------------------------------------------------------------------------

TEST (OnePoleSmoother, GlidesGeometricallyAndStartsAtTargetAfterPreparation)
{
    OnePoleSmoother smoother (0.999f, 0.5f);
    smoother.setTarget (1.0f);
    smoother.prepare (44100.0, 64);
    smoother.fill (64);

    for (int k = 0; k < 64; ++k)
        EXPECT_EQ (smoother.getValues()[k], 1.0f) << "prepared smoother must not glide";

    smoother.setTarget (0.0f);
    smoother.fill (64);
    EXPECT_EQ (smoother.getValues()[0], 1.0f) << "value k is the state before its k-th update";

    for (int k = 1; k < 64; ++k)
        EXPECT_NEAR (smoother.getValues()[k], std::pow (0.999, k), 1.0e-5);

    const auto before = smoother.getCurrent();
    smoother.fill (0);
    EXPECT_EQ (smoother.getCurrent(), before) << "an empty block advances nothing";
}

TEST (OnePoleSmoother, GlidesPerSampleAtEveryRate)
{
    // The glide is counted in samples: 0.999 to the k-th power whatever the rate (hand values).
    for (const auto sampleRate : { 22050.0, 48000.0, 192000.0 })
    {
        OnePoleSmoother smoother (0.999f, 1.0f);
        smoother.prepare (sampleRate, 1001);
        smoother.setTarget (0.0f);
        smoother.fill (1001);

        for (const auto& [k, expected] : { std::pair { 1, 0.999 }, std::pair { 100, 0.9047921 }, std::pair { 1000, 0.3676954 } })
            EXPECT_NEAR (smoother.getValues()[k], expected, 2.0e-5) << sampleRate << " Hz, sample " << k;
    }
}

// ---- Stutter ----------------------------------------------------------------------------------

struct StutterFixture : ::testing::Test
{
    static constexpr float sampleRate = 44100.0f;
    StutterBuffer stutter;

    std::vector<float> run (const std::vector<float>& input, float lfo = 0.0f)
    {
        std::vector<float> output;

        for (auto x : input)
            output.push_back (stutter.process (x, lfo));

        return output;
    }

    void SetUp() override { stutter.prepare (sampleRate, longestTestBlock); }
};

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

    for (auto value : output)
        ASSERT_EQ (value, input[0]);
}

TEST_F (StutterFixture, EmptySliceHoldsTheFirstSampleForEachCycleInEitherDirection)
{
    for (const auto speed : { 1.0f, -1.0f })
    {
        stutter.prepare (sampleRate, longestTestBlock);
        // Full size modulation at LFO -1 shrinks the slice to nothing.
        stutter.setParameters (60.0f, speed, 4, 1.0f, 0.0f, 0.0f);
        EXPECT_EQ (stutter.sliceLengthFor (-1.0f), 0);

        const auto input = noise (40, 3);
        const auto output = run (input, -1.0f);

        for (size_t n = 0; n < output.size(); ++n)
            ASSERT_EQ (output[n], input[n - n % 4]) << "speed " << speed << ", sample " << n;
    }
}

TEST_F (StutterFixture, RepeatsModulationScalesAroundTheKnob)
{
    stutter.setParameters (60.0f, 1.0f, 128, 0.0f, 1.0f, 0.0f);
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

    for (auto* unit : { &stutter, &clean })
        unit->setParameters (1.0f, 1.0f, 8, 0.0f, 0.0f, 0.0f);

    const std::vector<float> lfo (64, 0.0f);
    const auto processWith = [&lfo] (StutterBuffer& unit)
    { return [&unit, &lfo] (float* const* channels, int length, size_t)
      { unit.processBlock (channels, 2, lfo.data(), length); }; };

    PoisonedStereo signals (400);
    signals.run (processWith (stutter), processWith (clean));
    EXPECT_EQ (signals.largestDifference(), 0.0);
}

// ---- Filter -----------------------------------------------------------------------------------

namespace
{
// The filter's state step written out plainly: four sub-steps on a held input, the band folded above
// 1, tanh applied one sub-step late, and an algebraic saturation in the damping.
struct ReferenceFilterState
{
    double low = 0.0, high = 0.0, band = 0.0, bandSat = 0.0, lowState = 0.0;

    void step (double x, double cutoff, double q, double sampleRate)
    {
        const auto g = 2.0 * std::sin (M_PI * std::clamp (cutoff, 20.0, 20000.0) / (4.0 * sampleRate));
        const auto k = 2.0 - std::clamp (q, 0.0, 2.0);

        for (int i = 0; i < 4; ++i)
        {
            if (std::abs (band) > 1.0)
            {
                band = std::clamp (band, -std::sqrt (2.0), std::sqrt (2.0));
                band -= band * band * band / 6.0;
            }

            low = lowState + g * bandSat;
            high = x - low - k * bandSat / std::sqrt (bandSat * bandSat + 1.0);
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
            MultimodeFilter filter;

            // A fresh filter, then one that has rung: after prepare, silence must stay silent in both.
            for (const auto used : { false, true })
            {
                filter.prepare (44100.0, longestTestBlock);
                filter.setArithmetic (arithmetic);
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
    std::uniform_real_distribution<float> cutoffs (5.0f, 22000.0f), qs (-0.2f, 2.2f);
    // Loud enough to drive the band beyond 1, so the fold and both saturations take part.
    const auto input = noise (20000, 5, 4.0f);
    double largestBand = 0.0;

    for (const auto x : input)
    {
        const auto cutoff = cutoffs (generator);
        const auto q = qs (generator);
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

        ReferenceFilterState referenceLeft, referenceRight;

        for (size_t n = 0; n < static_cast<size_t> (length); ++n)
        {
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
    MultimodeFilter fused, portable;
    fused.prepare (48000.0, longestTestBlock);
    portable.prepare (48000.0, longestTestBlock);
    portable.setArithmetic (MultimodeFilter::Arithmetic::portable);
    const auto input = noise (20000, 23, 2.0f);
    int differing = 0;
    double largest = 0.0;

    for (size_t n = 0; n < input.size(); ++n)
    {
        const auto cutoff = 200.0f + 7000.0f * static_cast<float> (n % 4000) / 4000.0f;
        const auto a = fused.process (input[n], cutoff, 1.2f);
        const auto b = portable.process (input[n], cutoff, 1.2f);

        for (const auto [x, y] : { std::pair { a.low, b.low }, std::pair { a.band, b.band }, std::pair { a.high, b.high } })
        {
            differing += x != y ? 1 : 0;
            largest = std::max (largest, std::abs (x - y));
        }
    }

    EXPECT_GT (differing, 1000) << "the fused build gives the portable build's results to the bit";
    EXPECT_LT (largest, 1.0e-12);
}

TEST (MultimodeFilter, PreparationPicksTheFusedBuildWhereTheProcessorHasIt)
{
    MultimodeFilter filter;
    filter.prepare (44100.0, longestTestBlock);

    EXPECT_EQ (filter.getArithmetic(), processorHasFusedMultiplyAdd() ? MultimodeFilter::Arithmetic::fusedMultiplyAdd
                                                                      : MultimodeFilter::Arithmetic::portable);
}

TEST (MultimodeFilter, CoefficientIsTwiceTheSineOfTheCutoffsAngleAtEveryRate)
{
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
            const auto burstLength = static_cast<int> (c.sampleRate / 10.0);
            const auto quiet = noise (static_cast<int> (c.sampleRate), 11, 0.05f);
            MultimodeFilter burnt, clean;
            burnt.prepare (c.sampleRate, longestTestBlock);
            clean.prepare (c.sampleRate, longestTestBlock);

            for (int n = 0; n < burstLength; ++n)
                burnt.processSample ((n / 20) % 2 == 0 ? 3.98f : -3.98f, c.cutoff, 0.95f, type);

            double largestDifference = 0.0;

            for (size_t n = 0; n < quiet.size(); ++n)
            {
                const auto fromBurnt = burnt.processSample (quiet[n], c.cutoff, 0.95f, type);
                const auto fromClean = clean.processSample (quiet[n], c.cutoff, 0.95f, type);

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

    const auto levelOf = [] (FilterType type, float frequency, float cutoff, float resonance)
    {
        MultimodeFilter filter;
        filter.prepare (sampleRate, longestTestBlock);
        std::vector<float> output;

        for (auto x : sine (frequency, sampleRate, 48000, 0.05f))
            output.push_back (filter.processSample (x, cutoff, resonance, type));

        return rms (output, 24000) / (0.05 / std::sqrt (2.0));
    };

    EXPECT_NEAR (levelOf (FilterType::lowPass, 100.0f, 5000.0f, 0.0f), 1.0, 0.02);
    EXPECT_LT (levelOf (FilterType::lowPass, 10000.0f, 200.0f, 0.0f), 0.01);
    EXPECT_NEAR (levelOf (FilterType::highPass, 10000.0f, 200.0f, 0.0f), 1.0, 0.05);
    EXPECT_LT (levelOf (FilterType::highPass, 100.0f, 5000.0f, 0.0f), 0.01);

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

    const auto processWith = [] (MultimodeFilter& unit)
    { return [&unit] (float* const* channels, int length, size_t)
      { unit.processBlock (
            channels, 2, [&unit] (int)
            { return unit.coefficientFor (1000.0f); },
            length, 0.5f, FilterType::lowPass); }; };

    PoisonedStereo signals (2000);
    signals.run (processWith (poisoned), processWith (clean));
    EXPECT_EQ (signals.largestDifference(), 0.0);

    EXPECT_TRUE (std::isnan (poisoned.processSample (std::numeric_limits<float>::quiet_NaN(), 1000.0f, 0.5f, FilterType::off)))
        << "with the filter off the sample passes as it came";
}

// ---- Delay ------------------------------------------------------------------------------------

struct DelayFixture : ::testing::Test
{
    DelayLine delay;
    DelaySettings settings;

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
    DelayLine poisoned, clean;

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

// ---- LFO --------------------------------------------------------------------------------------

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

TEST (NoteLengths, LastTheirBeatsAtTheTempoAndStopAtABarAtThirtyBpm)
{
    struct Case
    {
        int noteLength;
        float bpm;
        float ms;
    };

    for (const auto& c : { Case { 0, 120.0f, 2000.0f }, Case { 6, 120.0f, 375.0f }, Case { 11, 120.0f, 125.0f }, Case { 18, 120.0f, 15.625f },
                           Case { 13, 90.0f, 1000.0f / 9.0f }, Case { 0, 30.0f, 8000.0f }, Case { 0, 20.0f, 8000.0f }, Case { 5, 0.0f, 8000.0f },
                           Case { 5, std::numeric_limits<float>::quiet_NaN(), 8000.0f }, Case { 40, 120.0f, 15.625f } })
        EXPECT_NEAR (noteLengthMs (c.noteLength, c.bpm), c.ms, c.ms * 1.0e-6) << "note " << c.noteLength << " at " << c.bpm << " bpm";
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

TEST_F (StutterFixture, OnTheSongsGridACycleStartsAtEveryMultipleOfItsLength)
{
    // 10 ms slices at 44.1 kHz (441 samples), 3 repeats: a cycle of 1323 samples. The grid puts
    // its starts at song samples 1323 k; the song starts at sample 1000, mid-cycle.
    stutter.setParameters (10.0f, 1.0f, 3, 0.0f, 0.0f, 0.0f);
    const auto input = noise (6000);
    std::vector<float> output (input);
    float* channels[] = { output.data() };
    stutter.forgetGrid();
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
