#pragma once

#include "BandSaturation.h"
#include "ChannelLanes.h"
#include "EighthTurnSine.h"
#include "FusedMultiplyAdd.h"
#include <algorithm>
#include <cmath>
#include <type_traits>

namespace quaventa
{
enum class FilterType
{
    off = 0,
    lowPass,
    highPass,
    bandPass,
    notch
};

/** Nonlinear state-variable filter run at four times the sample rate, with saturation in its
    band-pass path and all four responses available at once. Fed at two or four times the rate
    (oversampled), it takes two steps or one per sample, so it always steps at four times the
    base rate and sounds the same in the audible band. It holds the states of two channels,
    one per lane of a register, since both run the same serial chain; a single channel uses the
    first lane. */
class MultimodeFilter
{
public:
    static constexpr int maxChannels = 2;

    /** The instruction sets the filter's loop is built for. prepare() picks the fastest this
        processor runs; both give the same sound within a few units in the last place. */
    enum class Arithmetic
    {
        portable,
        fusedMultiplyAdd
    };

    struct Outputs
    {
        double low = 0.0;
        double high = 0.0;
        double band = 0.0;
        double notch = 0.0;
    };

    /** Sets the rate and picks the build of the loop, then resets. The filter takes blocks of
        any length, so the block size is not needed. */
    void prepare (double sampleRate, int maximumBlockSize) noexcept;

    /** Clears both channels' states. */
    void reset() noexcept;

    /** The rate of the samples it is given, as a multiple of the prepared rate: 1, 2 or 4. */
    void setOversampling (int factor) noexcept { stepsPerSample = factor >= 4 ? 1 : (factor == 2 ? 2 : 4); }

    /** Takes over another filter's states, as if it had filtered what that one has. */
    void copyStatesFrom (const MultimodeFilter& other) noexcept { state = other.state; }

    /** Chooses a build of the loop; the fused one only where the processor has it. */
    void setArithmetic (Arithmetic choice) noexcept;
    Arithmetic getArithmetic() const noexcept { return arithmetic; }

    /** The frequency coefficient of a cutoff in Hz at the prepared sample rate. It depends only
        on the cutoff, so the two channels share one. */
    double coefficientFor (float cutoffHz) const noexcept
    {
        // The Chamberlin coefficient at four times the sample rate. Its angle stays below pi/4
        // from 25.5 kHz up, where the series is exact and far cheaper than the library's sine.
        constexpr double eighthTurn = 3.141592653589793 / 4.0;
        const double angle = std::clamp (static_cast<double> (cutoffHz), 20.0, 20000.0) * angleScale;
        return 2.0 * (angle <= eighthTurn ? eighthTurnSine (angle) : std::sin (angle));
    }

    /** The q of full resonance: q runs from 0 to this as the resonance goes from 0 to 1. */
    static constexpr double qAtFullResonance = 1.6;

    /** One step of the first channel; cutoff in Hz, q from 0 (resonance 0) to qAtFullResonance. */
    Outputs process (float input, float cutoffHz, float q) noexcept;

    /** Runs one step of the first channel and picks the output of the given type (the input
        itself when off); resonance from 0 to 1. */
    float processSample (float input, float cutoffHz, float resonance, FilterType type) noexcept;

    /** The band state's fold before saturation, on both lanes: values beyond +-1 are bent back
        towards it. */
    static QUAVENTA_ALWAYS_INLINE ChannelLanes foldBand (ChannelLanes band) noexcept
    {
        // b - b^3/6 turns at +-sqrt(2) and reverses sign beyond sqrt(6), where a hot input would
        // latch the state into endless growth. Limiting to the turning point first keeps the fold
        // bounded (|fold| <= 0.943) and leaves every value within +-sqrt(2) as it was.
        constexpr double turningPoint = 1.4142135623730951;
        constexpr double sixth = 1.0 / 6.0;

        const auto limited = xsimd::clip (band, ChannelLanes (-turningPoint), ChannelLanes (turningPoint));
        const auto folded = limited - (limited * limited) * (limited * sixth);
        return xsimd::select (xsimd::abs (band) <= ChannelLanes (1.0), band, folded);
    }

    /** Filters one or two channels in place; coefficientAt (k) gives the coefficient both
        channels use at sample k. Working it out inside this loop lets the processor do so while
        the filter's serial chain runs. */
    template <typename CoefficientAt>
    void processBlock (float* const* channels, int numChannels, CoefficientAt&& coefficientAt,
                       int numSamples, float resonance, FilterType type) noexcept
    {
        runBlock ({ channels, std::min (numChannels, maxChannels), numSamples, dampingFor (resonance * static_cast<float> (qAtFullResonance)), type }, coefficientAt);
    }

private:
    struct Block
    {
        float* const* channels;
        int numChannels;
        int numSamples;
        double damping;
        FilterType type;
    };

    template <typename CoefficientAt>
    void runBlock (const Block& block, CoefficientAt& coefficientAt) noexcept
    {
        if (block.numChannels <= 0)
            return;

        if (arithmetic == Arithmetic::fusedMultiplyAdd)
            runFused (block, coefficientAt);
        else
            runPortable (block, coefficientAt);
    }

    /** Both channels' states, a lane each. Initialised with parentheses: braces would pick xsimd's
        list constructor, which fills the second lane from past the end of a one-value list. */
    struct State
    {
        ChannelLanes low = ChannelLanes (0.0);
        ChannelLanes high = ChannelLanes (0.0);
        ChannelLanes band = ChannelLanes (0.0);
        ChannelLanes notch = ChannelLanes (0.0);
        ChannelLanes bandSat = ChannelLanes (0.0);
        ChannelLanes bandSatAlgebraic = ChannelLanes (0.0); // bandSat / sqrt (bandSat^2 + 1), for the damping
        ChannelLanes lowState = ChannelLanes (0.0);

        QUAVENTA_ALWAYS_INLINE void subStep (ChannelLanes x, ChannelLanes g, ChannelLanes damping) noexcept
        {
            const auto folded = foldBand (band);

            low = lowState + g * bandSat;
            high = x - low - damping * bandSatAlgebraic;
            const auto saturated = saturateBand (folded);
            // band = g * high + bandSat, grouped so that one multiply-add waits for the saturation.
            band = (g * (x - low) + bandSat) - (g * damping) * bandSatAlgebraic;
            bandSat = saturated.tanh;
            bandSatAlgebraic = saturated.algebraic;
            lowState = low;
            notch = low + high;
        }

        QUAVENTA_ALWAYS_INLINE ChannelLanes output (FilterType type) const noexcept
        {
            switch (type)
            {
                case FilterType::highPass:
                    return high;
                case FilterType::bandPass:
                    return band;
                case FilterType::notch:
                    return notch;
                case FilterType::lowPass:
                case FilterType::off:
                    break;
            }

            return low;
        }
    };

    template <int steps, typename CoefficientAt>
    QUAVENTA_ALWAYS_INLINE void run (const Block& block, CoefficientAt& coefficientAt) noexcept
    {
        // Any other selector passes the input on, as "off" does; the states run in every case.
        const auto passesInput = block.type < FilterType::lowPass || block.type > FilterType::notch;
        const ChannelLanes damping (block.damping);
        auto* left = block.channels[0];
        auto* right = block.channels[block.numChannels - 1];
        // A local copy, which the output's stores cannot overwrite, keeps the states in registers.
        auto running = state;

        for (int k = 0; k < block.numSamples; ++k)
        {
            const auto x = lanesOf (finiteInput (left[k]), finiteInput (right[k]));
            const ChannelLanes g (coefficientAt (k));

            for (int subStep = 0; subStep < steps; ++subStep)
                running.subStep (x, g, damping);

            if (! passesInput)
                storeLanes (running.output (block.type), left[k], right[k]);
        }

        state = running;
    }

    template <int steps, typename CoefficientAt>
    QUAVENTA_TARGET_FMA void runFusedSteps (const Block& block, CoefficientAt& coefficientAt) noexcept
    {
        run<steps> (block, coefficientAt);
    }

    /** Calls the runner with the steps per sample as a compile-time constant, so that each
        count gets a loop of its own. */
    template <typename Runner>
    void withStepsPerSample (Runner&& runner) noexcept
    {
        if (stepsPerSample == 4)
            runner (std::integral_constant<int, 4>());
        else if (stepsPerSample == 2)
            runner (std::integral_constant<int, 2>());
        else
            runner (std::integral_constant<int, 1>());
    }

    template <typename CoefficientAt>
    void runFused (const Block& block, CoefficientAt& coefficientAt) noexcept
    {
        withStepsPerSample ([&] (auto steps)
                            { runFusedSteps<decltype (steps)::value> (block, coefficientAt); });
    }

    template <typename CoefficientAt>
    void runPortable (const Block& block, CoefficientAt& coefficientAt) noexcept
    {
        withStepsPerSample ([&] (auto steps)
                            { run<decltype (steps)::value> (block, coefficientAt); });
    }

    static double dampingFor (float q) noexcept { return 2.0 - std::clamp (static_cast<double> (q), 0.0, 2.0); }

    /** Non-finite input would stay in the integrators for ever. */
    static float finiteInput (float input) noexcept { return std::isfinite (input) ? input : 0.0f; }

    // The coefficient's angle per hertz, pi / (4 x the sample rate).
    double angleScale = 3.141592653589793 / (4.0 * 44100.0);
    Arithmetic arithmetic = Arithmetic::portable;
    int stepsPerSample = 4;
    State state;
};
} // namespace quaventa
