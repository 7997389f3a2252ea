#include "MultimodeFilter.h"

#include "PreciseTanh.h"
#include <algorithm>
#include <cmath>

namespace quaventa
{
void MultimodeFilter::prepare (double newSampleRate) noexcept
{
    sampleRate = newSampleRate;
    states = {};
}

double MultimodeFilter::coefficientFor (float cutoffHz, double sampleRate) noexcept
{
    // The Chamberlin coefficient at four times the sample rate.
    const double fc = std::clamp (static_cast<double> (cutoffHz), 20.0, 20000.0);
    return 2.0 * std::sin (3.141592653589793 * fc / (4.0 * sampleRate));
}

double MultimodeFilter::foldBand (double band) noexcept
{
    // b - b^3/6 turns at +-sqrt(2) and reverses sign beyond sqrt(6), where a hot input would latch
    // the state into endless growth. Limiting to the turning point first keeps the fold bounded
    // (|fold| <= 0.943) and leaves every value within +-sqrt(2) as it was.
    constexpr double turningPoint = 1.4142135623730951;

    if (std::abs (band) <= 1.0)
        return band;

    const double limited = std::clamp (band, -turningPoint, turningPoint);
    return limited - limited * limited * limited / 6.0;
}

void MultimodeFilter::State::subStep (double x, double g, double damping) noexcept
{
    band = foldBand (band);

    low = lowState + g * bandSat;
    high = x - low - damping * bandSat / std::sqrt (bandSat * bandSat + 1.0);
    const double newBandSat = preciseTanh (band);
    band = g * high + bandSat;
    bandSat = newBandSat;
    lowState = low;
    notch = low + high;
}

void MultimodeFilter::stepChannels (const std::array<double, maxChannels>& inputs, int channelCount,
                                    double g, double damping) noexcept
{
    // Each sub-step is a serial chain of sqrt, division and exp. Alternating the channels'
    // sub-steps keeps both chains within the processor's reach, so they overlap.
    for (int subStep = 0; subStep < 4; ++subStep)
        for (int c = 0; c < channelCount; ++c)
            states[static_cast<size_t> (c)].subStep (inputs[static_cast<size_t> (c)], g, damping);
}

double MultimodeFilter::State::output (FilterType type) const noexcept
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

MultimodeFilter::Outputs MultimodeFilter::process (float input, float cutoffHz, float q) noexcept
{
    return processWithCoefficient (input, coefficientFor (cutoffHz, sampleRate), q);
}

MultimodeFilter::Outputs MultimodeFilter::processWithCoefficient (float input, double g, float q) noexcept
{
    stepChannels ({ finiteInput (input), 0.0 }, 1, g, dampingFor (q));
    const auto& state = states[0];
    return { state.low, state.high, state.band, state.notch };
}

float MultimodeFilter::processSample (float input, float cutoffHz, float resonance, FilterType type) noexcept
{
    return processSampleWithCoefficient (input, coefficientFor (cutoffHz, sampleRate), resonance, type);
}

float MultimodeFilter::processSampleWithCoefficient (float input, double coefficient, float resonance, FilterType type) noexcept
{
    float* channels[] = { &input };
    processBlock (
        channels, 1, [coefficient] (int)
        { return coefficient; },
        1, resonance, type);
    return input;
}
} // namespace quaventa
