/*
 * Sets the rate of a two-lane state-variable filter, chooses which build of its loop runs, and
 * steps its first channel a sample at a time. Both single-sample calls are blocks of length one,
 * so they advance the same states that block processing does.
 */
#include "MultimodeFilter.h"

namespace quaventa
{
namespace
{
    constexpr double pi = 3.141592653589793;
}

void MultimodeFilter::prepare (double sampleRate, int) noexcept
{
    angleScale = pi / (4.0 * sampleRate);
    // This replaces an earlier setArithmetic choice; without the instructions it falls back to
    // portable.
    setArithmetic (Arithmetic::fusedMultiplyAdd);
    reset();
}

void MultimodeFilter::reset() noexcept { state = {}; }

void MultimodeFilter::setArithmetic (Arithmetic choice) noexcept
{
    const auto fusedAvailable = processorHasFusedMultiplyAdd();
    arithmetic = choice == Arithmetic::fusedMultiplyAdd && fusedAvailable ? choice : Arithmetic::portable;
}

MultimodeFilter::Outputs MultimodeFilter::process (float input, float cutoffHz, float q) noexcept
{
    float* channels[] = { &input };
    const auto coefficient = coefficientFor (cutoffHz);
    auto coefficientAt = [coefficient] (int)
    { return coefficient; };
    // Type off leaves input unwritten; the results are read from the states' first lane.
    runBlock ({ channels, 1, 1, dampingFor (q), FilterType::off }, coefficientAt);
    return { state.low.get (0), state.high.get (0), state.band.get (0), state.notch.get (0) };
}

float MultimodeFilter::processSample (float input, float cutoffHz, float resonance, FilterType type) noexcept
{
    float* channels[] = { &input };
    const auto coefficient = coefficientFor (cutoffHz);
    processBlock (
        channels, 1, [coefficient] (int)
        { return coefficient; },
        1, resonance, type);
    return input;
}
} // namespace quaventa
